// The process-wide capabilities record: the constructor's defaults, the lighting
// paths derived once a device filled it, format usage queries and the check of
// the engine's minimum requirements.
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <cstdio>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace
{
// Holds one record of what the device can do and answers questions from it. A backend overwrites
// the defaults through GetGraphicsCaps, then FinishInitialization derives the lighting paths from
// those fields and runs the ready callbacks, so it has to come after the filling. The format
// queries read the usage words and may follow a chain through this pointer, which is null until
// SetGraphicsFormatFallbackQuery installs a function. Neither the record nor the pointer is
// locked, so writes must not overlap reads on other threads.
GraphicsFormatFallbackQuery s_FormatFallback = nullptr;

// Fallback chains are short; the bound only stops a table that loops.
const int kMaxFallbackSteps = 64;

// Text beyond 511 characters is cut, so a very long renderer name shortens the message. Formats
// that print just the name pass 0, 0; printf ignores surplus arguments.
core::string FormatMessage(const char* format, const char* renderer, int32_t major, int32_t minor)
{
    char text[512];
    snprintf(text, sizeof(text), format, renderer, major, minor);
    return core::string(text);
}
} // namespace

// The usage words start at zero, so format queries find nothing until a backend fills them.
GraphicsCaps::GraphicsCaps()
    : vendorID(0), deviceID(0), shaderCaps(kShaderCapsBase), activeTier(2), defaultVertexChannels(1u << 2),
      videoMemoryMB(16.0f), dynamicBatchingVertexLimit(4), dynamicBatchingScaleLimit(16.0f), usesOpenGLClipSpace(false),
      usesReverseZ(false), limitPreset(1), maxTextureUnits(8), maxTextureSize(256), maxCubeMapSize(64),
      maxRenderTextureSize(128), maxRenderTargets(1), limitPresets{1, 0}, hasMemorylessRenderTargets(false),
      hasAdvancedBlendEquations(false), hasCoherentAdvancedBlend(false), hasSeparateRenderTargetBlend(false),
      hasBlendMinMax(false), hasBlendLogicOps(false), clearColorUnderSkybox(false), renderTextureFormatSupport{},
      hasNativeRenderPass(false), singlePassStereo(0), glesLevel(0), glMajorVersion(0), glMinorVersion(0),
      hasLinearRendering(false), imageEffectSupportLevel(0), metalAllowsDeferredShading(false),
      hasPrepassLighting(false), hasDeferredShading(false), supportedGpuProgramTypes{}, supportedGpuProgramTypeCount(0),
      driverVersionMajor(0), driverVersionMinor(0), supportsTextureFormat{}, supportsRenderTextureFormat{},
      supportsBlendingOnRenderTextureFormat{}
{
    // Before a backend runs: render-texture formats 7 and 9 only; blending everywhere.
    supportsRenderTextureFormat[7] = 1;
    supportsRenderTextureFormat[9] = 1;
    for (uint8_t& blend : supportsBlendingOnRenderTextureFormat)
        blend = 1;
}

bool GraphicsCaps::SupportsGpuProgramType(int type) const
{
    // The count is clamped to the array size, so a larger value cannot read past the end; zero or
    // less skips the loop.
    const int count = supportedGpuProgramTypeCount < kMaxSupportedGpuProgramTypes ? supportedGpuProgramTypeCount
                                                                                  : kMaxSupportedGpuProgramTypes;
    for (int i = 0; i < count; ++i)
        if (supportedGpuProgramTypes[i] == type)
            return true;
    return false;
}

// Empties the text alone; IDs, limits and flags keep their values, unlike after ResetGraphicsCaps.
void GraphicsCaps::ClearStrings()
{
    rendererString.clear();
    vendorString.clear();
    versionString.clear();
    driverVersionString.clear();
    fixedVersionString.clear();
}

void GraphicsCaps::FinishInitialization(int32_t physicalMemoryMB, int32_t rendererKind)
{
    // Render-texture format 1 holds the depth the prepass reads back.
    if ((shaderCaps & kShaderCapsDeferredPaths) != 0 && supportsRenderTextureFormat[1] != 0)
    {
        // Unknown memory (0) passes, 449 MB fails and 450 MB passes.
        hasPrepassLighting = physicalMemoryMB == 0 || physicalMemoryMB >= 450;
        // Deferred needs the prepass conditions plus at least four render targets: 512 MB with
        // three targets gives prepass lighting but no deferred shading.
        hasDeferredShading = hasPrepassLighting && maxRenderTargets > 3;
    }
    else
    {
        hasPrepassLighting = false;
        hasDeferredShading = false;
    }
    // On Metal this can only take deferred shading away; prepass lighting is unaffected.
    if (rendererKind == kGfxRendererMetal)
        hasDeferredShading = hasDeferredShading && metalAllowsDeferredShading;
    // Has to stay last: the callbacks read the finished record, as UpdateInstancingSupportFromCaps
    // does with shaderCaps.
    GetGraphicsCapsReadyCallbacks().Invoke();
}

core::string GraphicsCaps::CheckGPUSupported(int32_t rendererKind, int32_t colorSpace) const
{
    const char* renderer = rendererString.c_str();
    // Tested before the versions, so a device failing both gets the linear rendering message.
    if (!hasLinearRendering && rendererKind != kGfxRendererNone && colorSpace == 1)
        return FormatMessage("Your GPU (%s) or driver doesn't support linear rendering", renderer, 0, 0);

    // Folds the version into one number for the comparisons below, 3.1 becoming 31. This relies on
    // a one-digit minor version.
    const int32_t version = glMajorVersion * 10 + glMinorVersion;
    if (rendererKind == kGfxRendererOpenGLES20 || rendererKind == kGfxRendererOpenGLES3x)
    {
        // The level the backend stored picks the required version, not which of the two ES
        // renderer kinds is running.
        switch (glesLevel)
        {
        case 1:
            if (version > 19)
                return core::string();
            return FormatMessage(
                "OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", renderer,
                glMajorVersion, glMinorVersion);
        case 2:
            // A version of 0.0 means none was reported, so the text leaves the number out.
            if (version == 0)
                return FormatMessage("Your GPU (%s) or driver doesn't support OpenGL ES 3", renderer, 0, 0);
            if (version > 29)
                return core::string();
            return FormatMessage(
                "OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", renderer,
                glMajorVersion, glMinorVersion);
        case 3:
        case 4:
            // Level 4 asks for no more than level 3: 3.1 gives 31 and passes, 3.0 gives 30 and
            // gets the message.
            if (version > 30)
                return core::string();
            return FormatMessage(
                "OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", renderer,
                glMajorVersion, glMinorVersion);
        default:
            return core::string();
        }
    }
    // Kind 17: a desktop core context.
    if (rendererKind == kGfxRendererOpenGLESAny && version <= 31)
        return FormatMessage("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i",
                             renderer, glMajorVersion, glMinorVersion);
    return core::string();
}

uint32_t GraphicsCaps::FindSupportedFormat(uint32_t format, uint32_t usageBit) const
{
    // Shifting a 32-bit value by 32 or more is undefined, so such a usage bit becomes an empty
    // mask that matches no format.
    const uint32_t mask = usageBit < 32 ? 1u << usageBit : 0u;
    // Tests the format itself and then up to 64 fallbacks, checking the range before each array
    // read. If 5 falls back to 9 and only 9 has the bit, the result is 9. Format 0 ends the walk,
    // so a result of 0 always means nothing was found.
    for (int step = 0; step <= kMaxFallbackSteps && format != 0 && format < uint32_t(kRenderTextureFormatCount); ++step)
    {
        if ((renderTextureFormatSupport[format] & mask) != 0)
            return format;
        format = s_FormatFallback != nullptr ? s_FormatFallback(format) : 0;
    }
    return 0;
}

bool GraphicsCaps::IsFormatSupported(uint32_t format, uint32_t usageBit, int fallbackMode) const
{
    // The range tests come first because they guard both the array index and the shift.
    const bool own = format < uint32_t(kRenderTextureFormatCount) && usageBit < 32 &&
                     (renderTextureFormatSupport[format] & (1u << usageBit)) != 0;
    // A format that has the bit itself gives true whatever the mode; the mode matters only when it
    // lacks the bit.
    if (fallbackMode == 0 || own)
        return own;
    if (fallbackMode == 1)
        return FindSupportedFormat(format, usageBit) != 0;
    return false;
}

void SetGraphicsFormatFallbackQuery(GraphicsFormatFallbackQuery query)
{
    s_FormatFallback = query;
}

CallbackArray<void()>& GetGraphicsCapsReadyCallbacks()
{
    // Built on the first call, so code that registers during static initialisation does not depend
    // on the order of source files.
    static CallbackArray<void()> s_Callbacks;
    return s_Callbacks;
}

GraphicsCaps& GetGraphicsCaps()
{
    // Made once on first use (from any thread) and kept for the process: every
    // layer reads it, some of them while static destructors run.
    static GraphicsCaps* caps = new GraphicsCaps();
    return *caps;
}

void ResetGraphicsCaps()
{
    // Assigns into the existing object, so references from GetGraphicsCaps stay valid. Registered
    // callbacks and the fallback query are kept.
    GetGraphicsCaps() = GraphicsCaps();
}
