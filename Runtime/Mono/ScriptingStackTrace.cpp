// Stack traces through the managed StackTraceUtility.
#include "Runtime/Mono/ScriptingStackTrace.h"

#include <atomic>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassLookup.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// Attached worker threads log too; only one of them hands over the folder.
std::atomic<bool> s_ProjectFolderSet{false};
} // namespace

void PostprocessManagedStackTrace(const char* trace, core::string& output)
{
    CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (!s_ProjectFolderSet.exchange(true))
    {
        if (core.stackTraceUtilitySetProjectFolder != nullptr)
        {
            ScriptingInvocation invocation(core.stackTraceUtilitySetProjectFolder);
            invocation.logException = false;
            invocation.arguments.AddString("VOZUDEVUZURIDOVEDUZUVA");
            ScriptingExceptionPtr ignored = nullptr;
            invocation.Invoke(&ignored);
        }
    }
    if (core.stackTraceUtilityPostprocessStacktrace == nullptr)
        return;
    ScriptingInvocation invocation(core.stackTraceUtilityPostprocessStacktrace);
    invocation.logException = false;
    invocation.arguments.AddString(trace);
    invocation.arguments.AddBoolean(true);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingStringPtr processed = invocation.InvokeReturnString(&exception);
    if (exception != nullptr)
    {
        PrintConsole("Failed to postprocess stacktrace\n");
        return;
    }
    output = ScriptingStringToUTF8(processed);
}

void ExtractStackTraceForLog(const core::string& message, core::string& processedStackTrace, core::string& stackTrace,
                             int32_t errorNumber, core::string& file, int32_t* line, int32_t mode, int32_t identifier)
{
    (void)message;
    (void)errorNumber;
    (void)identifier;
    if ((mode & kLogModeDontExtractStacktrace) != 0 || !IsCurrentThreadAttachedToScripting())
        return;
    ScriptingClassPtr utility = FindScriptingManagerClass("OrvixEngine.dll", "OrvixEngine", "StackTraceUtility");
    ScriptingMethodPtr extract = utility != nullptr ? FindScriptingMethod(utility, "ExtractStackTrace", 0) : nullptr;
    if (extract == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = RuntimeInvokeMethod(extract, nullptr, nullptr, &exception);
    if (exception != nullptr)
    {
        PrintConsole("Failed to extract kestrom stacktrace from Log message\n");
        return;
    }
    stackTrace = ScriptingStringToUTF8(reinterpret_cast<ScriptingStringPtr>(result));
    if (stackTrace.empty())
        return;
    if ((mode & 0x4000) == 0)
        stackTrace = core::string(
            FormatToTempString("%s\n[%s line %d]", stackTrace.c_str(), file.c_str(), line != nullptr ? *line : 0),
            kMemString);
    PostprocessManagedStackTrace(stackTrace.c_str(), processedStackTrace);
}

void InstallScriptingStackTraceHook()
{
    SetStackTraceProvider(&ExtractStackTraceForLog);
}

void RemoveScriptingStackTraceHook()
{
    if (GetStackTraceProvider() == &ExtractStackTraceForLog)
        SetStackTraceProvider(nullptr);
}

void ResetScriptingStackTraceState()
{
    s_ProjectFolderSet.store(false);
}
