// Bounded work-stealing deque of ready job records (owner at the bottom, thieves at the top).
#include "Runtime/Core/Jobs/JobStealDeque.h"

static_assert((JobStealDeque::kCapacity & (JobStealDeque::kCapacity - 1)) == 0, "capacity is a power of two");

enum : int64_t
{
    kStealDequeMask = JobStealDeque::kCapacity - 1,
    // The held mark when every record pushed has been handed over.
    kAllHandedOver = INT64_MAX,
};

// Records are pointer aligned: the low bit of a slot marks a for-each share.
static const uintptr_t kSlotShareBit = 1;

static uintptr_t SlotOf(const JobInfo* job)
{
    return reinterpret_cast<uintptr_t>(job) | ((job->flags & kJobFlagForEach) != 0 ? kSlotShareBit : 0);
}

static JobInfo* JobOfSlot(uintptr_t slot)
{
    return reinterpret_cast<JobInfo*>(slot & ~kSlotShareBit);
}

JobStealDeque::JobStealDeque()
    : m_Top(0), m_Bottom(0), m_HeldFrom(kAllHandedOver), m_OwnBottom(0), m_TopSeen(0), m_OwnHeldFrom(kAllHandedOver),
      m_PendingJobs(0)
{
}

void JobStealDeque::Claim()
{
    m_OwnBottom = __atomic_load_n(&m_Bottom, __ATOMIC_ACQUIRE);
    m_TopSeen = __atomic_load_n(&m_Top, __ATOMIC_ACQUIRE);
    m_OwnHeldFrom = __atomic_load_n(&m_HeldFrom, __ATOMIC_RELAXED);
}

bool JobStealDeque::HandOverHeld()
{
    if (m_OwnHeldFrom == kAllHandedOver)
        return false;
    // Records the owner popped back since may have left none behind the mark.
    const bool any = m_OwnHeldFrom < m_OwnBottom;
    m_OwnHeldFrom = kAllHandedOver;
    __atomic_store_n(&m_HeldFrom, int64_t(kAllHandedOver), __ATOMIC_RELEASE);
    return any;
}

void JobStealDeque::ClearHeldHint()
{
    __atomic_store_n(&m_HeldFrom, int64_t(kAllHandedOver), __ATOMIC_RELEASE);
}

bool JobStealDeque::Push(JobInfo* job, bool held)
{
    const int64_t bottom = m_OwnBottom;
    if (bottom - m_TopSeen >= kCapacity)
    {
        // Pairs with the release of a take: its reads of the slots came first.
        m_TopSeen = __atomic_load_n(&m_Top, __ATOMIC_ACQUIRE);
        if (bottom - m_TopSeen >= kCapacity)
            return false;
    }
    // The mark goes ahead of the bottom's release: a taker that sees the new
    // bottom sees this mark or a later one. Records the owner popped back may
    // leave the mark above the bottom: a held push lowers it to its own slot.
    if (held ? m_OwnHeldFrom > bottom : m_OwnHeldFrom != kAllHandedOver)
    {
        m_OwnHeldFrom = held ? bottom : int64_t(kAllHandedOver);
        __atomic_store_n(&m_HeldFrom, m_OwnHeldFrom, __ATOMIC_RELAXED);
    }
    // A taker that read an older top may still read this slot; its swap of the
    // top then fails and it drops what it read, so the slot is an atomic.
    __atomic_store_n(&m_Slots[bottom & kStealDequeMask], SlotOf(job), __ATOMIC_RELAXED);
    // Publishes the record's fields with it.
    __atomic_store_n(&m_Bottom, bottom + 1, __ATOMIC_RELEASE);
    m_OwnBottom = bottom + 1;
    return true;
}

JobInfo* JobStealDeque::PopNewest()
{
    const int64_t bottom = m_OwnBottom - 1;
    // The top only grows: too few by the last look is too few now.
    if (bottom < m_TopSeen + kMaxTake)
        return nullptr;
    // A taker looks at the top, then at the bottom, then swaps the top. Either
    // it sees the lowered bottom, or its looks came before this store and the
    // look at the top below comes after them: a take that has not landed yet
    // then starts at the top seen here and moves at most kMaxTake records.
    // Sequentially consistent on both sides, so that neither look can pass
    // the other side's store.
    __atomic_store_n(&m_Bottom, bottom, __ATOMIC_SEQ_CST);
    m_TopSeen = __atomic_load_n(&m_Top, __ATOMIC_SEQ_CST);
    if (bottom < m_TopSeen + kMaxTake)
    {
        __atomic_store_n(&m_Bottom, bottom + 1, __ATOMIC_RELEASE);
        return nullptr;
    }
    m_OwnBottom = bottom;
    return JobOfSlot(__atomic_load_n(&m_Slots[bottom & kStealDequeMask], __ATOMIC_RELAXED));
}

// The end of what a taker may take: the bottom, or for handed-over records
// only the held mark where it is lower. Taking less than the bottom allows is
// always safe: a record is only ever taken through the top's swap.
static int64_t TakeLimit(int64_t bottom, const volatile int64_t* heldFrom, bool handedOnly)
{
    if (!handedOnly)
        return bottom;
    const int64_t held = __atomic_load_n(heldFrom, __ATOMIC_RELAXED);
    return held < bottom ? held : bottom;
}

uint32_t JobStealDeque::Take(JobInfo** jobs, uint32_t most, bool handedOnly)
{
    // Sequentially consistent with the owner's pop (see PopNewest).
    int64_t top = __atomic_load_n(&m_Top, __ATOMIC_SEQ_CST);
    const int64_t bottom = TakeLimit(__atomic_load_n(&m_Bottom, __ATOMIC_SEQ_CST), &m_HeldFrom, handedOnly);
    most = most < static_cast<uint32_t>(kMaxTake) ? most : static_cast<uint32_t>(kMaxTake);
    if (top >= bottom || most == 0)
        return 0;
    const uint32_t count = bottom - top < most ? static_cast<uint32_t>(bottom - top) : most;
    for (uint32_t i = 0; i < count; ++i)
        jobs[i] = JobOfSlot(__atomic_load_n(&m_Slots[(top + i) & kStealDequeMask], __ATOMIC_RELAXED));
    // Only takes move the top, and the owner never writes a slot between the
    // top and the bottom: the records read are still there if the top is.
    if (!__atomic_compare_exchange_n(&m_Top, &top, top + count, false, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED))
        return 0;
    return count;
}

JobInfo* JobStealDeque::Steal(bool handedOnly)
{
    JobInfo* job = nullptr;
    return Take(&job, 1, handedOnly) == 1 ? job : nullptr;
}

bool JobStealDeque::IsEmpty(bool handedOnly) const
{
    return __atomic_load_n(&m_Top, __ATOMIC_RELAXED) >=
           TakeLimit(__atomic_load_n(&m_Bottom, __ATOMIC_RELAXED), &m_HeldFrom, handedOnly);
}

bool JobStealDeque::OldestIsShare(bool handedOnly) const
{
    const int64_t top = __atomic_load_n(&m_Top, __ATOMIC_RELAXED);
    if (top >= TakeLimit(__atomic_load_n(&m_Bottom, __ATOMIC_RELAXED), &m_HeldFrom, handedOnly))
        return false;
    return (__atomic_load_n(&m_Slots[top & kStealDequeMask], __ATOMIC_RELAXED) & kSlotShareBit) != 0;
}

bool JobStealDeque::HasSeveral(bool handedOnly) const
{
    const int64_t top = __atomic_load_n(&m_Top, __ATOMIC_RELAXED);
    return TakeLimit(__atomic_load_n(&m_Bottom, __ATOMIC_RELAXED), &m_HeldFrom, handedOnly) - top >= 2;
}
