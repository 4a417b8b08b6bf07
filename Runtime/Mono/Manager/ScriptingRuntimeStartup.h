#pragma once
// Starting and stopping the managed runtime, and the engine version text.
#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Strings/CoreString.h"

// Registers the internal calls, configures the runtime and starts it. False
// when the runtime refuses to start (a missing or mismatched "Managed" folder)
// or was already started; the launcher then reports the failure.
bool InitializeScriptingRuntime(const char* configDirectory, const char* dataDirectory, int argumentCount,
                                const char* const* arguments);
void ShutdownScriptingRuntime();

namespace ScriptingRuntime
{
// Every registration of internal calls runs here, once per start.
CallbackArray<void()>& GetInternalCallRegistrations();
void RegisterInternalCalls();
} // namespace ScriptingRuntime

// "3016.4.1f5 (<revision>)".
core::string GetEngineVersionText();
