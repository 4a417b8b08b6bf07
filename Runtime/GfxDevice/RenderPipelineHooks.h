#pragma once
// Native side of a scriptable render pipeline: whether one is active, its
// default materials, the render context handed to its managed render loop and
// the render-state override of shader passes. The scripting, object and camera
// layers sit above the device core and reach it through the bridge below.
#include <cstdint>
#include <vector>

#include "Runtime/Core/Modules/HookCatalog.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Material;
class Camera;
class Shader;

struct RenderPipelineBridge
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/GfxDevice/RenderPipelineBridge.def"
#undef ENGINE_HOOK
};

RenderPipelineBridge& GetRenderPipelineBridge();
// Clears the bridge and forgets the blit material.
void ResetRenderPipelineBridge();

enum RenderPipelineMaterialKind
{
    kRenderPipelineMaterialKindCount = 8,
};

bool IsScriptableRenderPipelineActive();
Material* GetRenderPipelineDefaultMaterial(int kind);
Material* GetRenderPipelineAssetMaterial(const char* method);
Material* GetRenderPipelineBlitMaterial();

typedef void (*ScriptableRenderCallback)(void* userData);

class ScriptableRenderContext
{
public:
    ScriptableRenderContext();
    ~ScriptableRenderContext();
    ScriptableRenderContext(const ScriptableRenderContext&) = delete;
    ScriptableRenderContext& operator=(const ScriptableRenderContext&) = delete;

    void SetCallback(ScriptableRenderCallback callback, void* userData)
    {
        m_Callback = callback;
        m_UserData = userData;
    }
    ScriptableRenderCallback GetCallback() const { return m_Callback; }
    void* GetUserData() const { return m_UserData; }
    std::vector<void*>& GetCullingResults() { return m_CullingResults; }
    std::vector<void*>& GetTemporaryTextures() { return m_TemporaryTextures; }

private:
    std::vector<uint8_t> m_Scratch; // first page of the frame's scratch memory
    std::vector<void*> m_TemporaryTextures;
    std::vector<void*> m_CullingResults;
    ScriptableRenderCallback m_Callback = nullptr;
    void* m_UserData = nullptr;
};

void* InvokeScriptableRenderLoop(Camera* const* cameras, int cameraCount, ScriptableRenderContext& context,
                                 ScriptableRenderCallback callback, void* userData);
void RenderCamerasWithScriptableRenderPipeline(Camera* const* cameras, int cameraCount,
                                               ScriptableRenderCallback callback, void* userData);

enum RenderStateOverrideMask
{
    kOverrideBlend = 1 << 0,
    kOverrideRaster = 1 << 1,
    kOverrideDepth = 1 << 2,
    kOverrideStencil = 1 << 3,
};

struct RenderPassStates
{
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
};

struct RenderStateOverride
{
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
    int32_t stencilRef = 0;
    int32_t mask = 0;
};

void ApplyRenderStateOverride(const RenderStateOverride& override, RenderPassStates& states, int32_t& stencilRef);
