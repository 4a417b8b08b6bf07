// Matrix3x3f operations; inversion goes through the 4x4 general inverse so both agree.
#include "Runtime/Core/Math/Matrix3x3.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include <utility>

// Fills, multiplies, transposes and inverts 3x3 matrices in place. The Set methods replace all
// nine elements and, like the products, return the matrix so calls can be chained. Inversion
// widens to a Matrix4x4f and narrows the result back, and InvertTranspose builds on that.
Matrix3x3f::Matrix3x3f(const Matrix4x4f& other)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = other.Get(r, c);
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    *this = zero;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromColumns(const Vector3f* columns)
{
    for (int c = 0; c < 3; ++c)
        SetColumn(c, columns[c]);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& scale)
{
    *this = Matrix3x3f(scale.x, 0.0f, 0.0f, 0.0f, scale.y, 0.0f, 0.0f, 0.0f, scale.z);
    return *this;
}

// The axis must have unit length, since it is not normalised here. For axis (0, 0, 1) and 90
// degrees, s = 1, c = 0 and t = 1, so (1, 0, 0) maps to (0, 1, 0).
Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float radians)
{
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    const float t = 1.0f - c;
    *this = Matrix3x3f(t * axis.x * axis.x + c, t * axis.x * axis.y - s * axis.z, t * axis.x * axis.z + s * axis.y,
                       t * axis.x * axis.y + s * axis.z, t * axis.y * axis.y + c, t * axis.y * axis.z - s * axis.x,
                       t * axis.x * axis.z - s * axis.y, t * axis.y * axis.z + s * axis.x, t * axis.z * axis.z + c);
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& other)
{
    // Row by row: a row of this is only overwritten after it has been read whole. A copy of other
    // keeps m *= m correct.
    const Matrix3x3f rhs = other;
    for (int r = 0; r < 3; ++r)
    {
        const float row[3] = {Get(r, 0), Get(r, 1), Get(r, 2)};
        for (int c = 0; c < 3; ++c)
            Get(r, c) = row[0] * rhs.Get(0, c) + row[1] * rhs.Get(1, c) + row[2] * rhs.Get(2, c);
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(float scale)
{
    for (float& v : m_Data)
        v *= scale;
    return *this;
}

Matrix3x3f operator*(const Matrix3x3f& lhs, const Matrix3x3f& rhs)
{
    Matrix3x3f out = lhs;
    out *= rhs;
    return out;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

bool Matrix3x3f::Invert()
{
    // Widening adds a row and column of the identity, so the upper 3x3 of the 4x4 inverse is
    // exactly the inverse of this block.
    Matrix4x4f wide(*this);
    const bool ok = wide.Invert(wide);
    *this = Matrix3x3f(wide);
    return ok;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool ok = Invert();
    // After a failed inversion the matrix is all zeros, which transposing leaves unchanged.
    Transpose();
    return ok;
}

float Matrix3x3f::GetDeterminant() const
{
    return Get(0, 0) * (Get(1, 1) * Get(2, 2) - Get(1, 2) * Get(2, 1)) -
           Get(0, 1) * (Get(1, 0) * Get(2, 2) - Get(1, 2) * Get(2, 0)) +
           Get(0, 2) * (Get(1, 0) * Get(2, 1) - Get(1, 1) * Get(2, 0));
}

bool CompareApproximately(const Matrix3x3f& a, const Matrix3x3f& b, float epsilon)
{
    for (int i = 0; i < 9; ++i)
    {
        // The negated <= makes a NaN difference count as unequal; a < or > test the other way
        // round would let it pass.
        if (!(std::fabs(a[i] - b[i]) <= epsilon))
            return false;
    }
    return true;
}
