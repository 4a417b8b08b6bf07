// The pooled heap and the two-level segregated fit pools under it: pool creation and return,
// large allocations, reallocation, failures and the integrity checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Core/Memory/Tlsf.h"

namespace
{
typedef DynamicHeapAllocator<LowLevelAllocator> PooledHeap;
// 1 MiB. A quarter of it, 262144 bytes, is the size from which the tests below expect a request to
// bypass the pools.
const uint32_t kPoolSize = 1048576;

bool IsAligned(const void* ptr, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(ptr) % alignment == 0;
}

// One TLSF pool in a buffer of its own.
class TlsfPool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Elements of uint64_t give the pool a start aligned to 8 bytes; 8192 of them make up the
        // 65536 bytes passed on.
        m_Memory.resize(65536 / sizeof(uint64_t));
        m_Tlsf = Tlsf::CreateWithPool(m_Memory.data(), 65536);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // handle without checking it.
        ASSERT_NE(m_Tlsf, nullptr);
    }
    void ExpectConsistent()
    {
        EXPECT_EQ(Tlsf::Check(m_Tlsf), 0);
        EXPECT_EQ(Tlsf::CheckPool(Tlsf::GetPool(m_Tlsf)), 0);
    }

    // Holds the control structure as well as the blocks, so it must not be resized while the
    // handle is in use.
    std::vector<uint64_t> m_Memory;
    Tlsf::Handle m_Tlsf = nullptr;
};
} // namespace

TEST(Tlsf, PoolCreationNeedsTheControlStructureAndOneBlock)
{
    std::vector<uint64_t> memory(8192 / sizeof(uint64_t));
    // The refusal is printed to standard output, so capturing has to start before the call. 6575
    // is one byte below the minimum named in the message.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Tlsf::CreateWithPool(memory.data(), 6575), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tlsf_create: Pool size must be at least 6576 bytes.\n");
    Tlsf::Handle tlsf = Tlsf::CreateWithPool(memory.data(), 6576);
    ASSERT_NE(tlsf, nullptr);
    // At the minimum size there is room for one smallest block. The first request takes it and the
    // second finds nothing.
    EXPECT_NE(Tlsf::Malloc(tlsf, 24), nullptr);
    EXPECT_EQ(Tlsf::Malloc(tlsf, 24), nullptr);
}

TEST_F(TlsfPool, RandomOperationsKeepThePoolConsistent)
{
    // The fixed seed makes each run draw the same numbers, so a failing step can be repeated.
    std::mt19937 random(12345);
    std::vector<std::pair<char*, size_t>> live;
    for (int step = 0; step < 3000; ++step)
    {
        const unsigned choice = random() % 3;
        // Allocating whenever nothing is live also keeps the modulo by live.size() below from
        // dividing by zero.
        if (choice == 0 || live.empty())
        {
            const size_t size = 1 + random() % 700;
            const size_t alignment = size_t(8) << (random() % 5);
            char* ptr = static_cast<char*>(Tlsf::Memalign(m_Tlsf, alignment, size));
            if (ptr == nullptr)
                continue;
            ASSERT_TRUE(IsAligned(ptr, alignment));
            ASSERT_GE(Tlsf::BlockSize(ptr), size);
            // The fill byte is the low byte of the size, so the recorded size is enough to check
            // the contents later: a 300-byte block holds 44 throughout.
            memset(ptr, static_cast<int>(size & 0xFF), size);
            live.emplace_back(ptr, size);
        }
        else
        {
            const size_t index = random() % live.size();
            auto [ptr, size] = live[index];
            for (size_t i = 0; i < size; ++i)
                ASSERT_EQ(static_cast<unsigned char>(ptr[i]), size & 0xFF);
            if (choice == 1)
            {
                Tlsf::Free(m_Tlsf, ptr);
                live.erase(live.begin() + static_cast<ptrdiff_t>(index));
            }
            else
            {
                const size_t newSize = 1 + random() % 900;
                char* moved = static_cast<char*>(Tlsf::Realloc(m_Tlsf, ptr, 16, newSize));
                // A failed reallocation leaves the old block as it was. Its entry therefore stays
                // in the list and is checked against the old pattern later.
                if (moved == nullptr)
                    continue;
                // The part that survives must be compared with the old pattern before the block is
                // filled for its new size.
                for (size_t i = 0; i < (size < newSize ? size : newSize); ++i)
                    ASSERT_EQ(static_cast<unsigned char>(moved[i]), size & 0xFF);
                memset(moved, static_cast<int>(newSize & 0xFF), newSize);
                live[index] = {moved, newSize};
            }
        }
        if (step % 100 == 0)
            ExpectConsistent();
    }
    for (auto& block : live)
        Tlsf::Free(m_Tlsf, block.first);
    ExpectConsistent();
    // Everything coalesced back into one block.
    EXPECT_NE(Tlsf::Malloc(m_Tlsf, 50000), nullptr);
}

TEST_F(TlsfPool, ReallocGrowsIntoFreeNeighboursAndShrinksInPlace)
{
    char* a = static_cast<char*>(Tlsf::Memalign(m_Tlsf, 16, 100));
    char* b = static_cast<char*>(Tlsf::Memalign(m_Tlsf, 16, 100));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Tlsf::Realloc(m_Tlsf, b, 16, 2000), b); // the rest of the pool follows b
    EXPECT_EQ(Tlsf::Realloc(m_Tlsf, b, 16, 40), b);
    char* moved = static_cast<char*>(Tlsf::Realloc(m_Tlsf, a, 16, 500)); // b is in the way
    EXPECT_NE(moved, a);
    EXPECT_NE(moved, nullptr);
    ExpectConsistent();
}

TEST_F(TlsfPool, ReallocToASizeThePoolCannotHoldFailsWithoutHarm)
{
    char* ptr = static_cast<char*>(Tlsf::Memalign(m_Tlsf, 16, 100));
    memset(ptr, 0x5A, 100);
    // 2^33 bytes is beyond any size this pool could describe as free, and 1000000 is more than its
    // whole 65536-byte buffer. Both must fail before the block is changed.
    EXPECT_EQ(Tlsf::Realloc(m_Tlsf, ptr, 16, size_t(1) << 33), nullptr);
    EXPECT_EQ(Tlsf::Realloc(m_Tlsf, ptr, 16, 1000000), nullptr);
    // The 100 requested bytes are held as 104, the next multiple of 8.
    EXPECT_EQ(Tlsf::BlockSize(ptr), 104u);
    EXPECT_EQ(ptr[99], 0x5A);
    ExpectConsistent();
}

TEST(PooledHeap, FirstSmallRequestCreatesAPoolAndTheLastFreeReturnsIt)
{
    PooledHeap heap(kPoolSize, 0, true, "TEST");
    void* a = heap.Allocate(100, 16);
    ASSERT_NE(a, nullptr);
    // The first request reserves the full pool at once, so the second one fits in without raising
    // the figure. The pool goes back only when its last block does.
    EXPECT_EQ(heap.GetReservedBytes(), kPoolSize);
    void* b = heap.Allocate(5000, 64);
    EXPECT_TRUE(IsAligned(b, 64));
    EXPECT_EQ(heap.GetReservedBytes(), kPoolSize);
    EXPECT_EQ(heap.GetAllocationCount(), 2);
    EXPECT_GE(heap.GetBlockSize(a), 100u);
    EXPECT_TRUE(heap.Owns(a));
    heap.Deallocate(a);
    EXPECT_EQ(heap.GetReservedBytes(), kPoolSize);
    heap.Deallocate(b);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    EXPECT_EQ(heap.GetUsedBytes(), 0u);
    EXPECT_FALSE(heap.Owns(a));
}

TEST(PooledHeap, AQuarterPoolOrMoreGoesToTheSystemHeap)
{
    PooledHeap heap(kPoolSize, 0, true, "TEST");
    const size_t size = kPoolSize / 4;
    char* ptr = static_cast<char*>(heap.Allocate(size, 32));
    ASSERT_NE(ptr, nullptr);
    EXPECT_TRUE(IsAligned(ptr, 32));
    // Exactly the requested bytes are reserved, not 1 MiB, which shows that no pool was made for
    // the block.
    EXPECT_EQ(heap.GetReservedBytes(), size);
    EXPECT_EQ(heap.GetBlockSize(ptr), size);
    EXPECT_TRUE(heap.Owns(ptr));
    EXPECT_FALSE(heap.Owns(ptr + 16));
    ptr[size - 1] = 1;
    heap.Deallocate(ptr);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    EXPECT_EQ(heap.GetAllocationCount(), 0);
}

TEST(PooledHeap, ReallocateKeepsContentsAcrossPoolsAndTheSystemHeap)
{
    // The pairs cover growing and shrinking in a pool, crossing the 262144-byte limit both ways,
    // and growing or keeping the size on the system heap.
    const size_t sizes[][2] = {{100, 200}, {200, 50}, {100, 400000}, {400000, 100}, {400000, 500000}, {400000, 400000}};
    for (const auto& pair : sizes)
    {
        PooledHeap heap(kPoolSize, 0, true, "TEST");
        unsigned char* ptr = static_cast<unsigned char*>(heap.Allocate(pair[0], 16));
        for (size_t i = 0; i < pair[0]; ++i)
            ptr[i] = static_cast<unsigned char>(i * 13);
        unsigned char* moved = static_cast<unsigned char*>(heap.Reallocate(ptr, pair[1], 16));
        ASSERT_NE(moved, nullptr);
        for (size_t i = 0; i < (pair[0] < pair[1] ? pair[0] : pair[1]); ++i)
            ASSERT_EQ(moved[i], static_cast<unsigned char>(i * 13)) << pair[0] << " -> " << pair[1];
        EXPECT_EQ(heap.GetAllocationCount(), 1);
        EXPECT_TRUE(heap.CheckIntegrity());
        // Size 0 acts as a free: the result is null and the count drops, so there is nothing left
        // to deallocate.
        EXPECT_EQ(heap.Reallocate(moved, 0, 16), nullptr);
        EXPECT_EQ(heap.GetAllocationCount(), 0);
    }
}

TEST(PooledHeap, ASystemHeapBlockAskedForItsOwnSizeStaysInPlace)
{
    PooledHeap heap(kPoolSize, 0, true, "TEST");
    const size_t size = kPoolSize / 2;
    void* ptr = heap.Allocate(size, 16);
    ASSERT_NE(ptr, nullptr);
    const size_t used = heap.GetUsedBytes();
    EXPECT_EQ(heap.Reallocate(ptr, size, 16), ptr);
    EXPECT_EQ(heap.GetUsedBytes(), used);
    EXPECT_EQ(heap.GetBlockSize(ptr), size);
    // An alignment the block does not meet still moves it.
    const int alignment = IsAligned(ptr, 4096) ? 8192 : 4096;
    void* moved = heap.Reallocate(ptr, size, alignment);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(IsAligned(moved, size_t(alignment)));
    EXPECT_EQ(heap.GetAllocationCount(), 1);
    heap.Deallocate(moved);
    EXPECT_EQ(heap.GetUsedBytes(), 0u);
}

TEST(PooledHeap, FailuresAreReportedAndGiveNull)
{
    PooledHeap heap(kPoolSize, 0, true, "TEST");
    LogRecorder log;
    // Only 8 bytes remain below the largest size_t, so adding any more than that for bookkeeping
    // would wrap to a small number. The request must be refused before that.
    EXPECT_EQ(heap.Allocate(SIZE_MAX - 8, 16), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Size overflow in allocator.");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    EXPECT_EQ(heap.GetAllocationCount(), 0);
}

TEST(PooledHeap, FreeingABlockTwiceIsCaught)
{
    PooledHeap heap(kPoolSize, 0, true, "TEST");
    // Keeps the pool alive. Without this block the first free would empty the pool and return it,
    // and the second free would no longer meet a live pool.
    void* keep = heap.Allocate(64, 16);
    void* ptr = heap.Allocate(64, 16);
    heap.Deallocate(ptr);
    {
        LogRecorder log;
        heap.Deallocate(ptr);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    }
    EXPECT_TRUE(heap.CheckIntegrity());
    EXPECT_EQ(heap.GetAllocationCount(), 1);
    heap.Deallocate(keep);
}

TEST(PooledHeap, SplitSizeKeepsSmallRequestsInPoolsOfTheirOwn)
{
    PooledHeap heap(65536, 256, true, "TEST");
    // 100 bytes lie below the split of 256 and 1000 above it, so the two blocks get a pool each,
    // 131072 bytes together, though one pool could hold both.
    void* small = heap.Allocate(100, 16);
    void* large = heap.Allocate(1000, 16);
    EXPECT_EQ(heap.GetReservedBytes(), 2u * 65536);
    heap.Deallocate(small);
    EXPECT_EQ(heap.GetReservedBytes(), 65536u);
    heap.Deallocate(large);
}
