#pragma once
// The internal calls of the managed API that reach the platform layer: player preferences and URL
// opening, registered under their managed names.
#include "Runtime/Mono/ScriptingStringArg.h"

bool PlayerPrefs_CUSTOM_TrySetSetString(ScriptingStringArg key, ScriptingStringArg value);
ScriptingStringPtr PlayerPrefs_CUSTOM_GetString(ScriptingStringArg key, ScriptingStringArg defaultValue);
void PlayerPrefs_CUSTOM_Save();
void Application_CUSTOM_OpenURL(ScriptingStringArg url);

// Adds the registration to the runtime's start-up list; a second call adds nothing.
void RegisterPlatformBindings();
// Registers the calls with the runtime now (what the start-up list runs).
void RegisterPlatformInternalCalls();
// The on-screen keyboard's calls (part of the above).
void RegisterKeyboardInternalCalls();
