// The process-wide capabilities record and its constructor defaults.
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
GraphicsCaps* g_GraphicsCaps = nullptr;
}

GraphicsCaps::GraphicsCaps()
    : shaderCaps(kShaderCapsBase), activeTier(2), dynamicBatchingVertexLimit(4), dynamicBatchingScaleLimit(16.0f),
      usesOpenGLClipSpace(false), usesReverseZ(false), limits{1, 8, 256, 64, 128, 1, 1, 0},
      hasMemorylessRenderTargets(false), hasAdvancedBlendEquations(false), hasCoherentAdvancedBlend(false),
      renderTextureFormatSupport{}, hasNativeRenderPass(false), singlePassStereo(0), glesLevel(0),
      supportedGpuProgramTypes{}, supportedGpuProgramTypeCount(0), driverVersionMajor(0), driverVersionMinor(0)
{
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
    // Created on first use and kept for the process: every layer reads it.
    if (!g_GraphicsCaps)
        g_GraphicsCaps = new GraphicsCaps();
    return *g_GraphicsCaps;
}

void ResetGraphicsCaps()
{
    GetGraphicsCaps() = GraphicsCaps();
}
