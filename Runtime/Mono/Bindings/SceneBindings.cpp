// OrvixEngine.SceneManagement's and OrvixEngine.AsyncOperation's internal calls: scenes by handle
// through the runtime scene manager, loads handed back as managed operations, and the hooks that
// carry the scene manager's events and the operations' completion to the managed side.
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Objects/LoadOperations/AsyncOperation.h"
#include "Runtime/Player/Loading/RuntimeScene.h"
#include "Runtime/Player/Loading/RuntimeSceneManager.h"
#include "Runtime/Player/Loading/SceneLoadOperation.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// Handle 0 stands for no scene: GetActiveScene below writes it when nothing is active, and here it
// gives null without asking the manager. A missing scene manager gives null too, so callers need
// only one null check for both cases.
RuntimeScene* SceneOfHandle(int32_t handle)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    return scenes != nullptr && handle != 0 ? scenes->GetSceneByHandle(handle) : nullptr;
}

::AsyncOperation*& OperationField(ScriptingObjectPtr wrapper)
{
    // The native pointer lies directly behind the Kestrom object header, so the managed class must
    // keep it as its first instance field. The result is a reference into the managed object
    // itself, which lets callers both read and overwrite the field; the wrapper must not be null.
    return *reinterpret_cast<::AsyncOperation**>(reinterpret_cast<char*>(wrapper) + kKestromObjectHeaderSize);
}

ScriptingStringPtr Scene_CUSTOM_GetNameInternal(int32_t sceneHandle)
{
    RuntimeScene* scene = SceneOfHandle(sceneHandle);
    // A handle without a scene gives a null managed string, which managed callers can tell apart
    // from a scene whose name is empty.
    return scene != nullptr ? CreateScriptingString(scene->GetName().c_str()) : nullptr;
}

int32_t Scene_CUSTOM_GetBuildIndexInternal(int32_t sceneHandle)
{
    RuntimeScene* scene = SceneOfHandle(sceneHandle);
    // Here -1 is the answer for a handle without a scene; a scene that is found reports its own
    // index unchanged.
    return scene != nullptr ? scene->GetBuildIndex() : -1;
}

void SceneManager_CUSTOM_INTERNAL_CALL_GetActiveScene(int32_t* scene)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    // The out value is written on every path, so the managed caller never reads an unset handle:
    // without a manager or an active scene it receives 0, which SceneOfHandle then maps back to
    // null.
    RuntimeScene* active = scenes != nullptr ? scenes->GetActiveScene() : nullptr;
    *scene = active != nullptr ? active->GetHandle() : 0;
}

// The wrapper takes over the reference the load hands back; the operation holds the wrapper while it
// runs.
ScriptingObjectPtr SceneManager_CUSTOM_LoadSceneAsyncNameIndexInternal(ScriptingStringPtr sceneName,
                                                                       int32_t sceneBuildIndex, bool isAdditive,
                                                                       bool mustCompleteNextFrame)
{
    // A null managed name is turned into an empty string, so the scene manager gets a real string
    // in either case and the build index travels beside it unchanged.
    const core::string name = sceneName != nullptr ? ScriptingStringToUTF8(sceneName) : core::string();
    ::AsyncOperation* operation = GetRuntimeSceneManager().LoadSceneAsyncNameIndexInternal(
        name, sceneBuildIndex, isAdditive, mustCompleteNextFrame);
    ScriptingClassPtr klass = GetCoreScriptingClasses().asyncOperation;
    if (operation == nullptr || klass == nullptr)
    {
        // The load has already been requested by now. Without a managed class no wrapper can take
        // over the returned reference, so it is given up here; otherwise it would leak.
        if (operation != nullptr)
            operation->Release();
        return nullptr;
    }
    ScriptingObjectPtr wrapper = RuntimeObjectNewNoThrow(klass);
    // The field is filled before the operation learns of its wrapper, so whoever reaches the
    // wrapper through the operation already finds the way back to the native side.
    OperationField(wrapper) = operation;
    operation->AttachManagedWrapper(wrapper);
    return wrapper;
}

// Gives up the reference that the load stored in the wrapper. The field doubles as the record of
// ownership: once it is null, a further call returns early, so the reference is released once
// however often this runs.
void AsyncOperation_CUSTOM_InternalDestroy(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    ::AsyncOperation*& operation = OperationField(self);
    if (operation == nullptr)
        return;
    // The tie to the wrapper is undone while the operation is certainly alive, since the Release
    // below may drop the last reference.
    if (operation->HasManagedWrapper())
        operation->ReleaseManagedWrapper();
    ::AsyncOperation* released = operation;
    // The variable is an alias of the wrapper's field, hence the local copy. Clearing the field
    // before the release means the wrapper never points at an operation that Release has
    // destroyed.
    operation = nullptr;
    released->Release();
}

bool AsyncOperation_Get_Custom_PropIsDone(ScriptingObjectPtr self)
{
    return GetNativeRecordOrRaise<::AsyncOperation>(self).IsDone();
}

// The common path of the three scene events and the completion event. The values become int
// arguments in array order, so that order must match the managed method's parameters; a null
// target is used for the scene events, which are called without an instance.
void InvokeManaged(ScriptingMethodPtr method, const int32_t* values, int32_t count, ScriptingObjectPtr target)
{
    // An event is dropped, not queued, when the class list holds no such method or the calling
    // thread is not attached to the scripting runtime.
    if (method == nullptr || !IsCurrentThreadAttachedToScripting())
        return;
    ScriptingInvocation invocation(method);
    invocation.object = target;
    for (int32_t i = 0; i < count; ++i)
        invocation.arguments.AddInt(values[i]);
    invocation.Invoke();
}

void SceneLoaded(int32_t sceneHandle, int32_t loadMode)
{
    const int32_t values[] = {sceneHandle, loadMode};
    InvokeManaged(GetCoreScriptingClasses().sceneManagerInternal_SceneLoaded, values, 2, nullptr);
}

void SceneUnloaded(int32_t sceneHandle)
{
    // The parameter's own address serves as an array of one, which is valid because the call
    // finishes before the parameter goes out of scope.
    InvokeManaged(GetCoreScriptingClasses().sceneManagerInternal_SceneUnloaded, &sceneHandle, 1, nullptr);
}

void ActiveSceneChanged(int32_t previousHandle, int32_t newHandle)
{
    // The previous handle goes first: a change from handle 3 to handle 5 passes 3, 5. Swapping
    // them would still compile, as both are plain ints.
    const int32_t values[] = {previousHandle, newHandle};
    InvokeManaged(GetCoreScriptingClasses().sceneManagerInternal_ActiveSceneChanged, values, 2, nullptr);
}
} // namespace

// Each entry pairs a managed method name with a native function, so the names and the parameter
// lists have to agree with the managed declarations. A scene crosses this border as its int
// handle, never as a pointer.
CoreInternalCallTable GetSceneInternalCalls()
{
    return {"OrvixEngine.SceneManagement.Scene",
            {
                CoreCall("GetNameInternal", &Scene_CUSTOM_GetNameInternal),
                CoreCall("GetBuildIndexInternal", &Scene_CUSTOM_GetBuildIndexInternal),
            }};
}

CoreInternalCallTable GetSceneManagerInternalCalls()
{
    return {"OrvixEngine.SceneManagement.SceneManager",
            {
                CoreCall("INTERNAL_CALL_GetActiveScene", &SceneManager_CUSTOM_INTERNAL_CALL_GetActiveScene),
                CoreCall("LoadSceneAsyncNameIndexInternal", &SceneManager_CUSTOM_LoadSceneAsyncNameIndexInternal),
            }};
}

CoreInternalCallTable GetAsyncOperationInternalCalls()
{
    return {"OrvixEngine.AsyncOperation",
            {
                CoreCall("InternalDestroy", &AsyncOperation_CUSTOM_InternalDestroy),
                CoreCall("get_isDone", &AsyncOperation_Get_Custom_PropIsDone),
            }};
}

// Only fills in and returns the table; nothing is connected until the caller hands it to the scene
// manager.
SceneManagerScriptingHooks GetManagedSceneEventHooks()
{
    SceneManagerScriptingHooks hooks;
    hooks.sceneLoaded = &SceneLoaded;
    hooks.sceneUnloaded = &SceneUnloaded;
    hooks.activeSceneChanged = &ActiveSceneChanged;
    return hooks;
}

void InvokeManagedCompletionEvent(KestromObject* wrapper)
{
    // With a count of 0 the argument loop does not run, so the null values pointer is never read.
    // The wrapper is the target here, unlike in the scene events.
    InvokeManaged(GetCoreScriptingClasses().asyncOperationInvokeCompletionEvent, nullptr, 0, wrapper);
}
