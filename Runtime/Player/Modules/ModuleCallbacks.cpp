// The module callback registry and its one-time registration.
#include "Runtime/Player/Modules/ModuleCallbacks.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/EngineModule.h"

// Holds one registry of module callbacks, created on first use, and fills it once. Registration
// runs the statically linked modules, then the installed ones, then the runtime initialisers, and
// last the after-registration callbacks, which can rely on the earlier stages. A static
// registration must be set before that to take part.
static ModuleCallbacks* s_ModuleCallbacks;
static StaticModuleRegistration s_StaticModuleRegistration;

void FreeModuleCallbacks()
{
    EngineDelete(s_ModuleCallbacks, kMemManager);
    // Cleared so that a later GetModuleCallbacks builds a fresh registry, with nothing registered,
    // instead of returning the deleted one.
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

// Replaces the current registration; the previous one is returned and will not run unless the
// caller keeps it.
StaticModuleRegistration SetStaticallyLinkedModulesRegistration(StaticModuleRegistration registration)
{
    StaticModuleRegistration previous = s_StaticModuleRegistration;
    s_StaticModuleRegistration = registration;
    return previous;
}

// The installed modules' registration steps run now; their start-up steps join the initialise list
// in installation order and their shutdown steps the cleanup list in reverse.
static void RegisterInstalledModules(ModuleCallbacks& callbacks)
{
    const ModuleHost* host = ModuleHost::Installed();
    if (host == nullptr)
        return;
    for (ModuleStep step : host->RegistrationSteps())
        step();
    for (ModuleStep step : host->StartupSteps())
        callbacks.initialize.Register(step);
    const std::vector<ModuleStep>& shutdown = host->ShutdownSteps();
    // The test comes before the decrement, so three steps are visited as 2, 1, 0 and an empty list
    // ends at once.
    for (size_t i = shutdown.size(); i-- > 0;)
        callbacks.cleanup.Register(shutdown[i]);
}

void RegisterModulesOnce(ModuleCallbacks& callbacks)
{
    if (callbacks.registered)
        return;
    if (s_StaticModuleRegistration != nullptr)
        s_StaticModuleRegistration();
    RegisterInstalledModules(callbacks);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    callbacks.afterRegistration.Invoke();
    callbacks.registered = true;
}
