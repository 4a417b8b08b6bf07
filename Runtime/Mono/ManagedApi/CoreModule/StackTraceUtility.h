#pragma once
// OrvixEngine.StackTraceUtility: the stack-trace texts that travel with log records and exception
// reports. The engine calls SetProjectFolder, ExtractStackTrace, PostprocessStacktrace and
// ExtractStringFromExceptionInternal by name. Trace lines read like the runtime's own frames:
// "Namespace.Class:Method (ParameterTypes)", with " (at file:line)" when a frame knows its file.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
// One frame of a runtime stack trace: its method (may be null) and, when known, its file and line.
struct StackTraceFrame
{
    const KestromMethod* method;
    std::string fileName;
    int32_t line;
};

struct StackTraceUtility
{
    static KestromClass* ManagedClass();

    static void SetProjectFolder(KestromString* folder);
    static KestromString* ExtractStackTrace();
    static KestromString* FormatStackTrace(const std::vector<StackTraceFrame>& frames);
    static bool IsEngineFrameLine(KestromObject* line);
    static void ExtractStringFromExceptionInternal(KestromObject* exception, KestromString** message,
                                                   KestromString** stackTrace);
    static KestromString* PostprocessStacktrace(KestromString* text, bool stripEngineInternalInformation);

    // The calling thread's managed frames, innermost first, without the given number of inner ones.
    static std::vector<StackTraceFrame> CurrentFrames(int32_t skip);
};
} // namespace OrvixEngine
