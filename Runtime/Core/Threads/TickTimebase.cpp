// Monotonic ticks and the cached tick timebase.
#include "Runtime/Core/Threads/TickTimebase.h"

#include <ctime>

// Reads the monotonic clock as one nanosecond count and scales ticks by a numerator and
// denominator that are fetched on the first conversion and then kept.
struct TickTimebase
{
    uint32_t numerator;
    uint32_t denominator;
    bool valid;
};

static TickTimebase FetchTickTimebase()
{
    return TickTimebase{1, 1, true};
}

uint64_t GetMonotonicTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t ConvertTicksToNanoseconds(uint64_t ticks, uint32_t numerator, uint32_t denominator)
{
    if (denominator == 0)
        return 0;
    // Multiplying first keeps the fraction until the end: 10 ticks at 125/3 give 1250 / 3 = 416.
    // The product has to fit into 64 bits.
    return ticks * numerator / denominator;
}

uint64_t MachTicksToNanoseconds(uint64_t ticks)
{
    static const TickTimebase s_Timebase = FetchTickTimebase();
    return ConvertTicksToNanoseconds(ticks, s_Timebase.numerator, s_Timebase.denominator);
}
