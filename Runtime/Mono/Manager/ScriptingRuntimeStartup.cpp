// Runtime start-up and shut-down.
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/ScriptingStackTrace.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// The build's revision: twelve hexadecimal digits.
const char* const kEngineRevision = "4b7e1d2c9a03";
} // namespace

namespace ScriptingRuntime
{
CallbackArray<void()>& GetInternalCallRegistrations()
{
    static CallbackArray<void()> s_Registrations;
    return s_Registrations;
}

void RegisterInternalCalls()
{
    GetInternalCallRegistrations().Invoke();
}
} // namespace ScriptingRuntime

bool InitializeScriptingRuntime(const char* configDirectory, const char* dataDirectory, int argumentCount,
                                const char* const* arguments)
{
    // A second start would re-run the start-up over a live domain; it is
    // refused rather than reported as success.
    if (RuntimeIsInitialized())
    {
        LogMessage("The scripting runtime is already running", 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    ScriptingRuntime::RegisterInternalCalls();
    RuntimeSetCommandLineArguments(argumentCount, arguments, nullptr);
    RuntimeSetConfigDir(configDirectory);
    RuntimeSetDataDir(dataDirectory);
    // The runtime's own result: a missing or mismatched metadata file stops here.
    if (!RuntimeInit("KESTROM Root Domain"))
        return false;
    RuntimeSetConfig("unused_application_configuration");
    return true;
}

void ShutdownScriptingRuntime()
{
    RemoveScriptingStackTraceHook();
    RuntimeShutdown();
}

core::string GetEngineVersionText()
{
    core::string text = "3016.4.1f5 (";
    text += kEngineRevision;
    text += ")";
    return text;
}
