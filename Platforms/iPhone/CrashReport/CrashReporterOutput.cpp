// Formats into a bounded buffer; a longer text is cut rather than allocated for.
#include "Platforms/iPhone/CrashReport/CrashReporterOutput.h"

#include <atomic>
#include <cstdio>
#include <syslog.h>

namespace
{
// Turns a printf-style call into one text and hands it to the hook or to its destination; both
// public functions go through Emit and differ in the flag they pass.
std::atomic<CrashReporterOutputHook> s_Hook{nullptr};

void Emit(bool toSystemLog, const char* format, va_list args)
{
    char text[2048];
    std::vsnprintf(text, sizeof(text), format, args);
    if (CrashReporterOutputHook hook = s_Hook.load(std::memory_order_acquire))
    {
        hook(toSystemLog, text);
        return;
    }
    // The text is passed as an argument, so a percent sign in it is not read as a format.
    if (toSystemLog)
        syslog(LOG_NOTICE, "%s", text);
    else
    {
        std::fputs(text, stdout);
        // Flushed at once, so the line is out even if the process dies next.
        std::fflush(stdout);
    }
}
} // namespace

void CrashReporterPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Emit(false, format, args);
    va_end(args);
}

void CrashReporterSystemLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Emit(true, format, args);
    va_end(args);
}

CrashReporterOutputHook SetCrashReporterOutputHook(CrashReporterOutputHook hook)
{
    return s_Hook.exchange(hook, std::memory_order_acq_rel);
}
