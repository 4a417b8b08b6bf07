#pragma once
// Per-texture sampler settings (filter, anisotropy, mip bias, wrap modes), their
// serialized form, and their translation into the device's sampler record with
// the fallbacks for what the device cannot do.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

enum TextureFilterMode
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2,
};

enum TextureWrapMode
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1,
    kTexWrapMirror = 2,
    kTexWrapMirrorOnce = 3,
};

enum TextureDimension
{
    kTexDimNone = 0,
    kTexDimAny = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDim2DArray = 5,
    kTexDimCubeArray = 6,
};

struct GLTextureSettings
{
    int32_t m_FilterMode = kTexFilterBilinear;
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    int32_t m_WrapU = kTexWrapRepeat;
    int32_t m_WrapV = kTexWrapRepeat;
    int32_t m_WrapW = kTexWrapRepeat;

    void Reset() { *this = GLTextureSettings(); }
    // Files may hold enumerations out of range; repair rather than reject.
    void CheckConsistency();
    void ClearUnsupportedFiltering(int textureFormat);
    void ClearUnsupportedRenderTextureFiltering(int renderTextureFormat);

    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The sampler record the device receives for one texture.
struct GfxTextureParams
{
    int32_t dimension;
    int32_t filter;
    int32_t wrapU;
    int32_t wrapV;
    int32_t wrapW;
    int32_t anisotropy;
    float mipBias;
    bool hasMips;
    int32_t colorSpace;
    int32_t shadowSamplingMode;
};

namespace TextureSettings
{
// Builds the record without sending it (the device fallbacks applied).
GfxTextureParams MakeParams(const GLTextureSettings& settings, int dimension, bool hasMips, int colorSpace,
                            int shadowSamplingMode, bool nonPowerOfTwo);
void ApplyToDevice(const GLTextureSettings& settings, GfxDevice& device, TextureID texture, int dimension,
                   bool hasMips, int colorSpace, int shadowSamplingMode, bool nonPowerOfTwo);
// On the current device; nothing without one.
void Apply(const GLTextureSettings& settings, TextureID texture, int dimension, bool hasMips, int colorSpace,
           int shadowSamplingMode, bool nonPowerOfTwo);
} // namespace TextureSettings

// Process-wide anisotropy bounds set from the quality level.
void SetAnisoLimits(int minimum, int maximum);
void GetAnisoLimits(int& minimum, int& maximum);
