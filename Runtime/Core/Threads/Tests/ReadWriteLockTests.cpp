// The blocking reader-writer lock: readers share, writers exclude everyone.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/ReadWriteLock.h"

TEST(ReadWriteLock, ReadersShareAndTheWordReturnsToZero)
{
    ReadWriteLock lock;
    lock.ReadLock();
    lock.ReadLock();
    EXPECT_EQ(lock.GetStateWord(), 2u);
    lock.ReadUnlock();
    lock.ReadUnlock();
    lock.WriteLock();
    // A writer alone reads as 2 to the power of 42, far from the small counts that readers
    // produce, so the word tells the two kinds of holder apart.
    EXPECT_EQ(lock.GetStateWord(), uint64_t(1) << 42);
    lock.WriteUnlock();
    EXPECT_EQ(lock.GetStateWord(), 0u);
}

TEST(ReadWriteLock, WritersExcludeReadersAndEachOther)
{
    ReadWriteLock lock;
    std::atomic<int> readers(0);
    std::atomic<int> writers(0);
    std::atomic<bool> violated(false);
    // Plain data that writers change in two steps; readers must never see it torn.
    int64_t first = 0;
    int64_t second = 0;

    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
    {
        // Threads 0 and 3 write, the other four read.
        const bool writer = t % 3 == 0;
        threads.emplace_back(
            [&, writer]
            {
                for (int i = 0; i < 3000; ++i)
                {
                    if (writer)
                    {
                        ReadWriteLock::AutoWriteLock guard(lock);
                        // fetch_add returns the value before the addition, so anything but 0 means
                        // that another writer is inside.
                        if (writers.fetch_add(1) != 0 || readers.load() != 0)
                            violated = true;
                        ++first;
                        ++second;
                        // Must come before the guard leaves scope, or the next holder could still
                        // see this writer counted.
                        writers.fetch_sub(1);
                    }
                    else
                    {
                        ReadWriteLock::AutoReadLock guard(lock);
                        readers.fetch_add(1);
                        // Other readers may be inside too and are no violation; only a writer or a
                        // half-made change is.
                        if (writers.load() != 0 || first != second)
                            violated = true;
                        readers.fetch_sub(1);
                    }
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(violated.load());
    // Plain increments by two writers add up to 6000 only if none was lost.
    EXPECT_EQ(first, 2 * 3000);
    EXPECT_EQ(lock.GetStateWord(), 0u);
}
