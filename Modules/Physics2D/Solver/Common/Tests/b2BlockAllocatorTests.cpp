// Block allocator: size classes, reuse, heap fall-through and chunk-array growth.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Modules/Physics2D/Solver/Common/b2BlockAllocator.h"

namespace
{
TEST(b2BlockAllocatorTests, RequestSizes_MapToTheSmallestClassThatHoldsThem)
{
    // The requests sit on both sides of class boundaries: 16 still fits the first class and 17
    // moves to 32. 640 is the last size with a class; 0, 641 and negative sizes give 0.
    const struct
    {
        int32_t request;
        int32_t classSize;
    } cases[] = {
        {0, 0},     {1, 16},    {16, 16},   {17, 32},   {33, 64},   {65, 96},   {97, 128},
        {129, 160}, {160, 160}, {161, 192}, {193, 224}, {225, 256}, {257, 320}, {321, 384},
        {385, 448}, {449, 512}, {513, 640}, {640, 640}, {641, 0},   {-5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(b2BlockAllocator::GetBlockClassSize(c.request), c.classSize) << c.request;
}

TEST(b2BlockAllocatorTests, ZeroAndLargeRequests)
{
    b2BlockAllocator allocator;
    EXPECT_EQ(allocator.Allocate(0), nullptr);
    allocator.Free(nullptr, 0);

    // Above 640 bytes the heap serves the request and takes it back; no chunk is made.
    void* big = allocator.Allocate(641);
    ASSERT_NE(big, nullptr);
    // Writes every requested byte, so that a block that is too short can show up under a memory
    // checker.
    memset(big, 0xAB, 641);
    EXPECT_EQ(allocator.GetChunkCount(), 0);
    allocator.Free(big, 641);
}

TEST(b2BlockAllocatorTests, FreedBlock_IsHandedOutAgainForItsClass)
{
    b2BlockAllocator allocator;
    void* a = allocator.Allocate(17);
    void* b = allocator.Allocate(32);
    EXPECT_NE(a, b);
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 32); // consecutive 32-byte blocks of one chunk
    // Sizes 17, 32 and 20 all map to the 32-byte class, so the block freed as 17 bytes can serve
    // the request for 20.
    allocator.Free(a, 17);
    EXPECT_EQ(allocator.Allocate(20), a);
    EXPECT_EQ(allocator.GetChunkCount(), 1);

    // The largest class and a small one come from separate chunks.
    void* large = allocator.Allocate(640);
    EXPECT_NE(large, nullptr);
    EXPECT_EQ(allocator.GetChunkCount(), 2);
}

TEST(b2BlockAllocatorTests, ChunkArray_GrowsBy128AndKeepsEarlierChunks)
{
    b2BlockAllocator allocator;
    EXPECT_EQ(allocator.GetChunkCapacity(), 128);

    // 640-byte blocks: 25 per 16 KB chunk. Mark each chunk's first block.
    const int32_t perChunk = 16384 / 640;
    std::vector<unsigned char*> firstBlocks;
    int32_t blocks = 0;
    // Stops at the first block of chunk 129, after 128 * 25 + 1 = 3201 allocations, one chunk past
    // the initial capacity.
    while (allocator.GetChunkCount() < 129)
    {
        unsigned char* p = static_cast<unsigned char*>(allocator.Allocate(640));
        if (blocks % perChunk == 0)
        {
            // The fill value is the chunk's index, 0 to 128, so each chunk carries its own mark.
            memset(p, static_cast<int>(firstBlocks.size() & 0xFF), 640);
            firstBlocks.push_back(p);
        }
        ++blocks;
    }
    EXPECT_EQ(allocator.GetChunkCount(), 129);
    EXPECT_EQ(allocator.GetChunkCapacity(), 256);
    for (size_t i = 0; i < firstBlocks.size(); ++i)
    {
        // First and last byte still hold the mark, so growing the array neither moved nor
        // overwrote the earlier chunks.
        EXPECT_EQ(firstBlocks[i][0], static_cast<unsigned char>(i & 0xFF)) << i;
        EXPECT_EQ(firstBlocks[i][639], static_cast<unsigned char>(i & 0xFF)) << i;
    }
}

TEST(b2BlockAllocatorTests, Clear_ReleasesChunksAndStartsOver)
{
    b2BlockAllocator allocator;
    // The blocks are not freed one by one; Clear takes them all back, and their pointers must not
    // be used afterwards.
    for (int i = 0; i < 100; ++i)
        allocator.Allocate(100);
    EXPECT_GT(allocator.GetChunkCount(), 0);
    allocator.Clear();
    EXPECT_EQ(allocator.GetChunkCount(), 0);
    EXPECT_NE(allocator.Allocate(100), nullptr);
    EXPECT_EQ(allocator.GetChunkCount(), 1);
}
} // namespace
