#pragma once
// The fixed approximations of the animation runtime: polynomial arctangent, arcsine, arccosine,
// sine and cosine over four lanes, and the fast power of the limb solver. Their results are part of
// what the kernels produce, so they are evaluated exactly as written here on both vector types.
#include "Modules/Animation/Motivra/Math/Float4Math.h"

#include <cstdint>
#include <cstring>

namespace motivra::math
{

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

// Arctangent of r >= 0.
template <class V> inline V AtanPositive(V r)
{
    const V above = CmpGt(r, V(1.0f));
    const V v = Select(above, V(1.0f) / r, r);
    const V v2 = v * v;
    V p = V(0.007862508f);
    p = V(-0.037013143f) + v2 * p;
    p = V(0.08387136f) + v2 * p;
    p = V(-0.13487266f) + v2 * p;
    p = V(0.19881524f) + v2 * p;
    p = V(-0.3332646f) + v2 * p;
    p = V(0.99999946f) + v2 * p;
    p = v * p;
    return Select(above, V(kHalfPi) - p, p);
}
// Signed arctangent of any r.
template <class V> inline V Atan(V r)
{
    return MulSign(AtanPositive(Abs(r)), r);
}
template <class V> inline V Atan2(V n, V d)
{
    const V a = AtanPositive(Abs(n / d));
    return MulSign(Select(CmpLt(d, V(0.0f)), V(kPi) - a, a), n);
}
// ±pi/2 at s = ±1.
template <class V> inline V Asin(V s)
{
    return MulSign(AtanPositive(Abs(s) / Sqrt(V(1.0f) - s * s)), s);
}
// The limb solver's arccosine: atan(sqrt(1 - c²) / c), and pi minus that for negative c.
template <class V> inline V Acos(V c)
{
    const V a = AtanPositive(Abs(Sqrt(V(1.0f) - c * c) / c));
    return Select(CmpLt(c, V(0.0f)), V(kPi) - a, a);
}

template <class V> inline V SinePolynomial(V x)
{
    const V x2 = x * x;
    const V x4 = x2 * x2;
    const V x8 = x4 * x4;
    return x * (((V(6.283185f) - V(41.34166f) * x2) + x4 * (V(81.60182f) - V(76.56862f) * x2)) + V(39.657032f) * x8);
}
// Angles in radians, through turns: cos h = S(0.25 - |u - near(u)|), u = h / 2pi.
template <class V> inline V Cos(V h)
{
    const V u = h * V(0.15915494f);
    return SinePolynomial(V(0.25f) - Abs(u - RoundNearest(u)));
}
template <class V> inline V Sin(V h)
{
    const V u = h * V(0.15915494f) - V(0.25f);
    return SinePolynomial(V(0.25f) - Abs(u - RoundNearest(u)));
}

// x^4 for x in [0, 1] by the fast base-2 logarithm and exponential: exact at 0 and 1.
inline float FastPow4(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    const int exponent = int((bits >> 23) & 0xFF) - 127;
    const uint32_t mantissaBits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float mantissa;
    std::memcpy(&mantissa, &mantissaBits, sizeof(mantissa));
    const float f = mantissa - 1.0f;
    const float log2x = float(exponent) + f * 1.4379071f + f * f * (f * 0.19438113f - 0.6322882f);
    float y = 4.0f * log2x;
    if (y < -127.0f)
        y = -127.0f;
    int whole = int(y);
    if (float(whole) > y)
        --whole;
    const float g = y - float(whole);
    const uint32_t powerBits = uint32_t(whole + 127) << 23;
    float power;
    std::memcpy(&power, &powerBits, sizeof(power));
    return power * (1.0f + g * 0.6822701f + g * g * 0.31772992f);
}

} // namespace motivra::math
