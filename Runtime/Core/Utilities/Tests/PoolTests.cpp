// Block pool and index pool, including what they are given back wrongly, and
// the once-only log messages.
#include <gtest/gtest.h>
#include <set>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Core/Utilities/FixedSizeBlockPool.h"
#include "Runtime/Core/Utilities/IndexPool.h"
#include "Runtime/Core/Utilities/LogMessageOnce.h"

// Drives the block pool, the index pool and the once-only log through their public calls, checking
// what they hand out and how they answer wrong requests. A LogRecorder placed after the setup
// counts the messages of the calls that follow it. Pools are local to their test, but the pool
// registry and the message set are shared by the process, so the tests that use them empty them
// first.
TEST(FixedSizeBlockPool, SizesAreRaisedAndRounded)
{
    struct Case
    {
        int blockSize, bubbleSize;
        int expectBlock, expectBubble, expectPerBubble;
    };
    // Block sizes below 8 are raised to 8, and bubbles are rounded up to a multiple of 4096. The
    // block count is the whole quotient: 8192 / 24 gives 341 and leaves 8 bytes unused.
    const Case cases[] = {
        {3, 5000, 8, 8192, 1024},
        {16, 4096, 16, 4096, 256},
        {24, 4097, 24, 8192, 341},
        {10000, 4096, 10000, 12288, 1}, // a bubble always holds at least one block
    };
    for (const Case& c : cases)
    {
        FixedSizeBlockPool pool(kMemPoolAlloc, "sizes", c.blockSize, c.bubbleSize);
        EXPECT_EQ(pool.GetBlockSize(), c.expectBlock);
        EXPECT_EQ(pool.GetBubbleSize(), c.expectBubble);
        EXPECT_EQ(pool.GetBlocksPerBubble(), c.expectPerBubble);
    }
}

TEST(FixedSizeBlockPool, BlocksComeInAddressOrderFromOneBubble)
{
    FixedSizeBlockPool pool(kMemPoolAlloc, "order", 16, 4096);
    uint8_t* first = static_cast<uint8_t*>(pool.Allocate());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
    // A bubble of 4096 bytes holds 256 blocks of 16, handed out at rising addresses. Two are taken
    // by now, so the loop below starts at 2.
    EXPECT_EQ(pool.Allocate(), first + 16);

    // The 257th block needs a second bubble.
    for (int i = 2; i < 256; ++i)
        pool.Allocate();
    // The full bubble alone does not make the pool grow; only the next request does.
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 2u);
    EXPECT_EQ(pool.GetAllocatedBlockCount(), 257u);
}

TEST(FixedSizeBlockPool, OversizedRequestIsRefusedWithoutGrowing)
{
    FixedSizeBlockPool pool(kMemPoolAlloc, "big", 16, 4096);
    LogRecorder log;
    EXPECT_EQ(pool.Allocate(17), nullptr);
    // A new pool owns no bubble, and the refused request must not have created one.
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "requested larger amount than block size! requested: 17, blocksize: 16");
    // A request of exactly the block size is still accepted.
    EXPECT_NE(pool.Allocate(16), nullptr);
}

TEST(FixedSizeBlockPool, PoolThatMayNotGrowRunsOut)
{
    FixedSizeBlockPool pool(kMemPoolAlloc, "fixed", 16, 4096);
    // Growth is forbidden before the first bubble exists, so even the first request has nothing to
    // draw from.
    pool.SetMayGrow(false);
    LogRecorder log;
    EXPECT_EQ(pool.Allocate(), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "out of memory!");
}

TEST(FixedSizeBlockPool, WrongReleasesAreCaughtAndLeaveThePoolIntact)
{
    FixedSizeBlockPool pool(kMemPoolAlloc, "checked", 32, 4096);
    std::vector<void*> blocks;
    for (int i = 0; i < 128; ++i) // exactly one bubble
        blocks.push_back(pool.Allocate());

    int outside = 0;
    {
        // The recorder lives only in this block, so it sees the releases and nothing after them.
        LogRecorder log;
        pool.Deallocate(blocks[5]);
        pool.Deallocate(blocks[5]);                               // twice
        pool.Deallocate(&outside);                                // not from the pool
        pool.Deallocate(static_cast<uint8_t*>(blocks[7]) + 8);    // inside a block
        // This address is the end of the bubble only because blocks come in address order, which
        // makes block 127 the last one.
        pool.Deallocate(static_cast<uint8_t*>(blocks[127]) + 32); // just past the bubble
        pool.Deallocate(nullptr);                                 // ignored silently
        // Of the six calls the first is valid and the null one is silent, which leaves four
        // errors.
        EXPECT_EQ(log.Entries().size(), 4u);
        for (const LogRecorder::Entry& e : log.Entries())
            EXPECT_EQ(e.type, kLogTypeError);
    }

    // The free list holds exactly the one block really given back.
    EXPECT_EQ(pool.GetAllocatedBlockCount(), 127u);
    EXPECT_EQ(pool.Allocate(), blocks[5]);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
    // With block 5 taken again the free list must be empty, so this request has to add a bubble.
    // Had a wrong release slipped into the list, the count would stay at 1.
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 2u);
}

TEST(FixedSizeBlockPool, EveryBlockIsHandedOutOnceAcrossBubbles)
{
    // Each bubble holds 64 blocks, so 1000 blocks spread over 16 bubbles.
    FixedSizeBlockPool pool(kMemPoolAlloc, "many", 64, 4096);
    std::set<void*> seen;
    std::vector<void*> blocks;
    for (int i = 0; i < 1000; ++i)
    {
        void* b = pool.Allocate();
        // The insertion fails if an address was already handed out.
        ASSERT_TRUE(seen.insert(b).second);
        blocks.push_back(b);
    }
    for (size_t i = 0; i < blocks.size(); i += 2)
        pool.Deallocate(blocks[i]);
    // The 500 released blocks must serve the next 500 requests, so every address returned is
    // already in the set.
    for (size_t i = 0; i < blocks.size(); i += 2)
        EXPECT_EQ(seen.count(pool.Allocate()), 1u);
    EXPECT_EQ(pool.GetAllocatedBlockCount(), 1000u);
}

TEST(FixedSizeBlockPool, RegisteredPoolsAreDestroyedAtShutdown)
{
    // Clears what earlier code may have registered, so that the count of 2 below is exact.
    DestroyRegisteredFixedSizeBlockPools();
    RegisterFixedSizeBlockPool(EngineNew<FixedSizeBlockPool>(kMemPoolAlloc, kMemPoolAlloc, "a", 16, 4096, 16));
    FixedSizeBlockPool* b = EngineNew<FixedSizeBlockPool>(kMemPoolAlloc, kMemPoolAlloc, "b", 16, 4096, 16);
    // One pool still has a block in use when it is destroyed.
    b->Allocate();
    // Registering hands the pool over: the test never frees it itself, the destroy call does.
    RegisterFixedSizeBlockPool(b);
    EXPECT_EQ(GetRegisteredFixedSizeBlockPoolCount(), 2u);
    DestroyRegisteredFixedSizeBlockPools();
    EXPECT_EQ(GetRegisteredFixedSizeBlockPoolCount(), 0u);
}

TEST(IndexPool, HandlesCarryAGeneration)
{
    IndexPool pool(kMemUtility);
    const uint32_t first = pool.Allocate();
    // The index sits in the low 24 bits and the generation above it, so the first handle is
    // 0x01000001. Index 0 is reserved, which makes 0 an invalid handle.
    EXPECT_EQ(first, 1u | 1u << 24);
    EXPECT_TRUE(pool.IsValid(first));
    EXPECT_FALSE(pool.IsValid(0));

    pool.Release(first);
    EXPECT_FALSE(pool.IsValid(first));
    const uint32_t second = pool.Allocate();
    // Index 1 is reused with generation 2, so the old handle stays invalid although its index is
    // live again.
    EXPECT_EQ(second, 1u | 2u << 24);
    EXPECT_FALSE(pool.IsValid(first));
    EXPECT_EQ(pool.Allocate(), 2u | 1u << 24);
    EXPECT_EQ(pool.AllocateIndex(), 3u);
}

TEST(IndexPool, FreedIndicesAreReusedLastInFirstOut)
{
    IndexPool pool(kMemUtility);
    uint32_t h[4];
    for (uint32_t& handle : h)
        handle = pool.Allocate();
    pool.Release(h[1]);
    pool.Release(h[3] & IndexPool::kIndexMask); // a bare index is accepted too
    EXPECT_EQ(pool.Allocate() & IndexPool::kIndexMask, 4u);
    EXPECT_EQ(pool.Allocate() & IndexPool::kIndexMask, 2u);
    EXPECT_EQ(pool.Allocate() & IndexPool::kIndexMask, 5u);
}

TEST(IndexPool, WrongReleasesAreCaughtAndLeaveThePoolIntact)
{
    IndexPool pool(kMemUtility);
    const uint32_t a = pool.Allocate();
    const uint32_t b = pool.Allocate();
    pool.Release(a);
    {
        LogRecorder log;
        pool.Release(a);              // twice
        pool.Release(0);              // the reserved entry
        pool.Release(1000);           // never allocated
        pool.Release(b + (5u << 24)); // a handle of another generation
        EXPECT_EQ(log.Entries().size(), 4u);
    }
    EXPECT_TRUE(pool.IsValid(b));
    // Index 1 comes back once and the next request gets the fresh index 3, so the double release
    // did not put it on the free list twice.
    const uint32_t again = pool.Allocate();
    EXPECT_EQ(again & IndexPool::kIndexMask, 1u);
    EXPECT_EQ(pool.Allocate() & IndexPool::kIndexMask, 3u);
}

TEST(IndexPool, ReleaseAllAndClear)
{
    IndexPool pool(kMemUtility);
    uint32_t h[3];
    for (uint32_t& handle : h)
        handle = pool.Allocate();
    // ReleaseAll then meets one entry that is already free.
    pool.Release(h[1]);
    pool.ReleaseAll();
    for (uint32_t handle : h)
        EXPECT_FALSE(pool.IsValid(handle));
    // Released in increasing order: the last released (3) comes back first.
    EXPECT_EQ(pool.AllocateIndex(), 3u);

    pool.Clear();
    LogRecorder log;
    // After Clear the pool hands out nothing: the request yields the invalid handle 0 and one
    // message.
    EXPECT_EQ(pool.Allocate(), 0u);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST(LogMessageOnce, LogsEachKeyOnce)
{
    CreateLogMessageOnceSet();
    // The set may hold keys from earlier messages, so it is emptied before counting.
    ClearLogMessageOnceSet();
    {
        LogRecorder log;
        LogMessageOnce("only once", kLogModeWarning, 7);
        LogMessageOnce("only once", kLogModeWarning, 7);
        EXPECT_EQ(log.Entries().size(), 1u);
        LogMessageOnce("only once", kLogModeWarning, 8);  // another instance ID
        LogMessageOnce("only once", kLogModeLog, 7);      // another mode
        LogMessageOnce("only twice", kLogModeWarning, 7); // another text
        EXPECT_EQ(log.Entries().size(), 4u);
        // Clearing forgets the keys, so a message already seen is logged again.
        ClearLogMessageOnceSet();
        LogMessageOnce("only once", kLogModeWarning, 7);
        EXPECT_EQ(log.Entries().size(), 5u);
    }
    // Without a set nothing is remembered, and both identical messages below get through.
    DestroyLogMessageOnceSet();
    {
        LogRecorder log;
        LogMessageOnce("no set", kLogModeWarning, 1);
        LogMessageOnce("no set", kLogModeWarning, 1);
        EXPECT_EQ(log.Entries().size(), 2u);
    }
}
