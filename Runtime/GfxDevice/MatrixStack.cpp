// The nine process-wide matrix stacks of immediate-mode drawing.
#include "Runtime/GfxDevice/MatrixStack.h"

namespace
{
MatrixStack s_MatrixStacks[kMatrixStackCount];
}

void MatrixStack::Reset()
{
    m_Entries[0].SetIdentity();
    m_Depth = 1;
}

bool MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth >= kCapacity)
        return false;
    m_Entries[m_Depth++] = matrix;
    return true;
}

bool MatrixStack::Pop(Matrix4x4f& matrix)
{
    if (m_Depth <= 1)
        return false;
    matrix = m_Entries[--m_Depth];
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
