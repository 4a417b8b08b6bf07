// OrvixEngine.Debug's and OrvixEngine.DebugLogHandler's internal calls: script records go to the
// engine log with the script flag, their context object only when logged on the main thread.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Player/Settings/BuildSettings.h"

namespace
{
// Every record a script logs carries this flag.
const int32_t kScriptLogFlag = 0x4000;

int32_t ModeOfLogType(int32_t type)
{
    static const int32_t kModes[] = {0x100, 0x200000, 0x200, 0x400, 0x20000};
    // The range test is unsigned, so negative types land on the assert mode as well.
    return static_cast<uint32_t>(type) < 5u ? kModes[type] | kScriptLogFlag : 0x200000 | kScriptLogFlag;
}

int32_t ContextInstanceID(ScriptingObjectPtr context)
{
    if (!Thread::CurrentThreadIsMainThread())
        return 0;
    ::Object* native = GetNativeOrNull<::Object>(context);
    return native != nullptr ? native->GetInstanceID() : 0;
}

bool Debug_Get_Custom_PropIsDebugBuild()
{
    const BuildSettings* settings = GetBuildSettings();
    return settings != nullptr && settings->isDebugBuild;
}

void DebugLogHandler_CUSTOM_Internal_Log(int32_t type, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    LogMessage(ScriptingStringToUTF8(message).c_str(), 0, "artifacts/generated/common/runtime/DebugBindings.gen", 51,
               ModeOfLogType(type), ContextInstanceID(context));
}

void DebugLogHandler_CUSTOM_Internal_LogException(ScriptingObjectPtr exception, ScriptingObjectPtr context)
{
    LogManagedException(exception, ContextInstanceID(context), nullptr);
}
} // namespace

CoreInternalCallTable GetDebugInternalCalls()
{
    return {"OrvixEngine.Debug",
            {
                CoreCall("get_isDebugBuild", &Debug_Get_Custom_PropIsDebugBuild),
            }};
}

CoreInternalCallTable GetDebugLogHandlerInternalCalls()
{
    return {"OrvixEngine.DebugLogHandler",
            {
                CoreCall("Internal_Log", &DebugLogHandler_CUSTOM_Internal_Log),
                CoreCall("Internal_LogException", &DebugLogHandler_CUSTOM_Internal_LogException),
            }};
}
