// Quaternion interpolation and conversions between quaternions and rotation matrices.
#include "Runtime/Core/Math/Quaternion.h"

#include "Runtime/Core/Math/Matrix4x4.h"

// Blends quaternions and converts between quaternions, rotation matrices and direction vectors.
// One shared helper expands a quaternion into nine matrix elements, and the matrix overloads and
// the SetTR and SetTRS builders go through it. In the other direction, the from-to and look
// rotations are built as 3x3 matrices first, and their quaternion forms pass the result to
// MatrixToQuaternion. Inputs are mostly expected to be unit length already; only some results are
// normalised.
Quaternionf Lerp(const Quaternionf& q1, const Quaternionf& q2, float t)
{
    // q and -q are the same rotation, so a negative dot flips the target and the blend takes the
    // shorter way.
    const Quaternionf target = Dot(q1, q2) < 0.0f ? -q2 : q2;
    return NormalizeSafe(q1 + (target - q1) * t);
}

static void QuaternionToRotation3x3(const Quaternionf& q, float& m00, float& m01, float& m02, float& m10, float& m11,
                                    float& m12, float& m20, float& m21, float& m22)
{
    // Assumes a unit quaternion. A quarter turn about z, (0, 0, 0.7071, 0.7071), gives zz = wz =
    // 1, so m00 = 0, m10 = 1 and m01 = -1: x turns onto y.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    m00 = 1.0f - (yy + zz);
    m10 = xy + wz;
    m20 = xz - wy;
    m01 = xy - wz;
    m11 = 1.0f - (xx + zz);
    m21 = yz + wx;
    m02 = xz + wy;
    m12 = yz - wx;
    m22 = 1.0f - (xx + yy);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out)
{
    QuaternionToRotation3x3(q, out.Get(0, 0), out.Get(0, 1), out.Get(0, 2), out.Get(1, 0), out.Get(1, 1), out.Get(1, 2),
                            out.Get(2, 0), out.Get(2, 1), out.Get(2, 2));
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out)
{
    QuaternionToRotation3x3(q, out.Get(0, 0), out.Get(0, 1), out.Get(0, 2), out.Get(1, 0), out.Get(1, 1), out.Get(1, 2),
                            out.Get(2, 0), out.Get(2, 1), out.Get(2, 2));
    // The caller's matrix may hold old values, so the last row and the translation are written
    // too.
    out.Get(3, 0) = out.Get(3, 1) = out.Get(3, 2) = 0.0f;
    out.Get(0, 3) = out.Get(1, 3) = out.Get(2, 3) = 0.0f;
    out.Get(3, 3) = 1.0f;
}

Matrix4x4f QuaternionToMatrix(const Quaternionf& q)
{
    Matrix4x4f out;
    QuaternionToMatrix(q, out);
    return out;
}

Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q)
{
    Matrix3x3f out;
    QuaternionToMatrix(q, out);
    return out;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    // Resets the translation to zero, so the position must be set afterwards.
    QuaternionToMatrix(rotation, *this);
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    QuaternionToMatrix(rotation, *this);
    // Scaling the columns equals rotation times scale: a point is scaled along its own axes first,
    // then rotated.
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) *= scale.x;
        Get(r, 1) *= scale.y;
        Get(r, 2) *= scale.z;
    }
    SetPosition(position);
    return *this;
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    Quaternionf q;
    // For a rotation matrix the trace is 4w² - 1, so a positive trace means |w| is above 0.5 and
    // dividing by s below is well conditioned.
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        float s = std::sqrt(trace + 1.0f);
        q.w = 0.5f * s;
        s = 0.5f / s;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        // Start from the largest diagonal element so the square root stays well away from zero.
        static const int kNext[3] = {1, 2, 0};
        // A half turn about y has diagonal (-1, 1, -1): i = 1, j = 2, k = 0, s = 2, giving y = 1
        // and the rest 0.
        int i = m.Get(1, 1) > m.Get(0, 0) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // i, j, k stay in cyclic order, which keeps the sign of w right in the difference below.
        const int j = kNext[i];
        const int k = kNext[j];
        float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = 0.5f * s;
        s = 0.5f / s;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    return NormalizeSafe(q);
}

Matrix3x3f FromToRotation(const Vector3f& from, const Vector3f& to)
{
    const float e = Dot(from, to);
    const double threshold = 1.0 - static_cast<double>(1.0e-6f);
    // Nearly parallel vectors have a cross product close to zero, which the general formula below
    // would divide by.
    if (static_cast<double>(e) > threshold)
        return Matrix3x3f::identity;

    if (static_cast<double>(e) < -threshold)
    {
        // Opposite directions: half turn about any axis perpendicular to from.
        Vector3f left = Cross(from, Vector3f::xAxis);
        // from lies almost along x, so its cross product with x is too short to normalise; y then
        // serves.
        if (SqrMagnitude(left) < 1.0e-6f)
            left = Cross(from, Vector3f::yAxis);
        left = NormalizeSafe(left);
        const Vector3f up = Cross(left, from);
        Matrix3x3f r;
        // Keeps up and negates from and left, a half turn about up. For from = (1, 0, 0), up is y
        // and the matrix is diag(-1, 1, -1).
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                r.Get(row, col) = up[row] * up[col] - from[row] * from[col] - left[row] * left[col];
        return r;
    }

    const Vector3f v = Cross(from, to);
    // For unit inputs this equals 1 / (1 + e). Turning x onto y gives e = 0, v = (0, 0, 1) and h =
    // 1, hence rows (0, -1, 0), (1, 0, 0), (0, 0, 1).
    const float h = (1.0f - e) / Dot(v, v);
    const float hvx = h * v.x, hvy = h * v.y, hvz = h * v.z;
    const float hvxy = hvx * v.y, hvxz = hvx * v.z, hvyz = hvy * v.z;
    return Matrix3x3f(e + hvx * v.x, hvxy - v.z, hvxz + v.y, hvxy + v.z, e + hvy * v.y, hvyz - v.x, hvxz - v.y,
                      hvyz + v.x, e + hvz * v.z);
}

Quaternionf FromToRotationQuaternion(const Vector3f& from, const Vector3f& to)
{
    return MatrixToQuaternion(FromToRotation(from, to));
}

bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out)
{
    const float viewLength = Magnitude(view);
    if (viewLength < 0.00001f)
    {
        out = Matrix3x3f::identity;
        return false;
    }
    const Vector3f z = view / viewLength;
    // up need not be unit length or perpendicular to view; its length does scale the value tested
    // against the threshold below.
    Vector3f x = Cross(up, z);
    const float xLength = Magnitude(x);
    if (xLength < 0.00001f)
    {
        out = Matrix3x3f::identity;
        return false;
    }
    x /= xLength;
    // Rebuilt from z and x, so y is the part of up perpendicular to view.
    const Vector3f y = Cross(z, x);
    // Unlike the two failures above, this one returns without writing out.
    if (std::fabs(SqrMagnitude(y) - 1.0f) > 0.000001f)
        return false;
    out.SetColumn(0, x);
    out.SetColumn(1, y);
    out.SetColumn(2, z);
    return true;
}

bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3f m;
    // On failure the caller's quaternion keeps its value; the identity fallback stays in the local
    // matrix.
    if (!LookRotationToMatrix(view, up, m))
        return false;
    out = MatrixToQuaternion(m);
    return true;
}
