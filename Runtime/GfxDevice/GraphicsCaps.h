#pragma once
// What the graphics hardware and the active backend can do. One record per
// process; the backend fills it at device creation and everyone reads it.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

enum GraphicsCapsShaderBits : uint32_t
{
    kShaderCapsBase = 1u << 0,
    kShaderCapsInstancing = 1u << 11,
    kShaderCapsCompute = 1u << 14,
    kShaderCapsRandomWrite = 1u << 15,
};

enum
{
    kRenderTextureFormatCount = 146,
    kMaxSupportedGpuProgramTypes = 10,
    kTextureFormatSupportCount = 64,
    kRenderTextureSupportCount = 28,
};

struct GraphicsCaps
{
    GraphicsCaps();

    core::string rendererString; // the GPU name quoted in driver messages
    core::string vendorString;
    core::string versionString;
    core::string driverVersionString;
    core::string fixedVersionString;

    uint32_t shaderCaps;
    int32_t activeTier;
    int32_t dynamicBatchingVertexLimit; // read by dynamic batching
    float dynamicBatchingScaleLimit;
    bool usesOpenGLClipSpace;
    bool usesReverseZ;
    int32_t limits[8];
    bool hasMemorylessRenderTargets;
    bool hasAdvancedBlendEquations;
    bool hasCoherentAdvancedBlend;
    uint32_t renderTextureFormatSupport[kRenderTextureFormatCount];
    bool hasNativeRenderPass;
    int32_t singlePassStereo;
    int32_t glesLevel; // 1 ES 2, 2 ES 3, 3 and 4 ES 3.1 and above; 0 for Metal
    int32_t supportedGpuProgramTypes[kMaxSupportedGpuProgramTypes];
    int32_t supportedGpuProgramTypeCount;
    int32_t driverVersionMajor;
    int32_t driverVersionMinor;
    // One byte per texture format (sampling) and per render-texture format
    // (rendering, and rendering with blending), derived by the backend from the
    // per-graphics-format usage words above.
    uint8_t supportsTextureFormat[kTextureFormatSupportCount];
    uint8_t supportsRenderTextureFormat[kRenderTextureSupportCount];
    uint8_t supportsBlendingOnRenderTextureFormat[kRenderTextureSupportCount];

    int32_t GetMaxRenderTextureSize() const { return limits[4]; }
    bool SupportsGpuProgramType(int type) const;
    void ClearStrings();
};

GraphicsCaps& GetGraphicsCaps();
// Tests: a fresh record with the constructor's defaults.
void ResetGraphicsCaps();
