#pragma once
// A counting semaphore that lets waiters through without a system call while its
// count is positive and caps the count, so signals cannot pile up beyond the
// number of threads that could use them. A negative count is the number of
// threads asleep on it. The job queue parks its workers on one.
#include <cstdint>

#include "Runtime/Core/Threads/Semaphore.h"

class CappedSemaphore
{
public:
    explicit CappedSemaphore(int64_t maximum = INT32_MAX) : m_Count(0), m_Maximum(maximum) {}

    void SetMaximum(int64_t maximum) { m_Maximum = maximum; }
    int64_t GetMaximum() const { return m_Maximum; }
    int32_t GetCount() const { return __atomic_load_n(&m_Count, __ATOMIC_SEQ_CST); }

    void WaitForSignal();
    void Signal(int32_t count = 1);

    struct SignalStep
    {
        int32_t newCount;
        int32_t wakeCount; // sleepers whose negative slots the increase covers
    };
    // What a signal of n does to count c under the maximum; newCount == c means nothing to do.
    static SignalStep ComputeSignal(int32_t count, int32_t n, int64_t maximum);

private:
    volatile int32_t m_Count;
    int64_t m_Maximum;
    Semaphore m_Semaphore;
};
