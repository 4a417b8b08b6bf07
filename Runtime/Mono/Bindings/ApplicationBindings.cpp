// OrvixEngine.Application's internal calls: the engine's log records handed to scripts' handlers.
#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectApi.h"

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
                CoreCall("SetLogCallbackDefined", &Application_CUSTOM_SetLogCallbackDefined),
            }};
}

bool IsLogCallbackDefined()
{
    return GetLogHandlerCallbacks().IsRegistered(&ForwardLogRecordToScripts);
}
