// The module callback registry and its one-time registration.
#include "Runtime/Player/Modules/ModuleCallbacks.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"

static ModuleCallbacks* s_ModuleCallbacks;
static StaticModuleRegistration s_StaticModuleRegistration;

void FreeModuleCallbacks()
{
    EngineDelete(s_ModuleCallbacks, kMemManager);
    s_ModuleCallbacks = nullptr;
}

static void FreeModuleCallbacksAtCleanup(void*)
{
    FreeModuleCallbacks();
}

static RegisterRuntimeInitializeAndCleanup s_ModuleCallbacksCleanup(nullptr, &FreeModuleCallbacksAtCleanup, 0);

ModuleCallbacks& GetModuleCallbacks()
{
    if (s_ModuleCallbacks == nullptr)
        s_ModuleCallbacks = EngineNew<ModuleCallbacks>(kMemManager);
    return *s_ModuleCallbacks;
}

StaticModuleRegistration SetStaticallyLinkedModulesRegistration(StaticModuleRegistration registration)
{
    StaticModuleRegistration previous = s_StaticModuleRegistration;
    s_StaticModuleRegistration = registration;
    return previous;
}

void RegisterModulesOnce(ModuleCallbacks& callbacks)
{
    if (callbacks.registered)
        return;
    if (s_StaticModuleRegistration != nullptr)
        s_StaticModuleRegistration();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    callbacks.afterRegistration.Invoke();
    callbacks.registered = true;
}
