// The shape module's polynomial sine, cosine, cube root and arc tangent, four at a time.
#include "Modules/ParticleSystem/Modules/ShapeMath.h"

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Coefficients of y, y^3, y^5, y^7 and y^9 for sin(2 pi y) with y from -0.25 to 0.25. The first is
// 2 pi, the slope at 0.
const float kCos0 = 6.283185f, kCos1 = -41.34166f, kCos2 = 81.60182f, kCos3 = -76.56862f, kCos4 = 39.657032f;
// The three logarithm coefficients sum to 1 within rounding, and so do the two exponential ones.
// The curves therefore meet the next power of two without a step; changing one coefficient alone
// would open a jump there.
const float kLog1 = 1.4379071f, kLog2 = -0.6322882f, kLog3 = 0.19438113f;
const float kExp1 = 0.6822701f, kExp2 = 0.31772992f;
// Coefficients of the odd powers a to a^13. They sum to about 0.785398, so a ratio of 1 gives pi/4
// and the two halves of the quadrant meet.
const float kAtan[7] = {0.99999946f, -0.3332646f, 0.19881524f, -0.13487266f, 0.08387136f, -0.037013143f, 0.007862508f};
const float kHalfPi = 1.5707964f;
const float kPi = 3.1415927f;

// Round to nearest, ties to even, as the vector conversion does in the default rounding mode.
float RoundScalar(float x)
{
    return std::nearbyint(x);
}

// With d the distance to the nearest whole turn, cos(2 pi d) equals sin(2 pi (0.25 - d)), so one
// odd polynomial covers the full circle. For x = 0.5 the tie rounds to 0, d is 0.5, y is -0.25 and
// the result is about -1; for x = 1.25, y is 0 and so is the result.
float CosTurnsScalar(float x)
{
    const float y = 0.25f - std::fabs(x - RoundScalar(x));
    const float q = y * y;
    return y * (kCos0 + q * (kCos1 + q * (kCos2 + q * (kCos3 + q * kCos4))));
}

// The operations follow the scalar form step by step, because regrouping or fusing them could
// change the last bits and break the match between the two.
__m128 CosTurns(__m128 x)
{
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    // Rounding goes through 32-bit integers, so the number of turns must fit in one.
    const __m128 rounded = _mm_cvtepi32_ps(_mm_cvtps_epi32(x));
    const __m128 y = _mm_sub_ps(_mm_set1_ps(0.25f), _mm_and_ps(_mm_sub_ps(x, rounded), absMask));
    const __m128 q = _mm_mul_ps(y, y);
    __m128 p = _mm_add_ps(_mm_set1_ps(kCos3), _mm_mul_ps(q, _mm_set1_ps(kCos4)));
    p = _mm_add_ps(_mm_set1_ps(kCos2), _mm_mul_ps(q, p));
    p = _mm_add_ps(_mm_set1_ps(kCos1), _mm_mul_ps(q, p));
    p = _mm_add_ps(_mm_set1_ps(kCos0), _mm_mul_ps(q, p));
    return _mm_mul_ps(y, p);
}

uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

float FromBits(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

// Splits x into exponent and mantissa, divides the logarithm by 3 and raises 2 to it. For x = 8
// the exponent is 3 and m is 0, so v is 1 and the result is exactly 2. The sign bit is masked
// away, so a negative x gives the root of its magnitude.
float CubeRootScalar(float x)
{
    const uint32_t bits = Bits(x);
    const float exponent = float(int32_t((bits >> 23) & 0xFF) - 127);
    // Putting the mantissa bits under the exponent of 1.0 gives a value from 1 up to 2, and
    // subtracting 1 leaves m in [0, 1), where the logarithm polynomial holds.
    const float m = FromBits((bits & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
    const float log2x = exponent + m * (kLog1 + m * (kLog2 + m * kLog3));
    float v = log2x / 3.0f;
    v = v > -127.0f ? v : -127.0f;
    const float whole = std::floor(v);
    const float f = v - whole;
    // Adding the exponent bias and shifting it into place builds 2^whole without a library call:
    // whole = 1 gives 128 << 23, the bits of 2.0.
    const float power = FromBits(uint32_t(int32_t(whole) + 127) << 23);
    return power * (1.0f + f * (kExp1 + f * kExp2));
}

__m128 Floor(__m128 v)
{
    // Truncation, then one less where that went up (negative non-whole values).
    const __m128 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
    return _mm_sub_ps(truncated, _mm_and_ps(_mm_cmpgt_ps(truncated, v), _mm_set1_ps(1.0f)));
}

__m128 CubeRoot(__m128 x)
{
    const __m128i bits = _mm_castps_si128(x);
    const __m128 exponent = _mm_cvtepi32_ps(
        _mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(bits, 23), _mm_set1_epi32(0xFF)), _mm_set1_epi32(127)));
    const __m128 m = _mm_sub_ps(
        _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(0x007FFFFF)), _mm_set1_epi32(0x3F800000))),
        _mm_set1_ps(1.0f));
    __m128 p = _mm_add_ps(_mm_set1_ps(kLog2), _mm_mul_ps(m, _mm_set1_ps(kLog3)));
    p = _mm_add_ps(_mm_set1_ps(kLog1), _mm_mul_ps(m, p));
    const __m128 log2x = _mm_add_ps(exponent, _mm_mul_ps(m, p));
    const __m128 v = _mm_max_ps(_mm_div_ps(log2x, _mm_set1_ps(3.0f)), _mm_set1_ps(-127.0f));
    const __m128 whole = Floor(v);
    const __m128 f = _mm_sub_ps(v, whole);
    const __m128 power =
        _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(_mm_cvttps_epi32(whole), _mm_set1_epi32(127)), 23));
    const __m128 e = _mm_add_ps(_mm_set1_ps(kExp1), _mm_mul_ps(f, _mm_set1_ps(kExp2)));
    return _mm_mul_ps(power, _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(f, e)));
}

float AtanPolynomialScalar(float a)
{
    const float a2 = a * a;
    float p = kAtan[6];
    for (int i = 5; i >= 0; --i)
        p = kAtan[i] + a2 * p;
    return a * p;
}

float Atan2Scalar(float y, float x)
{
    const float ay = std::fabs(y);
    const float ax = std::fabs(x);
    const float larger = ay > ax ? ay : ax;
    const float smaller = ay > ax ? ax : ay;
    // Both inputs are zero here, and the division below would give NaN.
    if (!(larger > 0.0f))
        return 0.0f;
    float angle = AtanPolynomialScalar(smaller / larger);
    if (ay > ax)
        angle = kHalfPi - angle;
    // The mirror in x must follow the swap, which expects an angle of at most pi/4, and must come
    // before the sign of y is applied.
    if (x < 0.0f)
        angle = kPi - angle;
    // Negative zero does not compare below 0, so y = -0 with x = -1 gives pi, where std::atan2
    // gives -pi.
    return y < 0.0f ? -angle : angle;
}

// A bitwise choice, so each mask lane must be all ones or all zeros, as the SSE comparisons
// produce.
__m128 Select(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

__m128 Atan2(__m128 y, __m128 x)
{
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 zero = _mm_setzero_ps();
    const __m128 ay = _mm_and_ps(y, absMask);
    const __m128 ax = _mm_and_ps(x, absMask);
    const __m128 yLarger = _mm_cmpgt_ps(ay, ax);
    const __m128 larger = Select(yLarger, ay, ax);
    const __m128 smaller = Select(yLarger, ax, ay);
    const __m128 nonZero = _mm_cmpgt_ps(larger, zero);
    // Lanes with both inputs zero divide by 1 instead, and the final mask with nonZero sets them
    // to 0. No lane can return early, so every correction is computed and then selected.
    const __m128 a = _mm_div_ps(smaller, Select(nonZero, larger, _mm_set1_ps(1.0f)));
    const __m128 a2 = _mm_mul_ps(a, a);
    __m128 p = _mm_set1_ps(kAtan[6]);
    for (int i = 5; i >= 0; --i)
        p = _mm_add_ps(_mm_set1_ps(kAtan[i]), _mm_mul_ps(a2, p));
    __m128 angle = _mm_mul_ps(a, p);
    angle = Select(yLarger, _mm_sub_ps(_mm_set1_ps(kHalfPi), angle), angle);
    angle = Select(_mm_cmplt_ps(x, zero), _mm_sub_ps(_mm_set1_ps(kPi), angle), angle);
    angle = Select(_mm_cmplt_ps(y, zero), _mm_sub_ps(zero, angle), angle);
    return _mm_and_ps(nonZero, angle);
}
} // namespace

void ShapeSinCos4(const float turns[4], float sine[4], float cosine[4])
{
    const __m128 x = _mm_loadu_ps(turns);
    _mm_storeu_ps(cosine, CosTurns(x));
    // The sine is the cosine a quarter turn earlier, which lets both share one polynomial.
    _mm_storeu_ps(sine, CosTurns(_mm_sub_ps(x, _mm_set1_ps(0.25f))));
}

void ShapeSinCos4Scalar(const float turns[4], float sine[4], float cosine[4])
{
    for (int k = 0; k < 4; ++k)
    {
        // The cosine is stored before turns[k] is read again for the sine, so `cosine` must not
        // overlap `turns` here. The vector form loads its input first.
        cosine[k] = CosTurnsScalar(turns[k]);
        sine[k] = CosTurnsScalar(turns[k] - 0.25f);
    }
}

void ShapeCubeRoot4(const float x[4], float out[4])
{
    _mm_storeu_ps(out, CubeRoot(_mm_loadu_ps(x)));
}

void ShapeCubeRoot4Scalar(const float x[4], float out[4])
{
    for (int k = 0; k < 4; ++k)
        out[k] = CubeRootScalar(x[k]);
}

void ShapeAtan2_4(const float y[4], const float x[4], float out[4])
{
    _mm_storeu_ps(out, Atan2(_mm_loadu_ps(y), _mm_loadu_ps(x)));
}

void ShapeAtan2_4Scalar(const float y[4], const float x[4], float out[4])
{
    for (int k = 0; k < 4; ++k)
        out[k] = Atan2Scalar(y[k], x[k]);
}
