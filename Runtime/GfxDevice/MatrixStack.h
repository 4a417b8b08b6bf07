#pragma once
// The stacks on which immediate-mode drawing saves the device's matrices: world, view, projection, and the
// projection, view and type-4 stereo matrices of each eye. Each starts at depth 1 with the identity.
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

    void Reset();
    int32_t GetDepth() const { return m_Depth; }
    const Matrix4x4f& GetTop() const { return m_Entries[m_Depth - 1]; }
    // False when the stack is full: the caller's matrix is then not saved.
    bool Push(const Matrix4x4f& matrix);
    // False at depth 1: the bottom entry is never popped, so GetTop always has an entry.
    bool Pop(Matrix4x4f& matrix);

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
