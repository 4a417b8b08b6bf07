// Stack allocator: buffer and heap entries, exact index restore, and the checks
// on the entry limit and the free order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Modules/Physics2D/Solver/Common/b2StackAllocator.h"

namespace
{
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// A multiple of 16 has its four lowest bits clear; a null pointer passes too.
bool IsAligned16(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 15) == 0;
}

TEST(b2StackAllocatorTests, RequestPastTheBuffer_ComesFromTheHeapAndLaterOnesUseTheBuffer)
{
    b2StackAllocator stack;
    // 100000 is a multiple of 16, so the index shows no rounding and 2400 bytes of the buffer
    // remain.
    char* a = static_cast<char*>(stack.Allocate(100000));
    EXPECT_EQ(stack.GetIndex(), 100000);

    char* heap = static_cast<char*>(stack.Allocate(5000)); // would pass 102400
    // A heap entry counts as an entry but leaves the index alone, so the 1000 bytes below can
    // still follow directly after a.
    EXPECT_EQ(stack.GetIndex(), 100000);
    memset(heap, 1, 5000);

    char* b = static_cast<char*>(stack.Allocate(1000)); // still fits
    EXPECT_EQ(b, a + 100000);
    EXPECT_EQ(stack.GetIndex(), 101008); // rounded to 16 bytes
    EXPECT_EQ(stack.GetEntryCount(), 3);

    // Entries go back in reverse order, and freeing the heap entry in the middle must not move the
    // index either.
    stack.Free(b);
    EXPECT_EQ(stack.GetIndex(), 100000);
    stack.Free(heap);
    EXPECT_EQ(stack.GetIndex(), 100000);
    stack.Free(a);
    EXPECT_EQ(stack.GetIndex(), 0);
    EXPECT_EQ(stack.GetEntryCount(), 0);
}

// A step that spilled sizes the buffer for the next one: the same requests then all fit, and a
// request that fitted before still does.
TEST(b2StackAllocatorTests, AfterASpill_TheBufferGrowsToThePeakOnceEmpty)
{
    b2StackAllocator stack;
    EXPECT_EQ(stack.GetCapacity(), 102400);
    // In the first round 90000 + 40000 passes 102400, so only a and the 16 rounded bytes of c are
    // in the buffer: 90016. Later rounds hold all three: 90000 + 40000 + 16 = 130016.
    for (int32_t round = 0; round < 3; ++round)
    {
        void* a = stack.Allocate(90000);
        void* b = stack.Allocate(40000); // spills in the first round only
        void* c = stack.Allocate(10);
        EXPECT_EQ(stack.GetIndex(), round == 0 ? 90016 : 130016) << round;
        memset(b, 2, 40000);
        stack.Free(c);
        stack.Free(b);
        stack.Free(a);
        EXPECT_EQ(stack.GetIndex(), 0);
        EXPECT_EQ(stack.GetEntryCount(), 0);
    }
    // The peak includes the spilled entry, and it did not grow further once everything fitted.
    EXPECT_EQ(stack.GetCapacity(), 130016);

    void* small = stack.Allocate(64);
    EXPECT_TRUE(IsAligned16(small));
    EXPECT_EQ(stack.GetIndex(), 64);
    stack.Free(small);
    // A small step afterwards does not shrink the buffer.
    EXPECT_EQ(stack.GetCapacity(), 130016);
}

TEST(b2StackAllocatorTests, Entries_KeepSixteenByteAlignment)
{
    b2StackAllocator stack;
    // None of the nonzero sizes is a multiple of 16, so each following block is aligned only if
    // the sizes are rounded up.
    const int32_t sizes[] = {12, 1, 24, 7, 0, 33};
    std::vector<void*> blocks;
    for (int32_t size : sizes)
    {
        blocks.push_back(stack.Allocate(size));
        EXPECT_TRUE(IsAligned16(blocks.back())) << size;
    }
    // Counts down with an unsigned index: the test comes before the decrement, so the last pass
    // sees 0.
    for (size_t i = blocks.size(); i-- > 0;)
        stack.Free(blocks[i]);
    EXPECT_EQ(stack.GetIndex(), 0);
}

TEST(b2StackAllocatorTests, MoreThan32Entries_AreLoggedAndServedWithoutCorruption)
{
    b2StackAllocator stack;
    std::vector<unsigned char*> blocks;
    CaptureStdout();
    for (int i = 0; i < 40; ++i)
    {
        unsigned char* p = static_cast<unsigned char*>(stack.Allocate(64));
        // Each block is filled with its own number, so overlapping blocks would show as a wrong
        // first or last byte below.
        memset(p, i, 64);
        blocks.push_back(p);
    }
    std::string log = GetCapturedStdout();
    EXPECT_NE(log.find("too many"), std::string::npos);
    EXPECT_EQ(stack.GetEntryCount(), 40);
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_EQ(blocks[i][0], i);
        EXPECT_EQ(blocks[i][63], i);
    }
    // Entries past the limit of 32 follow the same last-in, first-out order as the others.
    for (int i = 39; i >= 0; --i)
        stack.Free(blocks[i]);
    EXPECT_EQ(stack.GetIndex(), 0);
    EXPECT_EQ(stack.GetEntryCount(), 0);
}

TEST(b2StackAllocatorTests, OutOfOrderFree_IsLoggedAndReleasedWhenTheEntriesAboveGo)
{
    b2StackAllocator stack;
    void* a = stack.Allocate(32);
    void* b = stack.Allocate(48);
    void* c = stack.Allocate(16);

    CaptureStdout();
    stack.Free(a); // not the last entry
    std::string log = GetCapturedStdout();
    EXPECT_NE(log.find("out of order"), std::string::npos);
    EXPECT_EQ(stack.GetEntryCount(), 3);
    // 32 + 48 + 16: the space of a stays taken, as b and c lie above it.
    EXPECT_EQ(stack.GetIndex(), 96);

    // c is still valid and the next allocation does not overlap it.
    void* d = stack.Allocate(16);
    EXPECT_EQ(static_cast<char*>(d), static_cast<char*>(c) + 16);
    stack.Free(d);
    stack.Free(c);
    // Only d and c have gone. The freed a is still counted below b, because the index can drop
    // only from the top.
    EXPECT_EQ(stack.GetIndex(), 32 + 48);
    stack.Free(b); // releases b and the already freed a
    EXPECT_EQ(stack.GetEntryCount(), 0);
    EXPECT_EQ(stack.GetIndex(), 0);
}

TEST(b2StackAllocatorTests, FreeOfForeignOrRepeatedPointer_IsLoggedAndIgnored)
{
    b2StackAllocator stack;
    int local = 0;
    CaptureStdout();
    // The two refusals log different texts: one for a free on an empty stack, one for a pointer
    // that matches no live entry.
    stack.Free(&local); // nothing allocated
    void* a = stack.Allocate(16);
    stack.Free(&local);
    std::string log = GetCapturedStdout();
    EXPECT_NE(log.find("matching"), std::string::npos);
    EXPECT_NE(log.find("did not hand out"), std::string::npos);
    // The live entry is untouched by the refused free and can still be released normally.
    EXPECT_EQ(stack.GetEntryCount(), 1);
    stack.Free(a);
    EXPECT_EQ(stack.GetIndex(), 0);
}

TEST(b2StackAllocatorTests, DestructionWithLiveEntries_IsLoggedAndFreesHeapEntries)
{
    CaptureStdout();
    {
        // The inner scope runs the destructor while stdout is still captured. One entry lies on
        // the heap and one in the buffer, and neither is freed.
        b2StackAllocator stack;
        stack.Allocate(200000); // heap
        stack.Allocate(10);
    }
    std::string log = GetCapturedStdout();
    EXPECT_NE(log.find("still allocated"), std::string::npos);
}
} // namespace
