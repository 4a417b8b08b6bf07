// Column-major 3x3 float matrix: rotations, normal matrices and the like.
#pragma once

#include "Runtime/Core/Math/Vector3.h"

// Holds nine floats column by column and offers them by row and column, by flat index, or as whole
// columns and rows. Matrix4x4.h includes this header, so Matrix4x4f is only declared here and the
// conversion from it is defined in the source file. Small accessors and vector products are
// inline; the rest is out of line.
class Matrix4x4f;

class Matrix3x3f
{
public:
    // Element (row r, column c) lives at index 3c + r.
    float m_Data[9];

    // A matrix declared without an initialiser holds indeterminate values, so set it before
    // reading.
    Matrix3x3f() = default;
    // Arguments are written row by row, as on paper, and reordered into columns: m01 lands at
    // index 3, not 1.
    constexpr Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                         float m22)
        : m_Data{m00, m10, m20, m01, m11, m21, m02, m12, m22}
    {
    }
    // Takes the upper-left 3x3 block; translation and row 3 are dropped.
    explicit Matrix3x3f(const Matrix4x4f& other);

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int column) const
    {
        return Vector3f(m_Data[column * 3], m_Data[column * 3 + 1], m_Data[column * 3 + 2]);
    }
    void SetColumn(int column, const Vector3f& v)
    {
        m_Data[column * 3] = v.x;
        m_Data[column * 3 + 1] = v.y;
        m_Data[column * 3 + 2] = v.z;
    }
    // Neighbouring elements of a row are three floats apart.
    Vector3f GetRow(int row) const { return Vector3f(m_Data[row], m_Data[row + 3], m_Data[row + 6]); }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    // The three vectors become the columns (the upper 3x3 of a column-major 3x4 matrix).
    Matrix3x3f& SetFromColumns(const Vector3f* columns);
    Matrix3x3f& SetScale(const Vector3f& scale);
    Matrix3x3f& SetAxisAngle(const Vector3f& unitAxis, float radians);

    Matrix3x3f& operator*=(const Matrix3x3f& other);
    Matrix3x3f& operator*=(float scale);

    Matrix3x3f& Transpose();
    // False (and the matrix left all zeros) when singular.
    bool Invert();
    // Inverse transpose, the matrix that transforms normals.
    bool InvertTranspose();
    float GetDeterminant() const;

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    // Dots v with each column, giving transpose * v without building the transpose. For a pure
    // rotation this undoes MultiplyVector3.
    Vector3f MultiplyVector3Transpose(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[1] * v.y + m_Data[2] * v.z,
                        m_Data[3] * v.x + m_Data[4] * v.y + m_Data[5] * v.z,
                        m_Data[6] * v.x + m_Data[7] * v.y + m_Data[8] * v.z);
    }

    static const Matrix3x3f identity;
    static const Matrix3x3f zero;
};

// Defined outside the class because a constexpr object needs a complete type, which Matrix3x3f is
// not inside its own body.
inline constexpr Matrix3x3f Matrix3x3f::identity{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Matrix3x3f Matrix3x3f::zero{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

static_assert(sizeof(Matrix3x3f) == 36);

Matrix3x3f operator*(const Matrix3x3f& lhs, const Matrix3x3f& rhs);
bool CompareApproximately(const Matrix3x3f& a, const Matrix3x3f& b, float epsilon = 0.00001f);
