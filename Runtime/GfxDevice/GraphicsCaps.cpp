// The process-wide capabilities record and its constructor defaults.
#include "Runtime/GfxDevice/GraphicsCaps.h"

GraphicsCaps::GraphicsCaps()
    : shaderCaps(kShaderCapsBase), activeTier(2), dynamicBatchingVertexLimit(4), dynamicBatchingScaleLimit(16.0f),
      usesOpenGLClipSpace(false), usesReverseZ(false), limits{1, 8, 256, 64, 128, 1, 1, 0},
      hasMemorylessRenderTargets(false), hasAdvancedBlendEquations(false), hasCoherentAdvancedBlend(false),
      renderTextureFormatSupport{}, hasNativeRenderPass(false), singlePassStereo(0), glesLevel(0),
      supportedGpuProgramTypes{}, supportedGpuProgramTypeCount(0), driverVersionMajor(0), driverVersionMinor(0),
      supportsTextureFormat{}, supportsRenderTextureFormat{}, supportsBlendingOnRenderTextureFormat{}
{
    // Before a backend runs: render-texture formats 7 and 9 only; blending everywhere.
    supportsRenderTextureFormat[7] = 1;
    supportsRenderTextureFormat[9] = 1;
    for (uint8_t& blend : supportsBlendingOnRenderTextureFormat)
        blend = 1;
}

bool GraphicsCaps::SupportsGpuProgramType(int type) const
{
    const int count = supportedGpuProgramTypeCount < kMaxSupportedGpuProgramTypes ? supportedGpuProgramTypeCount
                                                                                  : kMaxSupportedGpuProgramTypes;
    for (int i = 0; i < count; ++i)
        if (supportedGpuProgramTypes[i] == type)
            return true;
    return false;
}

void GraphicsCaps::ClearStrings()
{
    rendererString.clear();
    vendorString.clear();
    versionString.clear();
    driverVersionString.clear();
    fixedVersionString.clear();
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
    GetGraphicsCaps() = GraphicsCaps();
}
