// Scratch arrays: the machine stack below 2000 bytes, TempAlloc from there on, freed at scope exit.
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/TempAllocation.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"

namespace
{
// The difference is signed, so the order of the two addresses does not matter; closer than 64 KiB
// counts as the same stack.
bool IsNear(const void* a, const void* b)
{
    const intptr_t distance = reinterpret_cast<intptr_t>(a) - reinterpret_cast<intptr_t>(b);
    return distance > -65536 && distance < 65536;
}

int32_t LiveBlocks()
{
    // Tests run before the core start: every label is served by the fallback heap.
    return GetMemoryManager().GetFallbackAllocator()->GetAllocationCount();
}
} // namespace

TEST(TempAllocation, SmallArraysStayOnTheMachineStack)
{
    int local = 0;
    // With 4-byte ints this is 1996 bytes, the largest int array below the limit. The macro also
    // declares valuesTempAllocation, whose null pointer shows that there is nothing to free.
    ENGINE_ALLOC_TEMP(values, int, 499);
    EXPECT_EQ(valuesTempAllocation.pointer, nullptr);
    EXPECT_EQ(valuesTempAllocation.label, kMemDefault);
    EXPECT_TRUE(IsNear(values, &local));
    values[0] = 1;
    values[498] = 2;
    ENGINE_ALLOC_TEMP(aligned, double, 3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % alignof(double), 0u);
}

TEST(TempAllocation, LargeArraysComeFromTempAllocAndAreFreedAtScopeExit)
{
    // Compared against a starting count, so blocks that were already live do not disturb the test.
    const int32_t before = LiveBlocks();
    {
        // 500 ints of 4 bytes are exactly 2000 bytes, the first size that leaves the machine
        // stack. The inner braces end the array's life before the last count.
        ENGINE_ALLOC_TEMP(values, int, 500);
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(valuesTempAllocation.pointer, values);
        EXPECT_EQ(valuesTempAllocation.label, kMemTempAlloc);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(values) % 16, 0u);
        values[0] = 1;
        values[499] = 2;
#if !ENGINE_SYSTEM_ALLOCATOR
        EXPECT_EQ(LiveBlocks(), before + 1);
#endif
    }
    EXPECT_EQ(LiveBlocks(), before);
}

TEST(TempAllocation, ACountThatOverflowsFailsAsAnOverflow)
{
    LogRecorder log;
    // Multiplied by 4, this count wraps to another huge number, which would fail as a plain
    // allocation too; the message check proves that the multiplication itself was caught.
    ENGINE_ALLOC_TEMP(values, int, SIZE_MAX / 2);
    EXPECT_EQ(values, nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Overflow in memory allocator.");
}
