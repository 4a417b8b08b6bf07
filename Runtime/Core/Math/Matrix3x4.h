#pragma once
// A 3-row, 4-column float matrix stored column by column: an affine map, or four columns of coefficients
// (the light probe cells keep their barycentric and hull equations in one).
#include "Runtime/Core/Math/Vector3.h"

class Matrix3x4f
{
public:
    // Element (row r, column c) lives at index 3c + r.
    float m_Data[12] = {};

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }

    Vector3f GetColumn(int column) const
    {
        return Vector3f(m_Data[column * 3], m_Data[column * 3 + 1], m_Data[column * 3 + 2]);
    }
    // The left 3x3 block applied to v.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(Get(0, 0) * v.x + Get(0, 1) * v.y + Get(0, 2) * v.z,
                        Get(1, 0) * v.x + Get(1, 1) * v.y + Get(1, 2) * v.z,
                        Get(2, 0) * v.x + Get(2, 1) * v.y + Get(2, 2) * v.z);
    }

    bool operator==(const Matrix3x4f& o) const
    {
        for (int i = 0; i < 12; ++i)
            if (m_Data[i] != o.m_Data[i])
                return false;
        return true;
    }
};

static_assert(sizeof(Matrix3x4f) == 48, "twelve floats, no padding");
