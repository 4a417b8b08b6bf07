// The free functions and the routing of labels, owner search, reallocation moves and failure reports.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include <malloc.h>

#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocator interface (its header is not installed with the compiler here).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{
const size_t kOverflowingSize = ~size_t(0) - 65535; // 2^64 - 65536

bool IsAligned(const void* ptr, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(ptr) % alignment == 0;
}

// Bytes the system heap has handed out and not had back (the sanitizers keep a heap of their own).
size_t SystemHeapBytesInUse()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    // glibc counts large blocks mapped on their own in hblkhd and not in uordblks, so a block of
    // several megabytes would be missed without the sum.
    return info.uordblks + info.hblkhd;
#endif
}

// Refuses every request, for the failure paths.
class FailingAllocator : public BaseAllocator
{
public:
    FailingAllocator() : BaseAllocator("TEST_FAILING") {}
    void* Allocate(size_t, int) override { return nullptr; }
    void* Reallocate(void*, size_t, int) override { return nullptr; }
    void Deallocate(void*) override {}
    // Owning nothing keeps this allocator from being named as the owner of another allocator's
    // block in a search.
    bool Owns(const void*) const override { return false; }
    size_t GetBlockSize(const void*) const override { return 0; }
};

class MemoryManagerRouting : public ::testing::Test
{
protected:
    // Creates the allocators for every test anew. It makes no SetUpCurrentThread call; a test that
    // needs one makes it itself.
    void SetUp() override { m_Manager->CreateAllocators(); }

    void* Allocate(size_t size, MemoryLabel label, int options = 0)
    {
        return m_Manager->Allocate(size, 16, label, options, "MemoryManagerTests.cpp", 7);
    }
    const char* OwnerName(const void* ptr)
    {
        BaseAllocator* owner = m_Manager->FindOwningAllocator(ptr);
        // Gives a string even when there is no owner, so the string comparisons never receive a
        // null pointer.
        return owner != nullptr ? owner->GetName() : "none";
    }

    LocalMemoryManager m_Manager;
};
} // namespace

TEST(MemoryFreeFunctions, SizeZeroGivesDistinctUsableBlocks)
{
    char* a = static_cast<char*>(AllocateMemory(0, 16, kMemDefault, 0, "", __LINE__));
    char* b = static_cast<char*>(AllocateMemory(0, 16, kMemDefault, 0, "", __LINE__));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Even a block of size zero must have at least one writable byte, and the two must not share
    // it.
    a[0] = 1;
    b[0] = 2;
    FreeMemory(a, kMemDefault);
    FreeMemory(b, kMemDefault);
}

TEST(MemoryFreeFunctions, AlignmentIsRaisedToSixteenAndLargerOnesHonoured)
{
    const struct
    {
        size_t requested;
        size_t expected;
    } cases[] = {{0 + 1, 16}, {4, 16}, {8, 16}, {16, 16}, {32, 32}, {64, 64}, {4096, 4096}};
    for (const auto& c : cases)
    {
        void* ptr = AllocateMemory(24, c.requested, kMemDefault, 0, "", __LINE__);
        ASSERT_NE(ptr, nullptr) << c.requested;
        EXPECT_TRUE(IsAligned(ptr, c.expected)) << c.requested;
        // Going from 24 to 3000 bytes makes the block outgrow its place, so the requested
        // alignment has to be applied again to the new one.
        void* grown = ReallocateMemory(ptr, 3000, c.requested, kMemDefault, 0, "", __LINE__);
        ASSERT_NE(grown, nullptr) << c.requested;
        EXPECT_TRUE(IsAligned(grown, c.expected)) << c.requested;
        FreeMemory(grown, kMemDefault);
    }
}

TEST(MemoryFreeFunctions, OverflowingSizeFailsWithErrorOrWarning)
{
    const struct
    {
        // The option changes only how the failure is logged, from an error to a warning. The
        // result is null and the message the same either way.
        int options;
        LogType type;
    } cases[] = {{0, kLogTypeError}, {kAllocateOptionReturnNullIfOutOfMemory, kLogTypeWarning}};
    for (const auto& c : cases)
    {
        LogRecorder log;
        EXPECT_EQ(AllocateMemory(kOverflowingSize, 16, kMemDefault, c.options, "", __LINE__), nullptr);
        void* block = AllocateMemory(8, 16, kMemDefault, 0, "", __LINE__);
        EXPECT_EQ(ReallocateMemory(block, kOverflowingSize, 16, kMemDefault, c.options, "", __LINE__), nullptr);
        // A failed reallocation leaves the caller owning the old block, so it still has to be
        // freed here.
        FreeMemory(block, kMemDefault);
        // One entry comes from the failed allocation and one from the failed reallocation. The
        // small allocation and the free between them log nothing.
        ASSERT_EQ(log.Entries().size(), 2u);
        for (const auto& entry : log.Entries())
        {
            EXPECT_EQ(entry.message, "Overflow in memory allocator.");
            EXPECT_EQ(entry.type, c.type);
        }
    }
}

TEST(MemoryFreeFunctions, ReallocateOfNullAllocatesAndToZeroFrees)
{
    char* ptr = static_cast<char*>(ReallocateMemory(nullptr, 40, 16, kMemString, 0, "", __LINE__));
    ASSERT_NE(ptr, nullptr);
    memset(ptr, 0x5A, 40);
    ptr = static_cast<char*>(ReallocateMemory(ptr, 4000, 16, kMemString, 0, "", __LINE__));
    ASSERT_NE(ptr, nullptr);
    // The first and the last of the 40 old bytes stand for the part that must survive growing to
    // 4000.
    EXPECT_EQ(ptr[0], 0x5A);
    EXPECT_EQ(ptr[39], 0x5A);
    // Reallocating to zero frees the block and gives null, so no FreeMemory call follows.
    EXPECT_EQ(ReallocateMemory(ptr, 0, 16, kMemString, 0, "", __LINE__), nullptr);
}

TEST(MemoryFreeFunctions, TempAllocWorksOnThreadsWithoutStackAllocator)
{
    // A thread of its own is used because it has made no set-up call. The temporary label must
    // still give it memory and take it back.
    std::thread worker(
        []
        {
            void* ptr = AllocateMemory(100, 16, kMemTempAlloc, 0, "", __LINE__);
            EXPECT_NE(ptr, nullptr);
            FreeMemory(ptr, kMemTempAlloc);
        });
    worker.join();
}

// The statistics count each request that reaches the system heap for memory, whichever allocator
// makes it; frees are not counted.
TEST(MemoryStatistics, SystemHeapCallsCountAllocationsAndReallocationsButNotFrees)
{
    // The overflow is logged, and where every label is served by the system heap the log's own
    // strings reach it too: those calls are measured by logging the same message.
    uint64_t logCalls = 0;
    {
        LogRecorder reference;
        const uint64_t before = LowLevelAllocator::GetCallCount();
        LogMessage("Overflow in memory allocator.", 0, "", __LINE__, kLogModeErrorDefault);
        // The counter only ever rises, so the cost of logging is the difference around the call.
        // It may well be zero, and the expected number for the overflow step below follows it.
        logCalls = LowLevelAllocator::GetCallCount() - before;
    }
    IphoneNewLabelAllocator newDelete;
    void* block = nullptr;
    void* aligned = nullptr;
    void* tagged = nullptr;
    struct Step
    {
        const char* what;
        std::function<void()> run;
        uint64_t calls;
    };
    // The order matters: the steps share block, tagged and aligned, and each step works on the
    // pointer an earlier one left there. The overflowing calloc leaves block untouched for the
    // free after it.
    const Step steps[] = {
        {"malloc", [&] { block = LowLevelAllocator::Malloc(64); }, 1},
        {"realloc", [&] { block = LowLevelAllocator::Realloc(block, 4096); }, 1},
        {"free", [&] { LowLevelAllocator::Free(block); }, 0},
        {"calloc", [&] { block = LowLevelAllocator::Calloc(4, 16); }, 1},
        {"calloc that overflows", [&] { EXPECT_EQ(LowLevelAllocator::Calloc(~size_t(0), 2), nullptr); }, logCalls},
        {"free after calloc", [&] { LowLevelAllocator::Free(block); }, 0},
        {"operator new's allocator", [&] { tagged = newDelete.Allocate(48, 16); }, 1},
        {"operator new's allocator, aligned", [&] { aligned = newDelete.Allocate(48, 64); }, 1},
        {"operator new's allocator, grown", [&] { tagged = newDelete.Reallocate(tagged, 480, 16); }, 1},
        {"operator new's allocator, freed", [&] { newDelete.Deallocate(tagged), newDelete.Deallocate(aligned); }, 0},
    };
    LogRecorder log;
    for (const Step& step : steps)
    {
        // Read anew before every step, so calls made by earlier steps or by building the table
        // don't count towards this one.
        const uint64_t before = LowLevelAllocator::GetCallCount();
        step.run();
        EXPECT_EQ(LowLevelAllocator::GetCallCount() - before, step.calls) << step.what;
    }
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Overflow in memory allocator.");
}

TEST(MemoryLabelNames, FixedLabelsByNumberOthersCustom)
{
    const struct
    {
        MemoryLabel label;
        const char* name;
    } cases[] = {{0, "TempLabels"},       {1, "TempAlloc"}, {68, "String"},  {126, "Bootstrap"},
                 {142, "AssetReference"}, {143, "Custom"},  {654, "Custom"}, {-1, "Custom"}};
    // 142 is the last number here with a name of its own and 143 already answers Custom, as do a
    // much higher number and a negative one.
    for (const auto& c : cases)
        EXPECT_STREQ(GetMemoryLabelName(c.label), c.name) << c.label;
}

TEST(MemoryManagerBootstrap, EveryLabelIsServedByTheFallbackHeap)
{
    LocalMemoryManager manager;
    EXPECT_FALSE(manager->IsInitialized());
    EXPECT_EQ(manager->GetAllocatorCount(), 0);
    for (MemoryLabel label : {kMemTempAlloc, kMemDefault, kMemTexture, kMemNewDelete})
    {
        void* ptr = manager->Allocate(32, 16, label, 0, "", __LINE__);
        ASSERT_NE(ptr, nullptr);
        // Before the allocators are created, the labels that later have different homes all lead
        // to this one heap.
        EXPECT_EQ(manager->FindOwningAllocator(ptr), manager->GetFallbackAllocator());
        EXPECT_STREQ(manager->GetFallbackAllocator()->GetName(), "ALLOC_FALLBACK");
        manager->Deallocate(ptr, label);
    }
    // All four blocks must have been given back to the fallback heap, not merely accepted by the
    // manager.
    EXPECT_EQ(manager->GetFallbackAllocator()->GetAllocationCount(), 0);
}

TEST_F(MemoryManagerRouting, AllocatorListInCreationOrder)
{
    const char* expected[] = {"ALLOC_DEFAULT",  "ALLOC_TEMP_JOB",   "ALLOC_TEMP_BACKGROUND_JOB",
                              "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX",
                              "ALLOC_PROFILER", "ALLOC_TEMP_THREAD"};
    ASSERT_EQ(m_Manager->GetAllocatorCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(m_Manager->GetAllocatorAt(i)->GetName(), expected[i]);
    EXPECT_TRUE(m_Manager->IsInitialized());
    EXPECT_TRUE(m_Manager->AreAllocatorsCreated());
    // Identifiers follow the list without gaps, each one above its predecessor. Only the
    // differences are checked, so the first may have any value.
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(m_Manager->GetAllocatorAt(i)->GetIdentifier(), m_Manager->GetAllocatorAt(i - 1)->GetIdentifier() + 1);
}

TEST_F(MemoryManagerRouting, LabelsRouteToTheirAllocators)
{
    const struct
    {
        MemoryLabel label;
        const char* allocator;
        // The label that GetSubstituteLabel must answer. It is the label itself in each row except
        // for kMemTempAlloc, which answers kMemTempJobAlloc.
        MemoryLabel substitute;
    } cases[] = {
        {kMemTempLabels, "ALLOC_DEFAULT", kMemTempLabels},
        {kMemTempAlloc, "ALLOC_TEMP_THREAD", kMemTempJobAlloc},
        {kMemTempJobAlloc, "ALLOC_TEMP_JOB", kMemTempJobAlloc},
        {kMemTempOverflow, "ALLOC_DEFAULT", kMemTempOverflow},
        {kMemTempBackgroundJobAlloc, "ALLOC_TEMP_BACKGROUND_JOB", kMemTempBackgroundJobAlloc},
        {kMemDefault, "ALLOC_DEFAULT", kMemDefault},
        {kMemNewDelete, "IOS new_delete", kMemNewDelete},
        {kMemBaseObject, "ALLOC_GAMEOBJECT", kMemBaseObject},
        {kMemDynamicGeometry, "ALLOC_GFX", kMemDynamicGeometry},
        {kMemBatchedGeometry, "ALLOC_GFX", kMemBatchedGeometry},
        {kMemParticles, "ALLOC_DEFAULT", kMemParticles},
        {kMemTexture, "ALLOC_GFX", kMemTexture},
        {kMemProfiler, "ALLOC_PROFILER", kMemProfiler},
        {kMemMemoryProfilerString, "ALLOC_PROFILER", kMemMemoryProfilerString},
        {kMemString, "ALLOC_DEFAULT", kMemString},
        {kMemBootstrap, "ALLOC_FALLBACK", kMemBootstrap},
        {kMemAssetReference, "ALLOC_DEFAULT", kMemAssetReference},
    };
    for (const auto& c : cases)
    {
        ASSERT_NE(m_Manager->GetAllocator(c.label), nullptr) << c.label;
        EXPECT_STREQ(m_Manager->GetAllocator(c.label)->GetName(), c.allocator) << c.label;
        EXPECT_EQ(m_Manager->GetSubstituteLabel(c.label), c.substitute) << c.label;
        // This label is named after ALLOC_TEMP_THREAD, but in this fixture its blocks come from
        // ALLOC_DEFAULT, so the owner check below would not hold for it.
        if (c.label == kMemTempAlloc)
            continue;
        void* ptr = Allocate(48, c.label);
        ASSERT_NE(ptr, nullptr) << c.label;
        EXPECT_STREQ(OwnerName(ptr), c.allocator) << c.label;
        m_Manager->Deallocate(ptr, c.label);
        // Looked up through the label once more: the block must have left the very allocator that
        // served it.
        EXPECT_EQ(m_Manager->GetAllocator(c.label)->GetAllocationCount(), 0) << c.label;
    }
    // A custom label without a registration has no allocator, while the substitute lookup still
    // hands back the label unchanged.
    EXPECT_EQ(m_Manager->GetAllocator(kMemLabelCustomFirst), nullptr);
    EXPECT_EQ(m_Manager->GetSubstituteLabel(kMemLabelCustomFirst + 3), kMemLabelCustomFirst + 3);
}

TEST_F(MemoryManagerRouting, TempAllocIsServedUnderTempOverflow)
{
    void* ptr = Allocate(256, kMemTempAlloc);
    ASSERT_NE(ptr, nullptr);
    EXPECT_STREQ(OwnerName(ptr), "ALLOC_DEFAULT");
    // Grows the block under the same label. The manager must find it in ALLOC_DEFAULT, where it
    // was really served, and not look for it in the allocator the label names.
    ptr = m_Manager->Reallocate(ptr, 5000, 16, kMemTempAlloc, 0, "", __LINE__);
    ASSERT_NE(ptr, nullptr);
    EXPECT_STREQ(OwnerName(ptr), "ALLOC_DEFAULT");
    m_Manager->Deallocate(ptr, kMemTempAlloc);
    EXPECT_EQ(m_Manager->GetAllocator(kMemDefault)->GetAllocationCount(), 0);
}

TEST_F(MemoryManagerRouting, FreeingUnderAnotherLabelFindsTheOwner)
{
    const struct
    {
        MemoryLabel allocatedUnder;
        MemoryLabel freedUnder;
    } cases[] = {{kMemDefault, kMemTexture},
                 {kMemTexture, kMemDefault},
                 {kMemBootstrap, kMemString},
                 {kMemBaseObject, kMemProfiler}};
    for (const auto& c : cases)
    {
        BaseAllocator* owner = m_Manager->GetAllocator(c.allocatedUnder);
        void* ptr = Allocate(64, c.allocatedUnder);
        ASSERT_NE(ptr, nullptr);
        // The count is read on the allocator that made the block, so going from 1 to 0 shows that
        // the free reached it and not the allocator of the other label.
        EXPECT_EQ(owner->GetAllocationCount(), 1);
        m_Manager->Deallocate(ptr, c.freedUnder);
        EXPECT_EQ(owner->GetAllocationCount(), 0) << c.allocatedUnder << " freed as " << c.freedUnder;
    }
}

TEST_F(MemoryManagerRouting, ReallocateUnderAnotherLabelMovesTheBlockKeepingItsStart)
{
    const size_t newSizes[] = {16, 100, 10000};
    for (size_t newSize : newSizes)
    {
        unsigned char* ptr = static_cast<unsigned char*>(Allocate(100, kMemDefault));
        ASSERT_NE(ptr, nullptr);
        for (int i = 0; i < 100; ++i)
            ptr[i] = static_cast<unsigned char>(i);
        unsigned char* moved =
            static_cast<unsigned char*>(m_Manager->Reallocate(ptr, newSize, 16, kMemTexture, 0, "", __LINE__));
        ASSERT_NE(moved, nullptr);
        EXPECT_STREQ(OwnerName(moved), "ALLOC_GFX");
        EXPECT_EQ(m_Manager->FindOwningAllocator(moved)->GetBlockSize(moved), newSize);
        // The smaller of the two sizes: 16, 100 and 100 bytes for the three rounds. The fill stays
        // below 100, so byte i can be compared with i directly.
        const size_t kept = newSize < 100 ? newSize : 100;
        for (size_t i = 0; i < kept; ++i)
            ASSERT_EQ(moved[i], i) << newSize;
        // After the move the old block must be gone from the default allocator, otherwise each
        // round would leave one behind.
        EXPECT_EQ(m_Manager->GetAllocator(kMemDefault)->GetAllocationCount(), 0);
        m_Manager->Deallocate(moved, kMemTexture);
    }
}

TEST_F(MemoryManagerRouting, OutOfMemoryReportNamesTheRequestAndEveryAllocator)
{
    FailingAllocator failing;
    const MemoryLabel label = m_Manager->RegisterCustomAllocator(&failing);
    ASSERT_EQ(label, kMemLabelCustomFirst);
    {
        LogRecorder log;
        EXPECT_EQ(m_Manager->Allocate(1000, 32, label, 0, "Caller.cpp", 99), nullptr);
        ASSERT_EQ(log.Entries().size(), 1u);
        const std::string& text = log.Entries()[0].message;
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
        EXPECT_EQ(log.Entries()[0].mode, 0x8011);
        const std::string head = "Could not allocate memory: System out of memory!\nTrying to allocate: 1000B with 32 "
                                 "alignment. MemoryLabel: Custom\nAllocation happend at: Line:99 in Caller.cpp\n"
                                 "Memory overview\n\n";
        // Only the start of the message is compared exactly. The figures that follow depend on the
        // state of the allocators, so the lines below are searched for by name.
        EXPECT_EQ(text.substr(0, head.size()), head);
        size_t lines = 0;
        for (int i = 0; i < m_Manager->GetAllocatorCount(); ++i)
        {
            const std::string line = std::string("[ ") + m_Manager->GetAllocatorAt(i)->GetName() + " ] used: ";
            EXPECT_NE(text.find(line), std::string::npos) << line;
            // Adds one for each allocator whose line was found. The total of 8 also shows that the
            // custom allocator that failed is not part of the numbered list.
            lines += text.find(line) != std::string::npos;
        }
        EXPECT_EQ(lines, 8u);
        EXPECT_NE(text.find("[ ALLOC_TEMP_THREAD ] used: 0B | peak: 0B | reserved: 0B \n"), std::string::npos);
    }
    {
        LogRecorder log;
        // With this option a failed allocation leaves no log entry at all, unlike an overflowing
        // size, which is still logged as a warning.
        EXPECT_EQ(m_Manager->Allocate(1000, 16, label, kAllocateOptionReturnNullIfOutOfMemory, "", 1), nullptr);
        EXPECT_TRUE(log.Entries().empty());
    }
    // The failing allocator is a local of this test and the manager belongs to the fixture, so the
    // label has to be released before the object goes away.
    m_Manager->UnregisterCustomAllocator(label);
}

TEST_F(MemoryManagerRouting, CustomTableHandsOutAndReusesLabels)
{
    FailingAllocator a, b;
    const MemoryLabel first = m_Manager->RegisterCustomAllocator(&a);
    const MemoryLabel second = m_Manager->RegisterCustomAllocator(&b);
    EXPECT_EQ(first, kMemLabelCustomFirst);
    EXPECT_EQ(second, kMemLabelCustomFirst + 1);
    EXPECT_EQ(m_Manager->GetAllocator(second), &b);
    m_Manager->UnregisterCustomAllocator(first);
    EXPECT_EQ(m_Manager->GetAllocator(first), nullptr);
    // The freed place is taken again, so the label equals the first one although the second is
    // still registered.
    EXPECT_EQ(m_Manager->RegisterCustomAllocator(&a), first);
    m_Manager->UnregisterCustomAllocator(first);
    m_Manager->UnregisterCustomAllocator(second);
}

TEST_F(MemoryManagerRouting, CustomAllocatorBlocksAreFoundByTheOwnerSearch)
{
    LocalMemoryManager other;
    // Another manager's fallback heap serves as a working custom allocator that this manager does
    // not know until it is registered.
    BaseAllocator* custom = other->GetFallbackAllocator();
    const MemoryLabel label = m_Manager->RegisterCustomAllocator(custom);
    void* ptr = Allocate(80, label);
    ASSERT_NE(ptr, nullptr);
    EXPECT_EQ(m_Manager->FindOwningAllocator(ptr), custom);
    // Freed under a label that belongs to a different allocator, so the block can only get home if
    // the search covers the custom allocators too.
    m_Manager->Deallocate(ptr, kMemDefault);
    EXPECT_EQ(custom->GetAllocationCount(), 0);
    m_Manager->UnregisterCustomAllocator(label);
}

TEST_F(MemoryManagerRouting, UnregisteredCustomLabelIsRefused)
{
    LogRecorder log;
    // No allocator was registered in this test, so the label is empty. The refusal is logged as an
    // assertion, not as an out of memory error.
    EXPECT_EQ(Allocate(10, kMemLabelCustomFirst + 5), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].type, kLogTypeAssert);
}

TEST_F(MemoryManagerRouting, TearDownRoutesEverythingBackToTheFallbackOnce)
{
    m_Manager->TearDownCurrentThread();
    EXPECT_FALSE(m_Manager->IsInitialized());
    EXPECT_TRUE(m_Manager->AreAllocatorsCreated());
    EXPECT_EQ(m_Manager->GetAllocatorCount(), 0);
    // The teardown also drops the thread's own allocator and empties the list, while
    // AreAllocatorsCreated stays true.
    EXPECT_EQ(m_Manager->GetThreadAllocator(), nullptr);
    EXPECT_EQ(m_Manager->GetAllocator(kMemTexture), m_Manager->GetFallbackAllocator());
    void* ptr = Allocate(10, kMemTexture);
    EXPECT_EQ(m_Manager->FindOwningAllocator(ptr), m_Manager->GetFallbackAllocator());
    m_Manager->Deallocate(ptr, kMemTexture);
    m_Manager->SetUpCurrentThread(MemoryManager::kMainThreadStackSize);
    m_Manager->CreateAllocators();
    // As the allocators count as created, neither the set-up nor a second creation builds them
    // again, and the list remains empty.
    EXPECT_EQ(m_Manager->GetAllocatorCount(), 0);
}

// A run's objects may be deleted after the teardown (the composition root destroys its run state
// after the core's shutdown); their blocks must still go back to the system heap.
TEST_F(MemoryManagerRouting, NewDeleteBlocksFreedAfterTheTearDownGoBackToTheSystemHeap)
{
    // 8 MiB, large enough for its return to stand out from the small allocations a test makes in
    // passing.
    const size_t size = size_t(8) << 20;
    void* ptr = Allocate(size, kMemNewDelete);
    ASSERT_NE(ptr, nullptr);
    m_Manager->TearDownCurrentThread();
    // The label already routes new requests to the fallback, but the old block must still be
    // traced to the allocator that made it.
    EXPECT_STREQ(OwnerName(ptr), "IOS new_delete");
    void* late = Allocate(16, kMemNewDelete);
    EXPECT_EQ(m_Manager->FindOwningAllocator(late), m_Manager->GetFallbackAllocator());
    m_Manager->Deallocate(late, kMemNewDelete);

    // Taken after the late block has been freed, so that only the release of the large one lies
    // between the two readings.
    const size_t before = SystemHeapBytesInUse();
    m_Manager->Deallocate(ptr, kMemNewDelete);
    const size_t after = SystemHeapBytesInUse();
    EXPECT_GE(before - after, size);
}

TEST(MemoryManagerThreads, MainThreadSetUpCreatesTheAllocatorsOtherThreadsDoNot)
{
    LocalMemoryManager manager;
    std::thread worker(
        [&manager]
        {
            manager->SetUpCurrentThread(65536);
            EXPECT_FALSE(manager->AreAllocatorsCreated());
        });
    // The worker must be finished before the main thread sets itself up, otherwise its check that
    // no allocators exist could see the ones created here.
    worker.join();
    manager->SetUpCurrentThread(MemoryManager::kMainThreadStackSize);
    EXPECT_TRUE(manager->IsInitialized());
    // A thread that ends may only tear down what is its own: the manager stays initialized and
    // keeps its eight allocators.
    std::thread ender([&manager] { manager->TearDownCurrentThread(); });
    ender.join();
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_EQ(manager->GetAllocatorCount(), 8);
}

TEST(MemoryManagerDebugConfiguration, EveryFixedLabelGoesToTheDebugAllocator)
{
    LocalMemoryManager manager;
    // Comes before CreateAllocators, which then finds the debug allocator in place: the list has
    // two entries instead of eight.
    manager->CreateDebugAllocator();
    manager->CreateAllocators();
    ASSERT_EQ(manager->GetAllocatorCount(), 2);
    EXPECT_STREQ(manager->GetAllocatorAt(0)->GetName(), "ALLOC_DEBUG");
    EXPECT_STREQ(manager->GetAllocatorAt(1)->GetName(), "ALLOC_TEMP_THREAD");
    EXPECT_TRUE(manager->IsDebugAllocatorInUse());
    BaseAllocator* debug = manager->GetAllocatorAt(0);
    // Even kMemBootstrap and kMemTempAlloc are included, which without the debug allocator lead to
    // the fallback heap and the thread's allocator.
    for (MemoryLabel label : {kMemTempAlloc, kMemTempJobAlloc, kMemDefault, kMemTexture, kMemBootstrap})
    {
        EXPECT_EQ(manager->GetAllocator(label), debug) << label;
        void* ptr = manager->Allocate(20, 16, label, 0, "", __LINE__);
        EXPECT_EQ(manager->FindOwningAllocator(ptr), debug) << label;
        manager->Deallocate(ptr, label);
    }
    EXPECT_EQ(debug->GetAllocationCount(), 0);
}

#if !ENGINE_SYSTEM_ALLOCATOR
TEST(MemoryOperatorNew, RoutedThroughTheManagerWithFourBytesForZero)
{
    void* ptr = ::operator new(0);
    BaseAllocator* owner = GetMemoryManager().FindOwningAllocator(ptr);
    ASSERT_NE(owner, nullptr);
    // Before the core start the pooled fallback heap serves it and reports its block size.
    EXPECT_GE(owner->GetBlockSize(ptr), 4u);
    ::operator delete(ptr);
    // The aligned form goes with the aligned delete below. 10 bytes at 128 show that the alignment
    // is kept even when it is far larger than the block.
    void* aligned = ::operator new(10, std::align_val_t(128));
    EXPECT_TRUE(IsAligned(aligned, 128));
    ::operator delete(aligned, std::align_val_t(128));
}
#endif
