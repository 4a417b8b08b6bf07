#pragma once
// The registry through which the linked modules announce themselves: each module's registration
// adds a callback that creates its interface object at engine start and one that destroys it at
// engine cleanup. The player's engine initialisation and cleanup run these lists.
#include "Runtime/Core/Containers/CallbackArray.h"

struct ModuleCallbacks
{
    CallbackArray<void()> initialize;
    // One do-nothing entry per module; never invoked.
    CallbackArray<void()> moduleNoOp;
    CallbackArray<void()> cleanup;
    // Invoked once after all modules registered.
    CallbackArray<void()> afterRegistration;
    bool registered = false;
};

// Created on first use; a runtime clean-up hook frees it at shutdown.
ModuleCallbacks& GetModuleCallbacks();

// Registers the modules once per registry: the linked modules' registration, the installed modules'
// registration steps with their start-up and shutdown steps (EngineModule.h), then the runtime
// initialisers they added, then the after-registration list. Later calls do nothing.
void RegisterModulesOnce(ModuleCallbacks& callbacks);

// A registration function run first when the modules register; the player's modules come through
// their registrar instead (EngineModule.h), tests install their own here. Returns the previous one.
typedef void (*StaticModuleRegistration)();
StaticModuleRegistration SetStaticallyLinkedModulesRegistration(StaticModuleRegistration registration);

// Frees the registry (the runtime clean-up hook, and tests).
void FreeModuleCallbacks();
