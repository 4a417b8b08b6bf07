// The new/delete allocator: system-heap blocks with an owner tag, alignment and reallocation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"

namespace
{
// The alignment must not be zero, since it is the divisor of a remainder.
bool IsAligned(const void* ptr, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(ptr) % alignment == 0;
}
} // namespace

TEST(NewLabelAllocator, BlocksAreAlignedAndKnowTheirSize)
{
    IphoneNewLabelAllocator allocator;
    EXPECT_STREQ(allocator.GetName(), "IOS new_delete");
    for (int alignment : {16, 32, 64, 256, 4096})
    {
        // 77 is a multiple of none of these alignments, so a size rounded up to the alignment
        // would fail the GetBlockSize check below.
        void* ptr = allocator.Allocate(77, alignment);
        ASSERT_NE(ptr, nullptr);
        EXPECT_TRUE(IsAligned(ptr, static_cast<size_t>(alignment))) << alignment;
        EXPECT_TRUE(allocator.Owns(ptr));
        EXPECT_EQ(allocator.GetBlockSize(ptr), 77u);
        allocator.Deallocate(ptr);
    }
    // No statistics are kept.
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
}

TEST(NewLabelAllocator, OwnsOnlyItsOwnBlocks)
{
    IphoneNewLabelAllocator first("FIRST");
    IphoneNewLabelAllocator second("SECOND");
    void* a = first.Allocate(32, 16);
    void* b = second.Allocate(32, 64);
    EXPECT_TRUE(first.Owns(a));
    EXPECT_FALSE(first.Owns(b));
    EXPECT_FALSE(second.Owns(a));
    EXPECT_FALSE(first.Owns(nullptr));
    // A refused call must leave the block alive, because its real owner frees it on the next line.
    EXPECT_FALSE(first.DeallocateIfOwned(b));
    EXPECT_TRUE(second.DeallocateIfOwned(b));
    {
        LogRecorder log;
        // Both calls get a block of the other allocator. Each must log one entry and leave the
        // block alone, as first still has to free it below.
        second.Deallocate(a);
        EXPECT_EQ(second.Reallocate(a, 64, 16), nullptr);
        EXPECT_EQ(log.Entries().size(), 2u);
    }
    EXPECT_TRUE(first.DeallocateIfOwned(a));
}

TEST(NewLabelAllocator, ReallocateKeepsTheStartAcrossAlignmentChanges)
{
    const struct
    {
        int fromAlignment, toAlignment;
        // {16, 64, 100, 300} grows a block from 100 to 300 bytes while its alignment rises from 16
        // to 64.
        size_t fromSize, toSize;
    } cases[] = {{16, 16, 100, 5000}, {16, 16, 5000, 10}, {16, 64, 100, 300}, {64, 16, 300, 50}, {128, 128, 64, 64}};
    for (const auto& c : cases)
    {
        IphoneNewLabelAllocator allocator;
        unsigned char* ptr = static_cast<unsigned char*>(allocator.Allocate(c.fromSize, c.fromAlignment));
        // The pattern repeats only after 256 bytes, so contents shifted by less than that are
        // noticed. Index 37 gives 259, stored as 3.
        for (size_t i = 0; i < c.fromSize; ++i)
            ptr[i] = static_cast<unsigned char>(i * 7);
        unsigned char* moved = static_cast<unsigned char*>(allocator.Reallocate(ptr, c.toSize, c.toAlignment));
        ASSERT_NE(moved, nullptr);
        EXPECT_TRUE(IsAligned(moved, static_cast<size_t>(c.toAlignment)));
        EXPECT_EQ(allocator.GetBlockSize(moved), c.toSize);
        // Only the smaller size can be compared: 5000 to 10 checks 10 bytes, and 100 to 5000
        // checks 100, as the bytes past the old end were never written.
        const size_t kept = c.fromSize < c.toSize ? c.fromSize : c.toSize;
        for (size_t i = 0; i < kept; ++i)
            ASSERT_EQ(moved[i], static_cast<unsigned char>(i * 7));
        allocator.Deallocate(moved);
    }
}

TEST(NewLabelAllocator, ReallocatingToZeroFreesTheBlock)
{
    IphoneNewLabelAllocator allocator;
    void* ptr = allocator.Allocate(40, 16);
    // Here nullptr means success: the block is gone and must not be deallocated again.
    EXPECT_EQ(allocator.Reallocate(ptr, 0, 16), nullptr);
    // With no old block, Reallocate acts as a plain allocation.
    void* fresh = allocator.Reallocate(nullptr, 24, 16);
    EXPECT_TRUE(allocator.Owns(fresh));
    allocator.Deallocate(fresh);
}

TEST(NewLabelAllocator, ImpossibleSizesFailWithoutWrapping)
{
    IphoneNewLabelAllocator allocator;
    // The size is 8 below the largest size_t, so adding 16 bytes to it would wrap round to 7 and a
    // tiny block could pass for a huge one.
    EXPECT_EQ(allocator.Allocate(~size_t(0) - 8, 16), nullptr);
    EXPECT_EQ(allocator.Allocate(~size_t(0) - 8, 64), nullptr);
}
