#pragma once
// System.Diagnostics.Stopwatch: measures elapsed time while running, over a monotonic clock in
// ticks of 100 ns. The clock is replaceable so tests can step time by hand.
#include <cstdint>

#include "StandIns/Kestrom/KestromLayout.h"

struct KestromClass;

namespace SystemDiagnostics
{
struct Stopwatch : KestromObject
{
    int64_t elapsed;
    int64_t started;
    bool isRunning;

    static KestromClass* ManagedClass();
    static Stopwatch* New();
    static Stopwatch* StartNew();

    void Start();
    void Stop();
    void Reset();
    bool get_IsRunning() const { return isRunning; }
    int64_t get_ElapsedTicks() const;
    int64_t get_ElapsedMilliseconds() const { return get_ElapsedTicks() / 10000; }

    // The clock in ticks; null restores the monotonic one.
    typedef int64_t (*Clock)();
    static void SetClock(Clock clock);
    static int64_t GetTimestamp();
};
} // namespace SystemDiagnostics
