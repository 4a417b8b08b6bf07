#pragma once
// System.DateTime: 100-nanosecond ticks since 0001-01-01 00:00:00 in the low 62 bits, the kind
// (0 unspecified, 1 UTC, 2 local) in the top two, as the class library keeps them.
#include <cstdint>
#include <string>

struct KestromCorlibClasses;
struct KestromImage;
struct KestromClass;

struct KestromDateTime
{
    uint64_t dateData;
};
static_assert(sizeof(KestromDateTime) == 8, "the class library's date and time");

enum : int32_t
{
    kKestromDateTimeUnspecified = 0,
    kKestromDateTimeUtc = 1,
    kKestromDateTimeLocal = 2,
};
const int64_t kKestromTicksPerSecond = 10000000;
// Ticks at 1970-01-01 00:00:00.
const int64_t kKestromUnixEpochTicks = 621355968000000000;

KestromClass* KestromDateTimeClass();
KestromDateTime KestromDateTimeFromTicks(int64_t ticks, int32_t kind = kKestromDateTimeUnspecified);
int64_t KestromDateTimeTicks(KestromDateTime value);
int32_t KestromDateTimeKind(KestromDateTime value);
// DateTime.MinValue.
KestromDateTime KestromDateTimeMinValue();
// The value plus whole seconds, the kind kept; a result outside the range raises
// ArgumentOutOfRangeException.
KestromDateTime KestromDateTimeAddSeconds(KestromDateTime value, double seconds);
// DateTime.Now: the clock's local time.
KestromDateTime KestromDateTimeNow();
// "MM/dd/yyyy HH:mm:ss", the invariant culture's general form.
std::string KestromDateTimeText(KestromDateTime value);

void KestromDefineDateTimeMethods(KestromClass* dateTime, KestromCorlibClasses* corlib);
