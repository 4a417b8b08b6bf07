// The job-temporary allocator: block use and reuse, overflow, header tags, frame-age
// warnings, reallocation and frees on other threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Core/Memory/ThreadsafeLinearAllocator.h"

namespace
{
// These texts are compared for equality with the logged messages, so they must change together
// with the allocator's own strings.
const char kInvalidPointer[] = "Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!";
const char kFramesOld[] =
    "Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak";
const char kRemaining[] =
    "Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance";

// Copies the 8 bytes just before the block, so the returned value does not follow later changes to
// the header.
uint64_t TagOf(const void* ptr)
{
    uint64_t tag;
    memcpy(&tag, static_cast<const char*>(ptr) - 8, sizeof(tag));
    return tag;
}

// 0x100 is bit 8 of the tag, which is set when the span came from TempOverflow and not from a
// block.
bool IsOverflow(const void* ptr)
{
    return (TagOf(ptr) & 0x100) != 0;
}

// Four blocks of 4096 bytes over a manager whose TempOverflow allocator takes the overflow.
class LinearAllocatorTest : public ::testing::Test
{
protected:
    // The allocator takes its first block here, before SetUp has created the manager's allocators;
    // that works because blocks come from LowLevelAllocator and only overflow goes through the
    // manager.
    LinearAllocatorTest() : m_Allocator(4096, 4, "TEST_LINEAR", *m_Manager) {}
    void SetUp() override { m_Manager->CreateAllocators(); }
    BaseAllocator* Overflow() { return m_Manager->GetAllocator(kMemTempOverflow); }

    // Declared before the allocator that refers to it, so it is constructed first and destroyed
    // last.
    LocalMemoryManager m_Manager;
    ThreadsafeLinearAllocator m_Allocator;
};
} // namespace

TEST_F(LinearAllocatorTest, FreeingTwiceIsReportedOnTheSecondFree)
{
    void* ptr = m_Allocator.Allocate(100, 16);
    EXPECT_EQ((TagOf(ptr) >> 32) & 0xFFFFFFF, 0xD06F00Du);
    m_Allocator.Deallocate(ptr);
    // The header can still be read after the free because block memory is returned only when the
    // allocator is destroyed. The changed mark is what exposes the second free.
    EXPECT_EQ((TagOf(ptr) >> 32) & 0xFFFFFFF, 0xDCDCDCDu);
    LogRecorder log;
    m_Allocator.Deallocate(ptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, kInvalidPointer);
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    EXPECT_EQ(m_Allocator.GetAllocationCount(), 0);
}

TEST_F(LinearAllocatorTest, SpansOfABlockOrMoreGoToTempOverflow)
{
    // span = size + alignment + 15
    void* fits = m_Allocator.Allocate(4096 - 16 - 16, 16);
    void* overflows = m_Allocator.Allocate(4096 - 16 - 15, 16);
    ASSERT_TRUE(fits != nullptr && overflows != nullptr);
    EXPECT_FALSE(IsOverflow(fits));
    EXPECT_TRUE(IsOverflow(overflows));
    EXPECT_EQ(Overflow()->GetAllocationCount(), 1);
    EXPECT_TRUE(m_Allocator.Owns(overflows));
    // The size reported is the requested 4065 bytes, not the span that was reserved for it.
    EXPECT_EQ(m_Allocator.GetBlockSize(overflows), 4096u - 31);
    m_Allocator.Deallocate(overflows);
    m_Allocator.Deallocate(fits);
    EXPECT_EQ(Overflow()->GetAllocationCount(), 0);
}

TEST_F(LinearAllocatorTest, ExhaustedBlocksOverflowAndFreedBlocksAreReused)
{
    std::vector<void*> blocks;
    // Spans of 1031 bytes: three fit a block.
    for (int i = 0; i < 12; ++i)
    {
        blocks.push_back(m_Allocator.Allocate(1000, 16));
        EXPECT_FALSE(IsOverflow(blocks.back())) << i;
        // Three spans end at 3093 and a fourth would end at 4124, past 4096, so requests 0 to 2
        // carry block index 0, requests 3 to 5 index 1, and so on.
        EXPECT_EQ(TagOf(blocks.back()) & 0xFF, static_cast<uint64_t>(i / 3)) << i;
    }
    EXPECT_EQ(m_Allocator.GetBlockCount(), 4);
    // All four blocks are full and hold live allocations, so the thirteenth request finds no block
    // to recycle. The reserved figure stays at four blocks because it leaves overflow out.
    void* overflow = m_Allocator.Allocate(1000, 16);
    EXPECT_TRUE(IsOverflow(overflow));
    EXPECT_EQ(m_Allocator.GetReservedBytes(), 4u * 4096);
    for (void* ptr : blocks)
        m_Allocator.Deallocate(ptr);
    m_Allocator.Deallocate(overflow);
    // The third free emptied block 0 while no block was current, which made it current again, so
    // this request needs neither overflow nor a fifth block.
    void* reused = m_Allocator.Allocate(1000, 16);
    EXPECT_FALSE(IsOverflow(reused));
    EXPECT_EQ(m_Allocator.GetBlockCount(), 4);
    m_Allocator.Deallocate(reused);
    EXPECT_EQ(m_Allocator.GetAllocationCount(), 0);
}

TEST_F(LinearAllocatorTest, AnAllocationOlderThanFourFramesIsReported)
{
    void* ptr = m_Allocator.Allocate(64, 16);
    LogRecorder log;
    // The allocation carries frame index 0. Three calls move on to 1, 2 and 3; the fourth comes
    // back to 0 and finds it still counted.
    for (int frame = 1; frame <= 3; ++frame)
        m_Allocator.PerFrameMaintenance(false);
    EXPECT_TRUE(log.Entries().empty());
    m_Allocator.PerFrameMaintenance(false);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, kFramesOld);
    EXPECT_EQ(log.Entries()[0].type, kLogTypeWarning);
    m_Allocator.Deallocate(ptr);
}

TEST_F(LinearAllocatorTest, RemainingAllocationsAreReportedOnceAtTheFinalMaintenance)
{
    void* ptr = m_Allocator.Allocate(64, 16);
    LogRecorder log;
    // Two calls only reach frame index 2, so the age warning cannot fire and the single entry must
    // be the leak report.
    m_Allocator.PerFrameMaintenance(true);
    m_Allocator.PerFrameMaintenance(true);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, kRemaining);
    m_Allocator.Deallocate(ptr);
}

TEST_F(LinearAllocatorTest, ReallocationShrinksInPlaceAndGrowsByMoving)
{
    char* ptr = static_cast<char*>(m_Allocator.Allocate(200, 16));
    memset(ptr, 0x33, 200);
    // Shrinking returns the same pointer and leaves the recorded size at 200, which is why byte
    // 199 is still carried over when the block grows to 300.
    EXPECT_EQ(m_Allocator.Reallocate(ptr, 100, 16), ptr);
    char* grown = static_cast<char*>(m_Allocator.Reallocate(ptr, 300, 16));
    ASSERT_NE(grown, ptr);
    EXPECT_EQ(grown[199], 0x33);
    EXPECT_EQ(m_Allocator.GetAllocationCount(), 1);
    m_Allocator.Deallocate(grown);
}

TEST_F(LinearAllocatorTest, AlignmentsAreHonouredUpToTheTagsLimit)
{
    // With 10 bytes, alignment 1024 needs a span of 1049 and fits a block, while 8192 needs 8217
    // and is served by overflow.
    for (int alignment : {1, 16, 64, 1024, 8192})
    {
        void* ptr = m_Allocator.Allocate(10, alignment);
        ASSERT_NE(ptr, nullptr) << alignment;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % alignment, 0u) << alignment;
        m_Allocator.Deallocate(ptr);
    }
    // One step past the limit is refused before anything is reserved or counted.
    EXPECT_EQ(m_Allocator.Allocate(10, ThreadsafeLinearAllocator::kMaxAlignment * 2), nullptr);
    EXPECT_EQ(m_Allocator.GetAllocationCount(), 0);
}

TEST(ThreadsafeLinearAllocator, BlockCountIsLimitedByTheTagsIndex)
{
    LocalMemoryManager manager;
    ThreadsafeLinearAllocator allocator(64, 1000, "TEST", *manager);
    std::vector<void*> blocks;
    // Spans of 32 bytes: two a block, so 600 requests need more blocks than the tag can name.
    for (int i = 0; i < 600; ++i)
        blocks.push_back(allocator.Allocate(1, 16));
    EXPECT_EQ(allocator.GetBlockCount(), ThreadsafeLinearAllocator::kMaxBlockCount);
    for (void* ptr : blocks)
        allocator.Deallocate(ptr);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
}

TEST_F(LinearAllocatorTest, BlocksAllocatedOnOneThreadAreFreedOnAnother)
{
    std::mutex lock;
    std::vector<std::pair<unsigned char*, unsigned>> handed;
    bool producersDone = false;
    std::vector<std::thread> producers;
    for (unsigned t = 0; t < 3; ++t)
    {
        producers.emplace_back(
            [&, t]
            {
                for (unsigned i = 0; i < 3000; ++i)
                {
                    // Sizes run from 1 to 400, and the low byte of the size is the fill value, so
                    // the consumer can detect spans that overlap or were reused too early.
                    const unsigned size = 1 + (i * 7 + t) % 400;
                    unsigned char* ptr = static_cast<unsigned char*>(m_Allocator.Allocate(size, 16));
                    memset(ptr, static_cast<int>(size & 0xFF), size);
                    // The block is filled before it is published under the lock, so the consumer
                    // sees the finished contents.
                    std::lock_guard<std::mutex> guard(lock);
                    handed.emplace_back(ptr, size);
                }
            });
    }
    std::thread consumer(
        [&]
        {
            for (;;)
            {
                std::vector<std::pair<unsigned char*, unsigned>> batch;
                bool done;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    batch.swap(handed);
                    // Read under the same lock as the swap: the flag is set only after all
                    // producers have joined, so once it is seen no further blocks can arrive.
                    done = producersDone;
                }
                for (auto [ptr, size] : batch)
                {
                    for (unsigned i = 0; i < size; ++i)
                        ASSERT_EQ(ptr[i], size & 0xFF);
                    // Frees run outside the handover lock, so they overlap with the producers'
                    // allocations and exercise the recycling of blocks.
                    m_Allocator.Deallocate(ptr);
                }
                if (done && batch.empty())
                    return;
                std::this_thread::yield();
            }
        });
    for (std::thread& producer : producers)
        producer.join();
    {
        std::lock_guard<std::mutex> guard(lock);
        producersDone = true;
    }
    consumer.join();
    EXPECT_EQ(m_Allocator.GetAllocationCount(), 0);
    EXPECT_EQ(Overflow()->GetAllocationCount(), 0);
}
