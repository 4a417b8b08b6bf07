#pragma once
// A rational media time (value / timescale) with a validity flag, the loader's unit of time.
#include <cmath>
#include <cstdint>

struct MediaTime
{
    int64_t value = 0;
    int32_t timescale = 0;
    bool valid = false;

    static MediaTime Invalid() { return MediaTime(); }
    static MediaTime Zero() { return Make(0, 1); }
    static MediaTime Make(int64_t value, int32_t timescale)
    {
        MediaTime t;
        t.value = value;
        t.timescale = timescale;
        t.valid = timescale > 0;
        return t;
    }
    // Rounded to the nearest unit of the timescale, halves away from zero.
    static MediaTime FromSeconds(double seconds, int32_t timescale)
    {
        return Make(static_cast<int64_t>(std::llround(seconds * timescale)), timescale);
    }
    double Seconds() const { return valid ? static_cast<double>(value) / timescale : 0.0; }
};
