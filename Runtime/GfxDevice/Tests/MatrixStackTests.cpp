// The immediate-mode matrix stacks: their start-up state, the save-and-restore order and the two
// limits, each logged once and leaving the stack as it was.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/MatrixStack.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"

namespace
{
Matrix4x4f Translated(float x)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.m_Data[12] = x;
    return m;
}
} // namespace

TEST(MatrixStackTest, NineStacksStartAtDepthOneWithTheIdentity)
{
    ResetMatrixStacks();
    for (int kind = 0; kind < kMatrixStackCount; ++kind)
    {
        const MatrixStack* stack = GetMatrixStack(kind);
        ASSERT_NE(stack, nullptr) << kind;
        EXPECT_EQ(stack->GetDepth(), 1);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(stack->Top().m_Data[i], Matrix4x4f::identity.m_Data[i]) << kind;
    }
    EXPECT_EQ(kMatrixStackCount, 9);
    EXPECT_EQ(GetMatrixStack(9), nullptr);
    EXPECT_EQ(GetMatrixStack(-1), nullptr);
}

TEST(MatrixStackTest, APopMakesTheTopTheMatrixItsPushSaved)
{
    GfxLogCapture log;
    MatrixStack stack;
    stack.Push(Translated(1.0f));
    // The entry above the saves was never written: the reset made it the identity.
    EXPECT_EQ(stack.Top().m_Data[12], 0.0f);
    stack.Push(Translated(2.0f));
    EXPECT_TRUE(stack.Pop());
    EXPECT_EQ(stack.Top().m_Data[12], 2.0f);
    EXPECT_TRUE(stack.Pop());
    EXPECT_EQ(stack.Top().m_Data[12], 1.0f);
    EXPECT_TRUE(log.Messages().empty());
}

TEST(MatrixStackTest, LimitsAreLoggedAndChangeNothing)
{
    GfxLogCapture log;
    MatrixStack stack;
    EXPECT_FALSE(stack.Pop());
    EXPECT_EQ(stack.GetDepth(), 1);
    EXPECT_TRUE(log.Contains("Matrix stack empty"));

    for (int i = 1; i <= 15; ++i)
        EXPECT_TRUE(stack.Push(Translated(float(i)))) << i;
    EXPECT_FALSE(stack.Push(Translated(16.0f)));
    EXPECT_TRUE(log.Contains("Matrix stack full depth reached"));
    EXPECT_EQ(log.Messages().size(), 2u);
    for (int i = 15; i >= 1; --i)
    {
        ASSERT_TRUE(stack.Pop()) << i;
        EXPECT_EQ(stack.Top().m_Data[12], float(i));
    }
    EXPECT_FALSE(stack.Pop());

    // A stack that was used comes back to its start-up state.
    GetMatrixStack(kMatrixStackView)->Push(Translated(3.0f));
    ResetMatrixStacks();
    EXPECT_EQ(GetMatrixStack(kMatrixStackView)->GetDepth(), 1);
}
