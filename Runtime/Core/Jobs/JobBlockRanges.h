#pragma once
// Splitting a range of items into job blocks, and packing the items of many
// owners into batches of fixed capacity.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

enum
{
    kMaxJobBlockCount = 16,
};

struct BlockRange
{
    int64_t startIndex;
    int64_t rangeSize;
    int64_t rangesTotal; // number of blocks in use, recorded in every entry
};

// 1 without workers; otherwise min(2 x workers + 2, ceil(count / minimum)), at most 16.
int CalculateJobBlockCount(int count, int minimumItemsPerBlock);
int CalculateJobBlockCount(int count, int minimumItemsPerBlock, int workerCount);
// Returns the number of blocks used; the ranges array needs room for `blocks` entries.
int ConfigureBlockRanges(BlockRange* ranges, int count, int blocks);
// The ranges array must have room for kMaxJobBlockCount entries.
int SplitIntoJobBlocks(BlockRange* ranges, int count, int minimumItemsPerBlock);
// As SplitIntoJobBlocks, but every block holds at least the minimum (one block
// when the count is below it): rounding the split up to whole blocks can leave
// a block short of it, e.g. 129 items at 128 would make two blocks of 65 there.
// Block sizes differ by one at most, the larger ones first.
int SplitIntoJobBlocksOfAtLeast(BlockRange* ranges, int count, int minimumItemsPerBlock);
int SplitIntoJobBlocksOfAtLeast(BlockRange* ranges, int count, int minimumItemsPerBlock, int workerCount);
// The same split into as many blocks as the minimum allows, at most `maximumBlocks` (the ranges array
// needs room for that many), for callers that size their own block arrays.
int SplitIntoBlocksOfAtLeast(BlockRange* ranges, int count, int minimumItemsPerBlock, int maximumBlocks);
// End of the last entry that still has items (0 when all are empty).
int GetLastBlockRangeEnd(const BlockRange* ranges, int rangeCount);
// Takes one item off the last non-empty entry above `lowest` and returns its
// new end; -1 when there is none.
int PopLastBlockRangeItem(BlockRange* ranges, int rangeCount, int lowest);

struct BatchRecord
{
    int32_t firstRange;
    int32_t rangeCount;
};

struct BatchedRangeState
{
    int32_t batchIndex; // -1 before the first batch
    uint32_t batchFill; // 0xFFFFFFFF ("full") makes the first piece open batch 0
    int32_t ownerCounter;
    dynamic_array<BatchRecord>* batches;
    uint32_t batchCapacity;
};

struct AppendedRanges
{
    int32_t firstRange;
    int32_t rangeCount;
};

// Splits one owner's items into ranges {offset within the owner's items,
// length} that fill batches of the state's capacity; each range records its
// owner. The owner counter grows by one.
AppendedRanges AppendBatchedRanges(BatchedRangeState& state, uint32_t itemCount, dynamic_array<BlockRange>& ranges,
                                   dynamic_array<int32_t>& owners);
