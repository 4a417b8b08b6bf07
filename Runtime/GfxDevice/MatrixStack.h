#pragma once
// The stacks on which immediate-mode drawing saves the device's matrices: world, view, projection, and the
// projection, view and type-4 stereo matrices of each eye. Entries 0 .. depth - 2 hold the saved
// matrices; a restore pops and then reads the top, which is the matrix the matching push saved.
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"

class MatrixStack
{
public:
    enum
    {
        kCapacity = 16,
    };

    MatrixStack() { Reset(); }

    // Depth 1, every entry the identity: a top read after a push finds a written entry.
    void Reset();
    int32_t GetDepth() const { return m_Depth; }
    const Matrix4x4f& Top() const { return m_Entries[m_Depth - 1]; }
    // At most 15 saves; a full stack logs an error and saves nothing (false).
    bool Push(const Matrix4x4f& matrix);
    // At depth 1 logs an error and changes nothing (false).
    bool Pop();

private:
    Matrix4x4f m_Entries[kCapacity];
    int32_t m_Depth;
};

enum MatrixStackKind
{
    kMatrixStackWorld = 0,
    kMatrixStackView,
    kMatrixStackProjection,
    kMatrixStackLeftEyeProjection,
    kMatrixStackLeftEyeView,
    kMatrixStackLeftEyeType4,
    kMatrixStackRightEyeProjection,
    kMatrixStackRightEyeView,
    kMatrixStackRightEyeType4,
    kMatrixStackCount
};

// Null for a kind outside 0..8.
MatrixStack* GetMatrixStack(int kind);
// Every stack back to depth 1 with the identity (start-up state; tests).
void ResetMatrixStacks();
