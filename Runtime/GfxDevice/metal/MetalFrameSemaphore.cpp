// Frame pacing semaphore and the frame numbers.
#include "Runtime/GfxDevice/metal/MetalFrameSemaphore.h"

#include <algorithm>
#include <climits>

// Paces frames with one atomic count: above zero it is the number of free slots, below zero the
// number of waiting threads. Wait takes a slot and sleeps on the condition variable only if none
// was free; Signal gives slots back and turns those owed to sleepers into wake-ups. The frame
// numbers further down are separate atomics.
void MetalFrameSemaphore::Wait()
{
    for (;;)
    {
        int32_t count = m_Count.load();
        if (count == INT32_MIN + 1)
            return; // one more waiter would overflow the count
        if (m_Count.compare_exchange_weak(count, count - 1))
        {
            if (count <= 0)
            {
                if (m_BeforeBlock)
                    m_BeforeBlock();
                std::unique_lock<std::mutex> lock(m_Mutex);
                // The stored wake-ups cover a Signal that arrives before this thread sleeps, as
                // well as spurious wakes.
                m_Wake.wait(lock, [&] { return m_Wakeups > 0; });
                --m_Wakeups;
            }
            std::atomic_thread_fence(std::memory_order_seq_cst);
            return;
        }
    }
}

void MetalFrameSemaphore::Signal(int32_t n)
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (;;)
    {
        int32_t count = m_Count.load();
        // The sum is made in 64 bits, so it cannot overflow before the cap applies.
        const int32_t next = int32_t(std::min<int64_t>(int64_t(count) + n, m_Cap));
        if (next == count)
            return;
        if (m_Count.compare_exchange_weak(count, next))
        {
            // From -2 with n = 3 the count becomes 1: two sleepers wake and one slot stays free.
            const int32_t wake = std::max(0, -count) - std::max(0, -next);
            if (wake > 0)
            {
                {
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    m_Wakeups += wake;
                }
                m_Wake.notify_all();
            }
            return;
        }
    }
}

namespace
{
std::atomic<uint32_t> gCurrentFrame{0};
std::atomic<uint32_t> gLastCompletedFrame{0};
} // namespace

uint32_t GetMetalCurrentFrame()
{
    return gCurrentFrame.load();
}
uint32_t AdvanceMetalCurrentFrame()
{
    return gCurrentFrame.fetch_add(1) + 1;
}
uint32_t GetMetalLastCompletedFrame()
{
    return gLastCompletedFrame.load();
}
void SetMetalLastCompletedFrame(uint32_t frame)
{
    gLastCompletedFrame.store(frame);
}
void ResetMetalFrameNumbers()
{
    gCurrentFrame.store(0);
    gLastCompletedFrame.store(0);
}
