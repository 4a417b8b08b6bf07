// Rotation quaternion (x, y, z vector part, w scalar part) and the rotation conversions built on it.
#pragma once

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Vector3.h"

class Matrix4x4f;

struct Quaternionf
{
    float x, y, z, w;

    constexpr Quaternionf() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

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

    Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }
    Quaternionf& operator+=(const Quaternionf& q)
    {
        x += q.x;
        y += q.y;
        z += q.z;
        w += q.w;
        return *this;
    }
    Quaternionf& operator-=(const Quaternionf& q)
    {
        x -= q.x;
        y -= q.y;
        z -= q.z;
        w -= q.w;
        return *this;
    }
    Quaternionf& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    Quaternionf& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
    bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternionf& q) const { return !(*this == q); }

    static const Quaternionf identity;
};

inline constexpr Quaternionf Quaternionf::identity{0.0f, 0.0f, 0.0f, 1.0f};

static_assert(sizeof(Quaternionf) == 16);

inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline Quaternionf operator*(const Quaternionf& q, float s)
{
    return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s);
}
inline Quaternionf operator*(float s, const Quaternionf& q)
{
    return q * s;
}
inline Quaternionf operator/(const Quaternionf& q, float s)
{
    return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s);
}

// Hamilton product: a * b applies b first.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

inline float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float SqrMagnitude(const Quaternionf& q)
{
    return Dot(q, q);
}
inline float Magnitude(const Quaternionf& q)
{
    return std::sqrt(SqrMagnitude(q));
}
inline Quaternionf Conjugate(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, q.w);
}
// Caller guarantees a non-zero length.
inline Quaternionf Normalize(const Quaternionf& q)
{
    return q / Magnitude(q);
}
// A quaternion too short to normalise becomes the identity rotation.
inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    float mag = Magnitude(q);
    return mag > 0.00001f ? q / mag : Quaternionf::identity;
}
// Inverse of any non-zero quaternion; a zero quaternion gives the identity.
inline Quaternionf Inverse(const Quaternionf& q)
{
    float sqrMag = SqrMagnitude(q);
    return sqrMag > 0.0f ? Conjugate(q) / sqrMag : Quaternionf::identity;
}

// Rotates v by the unit quaternion q (q * v * conjugate(q)).
inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

inline Quaternionf AxisAngleToQuaternion(const Vector3f& unitAxis, float radians)
{
    float halfAngle = radians * 0.5f;
    float s = std::sin(halfAngle);
    return Quaternionf(unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(halfAngle));
}

// Same rotation within epsilon, whichever of the two signs each quaternion carries.
inline bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float epsilon = 0.00001f)
{
    return std::fabs(std::fabs(Dot(a, b)) - 1.0f) <= epsilon;
}

inline Quaternionf QuaternionMultiply3(const Quaternionf& a, const Quaternionf& b, const Quaternionf& c)
{
    return a * b * c;
}

// Euler rotation orders: the order in which the axis rotations apply to a vector.
enum RotationOrder
{
    kOrderXYZ = 0,
    kOrderXZY = 1,
    kOrderYZX = 2,
    kOrderYXZ = 3,
    kOrderZXY = 4,
    kOrderZYX = 5,
    kRotationOrderCount = 6,
    kDefaultRotationOrder = kOrderZXY,
};

// Spherical interpolation along the shorter arc; nearly parallel inputs take a normalised lerp,
// as sin(angle) is then too small to divide by. Inline: callers run it per bone and per particle.
inline Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2In, float t)
{
    Quaternionf q2 = q2In;
    float d = Dot(q1, q2);
    if (d < 0.0f)
    {
        q2 = -q2;
        d = -d;
    }
    if (d < 0.95f)
    {
        const float angle = std::acos(d);
        return (q1 * std::sin((1.0f - t) * angle) + q2 * std::sin(t * angle)) / std::sin(angle);
    }
    return NormalizeSafe(q1 + (q2 - q1) * t);
}
Quaternionf Lerp(const Quaternionf& q1, const Quaternionf& q2, float t);

Matrix4x4f QuaternionToMatrix(const Quaternionf& q);
Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q);
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out);
void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out);
Quaternionf MatrixToQuaternion(const Matrix3x3f& m);
// Rotation factor of the polar decomposition of the upper-left 3x3 block (scale and shear removed).
Quaternionf RotationFromMatrixSVD(const Matrix4x4f& m);

// Euler angles in radians; an order outside 0..5 gives (0, 0, 0, 0).
Quaternionf EulerToQuaternion(const Vector3f& euler, int order = kDefaultRotationOrder);
// Orders 0..5 only.
Vector3f QuaternionToEuler(const Quaternionf& q, int order = kDefaultRotationOrder);

// Rotation taking the unit vector from onto the unit vector to.
Matrix3x3f FromToRotation(const Vector3f& from, const Vector3f& to);
Quaternionf FromToRotationQuaternion(const Vector3f& from, const Vector3f& to);
// Rotation whose z axis looks along view with y towards up; false when view is zero or parallel to up.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out);
bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf& out);
