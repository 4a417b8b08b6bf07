#pragma once
// Where crash-report texts go: printed lines to standard output, others to the system log. Tests
// watch both through one hook.
#include <cstdarg>

void CrashReporterPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CrashReporterSystemLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// toSystemLog tells the two apart. The hook replaces the output while installed (null removes it).
typedef void (*CrashReporterOutputHook)(bool toSystemLog, const char* text);
CrashReporterOutputHook SetCrashReporterOutputHook(CrashReporterOutputHook hook);
