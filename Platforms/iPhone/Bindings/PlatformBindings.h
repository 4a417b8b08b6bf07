#pragma once
// The internal calls of the managed API that reach the platform layer: player preferences, URL
// opening, the application's folder, version and language, and the graphics facts of SystemInfo,
// registered under their managed names.
#include "Runtime/Mono/ScriptingStringArg.h"

bool PlayerPrefs_CUSTOM_TrySetSetString(ScriptingStringArg key, ScriptingStringArg value);
ScriptingStringPtr PlayerPrefs_CUSTOM_GetString(ScriptingStringArg key, ScriptingStringArg defaultValue);
void PlayerPrefs_CUSTOM_Save();
void Application_CUSTOM_OpenURL(ScriptingStringArg url);
// The documents folder, created when missing; "" when it cannot be named or made.
ScriptingStringPtr Application_Get_Custom_PropPersistentDataPath();
// The bundle's short version, else its bundle version; read once.
ScriptingStringPtr Application_Get_Custom_PropVersion();
// 42 when the platform names no language.
int32_t Application_Get_Custom_PropSystemLanguage();
int32_t SystemInfo_Get_Custom_PropOperatingSystemFamily();
int32_t SystemInfo_Get_Custom_PropGraphicsShaderLevel();
bool SystemInfo_Get_Custom_PropSupportsImageEffects();
bool SystemInfo_Get_Custom_PropSupportsComputeShaders();
// Formats 0 to 27; any other raises ArgumentException.
bool SystemInfo_CUSTOM_SupportsRenderTextureFormat(int32_t format);
// Tests: the next version call reads the bundle again.
void ResetPlatformBindingsCache();

// Adds the registration to the runtime's start-up list; a second call adds nothing.
void RegisterPlatformBindings();
// Registers the calls with the runtime now (what the start-up list runs).
void RegisterPlatformInternalCalls();
