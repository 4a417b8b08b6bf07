// The module calls: one invocation each, arguments in the managed order.
#include "Runtime/Mono/ScriptingModuleCalls.h"

#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectApi.h"

namespace
{
// Runs the prepared invocation with the caller's slot (unlogged) or none (logged).
ScriptingObjectPtr InvokeModuleCall(ScriptingInvocation& invocation, ScriptingExceptionPtr* exception)
{
    if (invocation.method == nullptr)
        return nullptr;
    if (exception != nullptr)
        invocation.logException = false;
    return invocation.Invoke(exception);
}
} // namespace

void GUIEventMakeMasterEventCurrent(int32_t displayIndex, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetIMGUIScriptingClasses().eventInternal_MakeMasterEventCurrent);
    invocation.arguments.AddInt(displayIndex);
    InvokeModuleCall(invocation, exception);
}

void GUICallWindowDelegate(ScriptingObjectPtr callback, int32_t id, int32_t instanceID, ScriptingObjectPtr skin,
                           int32_t forceRect, float width, float height, ScriptingObjectPtr style,
                           ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetIMGUIScriptingClasses().guiCallWindowDelegate);
    invocation.arguments.AddObject(callback);
    invocation.arguments.AddInt(id);
    invocation.arguments.AddInt(instanceID);
    invocation.arguments.AddObject(skin);
    invocation.arguments.AddInt(forceRect);
    invocation.arguments.AddFloat(width);
    invocation.arguments.AddFloat(height);
    invocation.arguments.AddObject(style);
    InvokeModuleCall(invocation, exception);
}

bool GUIUtilityEndGUIFromException(ScriptingObjectPtr thrown, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetIMGUIScriptingClasses().guiUtilityEndGUIFromException);
    invocation.arguments.AddObject(thrown);
    ScriptingObjectPtr result = InvokeModuleCall(invocation, exception);
    return result != nullptr && *static_cast<const uint8_t*>(UnboxScriptingObject(result)) != 0;
}

void GUIUtilityBeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetIMGUIScriptingClasses().guiUtilityBeginGUI);
    invocation.arguments.AddInt(skinMode);
    invocation.arguments.AddInt(instanceID);
    invocation.arguments.AddInt(useGUILayout);
    InvokeModuleCall(invocation, exception);
}

void GUIUtilityEndGUI(int32_t layoutType, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetIMGUIScriptingClasses().guiUtilityEndGUI);
    invocation.arguments.AddInt(layoutType);
    InvokeModuleCall(invocation, exception);
}

void AnalyticsSessionStateChanged(int32_t state, int64_t sessionID, int64_t sessionElapsedTime, bool sessionChanged,
                                  ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetOrvixConnectScriptingClasses().analyticsSessionInfoCallSessionStateChanged);
    invocation.arguments.AddEnum(state);
    invocation.arguments.AddInt64(sessionID);
    invocation.arguments.AddInt64(sessionElapsedTime);
    invocation.arguments.AddBoolean(sessionChanged);
    InvokeModuleCall(invocation, exception);
}

void AudioSettingsInvokeOnAudioConfigurationChanged(bool deviceWasChanged, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetAudioScriptingClasses().audioSettingsInvokeOnAudioConfigurationChanged);
    invocation.arguments.AddBoolean(deviceWasChanged);
    InvokeModuleCall(invocation, exception);
}

void AudioSettingsInvokeOnAudioManagerUpdate(ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetAudioScriptingClasses().audioSettingsInvokeOnAudioManagerUpdate);
    InvokeModuleCall(invocation, exception);
}

void AudioSettingsInvokeOnAudioSourcePlay(ScriptingObjectPtr source, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetAudioScriptingClasses().audioSettingsInvokeOnAudioSourcePlay);
    invocation.arguments.AddObject(source);
    InvokeModuleCall(invocation, exception);
}

void InitializeSynchronizationContext()
{
    ScriptingInvocation invocation(
        GetCoreScriptingClasses().orvixSynchronizationContextInitializeSynchronizationContext);
    InvokeModuleCall(invocation, nullptr);
}

void OrvixSynchronizationContextExecuteTasks()
{
    ScriptingInvocation invocation(GetCoreScriptingClasses().orvixSynchronizationContextExecuteTasks);
    InvokeModuleCall(invocation, nullptr);
}

void ApplicationInvokeOnBeforeRender()
{
    ScriptingInvocation invocation(GetCoreScriptingClasses().applicationInvokeOnBeforeRender);
    InvokeModuleCall(invocation, nullptr);
}

void ApplicationCallLowMemory()
{
    ScriptingInvocation invocation(GetCoreScriptingClasses().applicationCallLowMemory);
    InvokeModuleCall(invocation, nullptr);
}

void SendMouseEventsDoSendMouseEvents(int32_t skipRenderTextureCameras, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetCoreScriptingClasses().sendMouseEventsDoSendMouseEvents);
    invocation.arguments.AddInt(skipRenderTextureCameras);
    InvokeModuleCall(invocation, exception);
}

void SendMouseEventsSetMouseMoved(ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetCoreScriptingClasses().sendMouseEventsSetMouseMoved);
    InvokeModuleCall(invocation, exception);
}

bool SpriteAtlasManagerRequestAtlas(const char* tag, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetCoreScriptingClasses().spriteAtlasManagerRequestAtlas);
    invocation.arguments.AddString(tag);
    ScriptingObjectPtr result = InvokeModuleCall(invocation, exception);
    return result != nullptr && *static_cast<const uint8_t*>(UnboxScriptingObject(result)) != 0;
}
