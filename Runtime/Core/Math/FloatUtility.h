// Small float helpers shared by the maths value types: approximate comparison,
// clamping and the constants the rotation code uses.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

constexpr float kPI = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPI / 180.0f;
constexpr float kRad2Deg = 180.0f / kPI;
constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline bool CompareApproximately(float a, float b, float epsilon = 0.000001f)
{
    return std::fabs(a - b) <= epsilon;
}

inline float Clamp(float value, float lo, float hi)
{
    return value < lo ? lo : (value > hi ? hi : value);
}

inline float Clamp01(float value)
{
    return Clamp(value, 0.0f, 1.0f);
}

inline float Lerp(float from, float to, float t)
{
    return to * t + from * (1.0f - t);
}

inline float Sqr(float value)
{
    return value * value;
}
