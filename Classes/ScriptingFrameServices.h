#pragma once
// What the player asks of the scripting layer: the frame's managed calls (the scripts' mouse messages
// and whether the build asks for them, the synchronization context's tasks, the before-render call),
// the managed low-memory call, the managed runtime's start and shutdown, the start-up's scripting
// entries, the load-time static methods by name, and the game object's message call the mouse
// messages need (the input manager's mouse is CoreBindings' Input table).

// Fills the mouse-message and other managed entries of the frame services, the lifecycle's managed
// low-memory call, the entry's runtime start (nothing to start without a "Managed" folder), the
// start-up's scripting tables, execution order and runtime shutdown, and the load-time static method
// lookup, and adds the internal calls to the registrations the managed runtime runs when it starts.
// A second call changes nothing.
void InstallScriptingFrameServices();
// Clears those entries and takes the registration back.
void UninstallScriptingFrameServices();

// The internal calls at once (the managed runtime's start runs them too).
void RegisterScriptingFrameInternalCalls();

class ModuleRegistrar;

// The player starts the managed runtime before the engine registers its modules, whose registration
// steps add their internal calls to the runtime's list: a start-up step then hands the running
// runtime every registration of the list.
void RegisterScriptingRuntimeModule(ModuleRegistrar& registrar);
