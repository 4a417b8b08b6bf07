// The buffer pool: last-in first-out reuse and the age rule of the trim tick.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Platforms/iPhone/Media/VideoDataBufferPool.h"

namespace
{
// Counts the calls and drops the handler, so a tick happens only when a test calls
// TrimVideoDataBufferPool and ages do not depend on real time.
class HandTickedTimer : public VideoDataBufferPoolTimer
{
public:
    void Start(void (*)()) override { ++starts; }
    void Stop() override { ++stops; }
    int starts = 0;
    int stops = 0;
};

class VideoDataBufferPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The timer is set before any buffer can be returned and removed only after cleanup, which
        // may still stop it. Clearing it keeps the pool from pointing at a destroyed fixture.
        SetVideoDataBufferPoolTimer(&timer);
        InitializeVideoDataBufferPool();
    }
    void TearDown() override
    {
        CleanupVideoDataBufferPool();
        SetVideoDataBufferPoolTimer(nullptr);
    }
    void ReturnBuffers(int count)
    {
        // All buffers are taken before any is returned. Returning each one at once would hand out
        // the same buffer again and leave a single entry in the pool.
        std::vector<void*> buffers;
        for (int i = 0; i < count; ++i)
            buffers.push_back(AcquireVideoDataBuffer());
        for (void* buffer : buffers)
            ReleaseVideoDataBuffer(buffer);
    }
    HandTickedTimer timer;
};

TEST_F(VideoDataBufferPoolTest, TheLastReturnedBufferIsTakenFirst)
{
    void* a = AcquireVideoDataBuffer();
    void* b = AcquireVideoDataBuffer();
    ReleaseVideoDataBuffer(a);
    ReleaseVideoDataBuffer(b);
    EXPECT_EQ(b, AcquireVideoDataBuffer());
    EXPECT_EQ(a, AcquireVideoDataBuffer());
    EXPECT_EQ(0u, GetVideoDataBufferPoolCount());
    ReleaseVideoDataBuffer(a);
    ReleaseVideoDataBuffer(b);
}

TEST_F(VideoDataBufferPoolTest, IdleBuffersAreFreedAtTheTickTheirCountAllows)
{
    // Ticks each returned set survives before it is gone: one buffer nine ticks (freed at the
    // tenth), ten buffers one tick (freed at the second), eleven none.
    struct Case
    {
        int returned;
        // The limit is 10 - count, or 1 for a count of ten, and an entry stays while its age is
        // below it. One buffer has limit 9 and is kept at ages 0 to 8; eleven have limit -1 and go
        // at the first tick.
        int ticksKept;
    } cases[] = {{1, 9}, {10, 1}, {11, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.returned);
        ReturnBuffers(c.returned);
        for (int tick = 0; tick < c.ticksKept; ++tick)
        {
            TrimVideoDataBufferPool();
            ASSERT_EQ(static_cast<size_t>(c.returned), GetVideoDataBufferPoolCount()) << "tick " << tick + 1;
            EXPECT_EQ(tick + 1, GetVideoDataBufferPoolAge(0));
            EXPECT_TRUE(IsVideoDataBufferPoolTimerRunning());
        }
        // This tick empties the pool, so the next case begins with no old entries and a stopped
        // timer.
        TrimVideoDataBufferPool();
        EXPECT_EQ(0u, GetVideoDataBufferPoolCount());
        EXPECT_FALSE(IsVideoDataBufferPoolTimerRunning());
    }
}

TEST_F(VideoDataBufferPoolTest, TheTimerStartsWithTheFirstIdleBufferAndStopsWhenThePoolEmpties)
{
    ReturnBuffers(3);
    EXPECT_EQ(1, timer.starts);
    // Three entries have limit 7: seven ticks bring them to age 7 and the eighth frees them.
    for (int tick = 0; tick < 8; ++tick)
        TrimVideoDataBufferPool();
    EXPECT_EQ(0u, GetVideoDataBufferPoolCount());
    EXPECT_EQ(1, timer.stops);
    // A later return starts a new timer.
    ReturnBuffers(1);
    EXPECT_EQ(2, timer.starts);
}

TEST_F(VideoDataBufferPoolTest, OlderEntriesGoFirstWhenTheCountShrinksTheLimit)
{
    // Held outside the pool so that the five ticks age only the other buffer, which alone has
    // limit 9 and survives them.
    void* later = AcquireVideoDataBuffer();
    ReturnBuffers(1);
    for (int tick = 0; tick < 5; ++tick)
        TrimVideoDataBufferPool();
    ReleaseVideoDataBuffer(later);
    // Two entries, limit 8: the older (age 5) and the newer (age 0) both stay and age.
    TrimVideoDataBufferPool();
    ASSERT_EQ(2u, GetVideoDataBufferPoolCount());
    EXPECT_EQ(6, GetVideoDataBufferPoolAge(0));
    EXPECT_EQ(1, GetVideoDataBufferPoolAge(1));
    TrimVideoDataBufferPool();
    TrimVideoDataBufferPool();
    EXPECT_EQ(8, GetVideoDataBufferPoolAge(0));
    TrimVideoDataBufferPool(); // at 8 the older one is no longer below the limit
    ASSERT_EQ(1u, GetVideoDataBufferPoolCount());
    // The newer entry has seen four ticks since its return and moves to index 0 when the older one
    // is dropped.
    EXPECT_EQ(4, GetVideoDataBufferPoolAge(0));
}

TEST(VideoDataBufferPoolThreads, BuffersReturnedFromManyThreadsAreAllPooledOnce)
{
    InitializeVideoDataBufferPool();
    HandTickedTimer timer;
    SetVideoDataBufferPoolTimer(&timer);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
                ReleaseVideoDataBuffer(AcquireVideoDataBuffer());
        });
    for (std::thread& thread : threads)
        thread.join();
    // Each thread holds at most one buffer at a time and a new one is allocated only when the pool
    // is empty, so four threads never create more than four. The last release leaves at least one.
    EXPECT_GE(GetVideoDataBufferPoolCount(), 1u);
    EXPECT_LE(GetVideoDataBufferPoolCount(), 4u);
    // Cleanup comes first because it stops the timer through the stored pointer, which must then
    // be cleared before the local timer goes out of scope.
    CleanupVideoDataBufferPool();
    SetVideoDataBufferPoolTimer(nullptr);
}
} // namespace
