#pragma once
// Rectangles, bounding boxes and matrices.
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix3x4.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// "Rectf" version 2: "x", "y", "width", "height". Version 1 data reads the same
// fields; a class that stored something else converts it itself.
template <> struct SerializeTraits<Rectf> : SerializeTraitsForValueType<Rectf, 16>
{
    static const char* GetTypeString(const Rectf* = nullptr) { return "Rectf"; }
    template <class V> static void Transfer(Rectf& data, V& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};

// "AABB": centre then extent, 24 bytes.
template <> struct SerializeTraits<AABB> : SerializeTraitsForValueType<AABB, 24>
{
    static const char* GetTypeString(const AABB* = nullptr) { return "AABB"; }
    template <class V> static void Transfer(AABB& data, V& transfer)
    {
        transfer.Transfer(data.m_Center, "m_Center");
        transfer.Transfer(data.m_Extent, "m_Extent");
    }
};

// "Matrix4x4f": "e00", "e01", ... "e33" where eRC is row R, column C; the
// fields run row by row while the matrix is stored column by column.
template <> struct SerializeTraits<Matrix4x4f> : SerializeTraitsForValueType<Matrix4x4f, 64>
{
    static const char* GetTypeString(const Matrix4x4f* = nullptr) { return "Matrix4x4f"; }
    template <class V> static void Transfer(Matrix4x4f& data, V& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.Get(row, column), kNames[row * 4 + column]);
    }
};

// "Matrix3x4f": "e00", "e01", ... "e23", row by row like "Matrix4x4f".
template <> struct SerializeTraits<Matrix3x4f> : SerializeTraitsForValueType<Matrix3x4f, 48>
{
    static const char* GetTypeString(const Matrix3x4f* = nullptr) { return "Matrix3x4f"; }
    template <class V> static void Transfer(Matrix3x4f& data, V& transfer)
    {
        static const char* const kNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                               "e12", "e13", "e20", "e21", "e22", "e23"};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.Get(row, column), kNames[row * 4 + column]);
    }
};
