#pragma once
// Calls the engine modules make into their managed halves through their native
// lists. With an exception slot the caller receives the exception unlogged;
// without one it is logged. A missing method calls nothing.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

void GUIEventMakeMasterEventCurrent(int32_t displayIndex, ScriptingExceptionPtr* exception = nullptr);
void GUICallWindowDelegate(ScriptingObjectPtr callback, int32_t id, int32_t instanceID, ScriptingObjectPtr skin,
                           int32_t forceRect, float width, float height, ScriptingObjectPtr style,
                           ScriptingExceptionPtr* exception = nullptr);
bool GUIUtilityEndGUIFromException(ScriptingObjectPtr thrown, ScriptingExceptionPtr* exception = nullptr);
void GUIUtilityBeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout,
                        ScriptingExceptionPtr* exception = nullptr);
void GUIUtilityEndGUI(int32_t layoutType, ScriptingExceptionPtr* exception = nullptr);
void AnalyticsSessionStateChanged(int32_t state, int64_t sessionID, int64_t sessionElapsedTime, bool sessionChanged,
                                  ScriptingExceptionPtr* exception = nullptr);
void AudioSettingsInvokeOnAudioConfigurationChanged(bool deviceWasChanged, ScriptingExceptionPtr* exception = nullptr);
void AudioSettingsInvokeOnAudioManagerUpdate(ScriptingExceptionPtr* exception = nullptr);
void AudioSettingsInvokeOnAudioSourcePlay(ScriptingObjectPtr source, ScriptingExceptionPtr* exception = nullptr);
void InitializeSynchronizationContext();
// The frame's and the lifecycle's managed entries, without arguments; each logs its own exception.
void OrvixSynchronizationContextExecuteTasks();
void ApplicationInvokeOnBeforeRender();
void ApplicationCallLowMemory();
// One frame of the scripts' mouse messages; the skip value leaves out cameras that render into a texture.
void SendMouseEventsDoSendMouseEvents(int32_t skipRenderTextureCameras, ScriptingExceptionPtr* exception = nullptr);
// The immediate-mode GUI used this frame's mouse event: no ray is cast for the next mouse messages.
void SendMouseEventsSetMouseMoved(ScriptingExceptionPtr* exception = nullptr);
// Raises the scripts' atlas request event for the tag; false when nobody listens to it (or it threw).
bool SpriteAtlasManagerRequestAtlas(const char* tag, ScriptingExceptionPtr* exception = nullptr);
