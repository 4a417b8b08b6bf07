// The capped semaphore's count protocol over one atomic word and a platform semaphore.
#include "Runtime/Core/Threads/CappedSemaphore.h"

#include <algorithm>

#include "Runtime/Core/Threads/AtomicOps.h"

void CappedSemaphore::WaitForSignal()
{
    for (;;)
    {
        int32_t count = __atomic_load_n(&m_Count, __ATOMIC_RELAXED);
        // One more sleeper would make the count the smallest int32: give up waiting.
        if (count == INT32_MIN + 1)
            return;
        if (OSAtomicCompareAndSwap32Barrier(count, count - 1, &m_Count))
        {
            // The swap is a full barrier, and so is the platform semaphore's wake-up.
            if (count <= 0)
                m_Semaphore.WaitForSignal();
            return;
        }
    }
}

CappedSemaphore::SignalStep CappedSemaphore::ComputeSignal(int32_t count, int32_t n, int64_t maximum)
{
    // In 64 bits so that a large n or maximum cannot wrap the 32-bit count.
    int64_t target = std::min(static_cast<int64_t>(count) + n, maximum);
    target = std::min<int64_t>(target, INT32_MAX);
    int32_t newCount = static_cast<int32_t>(target);
    return SignalStep{newCount, std::min(newCount, 0) - std::min(count, 0)};
}

void CappedSemaphore::Signal(int32_t n)
{
    for (;;)
    {
        // A stale count only makes the swap below fail and the loop read again.
        int32_t count = __atomic_load_n(&m_Count, __ATOMIC_RELAXED);
        SignalStep step = ComputeSignal(count, n, m_Maximum);
        if (step.newCount == count)
            return;
        if (OSAtomicCompareAndSwap32Barrier(count, step.newCount, &m_Count))
        {
            for (int32_t i = 0; i < step.wakeCount; ++i)
                m_Semaphore.Signal();
            return;
        }
    }
}
