// Three-component float vector: positions, directions and normals (12 bytes, no padding).
#pragma once

#include "Runtime/Core/Math/FloatUtility.h"

// Holds three floats and the vector algebra that positions, directions and normals need. Results
// flow through a few primitives: Dot gives the squared length, Magnitude takes its root, and the
// normalising functions divide by that. Nothing records whether a vector is a point or a
// direction, so the caller picks the matching transform. The three floats must stay contiguous,
// because indexing and GetPtr treat them as an array.
struct Vector3f
{
    float x, y, z;

    constexpr Vector3f() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    explicit Vector3f(const float* values) : x(values[0]), y(values[1]), z(values[2]) {}

    void Set(float inX, float inY, float inZ)
    {
        x = inX;
        y = inY;
        z = inZ;
    }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector3f& operator+=(const Vector3f& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3f& operator-=(const Vector3f& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vector3f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3f& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    Vector3f operator-() const { return Vector3f(-x, -y, -z); }
    // Exact comparison: 0 and -0 are equal, and a vector holding a NaN differs even from itself.
    bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3f& v) const { return !(*this == v); }

    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
    static const Vector3f infinityVec;
};

inline constexpr Vector3f Vector3f::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3f Vector3f::xAxis{1.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::yAxis{0.0f, 1.0f, 0.0f};
inline constexpr Vector3f Vector3f::zAxis{0.0f, 0.0f, 1.0f};
// Usable as the start of a running Min: the first finite point replaces all three components.
inline constexpr Vector3f Vector3f::infinityVec{kInfinity, kInfinity, kInfinity};

// TransformVertices compares its stride with this size and divides byte ranges by it, so padding
// would break its path for packed points.
static_assert(sizeof(Vector3f) == 12);

inline Vector3f operator+(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Vector3f operator-(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Vector3f operator*(const Vector3f& a, float s)
{
    return Vector3f(a.x * s, a.y * s, a.z * s);
}
inline Vector3f operator*(float s, const Vector3f& a)
{
    return Vector3f(a.x * s, a.y * s, a.z * s);
}
inline Vector3f operator/(const Vector3f& a, float s)
{
    return Vector3f(a.x / s, a.y / s, a.z / s);
}

inline Vector3f Scale(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}
inline float Dot(const Vector3f& a, const Vector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Order matters, since swapping a and b flips the sign: xAxis with yAxis gives zAxis, yAxis with
// xAxis gives -zAxis. Parallel inputs, or a zero vector, give zero.
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float SqrMagnitude(const Vector3f& v)
{
    return Dot(v, v);
}
// The squares are formed first, so a component beyond about 1.8e19 overflows to infinity although
// its length would fit a float.
inline float Magnitude(const Vector3f& v)
{
    return std::sqrt(SqrMagnitude(v));
}
inline Vector3f Abs(const Vector3f& v)
{
    return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}
inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}
inline Vector3f Lerp(const Vector3f& from, const Vector3f& to, float t)
{
    return to * t + from * (1.0f - t);
}

// Caller guarantees a non-zero length.
inline Vector3f Normalize(const Vector3f& v)
{
    return v / Magnitude(v);
}

// A vector too short to normalise gives the fallback instead of NaNs.
inline Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& fallback = Vector3f::zero)
{
    float mag = Magnitude(v);
    return mag > 0.00001f ? v / mag : fallback;
}

// A NaN distance fails the test. Two infinite components of the same sign subtract to NaN, so such
// vectors do not match here even though operator== calls them equal.
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float maxSqrDistance = 0.00001f * 0.00001f)
{
    return SqrMagnitude(a - b) <= maxSqrDistance;
}

inline bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Component of v perpendicular to the unit vector n.
inline Vector3f ProjectOnPlane(const Vector3f& v, const Vector3f& n)
{
    // With v = (1, 2, 3) and n = (0, 1, 0) the dot product is 2 and the result (1, 0, 3). An n of
    // length 2 would remove four times the component, hence the unit length rule.
    return v - n * Dot(v, n);
}
