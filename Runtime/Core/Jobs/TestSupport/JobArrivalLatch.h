#pragma once
// Jobs that each wait, once started, till as many have started as the latch expects: run on that
// many threads at once, they show that each of those threads has gone to the queues and taken work
// (a test's event in place of a sleep that hopes the workers have looked by then).
#include <atomic>
#include <thread>

struct ArrivalLatch
{
    int expected;
    std::atomic<int> arrived{0};
};

inline void ArriveAndWaitForAll(void* latch)
{
    ArrivalLatch& arrivals = *static_cast<ArrivalLatch*>(latch);
    arrivals.arrived.fetch_add(1);
    while (arrivals.arrived.load() < arrivals.expected)
        std::this_thread::yield();
}
