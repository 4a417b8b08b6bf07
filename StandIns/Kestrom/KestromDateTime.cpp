// Calendar arithmetic on ticks, proleptic Gregorian as the class library counts.
#include "StandIns/Kestrom/KestromDateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
KestromClass* s_DateTimeClass = nullptr;
const uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFull;
// Ticks at 9999-12-31 23:59:59.9999999.
const int64_t kMaxTicks = 3155378975999999999;

// Days since 0001-01-01 to year, month, day (Howard Hinnant's civil algorithm, shifted).
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day)
{
    // Days from 1970-01-01.
    const int64_t z = days - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = int64_t(yoe) + era * 400 + (month <= 2 ? 1 : 0);
}

KestromString* ToStringThunk(KestromDateTime* self)
{
    return KestromStringFromUTF8(KestromDateTimeText(*self).c_str());
}
} // namespace

KestromClass* KestromDateTimeClass()
{
    return s_DateTimeClass;
}

KestromDateTime KestromDateTimeFromTicks(int64_t ticks, int32_t kind)
{
    if (ticks < 0 || ticks > kMaxTicks)
        KestromThrowCorlib("ArgumentOutOfRangeException", "Ticks must be between DateTime.MinValue.Ticks and "
                                                          "DateTime.MaxValue.Ticks.");
    return KestromDateTime{uint64_t(ticks) | (uint64_t(kind & 3) << 62)};
}

int64_t KestromDateTimeTicks(KestromDateTime value)
{
    return int64_t(value.dateData & kTicksMask);
}

int32_t KestromDateTimeKind(KestromDateTime value)
{
    return int32_t(value.dateData >> 62);
}

KestromDateTime KestromDateTimeMinValue()
{
    return KestromDateTime{0};
}

KestromDateTime KestromDateTimeAddSeconds(KestromDateTime value, double seconds)
{
    const double ticks = double(KestromDateTimeTicks(value)) + std::round(seconds * 1000.0) * 10000.0;
    if (!(ticks >= 0.0 && ticks <= double(kMaxTicks)))
        KestromThrowCorlib("ArgumentOutOfRangeException",
                           "The added or subtracted value results in an un-representable "
                           "DateTime.");
    return KestromDateTimeFromTicks(int64_t(ticks), KestromDateTimeKind(value));
}

KestromDateTime KestromDateTimeNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    const int64_t ticks =
        kKestromUnixEpochTicks + (int64_t(now.tv_sec) + local.tm_gmtoff) * kKestromTicksPerSecond + now.tv_nsec / 100;
    return KestromDateTimeFromTicks(ticks, kKestromDateTimeLocal);
}

std::string KestromDateTimeText(KestromDateTime value)
{
    const int64_t ticks = KestromDateTimeTicks(value);
    const int64_t totalSeconds = ticks / kKestromTicksPerSecond;
    int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(totalSeconds / 86400, year, month, day);
    const int64_t secondOfDay = totalSeconds % 86400;
    char text[40];
    std::snprintf(text, sizeof text, "%02u/%02u/%04lld %02lld:%02lld:%02lld", month, day, static_cast<long long>(year),
                  static_cast<long long>(secondOfDay / 3600), static_cast<long long>(secondOfDay / 60 % 60),
                  static_cast<long long>(secondOfDay % 60));
    return text;
}

void KestromDefineDateTimeMethods(KestromClass* dateTime, KestromCorlibClasses* corlib)
{
    s_DateTimeClass = dateTime;
    KestromAddMethod(dateTime, "ToString", &corlib->stringClass->type, {}, 0, KestromInstanceThunk<&ToStringThunk>);
}
