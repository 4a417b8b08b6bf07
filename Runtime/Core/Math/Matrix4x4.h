// Column-major 4x4 float matrix: element (row r, column c) at index 4c + r, translation in column 3.
#pragma once

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstddef>
#include <xmmintrin.h>

struct Quaternionf;

class Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() = default;
    constexpr Matrix4x4f(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                         float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : m_Data{m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33}
    {
    }
    // Sixteen floats in element (column-major) order.
    explicit Matrix4x4f(const float* data);
    explicit Matrix4x4f(const Matrix3x3f& other);

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector4f GetColumn(int column) const { return Vector4f(m_Data + column * 4); }
    void SetColumn(int column, const Vector4f& v)
    {
        m_Data[column * 4] = v.x;
        m_Data[column * 4 + 1] = v.y;
        m_Data[column * 4 + 2] = v.z;
        m_Data[column * 4 + 3] = v.w;
    }
    Vector4f GetRow(int row) const { return Vector4f(m_Data[row], m_Data[row + 4], m_Data[row + 8], m_Data[row + 12]); }
    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetAxis(int axis) const { return Vector3f(m_Data + axis * 4); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& v)
    {
        m_Data[12] = v.x;
        m_Data[13] = v.y;
        m_Data[14] = v.z;
    }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetScale(const Vector3f& scale);
    Matrix4x4f& SetTranslate(const Vector3f& translation);
    // this = this * scale matrix.
    Matrix4x4f& Scale(const Vector3f& scale);
    // this = this * translation matrix.
    Matrix4x4f& Translate(const Vector3f& translation);
    Matrix4x4f& SetAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetAxesTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetPositionAndAxes(const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);

    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    Matrix4x4f& SetFrustum(float left, float right, float bottom, float top, float zNear, float zFar);
    Matrix4x4f& SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotanHalfFov, float zNear, float zFar);
    void AdjustDepthRange(float origNear, float zNear, float zFar);
    bool IsPerspective() const
    {
        return m_Data[3] != 0.0f || m_Data[7] != 0.0f || m_Data[11] != 0.0f || m_Data[15] != 1.0f;
    }

    // this = this * other; other may be this.
    Matrix4x4f& operator*=(const Matrix4x4f& other);
    Matrix4x4f& Transpose();
    float GetDeterminant() const;
    // General inverse by Gauss-Jordan elimination; false and all zeros when singular. out may be this.
    bool Invert(Matrix4x4f& out) const;
    // Inverse of the affine part (row 3 taken as 0 0 0 1); false and all zeros when singular. out may be this.
    bool InvertAffine(Matrix4x4f& out) const;

    // Point: ((c3 + c0*x) + c1*y) + c2*z, the same order as the vertex kernels.
    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[12] + m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[13] + m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[14] + m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    Vector4f MultiplyVector4(const Vector4f& v) const
    {
        return Vector4f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12] * v.w,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13] * v.w,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14] * v.w,
                        m_Data[3] * v.x + m_Data[7] * v.y + m_Data[11] * v.z + m_Data[15] * v.w);
    }
    // Projects with the divide by w; false (and zero) when |w| is too small to divide by.
    bool PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const;

    static const Matrix4x4f identity;
};

inline constexpr Matrix4x4f Matrix4x4f::identity{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                                 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

static_assert(sizeof(Matrix4x4f) == 64);

// Kernels over caller-owned matrices (four floats wide).
void CopyMatrix4x4(const float* source, float* destination);
// out = lhs * rhs, column j = ((l.c0*r[j][0] + l.c1*r[j][1]) + l.c2*r[j][2]) + l.c3*r[j][3], four floats
// wide. Both inputs are loaded whole before anything is stored, so out may alias either. Inline: the
// product is small enough that a call costs as much as the arithmetic.
inline void MultiplyMatrices4x4(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* out)
{
    const __m128 c0 = _mm_loadu_ps(lhs->m_Data), c1 = _mm_loadu_ps(lhs->m_Data + 4);
    const __m128 c2 = _mm_loadu_ps(lhs->m_Data + 8), c3 = _mm_loadu_ps(lhs->m_Data + 12);
    __m128 r[4];
    for (int j = 0; j < 4; ++j)
        r[j] = _mm_loadu_ps(rhs->m_Data + j * 4);
    for (int j = 0; j < 4; ++j)
    {
        __m128 sum = _mm_mul_ps(c0, _mm_shuffle_ps(r[j], r[j], _MM_SHUFFLE(0, 0, 0, 0)));
        sum = _mm_add_ps(sum, _mm_mul_ps(c1, _mm_shuffle_ps(r[j], r[j], _MM_SHUFFLE(1, 1, 1, 1))));
        sum = _mm_add_ps(sum, _mm_mul_ps(c2, _mm_shuffle_ps(r[j], r[j], _MM_SHUFFLE(2, 2, 2, 2))));
        sum = _mm_add_ps(sum, _mm_mul_ps(c3, _mm_shuffle_ps(r[j], r[j], _MM_SHUFFLE(3, 3, 3, 3))));
        r[j] = sum;
    }
    for (int j = 0; j < 4; ++j)
        _mm_storeu_ps(out->m_Data + j * 4, r[j]);
}
// out[i] = (base * a[i]) * b[i]; out may be a.
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                    size_t count);
// Affine product (row 3 of the inputs ignored, row 3 of out = 0 0 0 1); out must not alias the inputs.
void MultiplyMatrices3x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out);

inline Matrix4x4f operator*(const Matrix4x4f& lhs, const Matrix4x4f& rhs)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(&lhs, &rhs, &out);
    return out;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon = 0.00001f);
TransformType ComputeTransformType(const Matrix4x4f& matrix, float epsilon);

// Strided point arrays (strides in bytes).
void TransformPoints3x3(const Matrix4x4f& matrix, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        size_t count);
void TransformPoints3x4(const Matrix4x4f& matrix, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        size_t count);
