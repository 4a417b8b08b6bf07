// The engine's mutex and semaphores beside their standard-library counterparts.
#include <benchmark/benchmark.h>

#include <atomic>
#include <mutex>
#include <semaphore>
#include <thread>

#include "Runtime/Core/Threads/CappedSemaphore.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"

// Times lock and unlock pairs on one thread, without contention, and semaphore hand-overs between
// two threads. The semaphore cases share one template and pass it small lambdas for signalling and
// waiting, so the exchange is the same whatever the semaphore's own method names.
static void BM_MutexLockUnlock(benchmark::State& state)
{
    Mutex mutex;
    for (auto _ : state)
    {
        mutex.Lock();
        mutex.Unlock();
    }
}
BENCHMARK(BM_MutexLockUnlock);

static void BM_StdMutexLockUnlock(benchmark::State& state)
{
    std::mutex mutex;
    for (auto _ : state)
    {
        mutex.lock();
        mutex.unlock();
    }
}
BENCHMARK(BM_StdMutexLockUnlock);

// One iteration = one round trip: this thread signals ping, the partner waits for
// it and signals pong, this thread waits for pong.
template <typename Ping, typename Signal, typename Wait>
static void PingPong(benchmark::State& state, Ping& ping, Ping& pong, Signal signal, Wait wait)
{
    std::atomic<bool> stop{false};
    std::thread partner(
        [&]
        {
            for (;;)
            {
                wait(ping);
                // Tested after each wake-up and before answering, so the last ping ends the thread
                // without a pong.
                if (stop.load(std::memory_order_acquire))
                    return;
                signal(pong);
            }
        });
    for (auto _ : state)
    {
        // The threads strictly alternate, so neither semaphore ever has more than one signal
        // pending.
        signal(ping);
        wait(pong);
    }
    // The flag must be set before the last signal. The other way round, the partner could wake,
    // still see false, answer and wait again, and the join would never return.
    stop.store(true, std::memory_order_release);
    signal(ping);
    partner.join();
}

static void BM_SemaphorePingPong(benchmark::State& state)
{
    Semaphore ping, pong;
    PingPong(
        state, ping, pong, [](Semaphore& s) { s.Signal(); }, [](Semaphore& s) { s.WaitForSignal(); });
}
// Wall-clock time is used because much of a round trip can be spent blocked, which this thread's
// CPU time would leave out.
BENCHMARK(BM_SemaphorePingPong)->UseRealTime();

static void BM_CappedSemaphorePingPong(benchmark::State& state)
{
    CappedSemaphore ping(1), pong(1);
    PingPong(
        state, ping, pong, [](CappedSemaphore& s) { s.Signal(1); }, [](CappedSemaphore& s) { s.WaitForSignal(); });
}
BENCHMARK(BM_CappedSemaphorePingPong)->UseRealTime();

static void BM_StdCountingSemaphorePingPong(benchmark::State& state)
{
    // Both counts start at zero, so the first acquire on each side waits for the other thread's
    // release.
    std::counting_semaphore<> ping(0), pong(0);
    PingPong(
        state, ping, pong, [](std::counting_semaphore<>& s) { s.release(); },
        [](std::counting_semaphore<>& s) { s.acquire(); });
}
BENCHMARK(BM_StdCountingSemaphorePingPong)->UseRealTime();
