// libFuzzer target: the input is an input script's text. A refused script returns no events and
// names its line; an accepted one has times that never go backwards and touch ids in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"
#include "StandIns/UIKit/InputScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptEvent> events;
    std::string error;
    const bool ok = ParseInputScript(text, "fuzz", events, error);
    if (ok != error.empty() || (!ok && !events.empty()) || (!ok && error.rfind("fuzz:", 0) != 0))
        __builtin_trap();
    double previous = 0.0;
    for (const ScriptEvent& event : events)
    {
        if (!(event.seconds >= previous) || !std::isfinite(event.seconds))
            __builtin_trap();
        if (event.touchId < 0 || event.touchId > 1000000)
            __builtin_trap();
        previous = event.seconds;
    }
    return 0;
}
