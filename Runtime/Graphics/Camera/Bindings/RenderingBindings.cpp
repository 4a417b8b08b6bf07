// Registration of the rendering calls, the module step that asks for it, and the camera render's
// managed callbacks: Camera.FireOnPreCull, FireOnPreRender and FireOnPostRender by name.
#include "Runtime/Graphics/Camera/Bindings/RenderingBindings.h"

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraRenderHooks.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrappers.h"

// Walks the three binding files' lists and registers each entry under its full name. A new binding
// file needs its list added here, or its calls can't be found by name.
void RegisterRenderingInternalCalls()
{
    for (const auto& list : {GetCameraInternalCalls(), GetRendererInternalCalls(), GetDrawingInternalCalls()})
        for (const InternalCallEntry& call : list)
            RegisterInternalCall(call.name, call.function);
}

// Picks the managed method for the kind and calls it with the camera's wrapper as the only
// argument. A kind that is none of the three, or a method the class list doesn't have, ends in a
// quiet return, so the render needs no check before calling.
void InvokeManagedCameraCallback(Camera& camera, int32_t kind)
{
    const CoreScriptingClasses& classes = GetCoreScriptingClasses();
    ScriptingMethodPtr method = kind == kCameraManagedPreCull      ? classes.cameraFireOnPreCull
                                : kind == kCameraManagedPreRender  ? classes.cameraFireOnPreRender
                                : kind == kCameraManagedPostRender ? classes.cameraFireOnPostRender
                                                                   : nullptr;
    if (method == nullptr)
        return;
    // A handler that throws is logged with the camera as context; rendering goes on.
    ScriptingInvocation invocation(method);
    invocation.logContextInstanceID = camera.GetInstanceID();
    invocation.arguments.AddObject(GetOrCreateScriptingWrapper(&camera));
    invocation.Invoke();
}

void RegisterRenderingBindings()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    // Registering twice would run the whole registration twice, so the list is asked first. The
    // hooks set below are plain assignments and may be repeated.
    if (!registrations.IsRegistered(&RegisterRenderingInternalCalls))
        registrations.Register(&RegisterRenderingInternalCalls);
    GetCameraRenderHooks().invokeManagedCallback = &InvokeManagedCameraCallback;
    InstallScriptImageFilters();
}

// Only queues the step. Nothing is registered or hooked until the registrar runs it.
void RegisterRenderingBindingsModule(ModuleRegistrar& registrar)
{
    registrar.AddRegistrationStep(&RegisterRenderingBindings);
}
