#pragma once
// The core module's internal calls: one table per managed class, each registered under the
// class's name, and the module that registers them when the runtime starts.
#include <cstdint>
#include <vector>

#include "StandIns/Kestrom/KestromCallShape.h"

class ModuleRegistrar;
struct KestromObject;
struct SceneManagerScriptingHooks;

// One internal call of a table: the method's name in its class and the native function, with the
// number of its parameters (the receiver included) so tests can hold it against the managed slot.
struct CoreInternalCall
{
    const char* name;
    const void* function;
    int32_t parameterCount;
    // The function's type, which managed callers call it through (KestromCallShape.h).
    const KestromCallShape* shape;
};

template <class R, class... Args> constexpr CoreInternalCall CoreCall(const char* name, R (*function)(Args...))
{
    return {name, reinterpret_cast<const void*>(function), static_cast<int32_t>(sizeof...(Args)),
            KestromCallShapeFor(function)};
}

struct CoreInternalCallTable
{
    const char* className;
    std::vector<CoreInternalCall> calls;
};

// Every table of the core module, in class order.
const std::vector<CoreInternalCallTable>& GetCoreInternalCallTables();
// Registers every table with the runtime ("OrvixEngine.Object::get_name" ...).
void RegisterCoreInternalCalls();

void RegisterCoreBindingsModule(ModuleRegistrar& registrar);

// The tables, one per binding file.
CoreInternalCallTable GetObjectInternalCalls();
CoreInternalCallTable GetGameObjectInternalCalls();
CoreInternalCallTable GetComponentInternalCalls();
CoreInternalCallTable GetBehaviourInternalCalls();
CoreInternalCallTable GetMonoBehaviourInternalCalls();
CoreInternalCallTable GetCoroutineInternalCalls();
CoreInternalCallTable GetScriptableObjectInternalCalls();
CoreInternalCallTable GetDebugInternalCalls();
CoreInternalCallTable GetDebugLogHandlerInternalCalls();
CoreInternalCallTable GetTimeInternalCalls();
CoreInternalCallTable GetRandomInternalCalls();
CoreInternalCallTable GetQuaternionInternalCalls();
CoreInternalCallTable GetTransformInternalCalls();
CoreInternalCallTable GetRectTransformInternalCalls();
CoreInternalCallTable GetInputInternalCalls();
CoreInternalCallTable GetRectOffsetInternalCalls();
CoreInternalCallTable GetPropertyNameUtilsInternalCalls();
CoreInternalCallTable GetResourcesInternalCalls();
CoreInternalCallTable GetApplicationInternalCalls();
CoreInternalCallTable GetSceneInternalCalls();
CoreInternalCallTable GetSceneManagerInternalCalls();
CoreInternalCallTable GetAsyncOperationInternalCalls();
CoreInternalCallTable GetTextAssetInternalCalls();
CoreInternalCallTable GetAnimationCurveInternalCalls();
CoreInternalCallTable GetGradientInternalCalls();

// Whether the engine hands its log records to scripts' handlers.
bool IsLogCallbackDefined();

// The scene manager's events as calls of the managed SceneManager's Internal_ methods; the module's
// registration installs them in the scene manager once the managed assemblies are loaded.
SceneManagerScriptingHooks GetManagedSceneEventHooks();
// Sets the rect transforms' driven-properties hook to the managed SendReapplyDrivenProperties;
// installed by the module's registration.
void InstallManagedRectTransformHooks();
// The managed InvokeCompletionEvent of an operation's wrapper; installed by the module's registration.
void InvokeManagedCompletionEvent(KestromObject* wrapper);
