// The UI module: canvas manager life, loop steps 25 and 77, hooks 117 to 121, the pre-cull entry,
// the managed will-render call and the device's reload list.
#include "Modules/UI/UIModule.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Camera/CameraRenderHooks.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassLookup.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

namespace UI
{
namespace
{
// Looks the manager up on each call and does nothing without one, so the registered entry carries
// no pointer that could outlive it.
void SubmitForCameraEntry(Camera& camera)
{
    if (CanvasManager* manager = GetCanvasManager())
        manager->SubmitForCamera(camera);
}

void AlignCameraCanvasesHook()
{
    if (CanvasManager* manager = GetCanvasManager())
        manager->AlignCameraCanvases();
}

void WillRenderCanvasesHook()
{
    if (CanvasManager* manager = GetCanvasManager())
        manager->WillRenderCanvases();
}

// The function argument is required by the hook's signature and unused. The manager call is the
// one SubmitOnScreenHook makes, with 2 in place of 1 as first argument.
void SubmitOffScreenHook(PlayerLoopFunction)
{
    if (CanvasManager* manager = GetCanvasManager())
        manager->SubmitToCameraLists(2, -1);
}

void SubmitOnScreenHook()
{
    if (CanvasManager* manager = GetCanvasManager())
        manager->SubmitToCameraLists(1, -1);
}

void SendWillRenderCanvases()
{
    // Without the managed UI package there is nothing to call (and nothing to report).
    if (FindScriptingClassByName("OrvixEngine.UIModule.dll", "OrvixEngine", "Canvas") == nullptr)
        return;
    // The class can be found and the method still be null, so this needs its own test before an
    // invocation is built.
    ScriptingMethodPtr method = GetUIScriptingClasses().canvasSendWillRenderCanvases;
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.Invoke();
}

// Device textures and buffers were re-created: every canvas builds its batch data again.
void ReleaseAllCanvasBatchData()
{
    CanvasManager* manager = GetCanvasManager();
    if (manager == nullptr)
        return;
    // A copy of the root list serves as the stack for a depth-first walk, since the loop pops and
    // appends and must not change the manager's own list. Root A with nested B and C is handled as
    // A, C, B.
    std::vector<Canvas*> pending(manager->GetRootCanvases().begin(), manager->GetRootCanvases().end());
    while (!pending.empty())
    {
        Canvas* canvas = pending.back();
        pending.pop_back();
        canvas->ReleaseBatchData();
        // Nested canvases are read after their parent's release, so ReleaseBatchData must leave
        // that list intact.
        pending.insert(pending.end(), canvas->GetNestedCanvases().begin(), canvas->GetNestedCanvases().end());
    }
}

void RegisterClasses()
{
    RegisterCanvasClass();
    RegisterCanvasGroupClass();
    RegisterCanvasRendererClass();
}
} // namespace

// Installed for two loop steps, so the manager's update has to tolerate running more than once per
// loop.
void UpdateScreenSpaceCanvasesStep()
{
    if (CanvasManager* manager = GetCanvasManager())
        manager->UpdateScreenSpaceCanvases();
}

void RenderOverlayCanvases(int32_t display)
{
    if (CanvasManager* manager = GetCanvasManager())
        manager->RenderOverlays(display);
}

// A call while a manager exists returns at once, which keeps the callbacks from being registered
// twice.
void CreateUIModule()
{
    if (GetCanvasManager() != nullptr)
        return;
    // The manager comes first so that the callbacks registered below find one. A refused pre-cull
    // registration does not stop the function: the manager stays, but cameras no longer submit
    // through that entry.
    CreateCanvasManager();
    SetCanvasWillRenderFunction(&SendWillRenderCanvases);
    GetCameraRenderHooks().preCull.Register(&SubmitForCameraEntry);
    GetGfxTexturesReloadedCallbacks().Register(&ReleaseAllCanvasBatchData);
}

void DestroyUIModule()
{
    if (GetCanvasManager() == nullptr)
        return;
    // Undoes creation in reverse: all three callbacks are detached before the manager goes, so
    // none of them can reach it during its destruction.
    GetGfxTexturesReloadedCallbacks().Unregister(&ReleaseAllCanvasBatchData);
    GetCameraRenderHooks().preCull.Unregister(&SubmitForCameraEntry);
    SetCanvasWillRenderFunction(nullptr);
    DestroyCanvasManager();
}
} // namespace UI

// Hooks and loop steps are separate from the manager's life, which runs from the startup step to
// the shutdown step. Outside that span they find no manager and do nothing.
void RegisterUIModule(ModuleRegistrar& registrar)
{
    InstallLoopStep(registrar, kPlayerLoopStepCanvasUpdate, &UI::UpdateScreenSpaceCanvasesStep);
    InstallLoopStep(registrar, kPlayerLoopStepCanvasLateUpdate, &UI::UpdateScreenSpaceCanvasesStep);
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    registrar.Set(hooks.updateCameraSpaceCanvases, &UI::AlignCameraCanvasesHook);
    registrar.Set(hooks.willRenderCanvases, &UI::WillRenderCanvasesHook);
    registrar.Set(hooks.addCanvasesToFirstRenderList, &UI::SubmitOffScreenHook);
    registrar.Set(hooks.addCanvasesToSecondRenderList, &UI::SubmitOnScreenHook);
    registrar.Set(hooks.renderOverlayCanvases, &UI::RenderOverlayCanvases);
    registrar.AddStartupStep(&UI::CreateUIModule);
    registrar.AddShutdownStep(&UI::DestroyUIModule);
}

// Constructed during static initialization, whose order across source files is unspecified, so its
// constructor cannot count on other files' dynamically initialized objects.
static ClassRegistrar s_UIClassesRegistrar(&UI::RegisterClasses);
