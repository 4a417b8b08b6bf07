// OrvixEngine.Application's internal calls: the player's state, quitting, the frame rate, and the
// engine's log records handed to scripts' handlers.
#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"

namespace
{
// Set while this thread delivers a record to the scripts: what their handlers log then reaches the
// engine log but is not delivered again, which would call the handler from inside itself without end.
thread_local bool t_DeliveringToScripts = false;

void ForwardLogRecordToScripts(const LogRecord& record, LogType type, bool isMainThread)
{
    if (t_DeliveringToScripts || !IsCurrentThreadAttachedToScripting())
        return;
    ScriptingMethodPtr callback = GetCoreScriptingClasses().applicationCallLogCallback;
    if (callback == nullptr)
        return;
    t_DeliveringToScripts = true;
    ScriptingInvocation invocation(callback);
    invocation.logException = false;
    invocation.arguments.AddString(record.message != nullptr ? record.message : "");
    invocation.arguments.AddString(record.stackTrace != nullptr ? record.stackTrace : "");
    invocation.arguments.AddEnum(static_cast<int32_t>(type));
    invocation.arguments.AddBoolean(isMainThread);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    if (exception != nullptr)
        LogManagedException(exception, 0, nullptr);
    t_DeliveringToScripts = false;
}

bool Application_Get_Custom_PropIsPlaying()
{
    return IsPlaying();
}

bool Application_Get_Custom_PropIsEditor()
{
    return false;
}

// This platform's value of the managed RuntimePlatform.
int32_t Application_Get_Custom_PropPlatform()
{
    return 8;
}

void Application_CUSTOM_Quit()
{
    if (InputManager* input = GetInputManager())
        input->RequestQuit();
}

void Application_Set_Custom_PropTargetFrameRate(int32_t frameRate)
{
    SetTargetFrameRate(frameRate);
}

void Application_CUSTOM_SetLogCallbackDefined(bool defined)
{
    LogHandlerCallbacks& callbacks = GetLogHandlerCallbacks();
    const bool registered = callbacks.IsRegistered(&ForwardLogRecordToScripts);
    if (defined && !registered)
        callbacks.Register(&ForwardLogRecordToScripts);
    else if (!defined && registered)
        callbacks.Unregister(&ForwardLogRecordToScripts);
}
} // namespace

CoreInternalCallTable GetApplicationInternalCalls()
{
    return {"OrvixEngine.Application",
            {
                CoreCall("Quit", &Application_CUSTOM_Quit),
                CoreCall("get_isPlaying", &Application_Get_Custom_PropIsPlaying),
                CoreCall("get_isEditor", &Application_Get_Custom_PropIsEditor),
                CoreCall("get_platform", &Application_Get_Custom_PropPlatform),
                CoreCall("set_targetFrameRate", &Application_Set_Custom_PropTargetFrameRate),
                CoreCall("SetLogCallbackDefined", &Application_CUSTOM_SetLogCallbackDefined),
            }};
}

bool IsLogCallbackDefined()
{
    return GetLogHandlerCallbacks().IsRegistered(&ForwardLogRecordToScripts);
}
