#pragma once
// OrvixEngine.OrvixLogWriter, the text writer whose every write goes to the engine log, and
// OrvixEngine.StringFormatter, the class library's composite formatting for the engine API;
// OrvixEngine.ClassLibraryInitializer installs the writer when the engine starts scripting.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
struct OrvixLogWriter : KestromObject
{
    static KestromClass* ManagedClass();
    static OrvixLogWriter* New();
    // A new writer becomes the console's standard output: what scripts print goes to the engine log.
    static void Install();

    void Write(char16_t value);
    void Write(KestromString* value);
    static void WriteStringToOrvixLog(KestromString* text);
};

struct ClassLibraryInitializer
{
    static KestromClass* ManagedClass();
    static void Init();
};

struct StringFormatter
{
    static KestromClass* ManagedClass();
    // Its failures (a null format, a bad placeholder) pass through to the caller.
    static KestromString* Format(KestromString* format, ManagedArray<KestromObject*>* arguments);
};
} // namespace OrvixEngine
