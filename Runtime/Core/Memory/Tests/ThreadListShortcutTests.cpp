// The free functions' shortcuts: scratch memory straight from the calling thread's stack and small
// blocks straight from (and back onto) the thread's free lists, falling back to the general path.
#include <gtest/gtest.h>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"

namespace
{
class ThreadListShortcut : public ::testing::Test
{
protected:
    void SetUp() override { m_Manager->SetUpCurrentThread(65536); }

    void* Allocate(size_t size, MemoryLabel label)
    {
        void* ptr = m_Manager->TryAllocateFromThreadLists(size, 16, label);
        return ptr != nullptr ? ptr : m_Manager->Allocate(size, 16, label, 0, "", __LINE__);
    }
    void Free(void* ptr, MemoryLabel label)
    {
        if (!m_Manager->TryDeallocateToThreadLists(ptr, label))
            m_Manager->Deallocate(ptr, label);
    }

    LocalMemoryManager m_Manager;
};
} // namespace

TEST_F(ThreadListShortcut, SmallBlocksComeFromTheThreadsListsOnceTheyHoldSome)
{
    BaseAllocator* owner = m_Manager->GetAllocator(kMemTexture);
    // Nothing cached yet: the shortcut refuses and takes nothing.
    EXPECT_EQ(m_Manager->TryAllocateFromThreadLists(64, 16, kMemTexture), nullptr);
    void* first = m_Manager->Allocate(64, 16, kMemTexture, 0, "", __LINE__);
    EXPECT_TRUE(m_Manager->TryDeallocateToThreadLists(first, kMemTexture));
    void* again = m_Manager->TryAllocateFromThreadLists(64, 16, kMemTexture);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(m_Manager->FindOwningAllocator(again), owner);
    EXPECT_EQ(owner->GetBlockSize(again), 64u);
    EXPECT_EQ(owner->GetAllocationCount(), 1);
    EXPECT_EQ(owner->GetUsedBytes(), 64u);
    EXPECT_TRUE(m_Manager->TryDeallocateToThreadLists(again, kMemTexture));
    EXPECT_EQ(owner->GetAllocationCount(), 0);
}

TEST_F(ThreadListShortcut, RequestsTheListsCannotServeAreLeftToTheGeneralPath)
{
    void* gfx = Allocate(64, kMemTexture);
    void* system = Allocate(5000, kMemDefault);
    const struct
    {
        void* ptr;
        MemoryLabel label;
    } refusedFrees[] = {
        {gfx, kMemDefault},    // another allocator's block
        {system, kMemDefault}, // not a small block
        {gfx, kMemBootstrap},  // a label without a default allocator
        {gfx, kMemLabelCustomFirst},
    };
    for (const auto& c : refusedFrees)
        EXPECT_FALSE(m_Manager->TryDeallocateToThreadLists(c.ptr, c.label)) << c.label;
    EXPECT_EQ(m_Manager->TryAllocateFromThreadLists(64, 64, kMemDefault), nullptr);   // alignment
    EXPECT_EQ(m_Manager->TryAllocateFromThreadLists(2000, 16, kMemDefault), nullptr); // size
    EXPECT_EQ(m_Manager->TryAllocateFromThreadLists(64, 16, kMemNewDelete), nullptr);
    Free(gfx, kMemDefault);
    Free(system, kMemDefault);
    EXPECT_EQ(m_Manager->GetAllocator(kMemTexture)->GetAllocationCount(), 0);
    EXPECT_EQ(m_Manager->GetAllocator(kMemDefault)->GetAllocationCount(), 1); // the thread's stack object
}

TEST_F(ThreadListShortcut, ScratchMemoryComesFromTheThreadsStack)
{
    void* a = m_Manager->TryAllocateFromThreadLists(100, 16, kMemTempAlloc);
    void* b = m_Manager->TryAllocateFromThreadLists(100, 16, kMemTempAlloc);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(m_Manager->FindOwningAllocator(b), m_Manager->GetThreadAllocator());
    // Only the top comes off through the shortcut; a block below it takes the general path.
    EXPECT_FALSE(m_Manager->TryDeallocateToThreadLists(a, kMemTempAlloc));
    EXPECT_TRUE(m_Manager->TryDeallocateToThreadLists(b, kMemTempAlloc));
    EXPECT_TRUE(m_Manager->TryDeallocateToThreadLists(a, kMemTempAlloc));
    // More than the stack holds is left to the general path (which spills).
    EXPECT_EQ(m_Manager->TryAllocateFromThreadLists(100000, 16, kMemTempAlloc), nullptr);
    EXPECT_EQ(m_Manager->GetThreadAllocator()->GetUsedBytes(), 0u);
}

TEST(ThreadListShortcuts, NothingIsTakenBeforeTheAllocatorsExistNorInTheDebugConfiguration)
{
    LocalMemoryManager bootstrap;
    EXPECT_EQ(bootstrap->TryAllocateFromThreadLists(64, 16, kMemDefault), nullptr);
    LocalMemoryManager debug;
    debug->CreateDebugAllocator();
    debug->SetUpCurrentThread(65536);
    void* ptr = debug->Allocate(64, 16, kMemDefault, 0, "", __LINE__);
    debug->Deallocate(debug->Allocate(64, 16, kMemDefault, 0, "", __LINE__), kMemDefault);
    EXPECT_EQ(debug->TryAllocateFromThreadLists(64, 16, kMemDefault), nullptr);
    EXPECT_EQ(debug->TryAllocateFromThreadLists(64, 16, kMemTempAlloc), nullptr);
    EXPECT_FALSE(debug->TryDeallocateToThreadLists(ptr, kMemDefault));
    debug->Deallocate(ptr, kMemDefault);
}
