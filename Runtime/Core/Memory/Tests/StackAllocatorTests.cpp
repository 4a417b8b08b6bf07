// Per-thread stack allocators, the thread allocator that forwards to them, and the
// memory manager's thread set-up and tear-down.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>

#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"

namespace
{
// A stack of its own over a manager whose allocators exist (its fallback label is TempOverflow).
class StackAllocatorTest : public ::testing::Test
{
protected:
    StackAllocatorTest() : m_Stack(4096, kMemTempOverflow, "TEST_STACK", *m_Manager) {}
    void SetUp() override { m_Manager->CreateAllocators(); }

    BaseAllocator* Fallback() { return m_Manager->GetAllocator(kMemTempOverflow); }

    LocalMemoryManager m_Manager;
    StackAllocator m_Stack;
};
} // namespace

TEST_F(StackAllocatorTest, FreedBlocksBelowTheTopComeOffWithIt)
{
    char* a = static_cast<char*>(m_Stack.Allocate(100, 16));
    char* b = static_cast<char*>(m_Stack.Allocate(200, 16));
    char* c = static_cast<char*>(m_Stack.Allocate(300, 64));
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    EXPECT_TRUE(a < b && b < c);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 64, 0u);
    EXPECT_EQ(m_Stack.GetAllocationCount(), 3);
    // Used bytes are the occupied part of the stack: from the block start (a's header) to the end
    // of the top block, headers and padding included.
    const size_t occupied = m_Stack.GetUsedBytes();
    EXPECT_EQ(occupied, size_t(c + 300 - (a - StackAllocator::kHeaderSize)));
    // How much padding c needs depends on where the system heap put the block, which is only
    // promised to be 16-aligned: b ends 8 past a multiple of 16, so up to 56 bytes reach a multiple
    // of 64, and c's header is rounded up to 64 (48 more than the 16 counted). b's own start needs
    // 12 bytes of padding after a.
    EXPECT_GE(occupied, 600u + 3 * StackAllocator::kHeaderSize + 12 + 48 + 8);
    EXPECT_LE(occupied, 600u + 3 * StackAllocator::kHeaderSize + 12 + 48 + 56);
    m_Stack.Deallocate(b);
    EXPECT_EQ(m_Stack.GetTop(), c);
    m_Stack.Deallocate(c);
    EXPECT_EQ(m_Stack.GetTop(), a);
    m_Stack.Deallocate(a);
    EXPECT_EQ(m_Stack.GetTop(), nullptr);
    EXPECT_EQ(m_Stack.GetUsedBytes(), 0u);
    EXPECT_EQ(m_Stack.GetPeakUsedBytes(), occupied);
    // The space is free again: the next block starts where the first did.
    EXPECT_EQ(m_Stack.Allocate(100, 16), a);
}

TEST_F(StackAllocatorTest, RequestsThatDoNotFitSpillToTheFallbackLabel)
{
    void* first = m_Stack.Allocate(3000, 16);
    void* spilled = m_Stack.Allocate(2000, 16);
    ASSERT_NE(spilled, nullptr);
    EXPECT_FALSE(m_Stack.IsOnStack(spilled));
    EXPECT_TRUE(Fallback()->Owns(spilled));
    EXPECT_EQ(m_Stack.GetBlockSize(spilled), 2000u);
    EXPECT_TRUE(m_Stack.Owns(spilled));
    EXPECT_TRUE(m_Stack.DeallocateIfOwned(spilled));
    EXPECT_FALSE(Fallback()->Owns(spilled));
    EXPECT_EQ(m_Stack.GetTop(), first);
    m_Stack.Deallocate(first);
}

TEST_F(StackAllocatorTest, TheTopGrowsInPlaceBlocksBelowItMove)
{
    char* below = static_cast<char*>(m_Stack.Allocate(100, 16));
    char* top = static_cast<char*>(m_Stack.Allocate(100, 16));
    memset(below, 7, 100);
    EXPECT_EQ(m_Stack.Reallocate(top, 1000, 16), top);
    EXPECT_EQ(m_Stack.GetBlockSize(top), 1000u);
    EXPECT_EQ(m_Stack.Reallocate(top, 50, 16), top);
    // No room left to grow in place: moved to the fallback, the stack block is freed.
    void* spilled = m_Stack.Reallocate(top, 5000, 16);
    EXPECT_NE(spilled, top);
    EXPECT_FALSE(m_Stack.IsOnStack(spilled));
    EXPECT_EQ(m_Stack.GetTop(), below);
    m_Stack.Deallocate(spilled);
    void* newTop = m_Stack.Allocate(10, 16);
    char* moved = static_cast<char*>(m_Stack.Reallocate(below, 200, 16));
    EXPECT_NE(moved, below);
    EXPECT_EQ(moved[99], 7);
    EXPECT_EQ(m_Stack.Reallocate(moved, 20, 16), moved); // shrinking stays
    m_Stack.Deallocate(moved);
    m_Stack.Deallocate(newTop);
    EXPECT_EQ(m_Stack.GetTop(), nullptr);
    EXPECT_EQ(m_Stack.GetAllocationCount(), 0);
}

TEST_F(StackAllocatorTest, FreeingABlockThatIsNotLiveLeavesTheStackIntact)
{
    char* a = static_cast<char*>(m_Stack.Allocate(64, 16));
    char* b = static_cast<char*>(m_Stack.Allocate(64, 16));
    char* c = static_cast<char*>(m_Stack.Allocate(64, 16));
    m_Stack.Deallocate(b);
    m_Stack.Deallocate(c); // pops c and b
    {
        LogRecorder log;
        m_Stack.Deallocate(b);     // above the top now
        m_Stack.Deallocate(a + 8); // inside, but not a block of the stack that is live
        EXPECT_EQ(m_Stack.Reallocate(c, 10, 16), nullptr);
        ASSERT_EQ(log.Entries().size(), 3u);
        for (const auto& entry : log.Entries())
            EXPECT_EQ(entry.type, kLogTypeError);
    }
    void* f = m_Stack.Allocate(16, 16);
    void* g = m_Stack.Allocate(16, 16);
    m_Stack.Deallocate(f);
    {
        LogRecorder log;
        m_Stack.Deallocate(f); // freed twice, below the top
        EXPECT_EQ(log.Entries().size(), 1u);
    }
    EXPECT_EQ(m_Stack.GetTop(), g);
    EXPECT_EQ(m_Stack.GetAllocationCount(), 2);
}

TEST(StackAllocator, WithoutABlockEverythingSpills)
{
    LocalMemoryManager manager;
    manager->CreateAllocators();
    StackAllocator stack(0, kMemTempOverflow, "EMPTY", *manager);
    void* ptr = stack.Allocate(16, 16);
    ASSERT_NE(ptr, nullptr);
    EXPECT_FALSE(stack.IsOnStack(ptr));
    EXPECT_EQ(stack.GetReservedBytes(), 0u);
    stack.Deallocate(ptr);
}

TEST(TLSAllocator, ForwardsToTheCallingThreadsStackOnly)
{
    LocalMemoryManager manager;
    manager->CreateAllocators();
    BaseAllocator* thread = manager->GetThreadAllocator();
    EXPECT_FALSE(thread->IsReady());
    EXPECT_EQ(thread->Allocate(10, 16), nullptr);
    EXPECT_FALSE(thread->DeallocateIfOwned(reinterpret_cast<void*>(0x1000)));

    manager->SetUpCurrentThread(65536);
    ASSERT_TRUE(thread->IsReady());
    void* ptr = thread->Allocate(100, 16);
    EXPECT_TRUE(thread->Owns(ptr));
    EXPECT_EQ(thread->GetUsedBytes(), 100u + StackAllocator::kHeaderSize);
    EXPECT_EQ(thread->GetReservedBytes(), 65536u);
    std::thread other(
        [&]
        {
            // Another thread has no stack of its own: it neither sees nor frees this one's blocks.
            EXPECT_FALSE(thread->IsReady());
            EXPECT_FALSE(thread->Owns(ptr));
            EXPECT_EQ(thread->Allocate(10, 16), nullptr);
            manager->SetUpCurrentThread(8192);
            EXPECT_TRUE(thread->IsReady());
            EXPECT_EQ(thread->GetReservedBytes(), 65536u + 8192u);
            manager->TearDownCurrentThread();
            EXPECT_FALSE(thread->IsReady());
        });
    other.join();
    EXPECT_EQ(thread->GetReservedBytes(), 65536u);
    EXPECT_TRUE(thread->DeallocateIfOwned(ptr));
    EXPECT_EQ(thread->GetUsedBytes(), 0u);
    manager->TearDownCurrentThread();
    EXPECT_FALSE(manager->IsInitialized());
}

TEST(TLSAllocator, OnlyOneInstanceIsAllowed)
{
    LocalMemoryManager manager;
    LogRecorder log;
    TLSAllocator<StackAllocator> first("FIRST", *manager);
    EXPECT_TRUE(log.Entries().empty());
    TLSAllocator<StackAllocator> second("SECOND", *manager);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              "Only one instance of the TLS allocator is allowed because of TLS implementation");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
}

TEST(MemoryManagerThreadSetUp, TempAllocIsServedByTheThreadsStack)
{
    LocalMemoryManager manager;
    manager->SetUpCurrentThread(MemoryManager::kMainThreadStackSize);
    ASSERT_TRUE(manager->IsInitialized());
    void* ptr = manager->Allocate(256, 16, kMemTempAlloc, 0, "", __LINE__);
    EXPECT_EQ(manager->FindOwningAllocator(ptr), manager->GetThreadAllocator());
    EXPECT_EQ(manager->GetThreadAllocator()->GetReservedBytes(), size_t(MemoryManager::kMainThreadStackSize));
    // The main thread's stack spills to the job-temporary allocator.
    BaseAllocator* tempJob = manager->GetAllocator(kMemTempJobAlloc);
    void* spilled = manager->Allocate(2 * MemoryManager::kMainThreadStackSize, 16, kMemTempAlloc, 0, "", __LINE__);
    EXPECT_FALSE(manager->GetThreadAllocator()->Owns(spilled) && spilled == ptr);
    EXPECT_EQ(tempJob->GetAllocationCount(), 1);
    manager->Deallocate(spilled, kMemTempAlloc);
    EXPECT_EQ(tempJob->GetAllocationCount(), 0);
    void* grown = manager->Reallocate(ptr, 512, 16, kMemTempAlloc, 0, "", __LINE__);
    EXPECT_EQ(grown, ptr);
    manager->Deallocate(grown, kMemTempAlloc);
    EXPECT_EQ(manager->GetThreadAllocator()->GetUsedBytes(), 0u);

    std::thread worker(
        [&]
        {
            manager->SetUpCurrentThread(4096);
            void* small = manager->Allocate(64, 16, kMemTempAlloc, 0, "", __LINE__);
            EXPECT_EQ(manager->FindOwningAllocator(small), manager->GetThreadAllocator());
            // A worker's stack spills under TempOverflow.
            void* large = manager->Allocate(8192, 16, kMemTempAlloc, 0, "", __LINE__);
            EXPECT_STREQ(manager->FindOwningAllocator(large)->GetName(), "ALLOC_DEFAULT");
            manager->Deallocate(large, kMemTempAlloc);
            manager->Deallocate(small, kMemTempAlloc);
            manager->TearDownCurrentThread();
        });
    worker.join();
    EXPECT_EQ(manager->GetAllocator(kMemDefault)->GetAllocationCount(), 1); // the main thread's stack object
}

TEST(MemoryManagerThreadSetUp, TheDebugConfigurationGivesNoThreadAStack)
{
    LocalMemoryManager manager;
    manager->CreateDebugAllocator();
    manager->SetUpCurrentThread(65536);
    EXPECT_FALSE(manager->GetThreadAllocator()->IsReady());
    void* ptr = manager->Allocate(64, 16, kMemTempAlloc, 0, "", __LINE__);
    EXPECT_STREQ(manager->FindOwningAllocator(ptr)->GetName(), "ALLOC_DEBUG");
    manager->Deallocate(ptr, kMemTempAlloc);
}
