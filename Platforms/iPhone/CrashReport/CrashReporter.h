#pragma once
// Crash capture around the crash-reporting package: at start the report of an earlier crash is
// uploaded (when the application opted in with an https "OrvixCrashSubmissionURL") and saved into
// the crash-reports folder; the engine record is appended to every live report at crash time;
// uncaught C++ exceptions are logged; an unhandled managed exception on the main thread stops the
// process once a running upload has finished.
#include <csignal>
#include <cstdint>

#include "Runtime/Core/Modules/HookCatalog.h"
#include "Runtime/Core/Strings/CoreString.h"

// Process start, in this order, on the main thread.
void InitCrashReportFiles();
void InitCrashReporter();
void InitCrashTimeInfo();

// The package's crash-time call; only writes what was prepared.
void WriteCrashTimeInfo(siginfo_t* info, void* machineContext, void* context);

// Main thread only (elsewhere nothing happens): keeps the three texts and sets the flag.
void StoreManagedExceptionForCrash(const char* first, const char* second, const char* third);
[[noreturn]] void ForceCrashAfterUpload();
// The terminate handler: logs the exception, then calls the handler installed before.
void HandleUncaughtException();

core::string GetCrashReportsPath();
core::string GetLiveCrashReportPath();

// Refreshes of the record: the renderer text once the graphics device exists; the session facts
// on every analytics session state change (only the session ID is used of the arguments).
void RefreshCrashGraphicsInfo(const char* renderer);
void RefreshCrashSessionInfo(int32_t state, uint64_t sessionID, double elapsedTime);

// Where the session facts come from (the build settings' GUID as 32 hexadecimal digits, the
// connect client's cloud user ID and device identifier); null entries give empty texts.
struct CrashReportServices
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Platforms/iPhone/CrashReport/CrashReportServices.def"
#undef ENGINE_HOOK
};
CrashReportServices& GetCrashReportServices();

// Tests: the set-up flag, the record and the services back to their start values.
void ResetCrashReporter();
