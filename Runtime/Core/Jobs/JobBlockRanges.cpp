// Block splitting for parallel loops over item ranges.
#include "Runtime/Core/Jobs/JobBlockRanges.h"

#include <algorithm>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogMessage.h"

// The sum is made in 64 bits because a count near the int maximum would overflow. The divisor must
// be positive: 7 by 3 gives 9 / 3 = 3.
static int DivideRoundingUp(int count, int divisor)
{
    return static_cast<int>((static_cast<int64_t>(count) + divisor - 1) / divisor);
}

int CalculateJobBlockCount(int count, int minimumItemsPerBlock, int workerCount)
{
    if (workerCount <= 0)
        return 1;
    // With 4 workers and a minimum of 64, 1000 items give min(10, 16) = 10 blocks and 100 items
    // give min(10, 2) = 2. A count of 0 gives 0 here, which the clamp raises to 1.
    int blocks = std::min(2 * workerCount + 2, DivideRoundingUp(count, std::max(minimumItemsPerBlock, 1)));
    return std::clamp(blocks, 1, static_cast<int>(kMaxJobBlockCount));
}

int CalculateJobBlockCount(int count, int minimumItemsPerBlock)
{
    return CalculateJobBlockCount(count, minimumItemsPerBlock, GetJobQueueWorkerCount());
}

// May use fewer blocks than asked, so callers must go by the result: 5 items in 4 blocks make 2
// per block and only 3 blocks, of 2, 2 and 1.
int ConfigureBlockRanges(BlockRange* ranges, int count, int blocks)
{
    if (count <= 0)
    {
        // Nothing to split (and no item count to divide by): one empty block.
        ranges[0] = BlockRange{0, 0, 1};
        return 1;
    }
    blocks = std::max(blocks, 1);
    const int perBlock = DivideRoundingUp(count, blocks);
    const int used = DivideRoundingUp(count, perBlock);
    for (int i = 0; i < used; ++i)
    {
        int64_t start = static_cast<int64_t>(i) * perBlock;
        // Only the last block can be short, and it is never empty because the used count was
        // derived from the block size.
        ranges[i] = BlockRange{start, std::min<int64_t>(perBlock, count - start), used};
    }
    return used;
}

int SplitIntoJobBlocks(BlockRange* ranges, int count, int minimumItemsPerBlock)
{
    return ConfigureBlockRanges(ranges, count, CalculateJobBlockCount(count, minimumItemsPerBlock));
}

int SplitIntoBlocksOfAtLeast(BlockRange* ranges, int count, int minimumItemsPerBlock, int maximumBlocks)
{
    if (count <= 0)
        return ConfigureBlockRanges(ranges, count, 1);
    const int minimum = std::max(minimumItemsPerBlock, 1);
    // Rounding down is what keeps the minimum: blocks <= count / minimum means count / blocks >=
    // minimum. 10 items at a minimum of 3 make 3 blocks, of 4, 3 and 3.
    const int blocks = std::clamp(count / minimum, 1, std::max(maximumBlocks, 1));
    const int perBlock = count / blocks;
    const int larger = count % blocks;
    int64_t start = 0;
    for (int i = 0; i < blocks; ++i)
    {
        const int64_t size = perBlock + (i < larger ? 1 : 0);
        ranges[i] = BlockRange{start, size, blocks};
        start += size;
    }
    return blocks;
}

int SplitIntoJobBlocksOfAtLeast(BlockRange* ranges, int count, int minimumItemsPerBlock, int workerCount)
{
    // The rounded-up block count serves only as an upper limit. For 129 items at 128 with 4
    // workers it is 2, and the split lowers it to 1.
    return SplitIntoBlocksOfAtLeast(ranges, count, minimumItemsPerBlock,
                                    CalculateJobBlockCount(count, minimumItemsPerBlock, workerCount));
}

int SplitIntoJobBlocksOfAtLeast(BlockRange* ranges, int count, int minimumItemsPerBlock)
{
    return SplitIntoJobBlocksOfAtLeast(ranges, count, minimumItemsPerBlock, GetJobQueueWorkerCount());
}

// Gives the highest end only if the entries are in ascending order; empty entries at the back are
// skipped.
int GetLastBlockRangeEnd(const BlockRange* ranges, int rangeCount)
{
    for (int i = rangeCount - 1; i >= 0; --i)
    {
        if (ranges[i].rangeSize != 0)
            return static_cast<int>(ranges[i].startIndex + ranges[i].rangeSize);
    }
    return 0;
}

int PopLastBlockRangeItem(BlockRange* ranges, int rangeCount, int lowest)
{
    for (int i = rangeCount - 1; i > lowest; --i)
    {
        if (ranges[i].rangeSize != 0)
        {
            // Shrinking first makes the returned end also the index of the removed item: start 6
            // with size 4 becomes size 3 and returns 9.
            --ranges[i].rangeSize;
            return static_cast<int>(ranges[i].startIndex + ranges[i].rangeSize);
        }
    }
    return -1;
}

// With capacity 10 and a fill of 7, 15 items become {0, 3}, {3, 10} and {13, 2}, the last two
// opening new batches. An owner without items adds no range but still uses up its number.
AppendedRanges AppendBatchedRanges(BatchedRangeState& state, uint32_t itemCount, dynamic_array<BlockRange>& ranges,
                                   dynamic_array<int32_t>& owners)
{
    AppendedRanges appended = {static_cast<int32_t>(ranges.size()), 0};
    // A capacity of 0 could never take an item: the loop below would not end.
    AssertMsg(state.batchCapacity > 0, "AppendBatchedRanges: batch capacity is 0");
    uint32_t offset = 0;
    while (offset < itemCount && state.batchCapacity > 0)
    {
        // Checked before an item is placed, so a batch filled exactly stays the last one until
        // more items come, and no empty batch is left behind.
        if (state.batchFill >= state.batchCapacity)
        {
            ++state.batchIndex;
            // The range is pushed after this, so the current size is its index. batchIndex must
            // stay the index of the last record in batches.
            state.batches->push_back(BatchRecord{static_cast<int32_t>(ranges.size()), 0});
            state.batchFill = 0;
        }
        // The fill is below the capacity here, so the subtraction cannot wrap and each pass takes
        // at least one item.
        uint32_t length = std::min(state.batchCapacity - state.batchFill, itemCount - offset);
        ranges.push_back(BlockRange{offset, length, 0});
        // Kept parallel to ranges: the same index in both arrays describes one piece.
        owners.push_back(state.ownerCounter);
        ++(*state.batches)[state.batchIndex].rangeCount;
        state.batchFill += length;
        offset += length;
        ++appended.rangeCount;
    }
    ++state.ownerCounter;
    return appended;
}
