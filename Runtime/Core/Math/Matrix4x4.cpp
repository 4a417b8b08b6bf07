// Scalar Matrix4x4f setters, projections, inversions and classification.
#include "Runtime/Core/Math/Matrix4x4.h"

#include "Runtime/Core/Math/PackedPointTransform.h"

#include <cstring>
#include <utility>

// Builds, combines, inverts and classifies 4x4 matrices and applies them to arrays of points. The
// Set methods here overwrite all sixteen elements, while Scale and Translate multiply onto what is
// already there. The projections share one convention: the view looks along -z and depth runs from
// -1 at the near plane to 1 at the far plane. InvertAffine and MultiplyMatrices3x4 take row 3 as 0
// 0 0 1, so projection matrices need Invert and operator*=.
Matrix4x4f::Matrix4x4f(const float* data)
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f::Matrix4x4f(const Matrix3x3f& other)
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = other.Get(r, c);
        Get(3, c) = 0.0f;
    }
    m_Data[12] = m_Data[13] = m_Data[14] = 0.0f;
    m_Data[15] = 1.0f;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& v : m_Data)
        v = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& scale)
{
    SetZero();
    m_Data[0] = scale.x;
    m_Data[5] = scale.y;
    m_Data[10] = scale.z;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& translation)
{
    // SetPosition writes only elements 12 to 14, so the rest must be made identity first.
    SetIdentity();
    SetPosition(translation);
    return *this;
}

// Scales the first three columns over all four rows, so a projection's w row stays consistent.
// Column 3 is untouched: the scale acts on points before the existing transform and does not
// stretch its translation.
Matrix4x4f& Matrix4x4f::Scale(const Vector3f& scale)
{
    for (int r = 0; r < 4; ++r)
    {
        m_Data[r] *= scale.x;
        m_Data[4 + r] *= scale.y;
        m_Data[8 + r] *= scale.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    // Same summation order as the full product with a translation matrix.
    for (int r = 0; r < 4; ++r)
        m_Data[12 + r] = m_Data[r] * t.x + m_Data[4 + r] * t.y + m_Data[8 + r] * t.z + m_Data[12 + r];
    return *this;
}

Matrix4x4f& Matrix4x4f::SetAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetPositionAndAxes(Vector3f::zero, x, y, z);
    return *this;
}

// The axes become rows. For orthonormal axes this is the inverse of the matrix SetAxes builds.
Matrix4x4f& Matrix4x4f::SetAxesTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    *this = Matrix4x4f(x.x, x.y, x.z, 0.0f, y.x, y.y, y.z, 0.0f, z.x, z.y, z.z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndAxes(const Vector3f& p, const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    *this = Matrix4x4f(x.x, y.x, z.x, p.x, x.y, y.y, z.y, p.y, x.z, y.z, z.z, p.z, 0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
}

// Each pair of bounds must differ, as their differences are divisors. With zNear 1 and zFar 3 the
// depth row is -z - 2, so z = -1 gives -1 and z = -3 gives 1.
Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    const float dx = right - left;
    const float dy = top - bottom;
    const float dz = zFar - zNear;
    Get(0, 0) = 2.0f / dx;
    Get(1, 1) = 2.0f / dy;
    Get(2, 2) = -2.0f / dz;
    Get(0, 3) = -(left + right) / dx;
    Get(1, 3) = -(bottom + top) / dy;
    Get(2, 3) = -(zNear + zFar) / dz;
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    const float dx = right - left;
    const float dy = top - bottom;
    const float dz = zFar - zNear;
    Get(0, 0) = 2.0f * zNear / dx;
    Get(1, 1) = 2.0f * zNear / dy;
    Get(0, 2) = (left + right) / dx;
    Get(1, 2) = (bottom + top) / dy;
    Get(2, 2) = -(zFar + zNear) / dz;
    Get(2, 3) = -2.0f * zFar * zNear / dz;
    // Makes w equal to -z, so the later divide shrinks distant points. With zNear 1 and zFar 3, z
    // = -3 gives depth 6 - 3 = 3 and w = 3, hence 1.
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar)
{
    // Half the vertical angle in radians: 90 degrees gives pi / 4 and a cotangent of 1. An angle
    // of 0 would divide by a sine of 0.
    const float halfAngle = fovyDegrees * 0.5f / 360.0f * (2.0f * kPI);
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    // Must follow SetPerspectiveCotan, which clears the matrix and writes the cotangent here
    // without the aspect ratio.
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotanHalfFov, float zNear, float zFar)
{
    SetZero();
    // Near minus far, the negative of dz in SetFrustum, which is why the two depth terms below
    // carry no minus sign.
    const float deltaZ = zNear - zFar;
    Get(0, 0) = cotanHalfFov;
    Get(1, 1) = cotanHalfFov;
    Get(2, 2) = (zFar + zNear) / deltaZ;
    Get(2, 3) = 2.0f * zNear * zFar / deltaZ;
    Get(3, 2) = -1.0f;
    return *this;
}

void Matrix4x4f::AdjustDepthRange(float origNear, float zNear, float zFar)
{
    // The exact comparison works because SetOrtho stores row 3 as literal 0 0 0 1. A matrix with
    // any other row 3 is handled as a perspective one.
    const bool orthographic = Get(3, 0) == 0.0f && Get(3, 1) == 0.0f && Get(3, 2) == 0.0f && Get(3, 3) == 1.0f;
    if (orthographic)
    {
        // Depth is independent of x and y here, so only the two depth elements change and origNear
        // is not used.
        const float dz = zFar - zNear;
        Get(2, 2) = -2.0f / dz;
        Get(2, 3) = -(zNear + zFar) / dz;
        return;
    }
    // Recover the frustum extents at the old near plane and rebuild at the new one.
    const float width = 2.0f * origNear / Get(0, 0);
    const float height = 2.0f * origNear / Get(1, 1);
    // fx is right / width, so right is width * fx and left is width * (fx - 1). For left -1, right
    // 3 and near 1, both Get(0, 0) and Get(0, 2) are 0.5, giving width 4 and fx 0.75, and so 3 and
    // -1 again.
    const float fx = (Get(0, 2) + 1.0f) * 0.5f;
    const float fy = (Get(1, 2) + 1.0f) * 0.5f;
    // The extents grow in proportion to the near distance, which keeps the field of view. origNear
    // cancels out in k * width but must not be 0.
    const float k = zNear / origNear;
    SetFrustum(k * width * (fx - 1.0f), k * width * fx, k * height * (fy - 1.0f), k * height * fy, zNear, zFar);
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& other)
{
    MultiplyMatrices4x4(this, &other, this);
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(0, 3), Get(3, 0));
    std::swap(Get(1, 2), Get(2, 1));
    std::swap(Get(1, 3), Get(3, 1));
    std::swap(Get(2, 3), Get(3, 2));
    return *this;
}

float Matrix4x4f::GetDeterminant() const
{
    // Double precision keeps near-singular determinants (sphere fitting) meaningful.
    double m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = Get(r, c);
    // 2x2 minors of the lower two rows.
    const double s01 = m[2][0] * m[3][1] - m[2][1] * m[3][0];
    const double s02 = m[2][0] * m[3][2] - m[2][2] * m[3][0];
    const double s03 = m[2][0] * m[3][3] - m[2][3] * m[3][0];
    const double s12 = m[2][1] * m[3][2] - m[2][2] * m[3][1];
    const double s13 = m[2][1] * m[3][3] - m[2][3] * m[3][1];
    const double s23 = m[2][2] * m[3][3] - m[2][3] * m[3][2];
    // c0 to c3 are the 3x3 minors of rows 1 to 3, each leaving out the column in its name. The
    // alternating signs are applied in the final sum along row 0.
    const double c0 = m[1][1] * s23 - m[1][2] * s13 + m[1][3] * s12;
    const double c1 = m[1][0] * s23 - m[1][2] * s03 + m[1][3] * s02;
    const double c2 = m[1][0] * s13 - m[1][1] * s03 + m[1][3] * s01;
    const double c3 = m[1][0] * s12 - m[1][1] * s02 + m[1][2] * s01;
    return static_cast<float>(m[0][0] * c0 - m[0][1] * c1 + m[0][2] * c2 - m[0][3] * c3);
}

bool Matrix4x4f::Invert(Matrix4x4f& out) const
{
    // Gauss-Jordan on [M | I] with partial pivoting; rows are swapped through pointers.
    float work[4][8];
    float* rows[4];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            work[r][c] = Get(r, c);
            work[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
        rows[r] = work[r];
    }

    for (int col = 0; col < 4; ++col)
    {
        // Dividing by the largest remaining entry keeps every factor at magnitude 1 or less, which
        // limits rounding error.
        int best = col;
        for (int r = col + 1; r < 4; ++r)
        {
            if (std::fabs(rows[r][col]) > std::fabs(rows[best][col]))
                best = r;
        }
        std::swap(rows[col], rows[best]);
        const float* pivotRow = rows[col];
        const float pivot = pivotRow[col];
        // The pivot is the largest candidate, so 0 means the whole remaining column is 0 and no
        // inverse exists. The test is exact: a nearly singular matrix still passes and yields very
        // large elements.
        if (pivot == 0.0f)
        {
            out.SetZero();
            return false;
        }
        for (int r = col + 1; r < 4; ++r)
        {
            float* row = rows[r];
            const float factor = row[col] / pivot;
            if (factor == 0.0f)
                continue;
            // Starts past the pivot column: the entries below a pivot are never read again, so
            // they are not cleared.
            for (int c = col + 1; c < 8; ++c)
            {
                if (pivotRow[c] != 0.0f)
                    row[c] -= factor * pivotRow[c];
            }
        }
    }

    // Back substitution runs from the last row up, so each row l below k already holds its
    // finished inverse row in columns 4 to 7. Only that right half is updated.
    for (int k = 3; k >= 0; --k)
    {
        float* row = rows[k];
        for (int l = k + 1; l < 4; ++l)
        {
            const float factor = row[l];
            if (factor == 0.0f)
                continue;
            for (int c = 4; c < 8; ++c)
                row[c] -= rows[l][c] * factor;
        }
        const float scale = 1.0f / row[k];
        for (int c = 4; c < 8; ++c)
            row[c] *= scale;
    }

    // Reading through rows applies the swaps. out is first written here or on failure, after this
    // matrix has been copied to work, so the two may be the same object.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = rows[r][c + 4];
    return true;
}

bool Matrix4x4f::InvertAffine(Matrix4x4f& out) const
{
    const float m00 = Get(0, 0), m01 = Get(0, 1), m02 = Get(0, 2);
    const float m10 = Get(1, 0), m11 = Get(1, 1), m12 = Get(1, 2);
    const float m20 = Get(2, 0), m21 = Get(2, 1), m22 = Get(2, 2);

    // Separate sums of the positive and negative products keep cancellation in one place.
    float positive = 0.0f;
    float negative = 0.0f;
    const float terms[6] = {m00 * m11 * m22,  m01 * m12 * m20,  m02 * m10 * m21,
                            -m02 * m11 * m20, -m01 * m10 * m22, -m00 * m12 * m21};
    for (float term : terms)
    {
        if (term >= 0.0f)
            positive += term;
        else
            negative += term;
    }
    const float det = positive + negative;
    // Rejects determinants below about 3.2e-13 in magnitude, unlike the exact test in Invert. A
    // uniform scale of 1e-4 gives 1e-12 and passes; 1e-5 gives 1e-15 and fails.
    if (det * det < 1e-25f)
    {
        out.SetZero();
        return false;
    }

    const float invDet = 1.0f / det;
    // The nine terms are the transposed cofactors divided by the determinant.
    const float i00 = (m11 * m22 - m12 * m21) * invDet;
    const float i01 = -(m01 * m22 - m02 * m21) * invDet;
    const float i02 = (m01 * m12 - m02 * m11) * invDet;
    const float i10 = -(m10 * m22 - m12 * m20) * invDet;
    const float i11 = (m00 * m22 - m02 * m20) * invDet;
    const float i12 = -(m00 * m12 - m02 * m10) * invDet;
    const float i20 = (m10 * m21 - m11 * m20) * invDet;
    const float i21 = -(m00 * m21 - m01 * m20) * invDet;
    const float i22 = (m00 * m11 - m01 * m10) * invDet;
    const float tx = Get(0, 3), ty = Get(1, 3), tz = Get(2, 3);

    // The inverse translation is the old one taken through the inverse 3x3 and negated: scale 2
    // with translation (4, 0, 0) gives scale 0.5 and translation (-2, 0, 0).
    out = Matrix4x4f(i00, i01, i02, -(i00 * tx + i01 * ty + i02 * tz), i10, i11, i12, -(i10 * tx + i11 * ty + i12 * tz),
                     i20, i21, i22, -(i20 * tx + i21 * ty + i22 * tz), 0.0f, 0.0f, 0.0f, 1.0f);
    return true;
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const
{
    const float w = Get(3, 0) * v.x + Get(3, 1) * v.y + Get(3, 2) * v.z + Get(3, 3);
    // Only the magnitude is tested, so a point with negative w, such as one behind the viewer of a
    // SetFrustum matrix, is still projected and returns true.
    if (std::fabs(w) <= 1.0e-7f)
    {
        out = Vector3f::zero;
        return false;
    }
    out = MultiplyPoint3(v) / w;
    return true;
}

void MultiplyMatrices3x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out)
{
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            float sum = lhs.Get(r, 0) * rhs.Get(0, c) + lhs.Get(r, 1) * rhs.Get(1, c) + lhs.Get(r, 2) * rhs.Get(2, c);
            // Row 3 of rhs counts as 0 0 0 1, so the translation of lhs enters the last column
            // alone.
            if (c == 3)
                sum += lhs.Get(r, 3);
            // Stored while later elements still read both inputs, hence the ban on aliasing.
            out.Get(r, c) = sum;
        }
        out.Get(3, c) = c == 3 ? 1.0f : 0.0f;
    }
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
    {
        // NaN counts as different, and so do two equal infinities, because their difference is
        // NaN.
        if (!(std::fabs(a[i] - b[i]) <= epsilon))
            return false;
    }
    return true;
}

// Looks only at the lengths of the three axes, so shear and mirroring do not affect the answer.
TransformType ComputeTransformType(const Matrix4x4f& matrix, float epsilon)
{
    const float lengths[3] = {SqrMagnitude(matrix.GetAxisX()), SqrMagnitude(matrix.GetAxisY()),
                              SqrMagnitude(matrix.GetAxisZ())};
    const float minLength = std::min(lengths[0], std::min(lengths[1], lengths[2]));
    const float maxLength = std::max(lengths[0], std::max(lengths[1], lengths[2]));
    // These are squared lengths, so epsilon bounds the square and no root is needed.
    if (minLength >= 1.0f - epsilon && maxLength <= 1.0f + epsilon)
        return kNoScaleTransform;
    // Compares the longest axis with the shortest. Lengths 2, 2, 2 give ratio 1 and count as
    // uniform; 2, 2, 3 give 1.5 and, for a small epsilon, do not. A zero-length axis skips the
    // division and ends up non-uniform.
    if (minLength != 0.0f && 1.0f + epsilon > std::sqrt(maxLength) / std::sqrt(minLength))
        return kUniformScaleTransform;
    return kNonUniformScaleTransform;
}

// kTranslate selects points (translation added) or directions (translation left out). The packed
// path requires arrays that are disjoint or identical; partly overlapping ones go through the loop
// below.
template <bool kTranslate>
static void TransformPointsStrided(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out,
                                   size_t outStride, size_t count)
{
    // Tightly packed arrays take the four-wide path (same results, fewer operations per point).
    if (inStride == sizeof(Vector3f) && outStride == sizeof(Vector3f) &&
        (reinterpret_cast<const char*>(out) >= reinterpret_cast<const char*>(in + count) ||
         reinterpret_cast<const char*>(out + count) <= reinterpret_cast<const char*>(in) || out == in))
    {
        TransformPackedPoints<kTranslate>(m, reinterpret_cast<const float*>(in), reinterpret_cast<float*>(out), count);
        return;
    }
    const char* src = reinterpret_cast<const char*>(in);
    char* dst = reinterpret_cast<char*>(out);
    for (size_t i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f p;
        // Each point is copied to a local before its result is stored, so transforming in place
        // with equal strides works. memcpy also lets the strides ignore float alignment.
        std::memcpy(&p, src, sizeof(p));
        const Vector3f result = kTranslate ? m.MultiplyPoint3(p) : m.MultiplyVector3(p);
        std::memcpy(dst, &result, sizeof(result));
    }
}

void TransformPoints3x3(const Matrix4x4f& matrix, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        size_t count)
{
    TransformPointsStrided<false>(matrix, in, inStride, out, outStride, count);
}

void TransformPoints3x4(const Matrix4x4f& matrix, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        size_t count)
{
    TransformPointsStrided<true>(matrix, in, inStride, out, outStride, count);
}
