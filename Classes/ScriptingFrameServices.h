#pragma once
// The frame services the scripting layer answers (the scripts' mouse messages and whether the build
// asks for them, the synchronization context's tasks, the before-render call), the managed low-memory
// call, the managed runtime's start, and the internal calls those messages need: the input manager's mouse and the game
// object's message call.

// Fills the mouse-message and other managed entries of the frame services, the lifecycle's managed
// low-memory call and the entry's runtime start (nothing to start without a "Managed" folder), and adds the internal
// calls to the registrations the managed runtime runs when it starts. A second call changes nothing.
void InstallScriptingFrameServices();
// Clears those entries and takes the registration back.
void UninstallScriptingFrameServices();

// The internal calls at once (the managed runtime's start runs them too).
void RegisterScriptingFrameInternalCalls();
