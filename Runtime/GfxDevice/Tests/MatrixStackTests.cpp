// The immediate-mode matrix stacks: their start-up state and the bounds of pushing and popping.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/MatrixStack.h"

TEST(MatrixStackTest, NineStacksStartAtDepthOneWithTheIdentity)
{
    ResetMatrixStacks();
    Matrix4x4f identity;
    identity.SetIdentity();
    for (int kind = 0; kind < kMatrixStackCount; ++kind)
    {
        const MatrixStack* stack = GetMatrixStack(kind);
        ASSERT_NE(stack, nullptr) << kind;
        EXPECT_EQ(stack->GetDepth(), 1);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(stack->GetTop().m_Data[i], identity.m_Data[i]) << kind;
    }
    EXPECT_EQ(kMatrixStackCount, 9);
    EXPECT_EQ(GetMatrixStack(9), nullptr);
    EXPECT_EQ(GetMatrixStack(-1), nullptr);
}

TEST(MatrixStackTest, PushAndPopStayWithinTheSixteenEntries)
{
    MatrixStack stack;
    Matrix4x4f m;
    m.SetIdentity();
    Matrix4x4f out;
    EXPECT_FALSE(stack.Pop(out)); // the bottom entry stays
    for (int i = 1; i < MatrixStack::kCapacity; ++i)
    {
        m.m_Data[12] = float(i);
        EXPECT_TRUE(stack.Push(m)) << i;
    }
    EXPECT_EQ(stack.GetDepth(), 16);
    EXPECT_FALSE(stack.Push(m));
    EXPECT_EQ(stack.GetTop().m_Data[12], 15.0f);
    ASSERT_TRUE(stack.Pop(out));
    EXPECT_EQ(out.m_Data[12], 15.0f);
    EXPECT_EQ(stack.GetTop().m_Data[12], 14.0f);

    // A stack that was used comes back to its start-up state.
    GetMatrixStack(kMatrixStackView)->Push(m);
    ResetMatrixStacks();
    EXPECT_EQ(GetMatrixStack(kMatrixStackView)->GetDepth(), 1);
}
