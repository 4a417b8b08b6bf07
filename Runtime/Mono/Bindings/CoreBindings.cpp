// The core module's tables and their registration at every runtime start.
#include "Runtime/Mono/Bindings/CoreBindings.h"

#include "Runtime/Mono/Bindings/ScriptComponentRules.h"

#include <string>

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingManagerCallbacks.h"
#include "Runtime/Objects/LoadOperations/AsyncOperation.h"
#include "Runtime/Player/Loading/RuntimeSceneManager.h"

// The list is built on the first call and kept for the rest of the process, so the returned
// reference stays valid and later runtime starts reuse the same tables.
const std::vector<CoreInternalCallTable>& GetCoreInternalCallTables()
{
    // RegisterCoreInternalCalls walks just this list, so a new table's getter has to be added here
    // as well as declared in the header.
    static const std::vector<CoreInternalCallTable> s_Tables = {
        GetBehaviourInternalCalls(),
        GetComponentInternalCalls(),
        GetCoroutineInternalCalls(),
        GetGameObjectInternalCalls(),
        GetMonoBehaviourInternalCalls(),
        GetObjectInternalCalls(),
        GetScriptableObjectInternalCalls(),
        GetDebugInternalCalls(),
        GetDebugLogHandlerInternalCalls(),
        GetTimeInternalCalls(),
        GetRandomInternalCalls(),
        GetQuaternionInternalCalls(),
        GetTransformInternalCalls(),
        GetRectTransformInternalCalls(),
        GetInputInternalCalls(),
        GetRectOffsetInternalCalls(),
        GetPropertyNameUtilsInternalCalls(),
        GetResourcesInternalCalls(),
        GetApplicationInternalCalls(),
        GetSceneInternalCalls(),
        GetSceneManagerInternalCalls(),
        GetAsyncOperationInternalCalls(),
        GetTextAssetInternalCalls(),
        GetAnimationCurveInternalCalls(),
        GetGradientInternalCalls(),
    };
    return s_Tables;
}

void RegisterCoreInternalCalls()
{
    // The joined name is a temporary that dies at the end of the statement, so its pointer is good
    // only during the call. The shape goes along with the function; parameterCount is not passed
    // on.
    for (const CoreInternalCallTable& table : GetCoreInternalCallTables())
        for (const CoreInternalCall& call : table.calls)
            RegisterTypedInternalCall((std::string(table.className) + "::" + call.name).c_str(), call.function,
                                      call.shape);
}

namespace
{
// Once the managed assemblies are loaded, the scene manager's events reach the managed SceneManager.
void InstallManagedSceneEventHooks()
{
    // Without a scene manager nothing is installed, and nothing here tries again until the
    // after-load callbacks next run.
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr())
        scenes->SetScriptingHooks(GetManagedSceneEventHooks());
}

// The hooks are not set at startup itself but queued for the moment the assemblies have loaded.
// The test keeps a repeated startup from queuing the function twice.
void StartManagedSceneEvents()
{
    CallbackArray<void()>& afterLoad = GetScriptingManagerAfterLoadCallbacks();
    if (!afterLoad.IsRegistered(&InstallManagedSceneEventHooks))
        afterLoad.Register(&InstallManagedSceneEventHooks);
}

// Undoes StartManagedSceneEvents; both must name the same function, since the entry is found by
// its address.
void StopManagedSceneEvents()
{
    GetScriptingManagerAfterLoadCallbacks().Unregister(&InstallManagedSceneEventHooks);
}

// The component rules and the two managed hooks are set at once, but the internal calls are only
// queued with ScriptingRuntime, which runs them when a runtime starts. The test keeps a single
// entry if this step runs again.
void RegisterCoreBindings()
{
    InstallScriptComponentRules();
    AsyncOperation::SetManagedCompletionHook(&InvokeManagedCompletionEvent);
    InstallManagedRectTransformHooks();
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    if (!registrations.IsRegistered(&RegisterCoreInternalCalls))
        registrations.Register(&RegisterCoreInternalCalls);
}
} // namespace

void RegisterCoreBindingsModule(ModuleRegistrar& registrar)
{
    // The start and stop steps form a pair around the after-load callback; the entry queued by the
    // registration step is not removed by the shutdown step.
    registrar.AddRegistrationStep(&RegisterCoreBindings);
    registrar.AddStartupStep(&StartManagedSceneEvents);
    registrar.AddShutdownStep(&StopManagedSceneEvents);
}
