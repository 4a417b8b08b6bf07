#include <gtest/gtest.h>

#include "Runtime/Core/Jobs/JobBlockRanges.h"

TEST(JobBlockRangeTest, BlockCountFollowsWorkersItemsAndTheCap)
{
    struct Case
    {
        int count;
        int minimum;
        int workers;
        int expected;
    } cases[] = {
        {100, 1, 3, 8}, {100, 1, 10, 16}, {5, 10, 3, 1}, {100, 1, 0, 1}, {100, 30, 7, 4}, {0, 1, 3, 1}, {7, 0, 3, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.minimum << " " << c.workers);
        EXPECT_EQ(CalculateJobBlockCount(c.count, c.minimum, c.workers), c.expected);
    }
}

TEST(JobBlockRangeTest, ConfigureSplitsEvenlyWithTheRemainderLast)
{
    BlockRange ranges[kMaxJobBlockCount];
    ASSERT_EQ(ConfigureBlockRanges(ranges, 10, 4), 4);
    const int64_t starts[] = {0, 3, 6, 9};
    const int64_t counts[] = {3, 3, 3, 1};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ranges[i].startIndex, starts[i]);
        EXPECT_EQ(ranges[i].rangeSize, counts[i]);
        EXPECT_EQ(ranges[i].rangesTotal, 4);
    }
    // Fewer blocks are used when a full block already covers the rest.
    EXPECT_EQ(ConfigureBlockRanges(ranges, 10, 6), 5);
    EXPECT_EQ(ranges[4].startIndex, 8);
    EXPECT_EQ(ranges[4].rangeSize, 2);
    // No items: one empty block instead of a division by zero.
    EXPECT_EQ(ConfigureBlockRanges(ranges, 0, 4), 1);
    EXPECT_EQ(ranges[0].rangeSize, 0);
}

TEST(JobBlockRangeTest, BlocksOfAtLeastTheMinimumNeverFallShortOfIt)
{
    // The limit is the worker count, or with `ownMaximum` the caller's own block maximum.
    struct Case
    {
        int count;
        int limit;
        bool ownMaximum;
        int blocks;
    } cases[] = {
        {129, 7, false, 1},                            // the rounded-up split would make two blocks of 65
        {2065, 15, false, 16},                         // the rounded-up split would leave 115 in the last block
        {1000, 15, false, 7},                          // 1000 / 128 whole blocks, not the 8 that rounding up gives
        {100000, 15, false, 16},                       // the cap
        {100000, 1, false, 4},                         // the workers' share: 2 x workers + 2
        {100000, 0, false, 1},                         // no workers
        {5, 3, false, 1},                              // below the minimum: one short block
        {0, 3, false, 1},                              // one empty block
        {100000, 64, true, 64},                        // past the job cap, up to the caller's maximum
        {8100, 64, true, 63},                          // 8100 / 128 whole blocks
        {1000, 64, true, 7},     {100000, 0, true, 1}, // no room asked for: one block
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " items, limit " << c.limit
                                        << (c.ownMaximum ? " blocks" : " workers"));
        BlockRange ranges[64];
        const int blocks = c.ownMaximum ? SplitIntoBlocksOfAtLeast(ranges, c.count, 128, c.limit)
                                        : SplitIntoJobBlocksOfAtLeast(ranges, c.count, 128, c.limit);
        ASSERT_EQ(blocks, c.blocks);
        int64_t next = 0;
        for (int i = 0; i < c.blocks; ++i)
        {
            EXPECT_EQ(ranges[i].startIndex, next);
            EXPECT_EQ(ranges[i].rangesTotal, c.blocks);
            if (c.count >= 128)
            {
                EXPECT_GE(ranges[i].rangeSize, 128);
            }
            EXPECT_LE(ranges[i].rangeSize - ranges[c.blocks - 1].rangeSize, 1);
            next += ranges[i].rangeSize;
        }
        EXPECT_EQ(next, c.count);
    }
}

TEST(JobBlockRangeTest, LastEndAndPoppingSkipEmptiedBlocks)
{
    BlockRange ranges[4];
    ConfigureBlockRanges(ranges, 10, 4); // 0+3, 3+3, 6+3, 9+1
    EXPECT_EQ(GetLastBlockRangeEnd(ranges, 4), 10);
    ranges[3].rangeSize = 0;
    ranges[2].rangeSize = 1;
    EXPECT_EQ(GetLastBlockRangeEnd(ranges, 4), 7);

    EXPECT_EQ(PopLastBlockRangeItem(ranges, 4, 0), 6); // block 2 gives up item 6
    EXPECT_EQ(ranges[2].rangeSize, 0);
    EXPECT_EQ(PopLastBlockRangeItem(ranges, 4, 0), 5);  // then block 1
    EXPECT_EQ(PopLastBlockRangeItem(ranges, 4, 1), -1); // nothing above block 1
    for (BlockRange& range : ranges)
        range.rangeSize = 0;
    EXPECT_EQ(GetLastBlockRangeEnd(ranges, 4), 0);
}

TEST(JobBlockRangeTest, AppendBatchedRangesFillsBatchesAcrossOwners)
{
    dynamic_array<BatchRecord> batches;
    dynamic_array<BlockRange> ranges;
    dynamic_array<int32_t> owners;
    BatchedRangeState state = {-1, 0xFFFFFFFFu, 0, &batches, 4};

    struct Step
    {
        uint32_t items;
        int32_t firstRange;
        int32_t rangeCount;
    } steps[] = {{3, 0, 1}, {6, 1, 3}, {0, 4, 0}, {2, 4, 1}};
    for (const Step& step : steps)
    {
        AppendedRanges appended = AppendBatchedRanges(state, step.items, ranges, owners);
        EXPECT_EQ(appended.firstRange, step.firstRange);
        EXPECT_EQ(appended.rangeCount, step.rangeCount);
    }
    // Owner 0 fills 3 of batch 0; owner 1 tops it up, fills batch 1 and starts
    // batch 2; owner 2 has nothing; owner 3 continues batch 2.
    const int64_t offsets[] = {0, 0, 1, 5, 0};
    const int64_t lengths[] = {3, 1, 4, 1, 2};
    const int32_t rangeOwners[] = {0, 1, 1, 1, 3};
    ASSERT_EQ(ranges.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(ranges[i].startIndex, offsets[i]);
        EXPECT_EQ(ranges[i].rangeSize, lengths[i]);
        EXPECT_EQ(owners[i], rangeOwners[i]);
    }
    EXPECT_EQ(state.ownerCounter, 4);
    EXPECT_EQ(state.batchIndex, 2);
    const BatchRecord expectedBatches[] = {{0, 2}, {2, 1}, {3, 2}};
    ASSERT_EQ(batches.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(batches[i].firstRange, expectedBatches[i].firstRange);
        EXPECT_EQ(batches[i].rangeCount, expectedBatches[i].rangeCount);
    }
}
