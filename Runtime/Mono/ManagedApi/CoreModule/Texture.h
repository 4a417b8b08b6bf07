#pragma once
// OrvixEngine.Texture, Texture2D, RenderTexture and RenderTextureDescriptor. Textures made by
// scripts, their pixels written by mip level, and render textures borrowed from the engine's
// temporary pool through a validated descriptor.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

namespace OrvixEngine
{
struct Texture : Object
{
    static KestromClass* ManagedClass();

    int32_t get_width();
    int32_t get_height();
    void set_anisoLevel(int32_t value);
    int32_t get_wrapMode();
    Vector2 get_texelSize();
};

struct Texture2D : Texture
{
    static KestromClass* ManagedClass();

    // Format 4 (32-bit colour), mipmaps, sRGB.
    static Texture2D* New(int32_t width, int32_t height);
    // Raises OrvixException "Failed to create texture because of invalid parameters." when the
    // engine refuses the size or format.
    static Texture2D* New(int32_t width, int32_t height, int32_t format, bool mipmaps);
    static Texture2D* get_whiteTexture();

    // Unreadable textures raise OrvixException naming the texture.
    Color GetPixelBilinear(float u, float v);
    // The whole mip level: (width >> mip) by (height >> mip), each at least 1.
    void SetPixels(ManagedArray<Color>* colors, int32_t miplevel);
    void SetPixels(ManagedArray<Color>* colors) { SetPixels(colors, 0); }
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    void Apply() { Apply(true, false); }
};

// Eleven integers in the engine's order. The depth is stored as an index into {0, 16, 24}.
struct RenderTextureDescriptor
{
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_MsaaSamples;
    int32_t m_VolumeDepth;
    int32_t m_ColorFormat;
    int32_t m_DepthBufferBits;
    int32_t m_Dimension;
    int32_t m_ShadowSamplingMode;
    int32_t m_VrUsage;
    int32_t m_Flags;
    int32_t m_Memoryless;

    static KestromClass* ManagedClass();

    // Colour format 7 (the device's default), no depth.
    static RenderTextureDescriptor Make(int32_t width, int32_t height);
    static RenderTextureDescriptor Make(int32_t width, int32_t height, int32_t colorFormat, int32_t depthBufferBits);

    // 0 or below stores 0 bits, 1 to 16 stores 16, above 16 stores 24.
    void set_depthBufferBits(int32_t value);
    int32_t get_depthBufferBits() const;
    void set_sRGB(bool value) { SetOrClearFlag(kSRGBFlag, value); }
    void set_createdFromScript(bool value) { SetOrClearFlag(kCreatedFromScriptFlag, value); }

    static const int32_t kSRGBFlag = 0x04;
    static const int32_t kCreatedFromScriptFlag = 0x20;

private:
    void SetOrClearFlag(int32_t flag, bool value);
};
static_assert(sizeof(RenderTextureDescriptor) == 44, "eleven integers");

struct RenderTexture : Texture
{
    static KestromClass* ManagedClass();

    static RenderTexture* GetTemporary(int32_t width, int32_t height);
    static RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, int32_t format,
                                       int32_t readWrite, int32_t antiAliasing, int32_t memorylessMode,
                                       int32_t vrUsage);
    // Raises ArgumentException naming the first field that fails: width, height, volume depth,
    // multisample count (1, 2, 4 or 8), depth (0, 16 or 24).
    static RenderTexture* GetTemporary(RenderTextureDescriptor desc);
    static void ReleaseTemporary(RenderTexture* temp);
    int32_t get_width();
    int32_t get_height();
    static void set_active(RenderTexture* value);
};
} // namespace OrvixEngine
