// The nine process-wide matrix stacks of immediate-mode drawing.
#include "Runtime/GfxDevice/MatrixStack.h"

#include "Runtime/Core/Log/LogMessage.h"

namespace
{
MatrixStack s_MatrixStacks[kMatrixStackCount];
}

void MatrixStack::Reset()
{
    for (Matrix4x4f& entry : m_Entries)
        entry.SetIdentity();
    m_Depth = 1;
}

bool MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth >= kCapacity)
    {
        ErrorString("Matrix stack full depth reached");
        return false;
    }
    // The save goes into the current top entry before the depth rises, so Top afterwards reads the
    // next entry, not the matrix just pushed: a push at depth 1 writes entry 0 and leaves Top on
    // entry 1.
    m_Entries[m_Depth - 1] = matrix;
    ++m_Depth;
    return true;
}

bool MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        ErrorString("Matrix stack empty");
        return false;
    }
    // Nothing is erased; lowering the depth alone brings the saved matrix back to the top.
    --m_Depth;
    return true;
}

MatrixStack* GetMatrixStack(int kind)
{
    return kind >= 0 && kind < kMatrixStackCount ? &s_MatrixStacks[kind] : nullptr;
}

void ResetMatrixStacks()
{
    for (MatrixStack& stack : s_MatrixStacks)
        stack.Reset();
}
