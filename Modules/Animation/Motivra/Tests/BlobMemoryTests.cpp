// Blob allocators, offset pointers and offset arrays, and how blob records pass the visitors.
#include "Modules/Animation/Motivra/Memory/BlobTransfer.h"
#include "Modules/Animation/Motivra/Memory/ChainedAllocator.h"
#include "Modules/Animation/Motivra/Memory/ScratchStack.h"
#include "Modules/Animation/Motivra/TestSupport/BlobTransferChecks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{

using namespace motivra;
using namespace motivra::memory;
using namespace motivra::testing;

// Fills a reserved block to its last byte, padding included, to pin down that a reservation is
// neither short nor rounded up.
TEST(ChainedAllocator, ReservedBlockHoldsExactlyItsSize)
{
    ChainedAllocator allocator(kMemTempAlloc);
    allocator.Reserve(1000);
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
    // 16-aligned data start: 1 + pad 3 + 4 + pad 8 + 16, then 968 bytes make 1000.
    char* first = static_cast<char*>(allocator.Allocate(1, 1));
    ASSERT_NE(first, nullptr);
    // Holds although alignment 1 was asked for; the padding worked out above depends on the
    // block's data starting at a multiple of 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    ASSERT_NE(allocator.Allocate(4, 4), nullptr);
    char* vector = static_cast<char*>(allocator.Allocate(16, 16));
    EXPECT_EQ(vector - first, 16);
    // The cursor stands at 16 + 16 = 32, already a multiple of 4, so no padding is added and the
    // request ends at 32 + 968 = 1000.
    char* last = static_cast<char*>(allocator.Allocate(968, 4));
    EXPECT_EQ(last + 968 - first, 1000);
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
    // One more byte opens a second block.
    ASSERT_NE(allocator.Allocate(1, 1), nullptr);
    EXPECT_EQ(allocator.GetBlockCount(), 2u);
}

TEST(ChainedAllocator, LargeRequestGetsItsOwnBlockAndZeroReservesNothing)
{
    ChainedAllocator allocator(kMemTempAlloc, 256);
    allocator.Reserve(0);
    EXPECT_EQ(allocator.GetBlockCount(), 0u);
    ASSERT_NE(allocator.Allocate(8, 8), nullptr);
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
    // Larger than the 256-byte block size, so the new block is sized by the request.
    char* big = static_cast<char*>(allocator.Allocate(1000, 16));
    ASSERT_NE(big, nullptr);
    // Writes the full length, so that a block shorter than promised can show up as a memory error.
    std::memset(big, 0xAB, 1000);
    EXPECT_EQ(allocator.GetBlockCount(), 2u);
    ASSERT_NE(allocator.Allocate(4, 4), nullptr);
    // The small request opens a third block although the first had room left: the chain does not
    // go back to earlier blocks.
    EXPECT_EQ(allocator.GetBlockCount(), 3u);
    // Absurd sizes give null and leave the chain as it was.
    EXPECT_EQ(allocator.Allocate(SIZE_MAX - 8, 16), nullptr);
    // SIZE_MAX - 8 rounded up to a multiple of 16 would wrap round to a small number, so the
    // refusal has to come before such a sum is trusted.
    EXPECT_EQ(allocator.GetBlockCount(), 3u);
    // Gives up all blocks, which ends the life of every pointer handed out so far; the allocator
    // itself can be used again.
    allocator.Reset();
    EXPECT_EQ(allocator.GetBlockCount(), 0u);
    EXPECT_NE(allocator.Allocate(4, 4), nullptr);
}

// Rewinding to a mark hands out the same memory again; a use that spilled past its block is served
// by one merged block once the stack is empty again, so the same use then allocates no block.
TEST(ScratchStack, RewindReusesAndASpilledUseIsMergedIntoOneBlock)
{
    ScratchStack stack(kMemTempAlloc, 256);
    EXPECT_TRUE(stack.IsEmpty());
    // Run twice with the same requests: the first run spills into a second block, the second must
    // fit in the merged one.
    auto use = [&stack]
    {
        ScratchStackScope outer(stack);
        char* a = static_cast<char*>(stack.Allocate(100, 64));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 64, 0u);
        char* b = nullptr;
        {
            ScratchStackScope inner(stack);
            b = static_cast<char*>(stack.Allocate(100, 16));
            EXPECT_GE(b, a + 100) << "no overlap";
        }
        // Same size and alignment from the same mark give the same address, so b is live again and
        // the earlier contents must be taken as lost.
        EXPECT_EQ(stack.Allocate(100, 16), b) << "the inner scope gave its memory back";
        // Past the first block: a second one, the first block's memory untouched.
        char* c = static_cast<char*>(stack.Allocate(200, 16));
        EXPECT_NE(c, nullptr);
        std::memset(c, 0xCD, 200);
        std::memset(a, 0xAB, 100);
    };
    use();
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetBlockCount(), 1u) << "merged on the way out";
    // Measured from a, b starts at 112 and c at 224, so the use ends at 424: too much for the
    // first 256 bytes, but within the merged capacity.
    const size_t capacity = stack.GetCapacity();
    EXPECT_GE(capacity, 500u);
    use();
    EXPECT_EQ(stack.GetBlockCount(), 1u);
    EXPECT_EQ(stack.GetCapacity(), capacity) << "the merged block held the whole use";
    // Refused requests give null and change nothing.
    EXPECT_EQ(stack.Allocate(SIZE_MAX - 8, 16), nullptr);
    EXPECT_EQ(stack.Allocate(8, 3), nullptr) << "not a power of two";
    EXPECT_TRUE(stack.IsEmpty());
    // Rewinding keeps the memory for the next use; only this hands the block back.
    stack.Release();
    EXPECT_EQ(stack.GetBlockCount(), 0u);
}

TEST(InPlaceAllocator, RequestPastTheEndFailsAndLeavesTheCursor)
{
    alignas(16) char buffer[64];
    InPlaceAllocator allocator(buffer, sizeof(buffer));
    EXPECT_EQ(allocator.Allocate(16, 16), buffer);
    // 48 bytes are left after the first 16, so 49 is one too many.
    EXPECT_EQ(allocator.Allocate(49, 4), nullptr);
    EXPECT_EQ(allocator.GetUsedBytes(), 16u);
    // Fits exactly, 16 + 48 = 64, which works only because the refused request did not move the
    // cursor.
    EXPECT_EQ(allocator.Allocate(48, 4), buffer + 16);
    EXPECT_EQ(allocator.Allocate(1, 1), nullptr);
}

TEST(OffsetPtr, SetToItselfReadsNullAndArraysResize)
{
    OffsetPtr<int64_t> self;
    // The pointer stores the distance from itself to its target. Its own address is distance 0,
    // the value kept for null, so an offset pointer can't refer to itself. The cast only satisfies
    // the type; nothing is read through it.
    self.Set(reinterpret_cast<int64_t*>(&self));
    EXPECT_TRUE(self.IsNull());
    EXPECT_EQ(self.Get(), nullptr);

    ChainedAllocator allocator(kMemTempAlloc);
    uint32_t count = 0;
    OffsetPtr<uint32_t> data;
    ASSERT_TRUE(OffsetPtrArrayResize(count, data, 5u, &allocator));
    EXPECT_EQ(count, 5u);
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_EQ(data[i], 0u);
    ASSERT_TRUE(OffsetPtrArrayResize(count, data, 0u, &allocator));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(data.IsNull());
    // Without memory the array is left empty rather than claiming elements it does not have.
    alignas(16) char tiny[8];
    InPlaceAllocator small(tiny, sizeof(tiny));
    // Four elements need 16 bytes and the buffer has 8.
    EXPECT_FALSE(OffsetPtrArrayResize(count, data, 4u, &small));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(data.IsNull());
}

// Both defaults are non-zero, so a record built from its defaults can be told from zeroed memory.
struct Leaf
{
    int32_t m_Value = 7;
    float m_Scale = 1.5f;
    static const char* GetTypeString() { return "Leaf"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Scale, "m_Scale");
    }
};

// The order in Transfer fixes the layout in the blob: the leaf's value at 0 and scale at 4, the
// count at 8, the numbers from 12 on. The tests below read and patch bytes by these offsets.
struct Holder
{
    OffsetPtr<Leaf> m_Leaf;
    uint32_t m_Count = 0;
    OffsetPtr<int32_t> m_Numbers;
    static const char* GetTypeString() { return "Holder"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_Leaf, "m_Leaf");
        TransferOffsetArray(transfer, m_Count, m_Numbers, "m_Numbers");
    }
};

TEST(BlobTransfer, NullPointerIsWrittenAsDefaultRecordAndTreeDescribesIt)
{
    ChainedAllocator allocator(kMemTempAlloc);
    Holder holder;
    // Writing changes its source: the null leaf is replaced by a default one from the allocator,
    // which is why the holder is not const and m_Leaf is set afterwards.
    BlobBytes bytes = WriteBlob(holder, &allocator);
    // 4 + 4 for the leaf and 4 for the count; an empty array adds no bytes of its own.
    ASSERT_EQ(bytes.size(), 12u);
    int32_t value;
    float scale;
    uint32_t count;
    std::memcpy(&value, bytes.data(), 4);
    std::memcpy(&scale, bytes.data() + 4, 4);
    std::memcpy(&count, bytes.data() + 8, 4);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(scale, 1.5f);
    EXPECT_EQ(count, 0u);
    ASSERT_FALSE(holder.m_Leaf.IsNull());

    TypeTree tree;
    Holder empty;
    BuildBlobTree(empty, tree);
    TypeTreeIterator leaf = tree.Root().FindChild("m_Leaf");
    ASSERT_FALSE(leaf.IsNull());
    EXPECT_STREQ(leaf.Type(), "OffsetPtr");
    EXPECT_EQ(leaf.CountChildren(), 1u);
    EXPECT_STREQ(leaf.Children().Name(), "data");
    EXPECT_STREQ(leaf.Children().Type(), "Leaf");
    TypeTreeIterator numbers = tree.Root().FindChild("m_Numbers");
    EXPECT_STREQ(numbers.Type(), "vector");
    EXPECT_STREQ(numbers.Children().Type(), "Array");
    EXPECT_TRUE(empty.m_Leaf.IsNull()); // the builder leaves the record alone
}

TEST(BlobTransfer, ArrayReadsBackAndAbsurdCountIsRefused)
{
    ChainedAllocator allocator(kMemTempAlloc);
    Holder source;
    ASSERT_TRUE(OffsetPtrArrayResize(source.m_Count, source.m_Numbers, 3u, &allocator));
    source.m_Numbers[0] = -1;
    source.m_Numbers[1] = 2;
    source.m_Numbers[2] = 30;
    BlobBytes bytes = WriteBlob(source, &allocator);

    Holder read;
    ASSERT_TRUE(ReadBlob(bytes, read, &allocator));
    ASSERT_EQ(read.m_Count, 3u);
    EXPECT_EQ(read.m_Numbers[2], 30);
    // The source's leaf was null, so this 7 is the default that the writer put in its place.
    EXPECT_EQ(read.m_Leaf->m_Value, 7);

    // A count far above the bytes left allocates nothing and marks the reader.
    const uint32_t absurd = 0x40000000u;
    // Overwrites the count behind the leaf's 8 bytes. At 4 bytes an element it asks for 2^32
    // bytes, which 32-bit arithmetic would turn into 0, while only 12 bytes follow.
    std::memcpy(bytes.data() + 8, &absurd, 4);
    Holder corrupt;
    EXPECT_FALSE(ReadBlob(bytes, corrupt, &allocator));
    // The count is cleared with the pointer, so code that loops over a record after a failed read
    // finds no elements.
    EXPECT_EQ(corrupt.m_Count, 0u);
    EXPECT_TRUE(corrupt.m_Numbers.IsNull());
}

} // namespace
