#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/CappedSemaphore.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Tests/ThreadTestUtilities.h"

TEST(SemaphoreTest, StartsAtZeroAndCountsSignals)
{
    Semaphore semaphore;
    EXPECT_FALSE(semaphore.TryWaitForSignal());
    semaphore.Signal();
    semaphore.Signal();
    semaphore.WaitForSignal();
    semaphore.WaitForSignal();
    EXPECT_FALSE(semaphore.TryWaitForSignal());
}

TEST(SemaphoreTest, ResetDropsPendingSignals)
{
    Semaphore semaphore;
    for (int i = 0; i < 3; ++i)
        semaphore.Signal();
    semaphore.Reset();
    EXPECT_FALSE(semaphore.TryWaitForSignal());
    semaphore.Signal();
    EXPECT_TRUE(semaphore.TryWaitForSignal());
}

TEST(SemaphoreTest, SignalWakesAThreadBlockedInWait)
{
    Semaphore semaphore;
    std::atomic<bool> woken{false};
    std::thread waiter(
        [&]
        {
            semaphore.WaitForSignal();
            woken = true;
        });
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(woken.load());
}

// A second release must not destroy the semaphore again (undefined for the system's semaphore,
// though on this machine's C library it shows nothing, so no check here can see that fault itself).
// What can be seen is the state the releases leave: released, so a new creation starts over from no
// signals, pending ones dropped, and counts as before.
TEST(PlatformSemaphoreTest, ReleaseTwiceIsHarmless)
{
    PlatformSemaphore semaphore;
    semaphore.Create();
    semaphore.Signal();
    semaphore.Signal();
    semaphore.WaitForSignal();
    semaphore.Release();
    semaphore.Release();
    semaphore.Create();
    EXPECT_FALSE(semaphore.TryWaitForSignal()) << "the pending signal went with the release";
    semaphore.Signal();
    EXPECT_TRUE(semaphore.TryWaitForSignal());
    EXPECT_FALSE(semaphore.TryWaitForSignal());
    semaphore.Release();
}

struct CappedSignalCase
{
    int32_t count;
    int32_t n;
    int64_t maximum;
    int32_t newCount;
    int32_t wakeCount;
};

TEST(CappedSemaphoreTest, SignalArithmetic)
{
    const CappedSignalCase cases[] = {
        {0, 5, 3, 3, 0},                             // capped, nobody asleep
        {-2, 1, 3, -1, 1},                           // covers one of two sleepers
        {-2, 5, 3, 3, 2},                            // wakes both, the rest capped
        {3, 1, 3, 3, 0},                             // already at the maximum: nothing
        {1, 1, 8, 2, 0},                             // plain increase
        {INT32_MAX - 1, 5, INT64_MAX, INT32_MAX, 0}, // never wraps the 32-bit count
    };
    for (const CappedSignalCase& c : cases)
    {
        CappedSemaphore::SignalStep step = CappedSemaphore::ComputeSignal(c.count, c.n, c.maximum);
        EXPECT_EQ(step.newCount, c.newCount) << c.count << " + " << c.n << " max " << c.maximum;
        EXPECT_EQ(step.wakeCount, c.wakeCount) << c.count << " + " << c.n << " max " << c.maximum;
    }
}

TEST(CappedSemaphoreTest, SignalsBeyondTheMaximumAreDroppedAndWaitersPassWithoutSleeping)
{
    CappedSemaphore semaphore(3);
    semaphore.Signal(5);
    EXPECT_EQ(semaphore.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        semaphore.WaitForSignal();
    EXPECT_EQ(semaphore.GetCount(), 0);
}

TEST(CappedSemaphoreTest, OneSignalWakesExactlyOneOfTwoSleepers)
{
    CappedSemaphore semaphore(3);
    std::atomic<int> woken{0};
    std::vector<std::thread> sleepers;
    for (int i = 0; i < 2; ++i)
        sleepers.emplace_back(
            [&]
            {
                semaphore.WaitForSignal();
                woken.fetch_add(1);
            });
    ASSERT_TRUE(WaitUntil([&] { return semaphore.GetCount() == -2; }));

    semaphore.Signal(1);
    EXPECT_EQ(semaphore.GetCount(), -1);
    ASSERT_TRUE(WaitUntil([&] { return woken.load() == 1; }));

    semaphore.Signal(1);
    EXPECT_EQ(semaphore.GetCount(), 0);
    for (std::thread& sleeper : sleepers)
        sleeper.join();
    EXPECT_EQ(woken.load(), 2);
}

// Workers park and are woken many times; every signal that covers a sleeper
// must reach it, or a worker would sleep forever and the join would hang.
TEST(CappedSemaphoreTest, ContendedWaitAndSignalLoseNoWakeUps)
{
    const int kWorkers = 4;
    const int kRoundsPerWorker = 20000;
    CappedSemaphore semaphore(kWorkers);
    std::atomic<int> consumed{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back(
            [&]
            {
                for (int i = 0; i < kRoundsPerWorker; ++i)
                {
                    semaphore.WaitForSignal();
                    consumed.fetch_add(1);
                }
            });
    const int total = kWorkers * kRoundsPerWorker;
    while (consumed.load() < total)
        semaphore.Signal(1);
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(consumed.load(), total);
    EXPECT_GE(semaphore.GetCount(), 0);
    EXPECT_LE(semaphore.GetCount(), kWorkers);
}
