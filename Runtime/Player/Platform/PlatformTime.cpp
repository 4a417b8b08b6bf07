// The monotonic clock measured from the first use in the process (static
// initialisation, through the start-time record below).
#include "Runtime/Player/Platform/PlatformTime.h"

#include <chrono>

namespace
{
const std::chrono::steady_clock::time_point s_ProcessStart = std::chrono::steady_clock::now();
ElapsedTimeSource s_Source = nullptr;
} // namespace

double GetElapsedTimeSinceStart()
{
    if (s_Source != nullptr)
        return s_Source();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s_ProcessStart).count();
}

ElapsedTimeSource SetElapsedTimeSource(ElapsedTimeSource source)
{
    ElapsedTimeSource previous = s_Source;
    s_Source = source;
    return previous;
}
