// The default allocator: alignment and sizes on both paths, exact ownership, reallocation,
// statistics, pool exhaustion, and block tracking over many 4 GiB address regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/BlockTracker.h"
#include "Runtime/Core/Memory/OrvixDefaultAllocator.h"
#include "Runtime/Core/Memory/SmallBlockPool.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"

namespace
{
typedef OrvixDefaultAllocator<LowLevelAllocator> DefaultAllocator;

// Takes the remainder, so alignment must not be zero. A null pointer counts as aligned to
// everything, since 0 % n is 0, and a failed allocation has to be ruled out by a check of its own.
bool IsAligned(const void* ptr, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(ptr) % alignment == 0;
}

// Byte i becomes (i * 31 + seed) mod 256. As 31 is odd, the pattern repeats only after 256 bytes,
// so content shifted by a smaller distance does not match. With seed 7 the bytes start 7, 38, 69;
// byte 8 is 255 and byte 9 wraps to 30.
void Fill(void* ptr, size_t size, unsigned seed)
{
    for (size_t i = 0; i < size; ++i)
        static_cast<unsigned char*>(ptr)[i] = static_cast<unsigned char>(i * 31 + seed);
}

// Recomputes the pattern of Fill, so the seed must be the one the block was filled with. It reads
// exactly size bytes, which is why callers pass the smaller of the old and new sizes after a
// reallocation.
bool Holds(const void* ptr, size_t size, unsigned seed)
{
    for (size_t i = 0; i < size; ++i)
    {
        if (static_cast<const unsigned char*>(ptr)[i] != static_cast<unsigned char>(i * 31 + seed))
            return false;
    }
    return true;
}
} // namespace

TEST(DefaultAllocator, BlocksAreAlignedAndKnowTheirExactSize)
{
    DefaultAllocator allocator("TEST");
    // The sizes sit on both sides of class edges: 16 and 17 have footprints of 32 and 48 bytes,
    // 256 and 257 of 272 and 336, 1024 and 1025 of 1040 and 1296. 300000 is far above the 16384
    // bytes the pool serves.
    const size_t sizes[] = {1, 15, 16, 17, 255, 256, 257, 1000, 1024, 1025, 5000, 300000};
    const int alignments[] = {16, 32, 64, 256, 4096};
    for (size_t size : sizes)
    {
        for (int alignment : alignments)
        {
            void* ptr = allocator.Allocate(size, alignment);
            ASSERT_NE(ptr, nullptr) << size << " " << alignment;
            EXPECT_TRUE(IsAligned(ptr, static_cast<size_t>(alignment))) << size << " " << alignment;
            // The block must report the request, not the room it occupies: a 17-byte request
            // reports 17 although its footprint is 48 bytes.
            EXPECT_EQ(allocator.GetBlockSize(ptr), size) << size << " " << alignment;
            EXPECT_TRUE(allocator.Owns(ptr));
            Fill(ptr, size, 3);
            allocator.Deallocate(ptr);
        }
    }
    // Each of the 60 size and alignment pairs was freed before the next was allocated, so anything
    // left here means that a free did not undo what its allocation counted.
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
}

TEST(DefaultAllocator, OwnsOnlyTheStartOfItsLiveBlocks)
{
    DefaultAllocator allocator("TEST");
    DefaultAllocator other("OTHER");
    // 48 bytes come from a small class of the pool and 4000 bytes from a medium one, so both kinds
    // go through the same ownership checks.
    for (size_t size : {size_t(48), size_t(4000)})
    {
        char* ptr = static_cast<char*>(allocator.Allocate(size, 16));
        // Gives the interior known bytes, so the lookups at ptr + 16 and ptr + 32 meet zeros in
        // front of them whatever the memory held before.
        memset(ptr, 0, size);
        char* foreign = static_cast<char*>(other.Allocate(size, 16));
        void* system = malloc(size);
        EXPECT_TRUE(allocator.Owns(ptr)) << size;
        // Both interior addresses are still multiples of 16 and inside the 48-byte block, so
        // neither alignment nor an address range is enough to turn them down.
        EXPECT_FALSE(allocator.Owns(ptr + 16)) << size;
        EXPECT_FALSE(allocator.Owns(ptr + 32)) << size;
        EXPECT_FALSE(allocator.Owns(foreign)) << size;
        EXPECT_FALSE(allocator.Owns(system)) << size;
        EXPECT_FALSE(allocator.Owns(nullptr));
        EXPECT_FALSE(allocator.DeallocateIfOwned(foreign));
        allocator.Deallocate(ptr);
        // Ownership ends with the free. Only the address is asked about here, and the second
        // release attempt on the next line must answer false instead of releasing anything.
        EXPECT_FALSE(allocator.Owns(ptr)) << size;
        EXPECT_FALSE(allocator.DeallocateIfOwned(ptr)) << size;
        other.Deallocate(foreign);
        free(system);
    }
}

TEST(DefaultAllocator, ForeignBlocksAreReportedNotFreed)
{
    DefaultAllocator owner("OWNER");
    DefaultAllocator other("OTHER");
    void* ptr = owner.Allocate(40, 16);
    {
        LogRecorder log;
        other.Deallocate(ptr);
        EXPECT_EQ(other.Reallocate(ptr, 80, 16), nullptr);
        // One entry for the refused free and one for the refused reallocation. Neither call may
        // touch the block, which is why its real owner can still free it below.
        ASSERT_EQ(log.Entries().size(), 2u);
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    }
    EXPECT_TRUE(owner.Owns(ptr));
    owner.Deallocate(ptr);
}

TEST(DefaultAllocator, ReallocateKeepsTheStartOnEveryPath)
{
    const struct
    {
        size_t fromSize;
        int fromAlignment;
        size_t toSize;
        int toAlignment;
        // True where the block must keep its address. The other cases must give a new address,
        // which proves that the contents were really copied.
        bool samePointer;
    } cases[] = {
        {100, 16, 110, 16, true},     // within the size class
        {100, 16, 60, 16, true},      // shrinking within the class
        {100, 16, 500, 16, false},    // to a larger class
        {100, 16, 8000, 16, false},   // to the system heap
        {8000, 16, 100, 16, false},   // back to the pool
        {300, 16, 300, 64, false},    // padding changes on the system heap
        {5000, 128, 9000, 32, false}, // system heap, alignment and size change
    };
    for (const auto& c : cases)
    {
        // A fresh allocator for each case lets the count and the used bytes below be read as those
        // of this one block.
        DefaultAllocator allocator("TEST");
        void* ptr = allocator.Allocate(c.fromSize, c.fromAlignment);
        Fill(ptr, c.fromSize, 7);
        void* moved = allocator.Reallocate(ptr, c.toSize, c.toAlignment);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved == ptr, c.samePointer) << c.fromSize << " -> " << c.toSize;
        EXPECT_TRUE(IsAligned(moved, static_cast<size_t>(c.toAlignment)));
        EXPECT_EQ(allocator.GetBlockSize(moved), c.toSize);
        // Only the smaller of the two sizes can survive: 100 to 500 compares 100 bytes, and so
        // does 8000 to 100.
        EXPECT_TRUE(Holds(moved, c.fromSize < c.toSize ? c.fromSize : c.toSize, 7)) << c.fromSize;
        // A move has to release the old block. If it did not, 100 to 500 would show two
        // allocations and 600 used bytes instead of one and 500.
        EXPECT_EQ(allocator.GetAllocationCount(), 1);
        EXPECT_EQ(allocator.GetUsedBytes(), c.toSize);
        allocator.Deallocate(moved);
        EXPECT_EQ(allocator.GetAllocationCount(), 0);
        EXPECT_EQ(allocator.GetUsedBytes(), 0u);
    }
}

TEST(DefaultAllocator, StatisticsFollowLiveBlocksOnBothPaths)
{
    DefaultAllocator allocator("TEST");
    void* small = allocator.Allocate(100, 16);
    void* large = allocator.Allocate(3000, 16);
    EXPECT_EQ(allocator.GetAllocationCount(), 2);
    EXPECT_EQ(allocator.GetUsedBytes(), 3100u);
    EXPECT_GE(allocator.GetOverheadBytes(), 16u + DefaultAllocator::kLargeBlockOverhead);
    // What is reserved has to cover the bytes in use and the bookkeeping on top of them, so it
    // can't be less than the sum of the two.
    EXPECT_GE(allocator.GetReservedBytes(), 3100u + allocator.GetOverheadBytes());
    allocator.Deallocate(large);
    EXPECT_EQ(allocator.GetUsedBytes(), 100u);
    // The peak keeps the 100 + 3000 bytes that were live together, although the used bytes have
    // already fallen back to 100.
    EXPECT_EQ(allocator.GetPeakUsedBytes(), 3100u);
    allocator.Deallocate(small);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
}

TEST(DefaultAllocator, StatisticsSumOverThreadsIncludingEndedOnes)
{
    DefaultAllocator allocator("TEST");
    std::vector<void*> blocks(4);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop variable changes while the thread runs. Each
    // thread writes only its own element of a vector sized beforehand, so no lock is needed.
    for (size_t i = 0; i < blocks.size(); ++i)
        threads.emplace_back([&, i] { blocks[i] = allocator.Allocate(100 + i, 16); });
    // The joins make the threads' writes to blocks visible here and make sure the threads have
    // ended before their counts are read.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(allocator.GetAllocationCount(), 4);
    // 100 + 101 + 102 + 103 is 406. The shares of the ended threads must still be part of the sum.
    EXPECT_EQ(allocator.GetUsedBytes(), 406u);
    // Freed on another thread than the one that allocated them.
    for (void* block : blocks)
        allocator.Deallocate(block);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
}

TEST(DefaultAllocator, AFullSmallBlockPoolFallsBackToTheSystemHeap)
{
    // Two pages of pool: 16-byte blocks (32 bytes apart) run out after a few thousand.
    DefaultAllocator allocator("TEST", 2 * SmallBlockPool::kPageSize);
    std::vector<void*> blocks;
    // At 32 bytes apart the two 64 KiB pages hold at most 131072 / 32 = 4096 blocks, so at least
    // 1904 of the 6000 have to come from the fallback.
    for (int i = 0; i < 6000; ++i)
    {
        void* ptr = allocator.Allocate(16, 16);
        ASSERT_NE(ptr, nullptr);
        blocks.push_back(ptr);
    }
    EXPECT_EQ(allocator.GetReservedBytes() >= 2 * SmallBlockPool::kPageSize, true);
    // The caller can't tell which blocks came from the pool. Owner lookup, size and free must
    // therefore work alike for both sorts, including sending each block back to where it came
    // from.
    for (void* ptr : blocks)
    {
        EXPECT_TRUE(allocator.Owns(ptr));
        EXPECT_EQ(allocator.GetBlockSize(ptr), 16u);
        allocator.Deallocate(ptr);
    }
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
}

TEST(DefaultAllocator, LiveBlocksStayReadableAfterTheAllocatorIsGone)
{
    // Destroying an allocator that still has a live block must leave the memory of that block
    // mapped and its bytes unchanged.
    void* ptr;
    {
        DefaultAllocator allocator("TEST");
        ptr = allocator.Allocate(64, 16);
        Fill(ptr, 64, 9);
    }
    EXPECT_TRUE(Holds(ptr, 64, 9));
}

TEST(SmallBlockPool, ExhaustedPoolGivesNullAndRecoversFreedBlocks)
{
    SmallBlockPool pool(SmallBlockPool::kPageSize);
    std::vector<void*> blocks;
    // The pool itself has no fallback, so the loop ends at the first null. Every block is kept,
    // which leaves the pool full for the checks that follow.
    while (void* ptr = pool.Allocate(1024))
        blocks.push_back(ptr);
    // One 64 KiB page of 1040-byte steps, less the page's starting offset.
    EXPECT_GE(blocks.size(), 60u);
    // 65536 / 1040 gives 63 whole blocks at most. The lower bound of 60 takes 62400 bytes and so
    // leaves 3136 bytes for the starting offset.
    EXPECT_LE(blocks.size(), 63u);
    EXPECT_EQ(pool.Allocate(1024), nullptr);
    size_t size;
    // FreeIfOwned reports through its second argument the size the block was requested with, here
    // 1024 without the 16 bytes of header.
    ASSERT_TRUE(pool.FreeIfOwned(blocks.back(), size));
    EXPECT_EQ(size, 1024u);
    // The page is full, so this request can only be met by the block just freed: 1000 bytes share
    // the class of 1024. The committed bytes must stay at one page.
    EXPECT_NE(pool.Allocate(1000), nullptr);
    EXPECT_EQ(pool.GetCommittedBytes(), size_t(SmallBlockPool::kPageSize));
}

TEST(SmallBlockPool, SizesMapToTheSmallestClassThatHoldsThem)
{
    const struct
    {
        size_t size;
        // The class size plus 16 bytes of header. 257 goes to the 320-byte class and takes 336,
        // 513 goes to 640 and takes 656, and size 0 uses the smallest class like 1 does.
        size_t footprint;
    } cases[] = {{0, 32}, {1, 32}, {16, 32}, {17, 48}, {256, 272}, {257, 336}, {512, 528}, {513, 656}, {1024, 1040}};
    for (const auto& c : cases)
        EXPECT_EQ(SmallBlockPool::GetFootprint(c.size), c.footprint) << c.size;
}

TEST(SmallBlockPool, ListsOfEndedThreadsReturnToThePool)
{
    SmallBlockPool pool(SmallBlockPool::kPageSize);
    std::vector<void*> blocks;
    std::thread worker(
        [&]
        {
            // Takes a thread list's worth of blocks and frees them again on this thread.
            std::vector<void*> local;
            // 40 of at most 63 blocks pass through the worker. If its list kept them after the
            // thread ended, no more than 23 would be left for the loop below, which expects at
            // least 60.
            for (int i = 0; i < 40; ++i)
                local.push_back(pool.Allocate(1024));
            size_t size;
            for (void* ptr : local)
                pool.FreeIfOwned(ptr, size);
        });
    worker.join();
    while (void* ptr = pool.Allocate(1024))
        blocks.push_back(ptr);
    EXPECT_GE(blocks.size(), 60u);
    SmallBlockPool::Statistics statistics = pool.GetStatistics();
    // Only the blocks this thread holds count as live. The worker's 40 were freed and must not
    // show, although they were taken and returned on another thread.
    EXPECT_EQ(statistics.blockCount, static_cast<int64_t>(blocks.size()));
    EXPECT_EQ(statistics.usedBytes, static_cast<int64_t>(blocks.size() * 1024));
}

TEST(BlockTracker, AddressesInAnyNumberOfRegionsAreTracked)
{
    LogRecorder log;
    BlockTracker tracker;
    std::vector<uintptr_t> addresses;
    // 40 regions, including ones far above 64 GiB, several blocks in each.
    for (uint64_t region = 0; region < 40; ++region)
    {
        // The upper half runs from 1 for region 0 to 39 * 977 + 1 = 38104 for the last. The lower
        // values lie near the bottom, in the middle and in the last 16-byte granule of the region.
        // The addresses are only numbers and are never read through.
        for (uint64_t low : {0x10ull, 0x12345670ull, 0xFFFFFFF0ull})
            addresses.push_back(static_cast<uintptr_t>(((region * 977 + 1) << 32) | low));
    }
    for (uintptr_t address : addresses)
        ASSERT_TRUE(tracker.Insert(reinterpret_cast<void*>(address)));
    for (uintptr_t address : addresses)
    {
        EXPECT_TRUE(tracker.Contains(reinterpret_cast<void*>(address)));
        // The next granule was never inserted. For the low value 0xFFFFFFF0 the addition carries
        // into the following region, which is empty because the regions used are 977 apart.
        EXPECT_FALSE(tracker.Contains(reinterpret_cast<void*>(address + 16)));
    }
    // Measured while all 120 addresses are marked, as the yardstick for what may remain once they
    // are removed.
    const size_t withBlocks = tracker.GetTableBytes();
    for (uintptr_t address : addresses)
        tracker.Remove(reinterpret_cast<void*>(address));
    for (uintptr_t address : addresses)
        EXPECT_FALSE(tracker.Contains(reinterpret_cast<void*>(address)));
    // Every table is gone again; only the region directory stays.
    EXPECT_LT(tracker.GetTableBytes(), withBlocks / 10);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(BlockTracker, NeighbouringGranulesAreIndependent)
{
    BlockTracker tracker;
    // The buffer is aligned to 16, so its 64 bytes are exactly four granules. Marks at offsets 0
    // and 32 leave an unmarked granule between them, and removing one mark must not clear the
    // other.
    alignas(16) static char buffer[64];
    ASSERT_TRUE(tracker.Insert(buffer));
    ASSERT_TRUE(tracker.Insert(buffer + 32));
    EXPECT_FALSE(tracker.Contains(buffer + 16));
    tracker.Remove(buffer);
    EXPECT_FALSE(tracker.Contains(buffer));
    EXPECT_TRUE(tracker.Contains(buffer + 32));
    tracker.Remove(buffer + 32);
    tracker.Remove(buffer + 32); // a second removal changes nothing
    EXPECT_FALSE(tracker.Contains(buffer + 32));
}

TEST(BlockTracker, EmptiedTablesAreReusedClean)
{
    BlockTracker tracker;
    const uintptr_t first = (uintptr_t(3) << 32) | 0x12345670u;
    // Differs from the first address both in the region, 5 instead of 3, and in the low half, so a
    // mark can be told apart by either part.
    const uintptr_t other = (uintptr_t(5) << 32) | 0x0ABCDEF0u;
    ASSERT_TRUE(tracker.Insert(reinterpret_cast<void*>(first)));
    EXPECT_TRUE(tracker.Remove(reinterpret_cast<void*>(first)));
    // Remove tells whether there was a mark to clear, so the second call on the same address
    // answers false.
    EXPECT_FALSE(tracker.Remove(reinterpret_cast<void*>(first)));
    const size_t afterOne = tracker.GetTableBytes();
    // The kept tables serve a block elsewhere without carrying the old mark along.
    for (int round = 0; round < 100; ++round)
    {
        ASSERT_TRUE(tracker.Insert(reinterpret_cast<void*>(other)));
        EXPECT_TRUE(tracker.Contains(reinterpret_cast<void*>(other)));
        EXPECT_FALSE(tracker.Contains(reinterpret_cast<void*>(first)));
        // Region 5 combined with the low half of the first address: this is where a stale mark
        // would appear if a reused table still held its old contents.
        EXPECT_FALSE(tracker.Contains(reinterpret_cast<void*>((uintptr_t(5) << 32) | 0x12345670u)));
        EXPECT_TRUE(tracker.Remove(reinterpret_cast<void*>(other)));
    }
    EXPECT_FALSE(tracker.Contains(reinterpret_cast<void*>(other)));
    // A hundred rounds of insert and remove may not add a table each. The allowance is 64
    // pointers, 512 bytes where a pointer has 8.
    EXPECT_LE(tracker.GetTableBytes(), afterOne + 64 * sizeof(void*));
}

TEST(SmallBlockPool, PoolsBeyondThePerThreadSlotsWorkFromTheirCentralLists)
{
    std::vector<std::unique_ptr<SmallBlockPool>> pools;
    // All pools stay alive in the vector until the end of the test, so at least four of them can't
    // have a slot at the same time. Destroying each pool after use would not force that.
    for (size_t i = 0; i < SmallBlockPool::kCacheSlots + 4; ++i)
        pools.push_back(std::make_unique<SmallBlockPool>(SmallBlockPool::kPageSize));
    for (auto& pool : pools)
    {
        void* a = pool->Allocate(40);
        void* b = pool->Allocate(40);
        ASSERT_TRUE(a != nullptr && b != nullptr && a != b);
        EXPECT_TRUE(pool->Owns(a));
        size_t size;
        EXPECT_TRUE(pool->FreeIfOwned(a, size));
        EXPECT_TRUE(pool->FreeIfOwned(b, size));
        EXPECT_FALSE(pool->Owns(a));
        EXPECT_EQ(pool->GetStatistics().blockCount, 0);
    }
}

// Medium classes (above 1 KiB, up to 16 KiB) step by a quarter of a power of two; the
// expected footprints follow from that rule (no outside reference exists).
TEST(SmallBlockPool, MediumSizesMapToQuarterPowerOfTwoClasses)
{
    // Between two powers of two there are four classes. 1025 lies above 1024, where the step is
    // 256: class 1280, plus 16 gives 1296. 4097 steps by 1024 to 5120, which gives 5136.
    const struct
    {
        size_t size;
        size_t footprint;
    } cases[] = {{1025, 1296},  {1280, 1296},  {1281, 1552},  {2048, 2064},   {2049, 2576},
                 {3000, 3088},  {4097, 5136},  {7169, 8208},  {10000, 10256}, {14337, 16400},
                 {16384, 16400}};
    for (const auto& c : cases)
        EXPECT_EQ(SmallBlockPool::GetFootprint(c.size), c.footprint) << c.size;
    EXPECT_TRUE(SmallBlockPool::Serves(16384, 16));
    // The limit is inclusive: 16384 bytes are still served by the pool, and one byte more is not.
    EXPECT_FALSE(SmallBlockPool::Serves(16385, 16));
}

TEST(SmallBlockPool, AMediumPageHoldsAsManyBlocksAsFitWhateverItsColour)
{
    // Pages are coloured by their index; a medium page gives up colour rather than a block.
    const struct
    {
        size_t size;
        // The whole part of the division: 65536 / 16400 gives 3, 65536 / 10256 gives 6, 65536 /
        // 7184 gives 9 and 65536 / 1296 gives 50.
        size_t perPage; // 65536 / (class + 16)
    } cases[] = {{16384, 3}, {10000, 6}, {7000, 9}, {1100, 50}};
    for (const auto& c : cases)
    {
        SmallBlockPool pool(8 * SmallBlockPool::kPageSize);
        // A few 16-byte pages first, so the medium pages come later in the colour sequence.
        std::vector<void*> filler;
        // 2048 blocks 32 bytes apart are 64 KiB, so this takes three pages' worth of room even
        // before any starting offset.
        for (int i = 0; i < 3 * 2048; ++i)
            filler.push_back(pool.Allocate(16));
        std::vector<void*> blocks;
        for (size_t i = 0; i < c.perPage * 4; ++i)
            blocks.push_back(pool.Allocate(c.size));
        ASSERT_NE(blocks.back(), nullptr) << c.size;
        // Four pages' worth filled exactly four more pages.
        EXPECT_LE(pool.GetCommittedBytes(), size_t(1) << 20);
        std::vector<void*> rest;
        while (void* ptr = pool.Allocate(c.size))
            rest.push_back(ptr);
        // With the pool used up, the total must be a whole number of full pages. If one 16384-byte
        // page held two blocks instead of three, a total such as 14 would leave a remainder of 2.
        EXPECT_EQ((blocks.size() + rest.size()) % c.perPage, 0u) << c.size;
        size_t size;
        for (void* ptr : blocks)
            EXPECT_TRUE(pool.FreeIfOwned(ptr, size));
        for (void* ptr : rest)
            EXPECT_TRUE(pool.FreeIfOwned(ptr, size));
        for (void* ptr : filler)
            EXPECT_TRUE(pool.FreeIfOwned(ptr, size));
    }
}

TEST(DefaultAllocator, MediumBlocksAreOwnedExactlyAndCountTheirRounding)
{
    DefaultAllocator allocator("TEST");
    DefaultAllocator other("OTHER");
    char* ptr = static_cast<char*>(allocator.Allocate(3000, 16));
    ASSERT_NE(ptr, nullptr);
    Fill(ptr, 3000, 5);
    EXPECT_TRUE(allocator.Owns(ptr));
    EXPECT_FALSE(allocator.Owns(ptr + 16));
    EXPECT_FALSE(other.Owns(ptr));
    EXPECT_EQ(allocator.GetBlockSize(ptr), 3000u);
    EXPECT_EQ(allocator.GetUsedBytes(), 3000u);
    // Header and the 72 bytes the 3072-byte class holds beyond the request.
    EXPECT_EQ(allocator.GetOverheadBytes(), 16u + 72u);
    {
        LogRecorder log;
        other.Deallocate(ptr);
        EXPECT_EQ(log.Entries().size(), 1u);
    }
    EXPECT_TRUE(Holds(ptr, 3000, 5));
    allocator.Deallocate(ptr);
    EXPECT_FALSE(allocator.Owns(ptr));
    {
        // Freed twice: reported, and the block is not handed out twice.
        LogRecorder log;
        allocator.Deallocate(ptr);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    }
    void* a = allocator.Allocate(3000, 16);
    void* b = allocator.Allocate(3000, 16);
    // If the refused second free had put the block on a free list again, these two allocations
    // could both receive it.
    EXPECT_NE(a, b);
    allocator.Deallocate(a);
    allocator.Deallocate(b);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
    EXPECT_EQ(allocator.GetOverheadBytes(), 0u);
}

TEST(DefaultAllocator, MediumBlocksResizeInPlaceOnlyWithinTheirClass)
{
    const struct
    {
        size_t fromSize;
        size_t toSize;
        bool samePointer;
    } cases[] = {
        {5000, 5100, true},    // same 5120-byte class
        {5100, 4200, true},    // shrinking within the class
        {5000, 4000, false},   // a smaller class: moved, not stranded
        {5000, 100, false},    // down to a small block
        {5000, 6000, false},   // a larger class
        {16000, 17000, false}, // onto the system heap
    };
    for (const auto& c : cases)
    {
        DefaultAllocator allocator("TEST");
        void* ptr = allocator.Allocate(c.fromSize, 16);
        Fill(ptr, c.fromSize, 11);
        void* moved = allocator.Reallocate(ptr, c.toSize, 16);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved == ptr, c.samePointer) << c.fromSize << " -> " << c.toSize;
        EXPECT_EQ(allocator.GetBlockSize(moved), c.toSize);
        EXPECT_TRUE(Holds(moved, c.fromSize < c.toSize ? c.fromSize : c.toSize, 11)) << c.fromSize;
        EXPECT_EQ(allocator.GetUsedBytes(), c.toSize);
        allocator.Deallocate(moved);
        EXPECT_EQ(allocator.GetAllocationCount(), 0);
        // The rounding follows the block (the system heap's tracking tables stay as overhead).
        if (SmallBlockPool::Serves(c.toSize, 16))
        {
            // Skipped for 17000 only, the one target above 16384 bytes. For the others the block
            // and its rounding were all the overhead there was.
            EXPECT_EQ(allocator.GetOverheadBytes(), 0u) << c.fromSize << " -> " << c.toSize;
        }
    }
}

TEST(DefaultAllocator, MediumBlocksFreedOnOtherThreadsAndEndedThreadsBalance)
{
    DefaultAllocator allocator("TEST");
    std::vector<void*> blocks(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < blocks.size(); ++i)
        threads.emplace_back([&, i] { blocks[i] = allocator.Allocate(9000 + i, 16); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(allocator.GetAllocationCount(), 4);
    EXPECT_EQ(allocator.GetUsedBytes(), 36006u);
    // Sizes 9000 to 9003 all fall in the 10240-byte class. Headers of 64 bytes plus 40960 bytes of
    // class room, less the 36006 requested, make 5018.
    EXPECT_EQ(allocator.GetOverheadBytes(), 4 * 16u + 4 * 10240u - 36006u);
    for (void* block : blocks)
        allocator.Deallocate(block);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
    EXPECT_EQ(allocator.GetOverheadBytes(), 0u);
}

TEST(DefaultAllocator, MediumFreesBeyondTheThreadListKeepTheCountsAndBlocks)
{
    // A thread keeps two blocks of a medium class; the rest go back to the central list, and
    // every free takes its class rounding off the overhead on the way.
    DefaultAllocator allocator("TEST");
    std::vector<void*> blocks;
    for (int i = 0; i < 12; ++i)
        blocks.push_back(allocator.Allocate(3000 + i, 16));
    // The requests are 3000 to 3011 bytes, and 0 to 11 add up to 66. The blocks take 12 * 3088 =
    // 37056 bytes, of which 36066 are used, so 990 are overhead.
    EXPECT_EQ(allocator.GetOverheadBytes(), 12 * (16u + 3072u) - (12 * 3000u + 66u));
    for (void* block : blocks)
        allocator.Deallocate(block);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
    EXPECT_EQ(allocator.GetOverheadBytes(), 0u);
    // The same blocks serve again, from the thread's list and the central one alike.
    std::vector<void*> again;
    // 3072 bytes fill the class completely, so these requests draw on the same blocks as the 3000
    // to 3011 byte ones did.
    for (int i = 0; i < 12; ++i)
        again.push_back(allocator.Allocate(3072, 16));
    // The order in which freed blocks come back is not part of the check, so both lists are sorted
    // and compared as sets of addresses.
    std::sort(blocks.begin(), blocks.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, blocks);
    for (void* block : again)
        allocator.Deallocate(block);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
}
