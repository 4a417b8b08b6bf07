// Bounded work-stealing deque of ready job records (owner at the bottom, thieves at the top).
#include "Runtime/Core/Jobs/JobStealDeque.h"

static_assert((JobStealDeque::kCapacity & (JobStealDeque::kCapacity - 1)) == 0, "capacity is a power of two");

enum : int64_t
{
    kStealDequeMask = JobStealDeque::kCapacity - 1,
};

JobStealDeque::JobStealDeque() : m_Top(0), m_Bottom(0), m_OwnBottom(0), m_TopSeen(0), m_PendingJobs(0)
{
    for (JobInfo* volatile& slot : m_Slots)
        slot = nullptr;
}

void JobStealDeque::Claim()
{
    m_OwnBottom = __atomic_load_n(&m_Bottom, __ATOMIC_ACQUIRE);
    m_TopSeen = __atomic_load_n(&m_Top, __ATOMIC_ACQUIRE);
}

bool JobStealDeque::Push(JobInfo* job)
{
    const int64_t bottom = m_OwnBottom;
    if (bottom - m_TopSeen >= kCapacity)
    {
        m_TopSeen = __atomic_load_n(&m_Top, __ATOMIC_ACQUIRE);
        if (bottom - m_TopSeen >= kCapacity)
            return false;
    }
    // A thief that read an older top may still read this slot; its swap of the
    // top then fails and it drops what it read, so the slot is an atomic.
    __atomic_store_n(&m_Slots[bottom & kStealDequeMask], job, __ATOMIC_RELAXED);
    // Publishes the record's fields with it.
    __atomic_store_n(&m_Bottom, bottom + 1, __ATOMIC_RELEASE);
    m_OwnBottom = bottom + 1;
    return true;
}

JobInfo* JobStealDeque::Pop()
{
    const int64_t bottom = m_OwnBottom - 1;
    // Claims the bottom slot before looking at the top: a thief either sees the
    // smaller bottom or its move of the top is seen here (both sequentially consistent).
    __atomic_store_n(&m_Bottom, bottom, __ATOMIC_SEQ_CST);
    int64_t top = __atomic_load_n(&m_Top, __ATOMIC_SEQ_CST);
    if (top > bottom)
    {
        __atomic_store_n(&m_Bottom, bottom + 1, __ATOMIC_RELEASE);
        return nullptr;
    }
    m_OwnBottom = bottom;
    JobInfo* job = __atomic_load_n(&m_Slots[bottom & kStealDequeMask], __ATOMIC_RELAXED);
    if (top == bottom)
    {
        // The last record: the owner races the thieves for it through the top.
        if (!__atomic_compare_exchange_n(&m_Top, &top, top + 1, false, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED))
            job = nullptr;
        __atomic_store_n(&m_Bottom, bottom + 1, __ATOMIC_RELEASE);
        m_OwnBottom = bottom + 1;
    }
    return job;
}

JobInfo* JobStealDeque::Steal()
{
    int64_t top = __atomic_load_n(&m_Top, __ATOMIC_SEQ_CST);
    const int64_t bottom = __atomic_load_n(&m_Bottom, __ATOMIC_SEQ_CST);
    if (top >= bottom)
        return nullptr;
    JobInfo* job = __atomic_load_n(&m_Slots[top & kStealDequeMask], __ATOMIC_RELAXED);
    if (!__atomic_compare_exchange_n(&m_Top, &top, top + 1, false, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED))
        return nullptr;
    return job;
}

bool JobStealDeque::IsEmpty() const
{
    return __atomic_load_n(&m_Top, __ATOMIC_RELAXED) >= __atomic_load_n(&m_Bottom, __ATOMIC_RELAXED);
}

bool JobStealDeque::HasSeveral() const
{
    return __atomic_load_n(&m_Bottom, __ATOMIC_RELAXED) - __atomic_load_n(&m_Top, __ATOMIC_RELAXED) >= 2;
}
