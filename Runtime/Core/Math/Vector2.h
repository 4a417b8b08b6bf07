// Two-component float vector (texture coordinates, 2D positions).
#pragma once

#include "Runtime/Core/Math/FloatUtility.h"

// Holds a pair of floats together with its arithmetic and comparison helpers. Operators and free
// functions work component by component and return new values, while the compound forms change the
// vector and return it for chaining. The length helpers build on one another: Dot feeds
// SqrMagnitude, which feeds Magnitude and through it both normalising functions. Indexing and the
// float pointers rely on y directly following x.
struct Vector2f
{
    float x, y;

    constexpr Vector2f() : x(0.0f), y(0.0f) {}
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}
    explicit Vector2f(const float* values) : x(values[0]), y(values[1]) {}

    void Set(float inX, float inY)
    {
        x = inX;
        y = inY;
    }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2f& operator+=(const Vector2f& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vector2f& operator-=(const Vector2f& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    // The factor is taken by value so a component of the same vector can be passed: (2, 4) scaled
    // by its own x gives (4, 8), while a reference would read the changed x and give 16 for y.
    Vector2f& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2f& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    Vector2f operator-() const { return Vector2f(-x, -y); }
    bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2f& v) const { return !(*this == v); }

    static const Vector2f zero;
    static const Vector2f one;
    static const Vector2f xAxis;
    static const Vector2f yAxis;
};

// Defined outside the class because the type is still incomplete within its own body, where a
// constexpr member of that type is not allowed.
inline constexpr Vector2f Vector2f::zero{0.0f, 0.0f};
inline constexpr Vector2f Vector2f::one{1.0f, 1.0f};
inline constexpr Vector2f Vector2f::xAxis{1.0f, 0.0f};
inline constexpr Vector2f Vector2f::yAxis{0.0f, 1.0f};

static_assert(sizeof(Vector2f) == 8);

inline Vector2f operator+(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x + b.x, a.y + b.y);
}
inline Vector2f operator-(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x - b.x, a.y - b.y);
}
inline Vector2f operator*(const Vector2f& a, float s)
{
    return Vector2f(a.x * s, a.y * s);
}
inline Vector2f operator*(float s, const Vector2f& a)
{
    return Vector2f(a.x * s, a.y * s);
}
inline Vector2f operator/(const Vector2f& a, float s)
{
    return Vector2f(a.x / s, a.y / s);
}

inline Vector2f Scale(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x * b.x, a.y * b.y);
}
inline float Dot(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.x + a.y * b.y;
}
inline float SqrMagnitude(const Vector2f& v)
{
    return Dot(v, v);
}
inline float Magnitude(const Vector2f& v)
{
    return std::sqrt(SqrMagnitude(v));
}
inline Vector2f Abs(const Vector2f& v)
{
    return Vector2f(std::fabs(v.x), std::fabs(v.y));
}
// std::min returns its first argument when the comparison is false, so a NaN in a stays and a NaN
// in b is dropped.
inline Vector2f Min(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(std::min(a.x, b.x), std::min(a.y, b.y));
}
inline Vector2f Max(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(std::max(a.x, b.x), std::max(a.y, b.y));
}
// t is not clamped: from (0, 0) to (2, 4), t = 1.5 extrapolates to (3, 6).
inline Vector2f Lerp(const Vector2f& from, const Vector2f& to, float t)
{
    return to * t + from * (1.0f - t);
}

// Caller guarantees a non-zero length.
inline Vector2f Normalize(const Vector2f& v)
{
    return v / Magnitude(v);
}

// A vector too short to normalise gives the fallback instead of NaNs.
inline Vector2f NormalizeSafe(const Vector2f& v, const Vector2f& fallback = Vector2f::zero)
{
    float mag = Magnitude(v);
    return mag > 0.00001f ? v / mag : fallback;
}

// The limit is on the squared distance, which avoids a square root; the default accepts points up
// to 0.00001 apart.
inline bool CompareApproximately(const Vector2f& a, const Vector2f& b, float maxSqrDistance = 0.00001f * 0.00001f)
{
    return SqrMagnitude(a - b) <= maxSqrDistance;
}

inline bool IsFinite(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
