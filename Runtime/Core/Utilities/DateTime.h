/*
 * Holds one signed tick count, so comparing two times is comparing two integers.
 */
#pragma once
// A point in time as 100-nanosecond ticks since 0001-01-01 00:00.
#include <cstdint>

struct DateTime
{
    static constexpr int64_t kTicksPerSecond = 10000000;
    // The 719162 days from 0001-01-01 to 1970-01-01, times 86400 seconds, times 10000000 ticks.
    static constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

    int64_t ticks;

    DateTime() : ticks(0) {}
    explicit DateTime(int64_t inTicks) : ticks(inTicks) {}

    // Second 1 becomes 621355968010000000.
    static DateTime FromUnixSeconds(int64_t seconds) { return DateTime(seconds * kTicksPerSecond + kUnixEpochTicks); }

    bool operator==(const DateTime& o) const { return ticks == o.ticks; }
    bool operator!=(const DateTime& o) const { return ticks != o.ticks; }
    bool operator<(const DateTime& o) const { return ticks < o.ticks; }
};
