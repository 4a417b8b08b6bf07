#pragma once
// What the graphics hardware and the active backend can do. One record per
// process; the backend fills it at device creation and everyone reads it.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

template <typename Signature> class CallbackArray;

enum GraphicsCapsShaderBits : uint32_t
{
    kShaderCapsBase = 1u << 0,
    kShaderCapsDeferredPaths = 1u << 7, // needed by the prepass and deferred shading paths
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

    int32_t vendorID;
    int32_t deviceID;
    uint32_t shaderCaps;
    int32_t activeTier;
    // Vertex channels the device supplies itself when a mesh lacks them (bit per channel).
    uint32_t defaultVertexChannels;
    float videoMemoryMB;
    int32_t dynamicBatchingVertexLimit; // read by dynamic batching
    float dynamicBatchingScaleLimit;
    bool usesOpenGLClipSpace;
    bool usesReverseZ;
    int32_t limitPreset; // meaning owned by the device core; backends overwrite it
    int32_t maxTextureUnits;
    int32_t maxTextureSize;
    int32_t maxCubeMapSize;
    int32_t maxRenderTextureSize;
    int32_t maxRenderTargets;
    int32_t limitPresets[2];
    bool hasMemorylessRenderTargets;
    bool hasAdvancedBlendEquations;
    bool hasCoherentAdvancedBlend;
    // Blending a pass may ask for beyond add and subtract: a blend state per render target, the
    // min and max operations and the logic operations. A pass asking for what is missing cannot draw.
    bool hasSeparateRenderTargetBlend;
    bool hasBlendMinMax;
    bool hasBlendLogicOps;
    // Whether a camera clearing to its sky clears the colour as well (to transparent black): a
    // tile-based GPU starts the frame without loading the old one, and a sky drawn after the opaque
    // objects fills only what they left at alpha 0.
    bool clearColorUnderSkybox;
    uint32_t renderTextureFormatSupport[kRenderTextureFormatCount];
    bool hasNativeRenderPass;
    int32_t singlePassStereo;
    int32_t glesLevel; // 1 ES 2, 2 ES 3, 3 and 4 ES 3.1 and above, 5 to 12 desktop; 0 for Metal
    // The OpenGL (ES) version the context reports; 0.0 for other devices.
    int32_t glMajorVersion;
    int32_t glMinorVersion;
    bool hasLinearRendering;         // sRGB reads and writes
    int32_t imageEffectSupportLevel; // image effects run when above 0
    // Set by the Metal backend: its devices may run deferred shading.
    bool metalAllowsDeferredShading;
    // Derived by FinishInitialization; cameras fall back to forward rendering without them.
    bool hasPrepassLighting;
    bool hasDeferredShading;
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

    int32_t GetMaxRenderTextureSize() const { return maxRenderTextureSize; }
    bool SupportsGpuProgramType(int type) const;
    void ClearStrings();

    // Right after a device filled the record: derives the lighting paths it can run
    // (physicalMemoryMB 0 = unknown, which counts as enough) and runs the ready callbacks.
    void FinishInitialization(int32_t physicalMemoryMB, int32_t rendererKind);
    // Empty when the device meets the engine's requirements, else the text to show.
    // colorSpace: 0 gamma, 1 linear.
    core::string CheckGPUSupported(int32_t rendererKind, int32_t colorSpace) const;

    // Graphics formats by their usage words (renderTextureFormatSupport): the format
    // itself when it has the usage bit, else the first of its fallbacks that has it,
    // else 0. The fallback chain comes from the format tables above this library.
    uint32_t FindSupportedFormat(uint32_t format, uint32_t usageBit) const;
    // fallbackMode 0: the format itself; 1: it or a fallback; others: false.
    bool IsFormatSupported(uint32_t format, uint32_t usageBit, int fallbackMode) const;
    // The fixed-usage forms callers use most: usage bit 1 (sampling) and usage bit 2.
    uint32_t FindSupportedFormatForUsage1(uint32_t format) const { return FindSupportedFormat(format, 1); }
    bool IsFormatSupportedForUsage1(uint32_t format, int fallbackMode) const
    {
        return IsFormatSupported(format, 1, fallbackMode);
    }
    bool IsFormatSupportedForUsage2(uint32_t format, int fallbackMode) const
    {
        return IsFormatSupported(format, 2, fallbackMode);
    }
};

// The format a graphics format falls back to (0 ends the chain); installed by the
// layer that owns the format tables. Without it no format has a fallback.
typedef uint32_t (*GraphicsFormatFallbackQuery)(uint32_t format);
void SetGraphicsFormatFallbackQuery(GraphicsFormatFallbackQuery query);

// Run by FinishInitialization once the record is complete.
CallbackArray<void()>& GetGraphicsCapsReadyCallbacks();

GraphicsCaps& GetGraphicsCaps();
// Tests: a fresh record with the constructor's defaults.
void ResetGraphicsCaps();
