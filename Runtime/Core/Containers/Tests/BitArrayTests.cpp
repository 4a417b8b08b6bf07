// BitArray resizing keeps old bits, fills new ones and keeps the tail clear.
#include <gtest/gtest.h>

#include "Runtime/Core/Containers/BitArray.h"

namespace
{
// Resizes and fills bit arrays, then compares the raw 32-bit words as well as single bits. The
// words matter because a stray bit above the count would not show when only valid indexes are
// tested.
TEST(BitArray, GrowingWithTrueSetsOnlyTheNewBits)
{
    BitArray bits(kMemDefault);
    bits.Resize(40, false);
    bits.Set(3);
    bits.Set(39);
    // Bits 40 to 69 are new and bit 39 was set by hand, so everything from 39 up reads true.
    bits.Resize(70, true);
    ASSERT_EQ(bits.GetWordCount(), 3u);
    for (size_t i = 0; i < 70; ++i)
        EXPECT_EQ(bits.Test(i), i == 3 || i >= 39) << i;
    EXPECT_EQ(bits.GetWords()[2], (1u << 6) - 1u); // bits 64..69 only
}

TEST(BitArray, GrowingWithFalseClearsTheRestOfTheOldLastWord)
{
    BitArray bits;
    bits.Resize(5, true);
    bits.Resize(40, false);
    EXPECT_EQ(bits.GetWords()[0], 0x1Fu);
    EXPECT_EQ(bits.GetWords()[1], 0u);
}

TEST(BitArray, ShrinkingClearsBitsAboveTheCount)
{
    BitArray bits;
    bits.Resize(64, true);
    // The fill value is true, yet bits 33 to 63 must end up clear because no bits are added.
    bits.Resize(33, true);
    ASSERT_EQ(bits.GetWordCount(), 2u);
    EXPECT_EQ(bits.GetWords()[0], 0xFFFFFFFFu);
    EXPECT_EQ(bits.GetWords()[1], 1u);

    bits.Resize(0);
    EXPECT_EQ(bits.GetWords(), nullptr);
    EXPECT_EQ(bits.GetBitCount(), 0u);
    EXPECT_EQ(bits.GetWordCount(), 0u);
}

TEST(BitArray, SetAllKeepsTheTailClear)
{
    BitArray bits;
    bits.Resize(35);
    bits.SetAll(true);
    // 35 bits leave three in the second word: binary 111, or 7.
    EXPECT_EQ(bits.GetWords()[1], 7u);
    bits.SetAll(false);
    EXPECT_EQ(bits.GetWords()[0], 0u);
}
} // namespace
