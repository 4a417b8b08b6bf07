#pragma once
// Managed stack traces for the log: the hook the log system calls for messages
// whose stack-trace kind is script-only, and the post-processing of traces.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

void ExtractStackTraceForLog(const core::string& message, core::string& processedStackTrace, core::string& stackTrace,
                             int32_t errorNumber, core::string& file, int32_t* line, int32_t mode, int32_t identifier);
void PostprocessManagedStackTrace(const char* trace, core::string& output);

// The scripting manager installs the hook when it loads and removes it on the way out.
void InstallScriptingStackTraceHook();
void RemoveScriptingStackTraceHook();
// Tests: the project folder is handed to the managed side again on the next trace.
void ResetScriptingStackTraceState();
