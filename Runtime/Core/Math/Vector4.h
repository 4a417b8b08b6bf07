// Four-component float vector (tangents with handedness in w, homogeneous points).
#pragma once

#include "Runtime/Core/Math/Vector3.h"

// Holds four floats and treats w like the other three in arithmetic, dot product, length and
// comparison. Nothing here divides by w or gives it a special role, so code that stores a
// handedness or a homogeneous coordinate in it has to handle that itself. A Vector3f goes in
// through the constructor that takes a separate w and comes back out through xyz.
struct Vector4f
{
    float x, y, z, w;

    constexpr Vector4f() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    // For a point multiplied by a 4x4 matrix, w = 1 lets the translation apply and w = 0 leaves it
    // out.
    constexpr Vector4f(const Vector3f& v, float inW) : x(v.x), y(v.y), z(v.z), w(inW) {}
    explicit Vector4f(const float* values) : x(values[0]), y(values[1]), z(values[2]), w(values[3]) {}

    void Set(float inX, float inY, float inZ, float inW)
    {
        x = inX;
        y = inY;
        z = inZ;
        w = inW;
    }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    // Drops w without dividing by it, so (2, 4, 6, 2) gives (2, 4, 6) and not (1, 2, 3).
    Vector3f xyz() const { return Vector3f(x, y, z); }

    Vector4f& operator+=(const Vector4f& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    Vector4f& operator-=(const Vector4f& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
        return *this;
    }
    Vector4f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    Vector4f operator-() const { return Vector4f(-x, -y, -z, -w); }
    bool operator==(const Vector4f& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vector4f& v) const { return !(*this == v); }

    static const Vector4f zero;
    static const Vector4f one;
};

inline constexpr Vector4f Vector4f::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4f Vector4f::one{1.0f, 1.0f, 1.0f, 1.0f};

static_assert(sizeof(Vector4f) == 16);

inline Vector4f operator+(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Vector4f operator-(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline Vector4f operator*(const Vector4f& a, float s)
{
    return Vector4f(a.x * s, a.y * s, a.z * s, a.w * s);
}
inline Vector4f operator*(float s, const Vector4f& a)
{
    return Vector4f(a.x * s, a.y * s, a.z * s, a.w * s);
}
// A zero divisor is not checked: under IEEE rules, non-zero components become infinite and zero
// components NaN.
inline Vector4f operator/(const Vector4f& a, float s)
{
    return Vector4f(a.x / s, a.y / s, a.z / s, a.w / s);
}

// w counts too: for two points with w = 1 it adds 1 to the three-component result.
inline float Dot(const Vector4f& a, const Vector4f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float SqrMagnitude(const Vector4f& v)
{
    return Dot(v, v);
}
inline float Magnitude(const Vector4f& v)
{
    return std::sqrt(SqrMagnitude(v));
}
// Blends w as well, so halfway between tangents with w = 1 and w = -1 the handedness is 0.
inline Vector4f Lerp(const Vector4f& from, const Vector4f& to, float t)
{
    return to * t + from * (1.0f - t);
}
inline Vector4f Min(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w));
}
inline Vector4f Max(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w));
}

// Since w takes part in the distance, two tangents equal in xyz but with w = 1 and w = -1 are 4
// apart in squared distance and do not match.
inline bool CompareApproximately(const Vector4f& a, const Vector4f& b, float maxSqrDistance = 0.00001f * 0.00001f)
{
    return SqrMagnitude(a - b) <= maxSqrDistance;
}
