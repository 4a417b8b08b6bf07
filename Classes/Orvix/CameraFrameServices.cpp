// The cameras' frame steps of the player, installed by the graphics module.
#include "Classes/Orvix/CameraFrameServices.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/GfxDevice/RenderPipelineHooks.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraRenderHooks.h"
#include "Runtime/Graphics/Camera/CameraRenderManagerHooks.h"
#include "Runtime/Graphics/Lighting/Lights/LightManager.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Renderer/RendererFrameRefresh.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// The manager is fetched at each call, here and in the helpers below, so installing these steps
// does not require it to exist yet. Without a manager the step does nothing.
void RenderTargetTextureCameras()
{
    if (RenderManager* manager = GetRenderManager())
        manager->RenderTargetTextureCameras();
}

void RenderCamerasOfDisplay(int32_t display)
{
    // An empty hook is passed, so this path adds no callback of its own to the cameras' rendering.
    if (RenderManager* manager = GetRenderManager())
        manager->RenderCameras(display, CameraRenderHook());
}

// Lights that moved take their new matrices before any camera renders with them.
void RefreshChangedLights()
{
    if (LightManager* lights = GetLightManager())
        lights->ProcessTransformChanges();
}

void EndRendererFrame()
{
    if (RendererRegistry* registry = GetRendererRegistry())
        registry->EndFrame();
}

// The bridge carries the results as an untyped pointer; the cast is right only for a CullResults
// object.
void DeleteCullingResults(void* results)
{
    DestroyCameraCullResults(static_cast<CullResults*>(results));
}

// Gives 0 without a time manager, so a caller must not divide by it unchecked.
float FrameDeltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetActiveChannel().deltaTime : 0.0f;
}
} // namespace

// Fills slots in several tables through the registrar; the order here is not the order in a frame,
// which whoever calls the slots decides.
void InstallCameraFrameServices(ModuleRegistrar& registrar)
{
    PlayerFrameServices& frame = GetPlayerFrameServices();
    registrar.Set(frame.updateCamerasForFrame, &UpdateCamerasForFrame);
    // This slot does more than prepare lists: it renders the cameras that draw into target
    // textures.
    registrar.Set(frame.prepareCameraLists, &RenderTargetTextureCameras);
    registrar.Set(frame.renderCamerasOfDisplay, &RenderCamerasOfDisplay);
    registrar.Set(frame.refreshRenderers, &RefreshRendererStateForFrame);
    // The light step belongs to the renderers' refresh steps, not to the player's frame table.
    registrar.Set(GetRendererFrameRefreshSteps().refreshChangedLights, &RefreshChangedLights);
    registrar.Set(frame.updateRendererNodes, &EndRendererFrame);
    registrar.Set(frame.clearRendererNodes, &ClearRendererFrameData);
    registrar.Set(frame.batchModeRenderCleanup, &ClearRendererFrameData);

    RenderPipelineBridge& bridge = GetRenderPipelineBridge();
    // The same cleanup serves the frame's end, batch mode and the pipeline's reset, so a change to
    // ClearRendererFrameData reaches all three.
    registrar.Set(bridge.resetCameraData, &ClearRendererFrameData);
    registrar.Set(bridge.deleteCullingResults, &DeleteCullingResults);

    registrar.Set(GetCameraRenderHooks().frameDeltaTime, &FrameDeltaTime);
}
