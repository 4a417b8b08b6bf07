/*
 * Checks the recursive mutex and the spinning reader-writer lock with real threads. Most tests
 * hold the lock on the main thread, start another thread that wants it, and compare what that
 * thread saw before and after the release. The spin lock's word is checked as well: it shows the
 * number of readers inside, kWriterValue during a write and 0 when free.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/ReadWriteSpinLock.h"
#include "Runtime/Core/Threads/Tests/ThreadTestUtilities.h"

// The mutex is recursive, so a TryLock by its holder succeeds and says nothing; only a second
// thread can tell whether it is held. That thread also undoes its own lock, and the join makes the
// plain bool readable here.
static bool TryLockFromOtherThread(Mutex& mutex)
{
    bool locked = false;
    std::thread other(
        [&]
        {
            locked = mutex.TryLock();
            if (locked)
                mutex.Unlock();
        });
    other.join();
    return locked;
}

TEST(MutexTest, IsRecursiveAndNeedsAsManyUnlocksAsLocks)
{
    Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    EXPECT_FALSE(TryLockFromOtherThread(mutex));
    // Two holds less one: the mutex still belongs to this thread.
    mutex.Unlock();
    EXPECT_FALSE(TryLockFromOtherThread(mutex));
    mutex.Unlock();
    EXPECT_TRUE(TryLockFromOtherThread(mutex));
}

TEST(MutexTest, BlockUntilUnlockedReturnsOnceTheHolderLetsGo)
{
    Mutex mutex;
    std::atomic<bool> released{false}, returned{false};
    mutex.Lock();
    std::thread waiter(
        [&]
        {
            mutex.BlockUntilUnlocked();
            returned = true;
            EXPECT_TRUE(released.load());
        });
    // Set before the unlock, so the waiter must see true whether it was already blocked or starts
    // only after the mutex is free.
    released = true;
    mutex.Unlock();
    waiter.join();
    EXPECT_TRUE(returned.load());
    // Succeeds only if the waiter came back without keeping the mutex.
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

TEST(MutexTest, AutoLockSerialisesContendedIncrements)
{
    const int kThreads = 4;
    const int kIterations = 100000;
    Mutex mutex;
    // Deliberately a plain int: without the lock, concurrent increments could overwrite each other
    // and the total would miss 400000.
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < kIterations; ++i)
                {
                    Mutex::AutoLock lock(mutex);
                    ++counter;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, kThreads * kIterations);
}

TEST(ReadWriteSpinLockTest, WriterWaitsUntilBothReadersHaveLeft)
{
    ReadWriteSpinLock lock;
    lock.ReadLock();
    lock.ReadLock();
    EXPECT_EQ(lock.GetWord(), 2u);

    std::atomic<bool> writerStarted{false}, writerInside{false};
    std::atomic<uint64_t> wordWhileWriting{0};
    std::thread writer(
        [&]
        {
            writerStarted = true;
            ReadWriteSpinLock::AutoWriteLock guard(lock);
            writerInside = true;
            wordWhileWriting = lock.GetWord();
        });
    // The flag is raised just before the writer asks for the lock, so it may not be waiting yet.
    // The checks below hold either way, because one reader is still inside.
    ASSERT_TRUE(WaitUntil([&] { return writerStarted.load(); }));
    lock.ReadUnlock();
    EXPECT_FALSE(writerInside.load());
    // Exactly one reader is left in the word; a waiting writer must not show in it.
    EXPECT_EQ(lock.GetWord(), 1u);
    lock.ReadUnlock();
    writer.join();
    EXPECT_TRUE(writerInside.load());
    // The writer took this reading while inside and it is compared only after the join, when the
    // lock is already free again.
    EXPECT_EQ(wordWhileWriting.load(), ReadWriteSpinLock::kWriterValue);
    EXPECT_EQ(lock.GetWord(), 0u);
}

TEST(ReadWriteSpinLockTest, ReaderWaitsForTheWriter)
{
    ReadWriteSpinLock lock;
    lock.WriteLock();
    std::atomic<bool> readerStarted{false}, readerInside{false};
    std::thread reader(
        [&]
        {
            readerStarted = true;
            ReadWriteSpinLock::AutoReadLock guard(lock);
            readerInside = true;
        });
    ASSERT_TRUE(WaitUntil([&] { return readerStarted.load(); }));
    EXPECT_FALSE(readerInside.load());
    lock.WriteUnlock();
    reader.join();
    EXPECT_TRUE(readerInside.load());
    EXPECT_EQ(lock.GetWord(), 0u);
}

// Writers keep two plain counters equal; a reader inside must never see them differ.
TEST(ReadWriteSpinLockTest, ReadersNeverSeeAHalfWrittenState)
{
    ReadWriteSpinLock lock;
    // volatile makes each access really happen, so the two writes stay separate steps. Exclusion
    // comes from the lock alone.
    volatile int first = 0, second = 0;
    std::atomic<int> tornReads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 50000; ++i)
                {
                    ReadWriteSpinLock::AutoWriteLock guard(lock);
                    first = first + 1;
                    second = second + 1;
                }
            });
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 50000; ++i)
                {
                    ReadWriteSpinLock::AutoReadLock guard(lock);
                    if (first != second)
                        tornReads.fetch_add(1);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(tornReads.load(), 0);
    // Two writers with 50000 rounds each.
    EXPECT_EQ(first, 100000);
    EXPECT_EQ(lock.GetWord(), 0u);
}
