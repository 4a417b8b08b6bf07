// Letterbox rectangle and LOD fade quantisation.
#include "Runtime/GfxDevice/GfxDeviceUtilities.h"

#include <cmath>
#include <cstdint>

namespace
{
// Division as the presentation code does it: 0 for a zero divisor, negation for -1.
int SafeDivide(int64_t numerator, int divisor)
{
    if (divisor == 0)
        return 0;
    if (divisor == -1)
        return int(-numerator);
    return int(numerator / divisor);
}
} // namespace

RectInt GetLetterboxRect(int a, int b, int c, int d)
{
    int width, height;
    if (int64_t(a) * d < int64_t(b) * c)
    {
        height = d;
        width = SafeDivide(int64_t(a) * d, b);
    }
    else
    {
        width = c;
        height = SafeDivide(int64_t(b) * c, a);
    }
    return RectInt((c - width) / 2, (d - height) / 2, width, height);
}

float QuantizeLODFade(float fade)
{
    if (fade <= 0.0f)
        return -fade;
    float steps = std::floor(fade * 16.0f);
    if (steps > 15.0f)
        steps = 15.0f;
    return steps * 0.0625f;
}
