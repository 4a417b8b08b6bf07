#pragma once
// Small single-precision math types of the 2D solver: vectors, matrices, rotations,
// transforms, sweeps and boxes, with the products the solver uses everywhere.
#include <cmath>

#include "Modules/Physics2D/Solver/Common/b2Settings.h"

// True for a finite float (neither NaN nor infinite).
inline bool b2IsValid(float x)
{
    return std::isfinite(x);
}

inline float b2Sqrt(float x)
{
    return sqrtf(x);
}

inline float b2Atan2(float y, float x)
{
    return atan2f(y, x);
}

struct b2Vec2
{
    b2Vec2() = default;
    b2Vec2(float xIn, float yIn) : x(xIn), y(yIn) {}

    void SetZero()
    {
        x = 0.0f;
        y = 0.0f;
    }
    void Set(float xIn, float yIn)
    {
        x = xIn;
        y = yIn;
    }

    b2Vec2 operator-() const { return b2Vec2(-x, -y); }
    float operator()(int i) const { return (&x)[i]; }
    float& operator()(int i) { return (&x)[i]; }

    void operator+=(const b2Vec2& v)
    {
        x += v.x;
        y += v.y;
    }
    void operator-=(const b2Vec2& v)
    {
        x -= v.x;
        y -= v.y;
    }
    void operator*=(float a)
    {
        x *= a;
        y *= a;
    }

    float Length() const { return b2Sqrt(x * x + y * y); }
    float LengthSquared() const { return x * x + y * y; }

    // Normalises in place and returns the former length; vectors shorter than the
    // float epsilon are left unchanged and report 0.
    float Normalize()
    {
        float length = Length();
        if (length < b2_epsilon)
            return 0.0f;
        float invLength = 1.0f / length;
        x *= invLength;
        y *= invLength;
        return length;
    }

    bool IsValid() const { return b2IsValid(x) && b2IsValid(y); }

    // The vector turned counter-clockwise by 90 degrees: (-y, x).
    b2Vec2 Skew() const { return b2Vec2(-y, x); }

    float x = 0.0f;
    float y = 0.0f;
};

struct b2Vec3
{
    b2Vec3() = default;
    b2Vec3(float xIn, float yIn, float zIn) : x(xIn), y(yIn), z(zIn) {}

    void SetZero()
    {
        x = 0.0f;
        y = 0.0f;
        z = 0.0f;
    }
    void Set(float xIn, float yIn, float zIn)
    {
        x = xIn;
        y = yIn;
        z = zIn;
    }

    b2Vec3 operator-() const { return b2Vec3(-x, -y, -z); }
    void operator+=(const b2Vec3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
    }
    void operator-=(const b2Vec3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
    }
    void operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
    }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// 2x2 matrix stored by columns.
struct b2Mat22
{
    b2Mat22() = default;
    b2Mat22(const b2Vec2& c1, const b2Vec2& c2) : ex(c1), ey(c2) {}
    b2Mat22(float a11, float a12, float a21, float a22) : ex(a11, a21), ey(a12, a22) {}

    void Set(const b2Vec2& c1, const b2Vec2& c2)
    {
        ex = c1;
        ey = c2;
    }
    void SetIdentity()
    {
        ex.Set(1.0f, 0.0f);
        ey.Set(0.0f, 1.0f);
    }
    void SetZero()
    {
        ex.SetZero();
        ey.SetZero();
    }

    // Inverse; a singular matrix gives the zero matrix.
    b2Mat22 GetInverse() const
    {
        float a = ex.x, b = ey.x, c = ex.y, d = ey.y;
        float det = a * d - b * c;
        if (det != 0.0f)
            det = 1.0f / det;
        b2Mat22 result;
        result.ex.x = det * d;
        result.ey.x = -det * b;
        result.ex.y = -det * c;
        result.ey.y = det * a;
        return result;
    }

    // Solves A * x = b; a singular matrix gives the zero solution.
    b2Vec2 Solve(const b2Vec2& b) const
    {
        float a11 = ex.x, a12 = ey.x, a21 = ex.y, a22 = ey.y;
        float det = a11 * a22 - a12 * a21;
        if (det != 0.0f)
            det = 1.0f / det;
        return b2Vec2(det * (a22 * b.x - a12 * b.y), det * (a11 * b.y - a21 * b.x));
    }

    b2Vec2 ex, ey;
};

// 3x3 matrix stored by columns; the solves are used by the joints.
struct b2Mat33
{
    b2Mat33() = default;
    b2Mat33(const b2Vec3& c1, const b2Vec3& c2, const b2Vec3& c3) : ex(c1), ey(c2), ez(c3) {}

    void SetZero()
    {
        ex.SetZero();
        ey.SetZero();
        ez.SetZero();
    }

    // Solves A * x = b; a singular matrix gives the zero solution.
    b2Vec3 Solve33(const b2Vec3& b) const;
    // Solves the upper-left 2x2 block; a singular block gives the zero solution.
    b2Vec2 Solve22(const b2Vec2& b) const { return Solve22(b, InverseDeterminant22()); }
    // The same solve with the block's InverseDeterminant22 given, for a matrix solved many times.
    b2Vec2 Solve22(const b2Vec2& b, float inverseDeterminant) const
    {
        return b2Vec2(inverseDeterminant * (ey.y * b.x - ey.x * b.y), inverseDeterminant * (ex.x * b.y - ex.y * b.x));
    }
    // 1 / det of the upper-left block, 0 for a singular one.
    float InverseDeterminant22() const
    {
        float det = ex.x * ey.y - ey.x * ex.y;
        if (det != 0.0f)
            det = 1.0f / det;
        return det;
    }
    // Inverse of the upper-left block, third row and column zero.
    void GetInverse22(b2Mat33* out) const;
    // Full inverse of a symmetric matrix.
    void GetSymInverse33(b2Mat33* out) const;

    b2Vec3 ex, ey, ez;
};

// A rotation stored as sine and cosine.
struct b2Rot
{
    b2Rot() = default;
    explicit b2Rot(float angle) : s(sinf(angle)), c(cosf(angle)) {}

    void Set(float angle)
    {
        s = sinf(angle);
        c = cosf(angle);
    }
    void SetIdentity()
    {
        s = 0.0f;
        c = 1.0f;
    }
    float GetAngle() const { return b2Atan2(s, c); }
    b2Vec2 GetXAxis() const { return b2Vec2(c, s); }
    b2Vec2 GetYAxis() const { return b2Vec2(-s, c); }

    float s = 0.0f;
    float c = 1.0f;
};

// Position and rotation of a frame.
struct b2Transform
{
    b2Transform() = default;
    b2Transform(const b2Vec2& position, const b2Rot& rotation) : p(position), q(rotation) {}

    void SetIdentity()
    {
        p.SetZero();
        q.SetIdentity();
    }
    void Set(const b2Vec2& position, float angle)
    {
        p = position;
        q.Set(angle);
    }

    b2Vec2 p;
    b2Rot q;
};

// Motion of a body's centre of mass over one step, for continuous collision.
struct b2Sweep
{
    // The transform at fraction beta of the step (0 = start, 1 = end).
    void GetTransform(b2Transform* xf, float beta) const;
    // Moves the start of the sweep forward to alpha (alpha >= alpha0).
    void Advance(float alpha);
    // Brings a0 back to [0, 2*pi), shifting a by the same amount.
    void Normalize();

    b2Vec2 localCenter;
    b2Vec2 c0, c;
    float a0 = 0.0f, a = 0.0f;
    float alpha0 = 0.0f;
};

// ---- vector operations ----

inline float b2Dot(const b2Vec2& a, const b2Vec2& b)
{
    return a.x * b.x + a.y * b.y;
}

inline float b2Cross(const b2Vec2& a, const b2Vec2& b)
{
    return a.x * b.y - a.y * b.x;
}

// Cross of a vector with a scalar: (s * a.y, -s * a.x).
inline b2Vec2 b2Cross(const b2Vec2& a, float s)
{
    return b2Vec2(s * a.y, -s * a.x);
}

// Cross of a scalar with a vector: (-s * a.y, s * a.x).
inline b2Vec2 b2Cross(float s, const b2Vec2& a)
{
    return b2Vec2(-s * a.y, s * a.x);
}

inline b2Vec2 operator+(const b2Vec2& a, const b2Vec2& b)
{
    return b2Vec2(a.x + b.x, a.y + b.y);
}

inline b2Vec2 operator-(const b2Vec2& a, const b2Vec2& b)
{
    return b2Vec2(a.x - b.x, a.y - b.y);
}

inline b2Vec2 operator*(float s, const b2Vec2& a)
{
    return b2Vec2(s * a.x, s * a.y);
}

inline bool operator==(const b2Vec2& a, const b2Vec2& b)
{
    return a.x == b.x && a.y == b.y;
}

inline bool operator!=(const b2Vec2& a, const b2Vec2& b)
{
    return a.x != b.x || a.y != b.y;
}

inline float b2Distance(const b2Vec2& a, const b2Vec2& b)
{
    b2Vec2 c = a - b;
    return c.Length();
}

inline float b2DistanceSquared(const b2Vec2& a, const b2Vec2& b)
{
    b2Vec2 c = a - b;
    return b2Dot(c, c);
}

inline b2Vec3 operator*(float s, const b2Vec3& a)
{
    return b2Vec3(s * a.x, s * a.y, s * a.z);
}

inline b2Vec3 operator+(const b2Vec3& a, const b2Vec3& b)
{
    return b2Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}

inline b2Vec3 operator-(const b2Vec3& a, const b2Vec3& b)
{
    return b2Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

inline float b2Dot(const b2Vec3& a, const b2Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline b2Vec3 b2Cross(const b2Vec3& a, const b2Vec3& b)
{
    return b2Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// ---- matrix operations ----

inline b2Vec2 b2Mul(const b2Mat22& A, const b2Vec2& v)
{
    return b2Vec2(A.ex.x * v.x + A.ey.x * v.y, A.ex.y * v.x + A.ey.y * v.y);
}

// Transposed matrix times vector.
inline b2Vec2 b2MulT(const b2Mat22& A, const b2Vec2& v)
{
    return b2Vec2(b2Dot(v, A.ex), b2Dot(v, A.ey));
}

inline b2Mat22 operator+(const b2Mat22& A, const b2Mat22& B)
{
    return b2Mat22(A.ex + B.ex, A.ey + B.ey);
}

inline b2Mat22 b2Mul(const b2Mat22& A, const b2Mat22& B)
{
    return b2Mat22(b2Mul(A, B.ex), b2Mul(A, B.ey));
}

inline b2Mat22 b2MulT(const b2Mat22& A, const b2Mat22& B)
{
    b2Vec2 c1(b2Dot(A.ex, B.ex), b2Dot(A.ey, B.ex));
    b2Vec2 c2(b2Dot(A.ex, B.ey), b2Dot(A.ey, B.ey));
    return b2Mat22(c1, c2);
}

inline b2Vec3 b2Mul(const b2Mat33& A, const b2Vec3& v)
{
    return v.x * A.ex + v.y * A.ey + v.z * A.ez;
}

// The upper-left 2x2 block times a vector.
inline b2Vec2 b2Mul22(const b2Mat33& A, const b2Vec2& v)
{
    return b2Vec2(A.ex.x * v.x + A.ey.x * v.y, A.ex.y * v.x + A.ey.y * v.y);
}

// ---- rotations and transforms ----

inline b2Rot b2Mul(const b2Rot& q, const b2Rot& r)
{
    b2Rot qr;
    qr.s = q.s * r.c + q.c * r.s;
    qr.c = q.c * r.c - q.s * r.s;
    return qr;
}

// Inverse of q times r.
inline b2Rot b2MulT(const b2Rot& q, const b2Rot& r)
{
    b2Rot qr;
    qr.s = q.c * r.s - q.s * r.c;
    qr.c = q.c * r.c + q.s * r.s;
    return qr;
}

inline b2Vec2 b2Mul(const b2Rot& q, const b2Vec2& v)
{
    return b2Vec2(q.c * v.x - q.s * v.y, q.s * v.x + q.c * v.y);
}

inline b2Vec2 b2MulT(const b2Rot& q, const b2Vec2& v)
{
    return b2Vec2(q.c * v.x + q.s * v.y, -q.s * v.x + q.c * v.y);
}

inline b2Vec2 b2Mul(const b2Transform& T, const b2Vec2& v)
{
    float x = (T.q.c * v.x - T.q.s * v.y) + T.p.x;
    float y = (T.q.s * v.x + T.q.c * v.y) + T.p.y;
    return b2Vec2(x, y);
}

inline b2Vec2 b2MulT(const b2Transform& T, const b2Vec2& v)
{
    float px = v.x - T.p.x;
    float py = v.y - T.p.y;
    float x = (T.q.c * px + T.q.s * py);
    float y = (-T.q.s * px + T.q.c * py);
    return b2Vec2(x, y);
}

inline b2Transform b2Mul(const b2Transform& A, const b2Transform& B)
{
    b2Transform C;
    C.q = b2Mul(A.q, B.q);
    C.p = b2Mul(A.q, B.p) + A.p;
    return C;
}

// Inverse of A times B: B expressed in A's frame.
inline b2Transform b2MulT(const b2Transform& A, const b2Transform& B)
{
    b2Transform C;
    C.q = b2MulT(A.q, B.q);
    C.p = b2MulT(A.q, B.p - A.p);
    return C;
}

// ---- scalar helpers ----

inline float b2Abs(float a)
{
    return a > 0.0f ? a : -a;
}

inline b2Vec2 b2Abs(const b2Vec2& a)
{
    return b2Vec2(b2Abs(a.x), b2Abs(a.y));
}

inline b2Mat22 b2Abs(const b2Mat22& A)
{
    return b2Mat22(b2Abs(A.ex), b2Abs(A.ey));
}

inline float b2Min(float a, float b)
{
    return a < b ? a : b;
}

inline float b2Max(float a, float b)
{
    return a > b ? a : b;
}

inline int b2Min(int a, int b)
{
    return a < b ? a : b;
}

inline int b2Max(int a, int b)
{
    return a > b ? a : b;
}

inline b2Vec2 b2Min(const b2Vec2& a, const b2Vec2& b)
{
    return b2Vec2(b2Min(a.x, b.x), b2Min(a.y, b.y));
}

inline b2Vec2 b2Max(const b2Vec2& a, const b2Vec2& b)
{
    return b2Vec2(b2Max(a.x, b.x), b2Max(a.y, b.y));
}

inline float b2Clamp(float a, float low, float high)
{
    return b2Max(low, b2Min(a, high));
}

inline b2Vec2 b2Clamp(const b2Vec2& a, const b2Vec2& low, const b2Vec2& high)
{
    return b2Max(low, b2Min(a, high));
}

// ---- boxes ----

// Axis-aligned bounding box.
struct b2AABB
{
    // Finite bounds with lower <= upper.
    bool IsValid() const
    {
        b2Vec2 d = upperBound - lowerBound;
        return d.x >= 0.0f && d.y >= 0.0f && lowerBound.IsValid() && upperBound.IsValid();
    }

    b2Vec2 GetCenter() const { return 0.5f * (lowerBound + upperBound); }
    b2Vec2 GetExtents() const { return 0.5f * (upperBound - lowerBound); }

    // The cost measure of the dynamic tree.
    float GetPerimeter() const
    {
        float wx = upperBound.x - lowerBound.x;
        float wy = upperBound.y - lowerBound.y;
        return 2.0f * (wx + wy);
    }

    void Combine(const b2AABB& aabb)
    {
        lowerBound = b2Min(lowerBound, aabb.lowerBound);
        upperBound = b2Max(upperBound, aabb.upperBound);
    }

    void Combine(const b2AABB& aabb1, const b2AABB& aabb2)
    {
        lowerBound = b2Min(aabb1.lowerBound, aabb2.lowerBound);
        upperBound = b2Max(aabb1.upperBound, aabb2.upperBound);
    }

    // True when aabb lies inside this box (touching bounds count as inside).
    bool Contains(const b2AABB& aabb) const
    {
        return lowerBound.x <= aabb.lowerBound.x && lowerBound.y <= aabb.lowerBound.y &&
               aabb.upperBound.x <= upperBound.x && aabb.upperBound.y <= upperBound.y;
    }

    b2Vec2 lowerBound;
    b2Vec2 upperBound;
};

// Boxes overlap unless separated on an axis by more than zero (touching boxes overlap).
inline bool b2TestOverlap(const b2AABB& a, const b2AABB& b)
{
    b2Vec2 d1 = b.lowerBound - a.upperBound;
    b2Vec2 d2 = a.lowerBound - b.upperBound;
    if (d1.x > 0.0f || d1.y > 0.0f)
        return false;
    if (d2.x > 0.0f || d2.y > 0.0f)
        return false;
    return true;
}
