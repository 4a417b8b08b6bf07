// The mouse-message frame services over the scripting bridge, the frame's and lifecycle's other
// managed entries and the managed runtime's start.
#include "Classes/ScriptingFrameServices.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "Platforms/iPhone/Entry/OrvixEntryPoints.h"
#include "Runtime/Core/Modules/EngineModule.h"

#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Bindings/GameObjectMessageCalls.h"
#include "Runtime/Mono/ManagedApi/SendMouseEvents.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingClassLookup.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingModuleCalls.h"
#include "Runtime/Mono/Scripts/ManagedAttributeManager.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/ManagedStaticMethods.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
void SendMouseEvents(int32_t skipRenderTextureCameras)
{
    // Without a scripting manager no managed code is loaded: there is nobody to call, and the class
    // list would report every one of its classes missing.
    if (GetMonoManagerPtr() == nullptr)
        return;
    SendMouseEventsDoSendMouseEvents(skipRenderTextureCameras);
}

// The frame's and the lifecycle's managed entries: like the mouse messages, nobody to call before a
// scripting manager loaded the managed code.
void ExecuteSynchronizationContext()
{
    if (GetMonoManagerPtr() != nullptr)
        OrvixSynchronizationContextExecuteTasks();
}

void InvokeOnBeforeRender()
{
    if (GetMonoManagerPtr() != nullptr)
        ApplicationInvokeOnBeforeRender();
}

void CallManagedLowMemory()
{
    if (GetMonoManagerPtr() != nullptr)
        ApplicationCallLowMemory();
}

// A bundle without a "Managed" folder carries no managed code: there is no runtime to start and the
// player runs without scripts. With one, the runtime starts over it (its metadata must match), and
// engine objects hold their wrappers through its handles.
bool StartScriptingRuntime(const char* managedFolder)
{
    std::error_code error;
    if (managedFolder == nullptr || !std::filesystem::is_directory(managedFolder, error))
        return true;
    const char* const arguments[] = {""};
    if (!InitializeScriptingRuntime(managedFolder, managedFolder, 1, arguments))
        return false;
    InstallScriptingGCHandleBackend();
    return true;
}

// The load-time static methods by name: the scripting manager's classes (none without one), a
// method of any parameter count in the class or its bases, invoked without target or arguments with
// its exception logged.
class ScriptingStaticMethods : public ManagedStaticMethods
{
public:
    const void* FindClass(const core::string& assembly, const core::string& classNamespace,
                          const core::string& className) const override
    {
        if (GetMonoManagerPtr() == nullptr)
            return nullptr;
        return FindScriptingClassByName(assembly.c_str(), classNamespace.c_str(), className.c_str());
    }
    const void* FindMethod(const void* managedClass, const core::string& methodName) const override
    {
        return FindScriptingMethodAnyArgs(static_cast<ScriptingClassPtr>(const_cast<void*>(managedClass)),
                                          methodName.c_str());
    }
    void InvokeStatic(const void* method) const override
    {
        if (method == nullptr)
            return;
        ScriptingInvocation invocation(static_cast<ScriptingMethodPtr>(const_cast<void*>(method)));
        invocation.Invoke();
    }
};

const ScriptingStaticMethods s_StaticMethods;
const ManagedStaticMethods* s_PreviousStaticMethods = nullptr;
bool s_StaticMethodsInstalled = false;

// The start-up's scripting tables (the attribute manager; a behaviour's execution order lives in its
// script cache), and the runtime's shutdown once it started.
void CreateScriptingTables()
{
    CreateManagedAttributeManager();
}

void FreeScriptingTables()
{
    DestroyManagedAttributeManager();
}

int32_t GetScriptExecutionOrder(int32_t instanceID)
{
    InstanceIDMap* map = GetInstanceIDMap();
    const MonoBehaviour* behaviour =
        map != nullptr ? dynamic_object_cast<MonoBehaviour>(map->Find(instanceID)) : nullptr;
    const MonoScriptCache* cache = behaviour != nullptr ? behaviour->GetScriptCache() : nullptr;
    return cache != nullptr ? cache->executionOrder : 0;
}

// At shutdown, a behaviour no update manager holds is unloaded like a scriptable object (its
// "OnDisable" where that applies) before the remaining objects go.
void ShutdownBehaviour(int32_t instanceID)
{
    InstanceIDMap* map = GetInstanceIDMap();
    if (MonoBehaviour* behaviour = map != nullptr ? dynamic_object_cast<MonoBehaviour>(map->Find(instanceID)) : nullptr)
        behaviour->WillUnloadScriptableObject();
}

void ShutdownManagedRuntime()
{
    if (!RuntimeIsInitialized())
        return;
    RemoveScriptingGCHandleBackend();
    ShutdownScriptingRuntime();
}

// Registering a call again replaces it with itself, so the calls the start already took stay.
void RegisterInternalCallsOfModules()
{
    if (RuntimeIsInitialized())
        ScriptingRuntime::RegisterInternalCalls();
}

bool MouseEventsForScriptsEnabled()
{
    const BuildSettings* build = GetBuildSettings();
    return build != nullptr && build->usesOnMouseEvents;
}

} // namespace

void RegisterScriptingFrameInternalCalls()
{
    RegisterGameObjectMessageInternalCalls();
}

void InstallScriptingFrameServices()
{
    PlayerFrameServices& frame = GetPlayerFrameServices();
    frame.sendMouseEvents = &SendMouseEvents;
    frame.mouseEventsForScriptsEnabled = &MouseEventsForScriptsEnabled;
    frame.executeSynchronizationContext = &ExecuteSynchronizationContext;
    frame.invokeOnBeforeRender = &InvokeOnBeforeRender;
    GetPlayerLifecycleServices().callManagedLowMemory = &CallManagedLowMemory;
    GetOrvixEntryServices().initializeScriptingRuntime = &StartScriptingRuntime;
    PlayerStartupServices& startup = GetPlayerStartupServices();
    startup.createScriptingTables = &CreateScriptingTables;
    startup.freeScriptingTables = &FreeScriptingTables;
    startup.getScriptExecutionOrder = &GetScriptExecutionOrder;
    startup.shutdownBehaviour = &ShutdownBehaviour;
    startup.shutdownManagedRuntime = &ShutdownManagedRuntime;
    if (!s_StaticMethodsInstalled)
    {
        s_PreviousStaticMethods = SetManagedStaticMethods(&s_StaticMethods);
        s_StaticMethodsInstalled = true;
    }
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    if (!registrations.IsRegistered(&RegisterScriptingFrameInternalCalls))
        registrations.Register(&RegisterScriptingFrameInternalCalls);
}

void UninstallScriptingFrameServices()
{
    PlayerFrameServices& frame = GetPlayerFrameServices();
    frame.sendMouseEvents = nullptr;
    frame.mouseEventsForScriptsEnabled = nullptr;
    frame.executeSynchronizationContext = nullptr;
    frame.invokeOnBeforeRender = nullptr;
    GetPlayerLifecycleServices().callManagedLowMemory = nullptr;
    GetOrvixEntryServices().initializeScriptingRuntime = nullptr;
    PlayerStartupServices& startup = GetPlayerStartupServices();
    startup.createScriptingTables = nullptr;
    startup.freeScriptingTables = nullptr;
    startup.getScriptExecutionOrder = nullptr;
    startup.shutdownBehaviour = nullptr;
    startup.shutdownManagedRuntime = nullptr;
    if (s_StaticMethodsInstalled)
    {
        SetManagedStaticMethods(s_PreviousStaticMethods);
        s_PreviousStaticMethods = nullptr;
        s_StaticMethodsInstalled = false;
    }
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    if (registrations.IsRegistered(&RegisterScriptingFrameInternalCalls))
        registrations.Unregister(&RegisterScriptingFrameInternalCalls);
}

void RegisterScriptingRuntimeModule(ModuleRegistrar& registrar)
{
    registrar.AddStartupStep(&RegisterInternalCallsOfModules);
}
