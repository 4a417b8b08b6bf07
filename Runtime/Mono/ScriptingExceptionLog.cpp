// Exception text and traces come from the managed StackTraceUtility of the core list.
#include "Runtime/Mono/ScriptingExceptionLog.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingStackTrace.h"
#include "StandIns/Kestrom/KestromRuntime.h"

void ExtractExceptionInfo(ScriptingExceptionPtr exception, ScriptingExceptionInfo& info)
{
    core::string rawTrace(kMemString);
    if (ScriptingMethodPtr extract = GetCoreScriptingClasses().stackTraceUtilityExtractStringFromExceptionInternal)
    {
        ScriptingStringPtr message = nullptr;
        ScriptingStringPtr trace = nullptr;
        ScriptingInvocation invocation(extract);
        invocation.logException = false;
        invocation.arguments.AddObject(exception);
        invocation.arguments.AddOutArgument(&message);
        invocation.arguments.AddOutArgument(&trace);
        ScriptingExceptionPtr second = nullptr;
        invocation.Invoke(&second);
        if (second != nullptr)
        {
            ErrorString(FormatToTempString("Couldn't extract exception string from exception (another exception of "
                                           "class '%s' was thrown while processing the stack trace)",
                                           GetScriptingClassName(GetScriptingObjectClass(second)))
                            .c_str());
            return;
        }
        if (message != nullptr)
            info.message = ScriptingStringToUTF8(message);
        if (trace != nullptr)
            rawTrace = ScriptingStringToUTF8(trace);
    }
    PostprocessManagedStackTrace(rawTrace.c_str(), info.processedStackTrace);
    info.stackTrace = rawTrace;
    info.errorNumber = 0;
    info.file = "currently not available on kestrom";
    info.line = -1;
}

void LogManagedException(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix)
{
    ScriptingExceptionInfo info;
    ExtractExceptionInfo(exception, info);
    core::string message(kMemTempAlloc);
    if (prefix != nullptr)
        message = prefix;
    message += info.message;
    LogRecord record = {message.c_str(),
                        info.processedStackTrace.c_str(),
                        info.stackTrace.c_str(),
                        info.errorNumber,
                        info.file.c_str(),
                        info.line,
                        kScriptingExceptionLogMode,
                        instanceID,
                        0,
                        nullptr,
                        true};
    DispatchLogRecord(record);
}

void ConstructScriptingObjectLogged(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    RuntimeObjectInit(object, &exception);
    if (exception != nullptr)
        LogManagedException(exception, 0, nullptr);
}
