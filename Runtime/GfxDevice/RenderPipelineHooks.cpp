// Render pipeline queries and the render context, through the bridge that the
// scripting and object layers install.
#include "Runtime/GfxDevice/RenderPipelineHooks.h"

#include "Runtime/Core/Log/LogMessage.h"

namespace
{
// Reaches the scripting, object and camera layers through hooks in one file-wide bridge; most
// callers test a hook before calling it, so an empty one turns the step into a null result or a
// no-op. A render call builds a ScriptableRenderContext, passes its address to the managed loop
// and reads back the culling results gathered in it. The context's destructor then hands those
// results and the temporary textures back. The blit material is shared by all contexts and
// outlives each of them.
RenderPipelineBridge s_Bridge;

#define ENGINE_HOOK_TABLE RenderPipelineBridge
#define ENGINE_HOOK_TABLE_OBJECT s_Bridge
#define ENGINE_HOOK_TABLE_LIST "Runtime/GfxDevice/RenderPipelineBridge.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
Material* s_BlitMaterial = nullptr;

const int kBlitMaterialHideFlags = 61;
const size_t kScratchPageBytes = 32768;

const char* const kDefaultMaterialMethods[kRenderPipelineMaterialKindCount] = {
    "GetDefaultMaterial",
    "GetDefaultParticleMaterial",
    "GetDefaultLineMaterial",
    "GetDefaultTerrainMaterial",
    "GetDefaultUIMaterial",
    "GetDefaultUIOverdrawMaterial",
    "GetDefaultUIETC1SupportedMaterial",
    "GetDefault2DMaterial",
};

void* ResolveAsset()
{
    return s_Bridge.resolvePipelineAsset ? s_Bridge.resolvePipelineAsset() : nullptr;
}

bool HasScriptingManager()
{
    return s_Bridge.hasScriptingManager && s_Bridge.hasScriptingManager();
}
} // namespace

RenderPipelineBridge& GetRenderPipelineBridge()
{
    return s_Bridge;
}

void ResetRenderPipelineBridge()
{
    // The material object is not destroyed here; only the pointer goes, so the next context looks
    // up the shader and creates a material again.
    s_Bridge = RenderPipelineBridge();
    s_BlitMaterial = nullptr;
}

bool IsScriptableRenderPipelineActive()
{
    return HasScriptingManager() && ResolveAsset() != nullptr;
}

Material* GetRenderPipelineDefaultMaterial(int kind)
{
    // The kind indexes the method table, so the table order is part of the contract: 3 asks for
    // GetDefaultTerrainMaterial, while -1 and 8 give null.
    if (kind < 0 || kind >= kRenderPipelineMaterialKindCount)
        return nullptr;
    return GetRenderPipelineAssetMaterial(kDefaultMaterialMethods[kind]);
}

Material* GetRenderPipelineAssetMaterial(const char* method)
{
    void* asset = ResolveAsset();
    if (!asset || !s_Bridge.invokeAssetMethod)
        return nullptr;
    return static_cast<Material*>(s_Bridge.invokeAssetMethod(asset, method));
}

Material* GetRenderPipelineBlitMaterial()
{
    return s_BlitMaterial;
}

ScriptableRenderContext::ScriptableRenderContext() : m_Scratch(kScratchPageBytes)
{
    m_TemporaryTextures.reserve(128);
    // A failed attempt leaves the pointer null, so each later context tries again until one
    // succeeds.
    if (s_BlitMaterial)
        return;
    Shader* shader = s_Bridge.findShader ? s_Bridge.findShader("Hidden/BlitCopyWithDepth") : nullptr;
    if (!shader)
    {
        ErrorString("Unable to use Blit. Shader is not yet initialized!");
        return;
    }
    if (s_Bridge.createMaterial)
        s_BlitMaterial = s_Bridge.createMaterial(shader, kBlitMaterialHideFlags);
}

ScriptableRenderContext::~ScriptableRenderContext()
{
    for (void* results : m_CullingResults)
        if (s_Bridge.deleteCullingResults)
            s_Bridge.deleteCullingResults(results);
    for (void* texture : m_TemporaryTextures)
        if (s_Bridge.releaseTemporaryTexture)
            s_Bridge.releaseTemporaryTexture(texture);
}

void* InvokeScriptableRenderLoop(Camera* const* cameras, int cameraCount, ScriptableRenderContext& context,
                                 ScriptableRenderCallback callback, void* userData)
{
    if (!HasScriptingManager())
        return nullptr;
    void* asset = ResolveAsset();
    if (!asset)
        return nullptr;
    // Set before the loop runs, because managed code gets only the context's address and the
    // callback travels inside it.
    context.SetCallback(callback, userData);
    if (s_Bridge.invokeRenderLoop)
        s_Bridge.invokeRenderLoop(asset, "OrvixEngine.Experimental.Rendering", "RenderPipelineManager",
                                  "DoRenderLoop_Internal", cameras, cameraCount, reinterpret_cast<intptr_t>(&context));
    // The returned pointer is the last entry and still belongs to the context, whose destructor
    // passes it to deleteCullingResults; use it only while the context lives.
    std::vector<void*>& results = context.GetCullingResults();
    return results.empty() ? nullptr : results.back();
}

void RenderCamerasWithScriptableRenderPipeline(Camera* const* cameras, int cameraCount,
                                               ScriptableRenderCallback callback, void* userData)
{
    ScriptableRenderContext context;
    InvokeScriptableRenderLoop(cameras, cameraCount, context, callback, userData);
    // Runs even when no loop was invoked, and before the local context is destroyed at the closing
    // brace.
    if (s_Bridge.resetCameraData)
        s_Bridge.resetCameraData();
}

void ApplyRenderStateOverride(const RenderStateOverride& override, RenderPassStates& states, int32_t& stencilRef)
{
    // The mask decides, not the pointers: mask 9 (1 + 8) replaces blend and stencil, and a null
    // pointer under a set bit is copied too.
    if (override.mask & kOverrideBlend)
        states.blend = override.blend;
    if (override.mask & kOverrideRaster)
        states.raster = override.raster;
    if (override.mask & kOverrideDepth)
        states.depth = override.depth;
    if (override.mask & kOverrideStencil)
    {
        states.stencil = override.stencil;
        stencilRef = override.stencilRef;
    }
}
