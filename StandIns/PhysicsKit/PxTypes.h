/*
 * Plain values with no shared state, whose operators return new values, apart from the in-place
 * +=. Vectors start at zero and quaternions at the identity, so a default pose leaves points where
 * they are. Poses build on the quaternion's product and rotation, and combine right to left: a * b
 * applies b first. Inverse rotations use the conjugate, so quaternions must have unit length;
 * nothing here normalizes them or checks that.
 */
#pragma once
// The 3D physics kit's value types: integers, vectors, quaternions, poses and filter data, in the
// single precision the kit works in (the extended vector of controller positions is double).
#include <cmath>
#include <cstdint>

namespace physx
{
typedef uint8_t PxU8;
typedef uint16_t PxU16;
typedef uint32_t PxU32;
typedef int32_t PxI32;
typedef int16_t PxI16;
typedef uint64_t PxU64;
typedef float PxReal;

struct PxVec3
{
    float x, y, z;
    PxVec3() : x(0.0f), y(0.0f), z(0.0f) {}
    PxVec3(float a, float b, float c) : x(a), y(b), z(c) {}
    explicit PxVec3(float v) : x(v), y(v), z(v) {}

    PxVec3 operator+(const PxVec3& o) const { return PxVec3(x + o.x, y + o.y, z + o.z); }
    PxVec3 operator-(const PxVec3& o) const { return PxVec3(x - o.x, y - o.y, z - o.z); }
    PxVec3 operator-() const { return PxVec3(-x, -y, -z); }
    PxVec3 operator*(float s) const { return PxVec3(x * s, y * s, z * s); }
    PxVec3& operator+=(const PxVec3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    // Compares exactly, without a tolerance: 0 equals -0, and a vector with a NaN is not equal
    // even to itself.
    bool operator==(const PxVec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const PxVec3& o) const { return !(*this == o); }
    float dot(const PxVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    PxVec3 cross(const PxVec3& o) const { return PxVec3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
    float magnitudeSquared() const { return dot(*this); }
    float magnitude() const { return std::sqrt(magnitudeSquared()); }
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    // Indices are not checked; one other than 0 or 1 gives z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

struct PxExtendedVec3
{
    double x, y, z;
    PxExtendedVec3() : x(0.0), y(0.0), z(0.0) {}
    PxExtendedVec3(double a, double b, double c) : x(a), y(b), z(c) {}
};

struct PxQuat
{
    float x, y, z, w;
    PxQuat() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    PxQuat(float a, float b, float c, float d) : x(a), y(b), z(c), w(d) {}

    PxQuat operator*(const PxQuat& q) const
    {
        return PxQuat(w * q.x + q.w * x + y * q.z - q.y * z, w * q.y + q.w * y + z * q.x - q.z * x,
                      w * q.z + q.w * z + x * q.y - q.x * y, w * q.w - x * q.x - y * q.y - z * q.z);
    }
    PxQuat getConjugate() const { return PxQuat(-x, -y, -z, w); }
    float magnitudeSquared() const { return x * x + y * y + z * z + w * w; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
    // Computes v + 2w(u x v) + 2u x (u x v), which saves building a matrix. For a quarter turn
    // about z (z = w = 0.7071) and v = (1, 0, 0), t is (0, 1.414, 0), t * w adds (0, 1, 0) and u x
    // t adds (-1, 0, 0), which gives (0, 1, 0).
    PxVec3 rotate(const PxVec3& v) const
    {
        const PxVec3 u(x, y, z);
        const PxVec3 t = u.cross(v) * 2.0f;
        return v + t * w + u.cross(t);
    }
    PxVec3 rotateInv(const PxVec3& v) const { return getConjugate().rotate(v); }
};

struct PxTransform
{
    PxQuat q;
    PxVec3 p;
    PxTransform() {}
    explicit PxTransform(const PxVec3& position) : p(position) {}
    PxTransform(const PxVec3& position, const PxQuat& rotation) : q(rotation), p(position) {}

    PxVec3 transform(const PxVec3& v) const { return q.rotate(v) + p; }
    PxTransform operator*(const PxTransform& o) const { return PxTransform(q.rotate(o.p) + p, q * o.q); }
    // Solves v = q * r + p for r: the offset is negated and turned back, so a pose times its
    // inverse is the identity up to rounding.
    PxTransform getInverse() const { return PxTransform(q.rotateInv(-p), q.getConjugate()); }
    bool isFinite() const { return p.isFinite() && q.isFinite(); }
};

// Four words a shape carries for the simulation filter and for queries; their meaning is the user's.
struct PxFilterData
{
    PxU32 word0, word1, word2, word3;
    PxFilterData() : word0(0), word1(0), word2(0), word3(0) {}
    PxFilterData(PxU32 w0, PxU32 w1, PxU32 w2, PxU32 w3) : word0(w0), word1(w1), word2(w2), word3(w3) {}
};

// The bounds of a scene's world ("sanity bounds").
struct PxBounds3
{
    PxVec3 minimum, maximum;
};
} // namespace physx
