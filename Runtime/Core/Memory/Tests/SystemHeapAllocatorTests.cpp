// The system-heap allocator: ownership headers, alignment, reallocation and per-thread statistics.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/SystemHeapAllocator.h"
#include "Runtime/Core/Memory/Tests/MemoryTestSupport.h"

namespace
{
// The address must divide evenly by the alignment, which is the divisor and so must not be zero.
bool IsAligned(const void* ptr, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(ptr) % alignment == 0;
}
} // namespace

TEST(SystemHeapAllocator, BlocksAreAlignedAndKnowTheirSize)
{
    SystemHeapAllocator allocator("TEST");
    for (int alignment : {16, 32, 64, 256, 4096})
    {
        // 77 is a multiple of none of these alignments, so the size check below shows that the
        // requested size is recorded and not a rounded one.
        void* ptr = allocator.Allocate(77, alignment);
        ASSERT_NE(ptr, nullptr);
        EXPECT_TRUE(IsAligned(ptr, static_cast<size_t>(alignment))) << alignment;
        EXPECT_TRUE(allocator.Owns(ptr));
        EXPECT_EQ(allocator.GetBlockSize(ptr), 77u);
        allocator.Deallocate(ptr);
    }
}

TEST(SystemHeapAllocator, OwnsOnlyItsOwnBlocks)
{
    SystemHeapAllocator first("FIRST");
    SystemHeapAllocator second("SECOND");
    void* a = first.Allocate(32, 16);
    void* b = second.Allocate(32, 64);
    EXPECT_TRUE(first.Owns(a));
    EXPECT_FALSE(first.Owns(b));
    EXPECT_FALSE(second.Owns(a));
    EXPECT_FALSE(first.Owns(nullptr));
    // A refused free must leave the block untouched, because its real owner frees it on the next
    // line.
    EXPECT_FALSE(first.DeallocateIfOwned(b));
    EXPECT_TRUE(second.DeallocateIfOwned(b));
    EXPECT_TRUE(first.DeallocateIfOwned(a));
    EXPECT_NE(first.GetIdentifier(), second.GetIdentifier());
}

TEST(SystemHeapAllocator, ReallocateKeepsTheStartAcrossAlignmentChanges)
{
    // Growth and shrinkage with the alignment kept, raised and lowered; the last case changes
    // neither size nor alignment.
    const struct
    {
        int fromAlignment, toAlignment;
        size_t fromSize, toSize;
    } cases[] = {{16, 16, 100, 5000}, {16, 16, 5000, 10}, {16, 64, 100, 300}, {64, 16, 300, 50}, {128, 128, 64, 64}};
    for (const auto& c : cases)
    {
        SystemHeapAllocator allocator("TEST");
        unsigned char* ptr = static_cast<unsigned char*>(allocator.Allocate(c.fromSize, c.fromAlignment));
        // Multiplying by 7 gives a byte pattern that repeats only every 256 bytes, so contents
        // shifted by a smaller distance would not match.
        for (size_t i = 0; i < c.fromSize; ++i)
            ptr[i] = static_cast<unsigned char>(i * 7);
        unsigned char* moved = static_cast<unsigned char*>(allocator.Reallocate(ptr, c.toSize, c.toAlignment));
        ASSERT_NE(moved, nullptr);
        EXPECT_TRUE(IsAligned(moved, static_cast<size_t>(c.toAlignment)));
        EXPECT_EQ(allocator.GetBlockSize(moved), c.toSize);
        // Only the smaller size is guaranteed to survive: going from 100 to 300 keeps 100 bytes,
        // going from 300 to 50 keeps 50.
        const size_t kept = c.fromSize < c.toSize ? c.fromSize : c.toSize;
        for (size_t i = 0; i < kept; ++i)
            ASSERT_EQ(moved[i], static_cast<unsigned char>(i * 7));
        // Whether or not the block moved, one block of the new size must remain in the statistics,
        // with nothing left over from the old one.
        EXPECT_EQ(allocator.GetAllocationCount(), 1);
        EXPECT_EQ(allocator.GetUsedBytes(), c.toSize);
        allocator.Deallocate(moved);
        EXPECT_EQ(allocator.GetAllocationCount(), 0);
    }
}

TEST(SystemHeapAllocator, StatisticsFollowLiveBlocks)
{
    SystemHeapAllocator allocator("TEST");
    void* a = allocator.Allocate(100, 16);
    void* b = allocator.Allocate(300, 64);
    EXPECT_EQ(allocator.GetAllocationCount(), 2);
    EXPECT_EQ(allocator.GetUsedBytes(), 400u);
    // For these two blocks the overhead equals the alignment, 16 and 64 bytes, so 400 used bytes
    // reserve 480.
    EXPECT_EQ(allocator.GetOverheadBytes(), 16u + 64u);
    EXPECT_EQ(allocator.GetReservedBytes(), 400u + 16u + 64u);
    allocator.Deallocate(b);
    EXPECT_EQ(allocator.GetUsedBytes(), 100u);
    // The peak keeps the 400 bytes reached while both blocks were live and does not fall with
    // later frees.
    EXPECT_EQ(allocator.GetPeakUsedBytes(), 400u);
    allocator.Deallocate(a);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
    EXPECT_EQ(allocator.GetReservedBytes(), 0u);
    EXPECT_EQ(allocator.GetPeakUsedBytes(), 400u);
}

TEST(SystemHeapAllocator, StatisticsSumOverThreadsIncludingEndedOnes)
{
    SystemHeapAllocator allocator("TEST");
    std::vector<void*> blocks(4);
    std::vector<std::thread> threads;
    // The vector already has its four elements, so each thread writes its own slot without a lock;
    // the index is captured by value because the loop goes on changing it.
    for (size_t i = 0; i < blocks.size(); ++i)
        threads.emplace_back([&, i] { blocks[i] = allocator.Allocate(1000, 16); });
    for (std::thread& thread : threads)
        thread.join();
    // The allocating threads have ended by now, yet their blocks must still be counted.
    EXPECT_EQ(allocator.GetAllocationCount(), 4);
    EXPECT_EQ(allocator.GetUsedBytes(), 4000u);
    // Freed on another thread than the one that allocated them.
    for (void* block : blocks)
        allocator.Deallocate(block);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
    EXPECT_GE(allocator.GetPeakUsedBytes(), 1000u);
}

TEST(SystemHeapAllocator, ForeignBlocksAreNotFreed)
{
    SystemHeapAllocator owner("OWNER");
    SystemHeapAllocator other("OTHER");
    void* ptr = owner.Allocate(40, 16);
    {
        // Records the two refusals, one from Deallocate and one from Reallocate; the owner's own
        // free happens after this scope.
        LogRecorder log;
        other.Deallocate(ptr);
        EXPECT_EQ(other.Reallocate(ptr, 80, 16), nullptr);
        ASSERT_EQ(log.Entries().size(), 2u);
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    }
    EXPECT_TRUE(owner.Owns(ptr));
    EXPECT_EQ(owner.GetBlockSize(ptr), 40u);
    owner.Deallocate(ptr);
}

TEST(SystemHeapAllocator, ImpossibleSizesFailWithoutWrapping)
{
    SystemHeapAllocator allocator("TEST");
    // Adding a 16-byte header to this size would wrap round to 7, and adding 64 would wrap to 55,
    // so an unchecked sum would ask the heap for a tiny block.
    EXPECT_EQ(allocator.Allocate(~size_t(0) - 8, 16), nullptr);
    EXPECT_EQ(allocator.Allocate(~size_t(0) - 8, 64), nullptr);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
}
