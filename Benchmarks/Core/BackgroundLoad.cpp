// CPU-bound loops beside a benchmark, one per processor of the affinity mask.
#include "Benchmarks/Core/BackgroundLoad.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// Starts one pinned thread per processor in the calling thread's affinity mask. The quiet kind, or
// a failed mask query, leaves m_Loops empty, so the destructor joins nothing.
BackgroundLoad::BackgroundLoad(BackgroundLoadKind kind)
{
    if (kind == kLoadQuiet)
        return;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return;
    const int niceness = kind == kLoadNice19 ? 19 : 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    {
        if (!CPU_ISSET(cpu, &allowed))
            continue;
        // cpu is captured by value because the loop variable moves on while the thread starts.
        m_Loops.emplace_back(
            [this, cpu, niceness]
            {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
                // Linux keeps a nice value per thread: this one alone drops.
                setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), niceness);
                // Counted after the affinity and priority calls, so the constructor's wait covers
                // both.
                m_Started.fetch_add(1, std::memory_order_release);
                unsigned value = static_cast<unsigned>(cpu) + 1;
                // The flag is read once per 1000 steps, keeping the thread on arithmetic.
                while (!m_Stop.load(std::memory_order_relaxed))
                    for (int i = 0; i < 1000; ++i)
                        value = value * 1664525u + 1013904223u;
                // Keeps the loop's arithmetic from being dropped.
                if (value == 0)
                    m_Started.fetch_add(0, std::memory_order_relaxed);
            });
    }
    // With four processors in the mask, this waits until m_Started reaches 4.
    while (m_Started.load(std::memory_order_acquire) < static_cast<int>(m_Loops.size()))
        std::this_thread::yield();
}

BackgroundLoad::~BackgroundLoad()
{
    // Must precede the joins, which would otherwise never return.
    m_Stop.store(true, std::memory_order_relaxed);
    for (std::thread& loop : m_Loops)
        loop.join();
}
