#pragma once
// Turning managed exceptions thrown into engine calls into log entries.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"

struct ScriptingExceptionInfo
{
    core::string message;
    core::string processedStackTrace;
    core::string stackTrace;
    int32_t errorNumber = 0;
    core::string file;
    int32_t line = -1;
};

// The mode flags of an exception's log entry.
enum : int32_t
{
    kScriptingExceptionLogMode = 0x20100,
};

void ExtractExceptionInfo(ScriptingExceptionPtr exception, ScriptingExceptionInfo& info);
// The prefix (may be null) goes straight before the exception's message.
void LogManagedException(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix);
// Runs the parameterless constructor; an exception is logged. Null does nothing.
void ConstructScriptingObjectLogged(ScriptingObjectPtr object);
