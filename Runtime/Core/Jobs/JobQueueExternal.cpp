// The deques of threads that schedule jobs without being workers: claiming one
// on first use, pushing and stealing, and handing one back when its thread ends.
#include <new>

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobReadyStack.h"
#include "Runtime/Core/Jobs/JobStealDeque.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"

// The calling thread's slot. A thread holds one slot at a time; on any other
// queue it hands its jobs over through the stacks.
namespace
{
struct JobExternalClaim
{
    const JobQueue* queue;
    uint64_t queueId;
    JobStealDeque* deques; // the slot's first
    uint32_t index;
    // The slot's deque the next job goes to, and how many it has.
    uint32_t next;
    uint32_t dequeCount;
    // The last queue that had no deque for this thread, and the claim epoch of
    // that refusal: the claim lock is not taken again until a deque may be free.
    const JobQueue* refusedQueue;
    uint64_t refusedQueueId;
    uint64_t refusedEpoch;
};
} // namespace

static thread_local JobExternalClaim t_Claim;

// Queues alive with their slots, and a count that moves whenever a slot is
// handed back or a queue goes away. Claims and releases are rare: a lock is fine.
static Mutex s_ClaimMutex;
static JobQueue* s_LiveQueues;
static uint64_t s_NextQueueId;
static volatile uint64_t s_ClaimEpoch;

// Touched once a thread claims a slot, so that only such threads pay for a
// destructor at their end.
struct JobExternalClaimReleaser
{
    bool armed = false;
    ~JobExternalClaimReleaser()
    {
        if (armed)
            JobQueue::ReleaseThreadClaim();
    }
};

static thread_local JobExternalClaimReleaser t_ClaimReleaser;

void JobQueue::RegisterLive()
{
    Mutex::AutoLock lock(s_ClaimMutex);
    m_QueueId = ++s_NextQueueId;
    m_NextLive = s_LiveQueues;
    s_LiveQueues = this;
}

void JobQueue::UnregisterLive()
{
    Mutex::AutoLock lock(s_ClaimMutex);
    for (JobQueue** link = &s_LiveQueues; *link != nullptr; link = &(*link)->m_NextLive)
    {
        if (*link == this)
        {
            *link = m_NextLive;
            break;
        }
    }
    m_NextLive = nullptr;
    __atomic_add_fetch(&s_ClaimEpoch, 1, __ATOMIC_RELEASE);
}

// Called with the claim lock held.
JobQueue* JobQueue::FindLiveQueue(const JobQueue* queue, uint64_t queueId)
{
    for (JobQueue* entry = s_LiveQueues; entry != nullptr; entry = entry->m_NextLive)
        if (entry == queue && entry->m_QueueId == queueId)
            return entry;
    return nullptr;
}

JobStealDeque* JobQueue::HeldExternalDeque() const
{
    return t_Claim.queue == this && t_Claim.queueId == m_QueueId ? t_Claim.deques : nullptr;
}

JobStealDeque* JobQueue::OwnExternalDeque()
{
    if (t_Claim.queue == this && t_Claim.queueId == m_QueueId)
        return t_Claim.deques;
    if (m_ExternalDeques == nullptr || CallingThreadIsWorker())
        return nullptr;
    if (t_Claim.refusedQueue == this && t_Claim.refusedQueueId == m_QueueId &&
        t_Claim.refusedEpoch == __atomic_load_n(&s_ClaimEpoch, __ATOMIC_ACQUIRE))
        return nullptr;
    return ClaimExternalDeque();
}

JobStealDeque* JobQueue::ClaimExternalDeque()
{
    Mutex::AutoLock lock(s_ClaimMutex);
    const bool canClaim = t_Claim.queue == nullptr || FindLiveQueue(t_Claim.queue, t_Claim.queueId) == nullptr;
    const uint32_t claimed = __atomic_load_n(&m_ClaimedSlots, __ATOMIC_RELAXED);
    for (uint32_t i = 0; canClaim && i < kExternalDequeCount; ++i)
    {
        if (claimed & (1u << i))
            continue;
        JobStealDeque* deques = &m_ExternalDeques[i * m_SlotDeques];
        for (uint32_t d = 0; d < m_SlotDeques; ++d)
            deques[d].Claim();
        __atomic_store_n(&m_ClaimedSlots, claimed | (1u << i), __ATOMIC_RELEASE);
        t_Claim.queue = this;
        t_Claim.queueId = m_QueueId;
        t_Claim.deques = deques;
        t_Claim.index = i;
        t_Claim.next = 0;
        t_Claim.dequeCount = m_SlotDeques;
        t_ClaimReleaser.armed = true;
        return deques;
    }
    t_Claim.refusedQueue = this;
    t_Claim.refusedQueueId = m_QueueId;
    t_Claim.refusedEpoch = __atomic_load_n(&s_ClaimEpoch, __ATOMIC_ACQUIRE);
    return nullptr;
}

void JobQueue::ReleaseThreadClaim()
{
    Mutex::AutoLock lock(s_ClaimMutex);
    if (JobQueue* live = t_Claim.queue != nullptr ? FindLiveQueue(t_Claim.queue, t_Claim.queueId) : nullptr)
        live->ReleaseExternalDeque(t_Claim.index);
    t_Claim = JobExternalClaim();
}

// Called with the claim lock held, on the thread that owned the slot.
void JobQueue::ReleaseExternalDeque(uint32_t index)
{
    JobStealDeque* deques = &m_ExternalDeques[index * m_SlotDeques];
    JobInfo* head = nullptr;
    JobInfo* tail = nullptr;
    uint32_t count = 0;
    for (uint32_t d = 0; d < m_SlotDeques; ++d)
    {
        // A steal may lose its record to a worker's: only an empty deque is done.
        while (!deques[d].IsEmpty())
            if (JobInfo* job = deques[d].Steal())
            {
                AppendJob(head, tail, job);
                ++count;
            }
    }
    __atomic_and_fetch(&m_ClaimedSlots, ~(1u << index), __ATOMIC_RELEASE);
    __atomic_add_fetch(&s_ClaimEpoch, 1, __ATOMIC_RELEASE);
    if (head != nullptr)
    {
        m_SharedReady->PushAll(head, tail);
        WakeWorkers(count);
    }
}

bool JobQueue::PushExternal(JobInfo* head, JobInfo* tail, bool together)
{
    JobStealDeque* deques = OwnExternalDeque();
    if (deques == nullptr)
        return false;
    // Jobs go round the slot's deques, so that each worker mostly takes from
    // its own and the workers do not all fight over one deque's top; a chain
    // kept together goes on one deque, the next chain on the next one.
    uint32_t next = t_Claim.next;
    const uint32_t dequeCount = t_Claim.dequeCount;
    const uint32_t first = next;
    for (JobInfo* job = head; job != nullptr;)
    {
        // Read before the push: a thief may run the record at once.
        JobInfo* following = job == tail ? nullptr : job->next;
        uint32_t tries = 0;
        while (!deques[next].Push(job))
        {
            next = next + 1 == dequeCount ? 0 : next + 1;
            if (together || ++tries == dequeCount)
            {
                // Full: the rest, still linked from this record on, goes on the stacks.
                t_Claim.next = next;
                StackForPush()->PushAll(job, tail);
                return true;
            }
        }
        if (!together)
            next = next + 1 == dequeCount ? 0 : next + 1;
        job = following;
    }
    t_Claim.next = !together ? next : (first + 1 == dequeCount ? 0 : first + 1);
    return true;
}

bool JobQueue::PushHeldExternal(JobInfo* job)
{
    JobStealDeque* deques = HeldExternalDeque();
    if (deques == nullptr)
        return false;
    // Round the slot's deques, as PushExternal: keeping each batch on one deque
    // for one worker cost a thread scheduling tiny jobs more than it saved.
    const uint32_t dequeCount = t_Claim.dequeCount;
    uint32_t next = t_Claim.next;
    for (uint32_t tries = 0; tries < dequeCount; ++tries)
    {
        if (deques[next].Push(job, true))
        {
            t_Claim.next = next + 1 == dequeCount ? 0 : next + 1;
            return true;
        }
        next = next + 1 == dequeCount ? 0 : next + 1;
    }
    return false;
}

uint32_t JobQueue::HeldSlotIndex() const
{
    return HeldExternalDeque() != nullptr ? t_Claim.index : kAnySlot;
}

bool JobQueue::HandOverHeldExternal(uint32_t slot)
{
    if (m_ExternalDeques == nullptr || slot >= kExternalDequeCount)
        return false;
    JobStealDeque* deques = &m_ExternalDeques[slot * m_SlotDeques];
    if (HeldExternalDeque() != deques)
    {
        // Another thread's slot (or one its thread gave back, whose jobs went to
        // the shared stack): only the hint the workers read can be cleared here.
        for (uint32_t d = 0; d < m_SlotDeques; ++d)
            deques[d].ClearHeldHint();
        return true;
    }
    bool any = false;
    for (uint32_t d = 0; d < m_SlotDeques; ++d)
        any |= deques[d].HandOverHeld();
    return any;
}

JobInfo* JobQueue::PopOwnExternal()
{
    JobStealDeque* deques = HeldExternalDeque();
    if (deques == nullptr)
        return nullptr;
    // Newest first, going back round the slot's deques from the one the last
    // job went to: their lines are still in this thread's cache, while the
    // workers take the oldest. The last few of each deque come from the top.
    const uint32_t dequeCount = t_Claim.dequeCount;
    uint32_t last = t_Claim.next;
    for (uint32_t i = 0; i < dequeCount; ++i)
    {
        last = last == 0 ? dequeCount - 1 : last - 1;
        if (JobInfo* job = deques[last].PopNewest())
        {
            // The next job goes where this one came from.
            t_Claim.next = last;
            return job;
        }
    }
    uint32_t d = t_Claim.next;
    for (uint32_t i = 0; i < dequeCount; ++i, d = d + 1 == dequeCount ? 0 : d + 1)
        if (!deques[d].IsEmpty())
            if (JobInfo* job = deques[d].Steal())
                return job;
    return nullptr;
}

JobInfo* JobQueue::StealExternal(uint32_t preferred, JobReadyStack* spare, bool sharesOnly, uint32_t most,
                                 bool handedOnly)
{
    const uint32_t claimed = __atomic_load_n(&m_ClaimedSlots, __ATOMIC_ACQUIRE);
    if (claimed == 0)
        return nullptr;
    // A worker holding off after a scheduling thread's tiny job (see
    // RunOneReadyJob) still takes for-each shares: the scheduling thread runs
    // one share itself and the others are there for the workers. It does not
    // offer its processor to other processes first: on a busy machine a yield
    // hands it to a background process for a whole time slice, lower priority
    // or not, while the jobs wait.
    if (spare != nullptr)
    {
        if (!HasExternalWork(false, handedOnly))
            return nullptr;
        if (sharesOnly && !HasExternalShare(handedOnly))
            return nullptr;
    }
    preferred %= m_SlotDeques;
    for (uint32_t i = 0; i < kExternalDequeCount; ++i)
    {
        if ((claimed & (1u << i)) == 0)
            continue;
        JobStealDeque* deques = &m_ExternalDeques[i * m_SlotDeques];
        // A worker takes a few from its own deque at once: the deque's lines
        // come over once for all of them. The rest go on its stack, where
        // others can still take them should this worker lose its processor.
        if (spare != nullptr && !deques[preferred].IsEmpty(handedOnly))
        {
            JobInfo* taken[JobStealDeque::kMaxTake];
            const uint32_t count = deques[preferred].Take(taken, most, handedOnly);
            if (count > 1)
            {
                for (uint32_t k = 1; k < count; ++k)
                    __builtin_prefetch(taken[k], 1, 3);
                for (uint32_t k = 1; k + 1 < count; ++k)
                    LinkJob(taken[k], taken[k + 1]);
                LinkJob(taken[count - 1], nullptr);
                spare->PushAll(taken[1], taken[count - 1]);
            }
            if (count > 0)
                return taken[0];
        }
        for (uint32_t k = 0; k < m_SlotDeques; ++k)
        {
            uint32_t d = preferred + k;
            d = d >= m_SlotDeques ? d - m_SlotDeques : d;
            if (!deques[d].IsEmpty(handedOnly))
                if (JobInfo* job = deques[d].Steal(handedOnly))
                    return job;
        }
    }
    return nullptr;
}

bool JobQueue::HasExternalWork(bool several, bool handedOnly) const
{
    const uint32_t claimed = __atomic_load_n(&m_ClaimedSlots, __ATOMIC_ACQUIRE);
    uint32_t seen = 0;
    for (uint32_t i = 0; claimed != 0 && i < kExternalDequeCount; ++i)
    {
        if ((claimed & (1u << i)) == 0)
            continue;
        const JobStealDeque* deques = &m_ExternalDeques[i * m_SlotDeques];
        for (uint32_t d = 0; d < m_SlotDeques; ++d)
        {
            if (deques[d].HasSeveral(handedOnly))
                return true;
            if (!deques[d].IsEmpty(handedOnly) && (!several || ++seen >= 2))
                return true;
        }
    }
    return false;
}

bool JobQueue::HasExternalShare(bool handedOnly) const
{
    const uint32_t claimed = __atomic_load_n(&m_ClaimedSlots, __ATOMIC_ACQUIRE);
    for (uint32_t i = 0; claimed != 0 && i < kExternalDequeCount; ++i)
    {
        if ((claimed & (1u << i)) == 0)
            continue;
        const JobStealDeque* deques = &m_ExternalDeques[i * m_SlotDeques];
        for (uint32_t d = 0; d < m_SlotDeques; ++d)
            if (deques[d].OldestIsShare(handedOnly))
                return true;
    }
    return false;
}

uint32_t JobQueue::GetClaimedDequeCount() const
{
    return static_cast<uint32_t>(__builtin_popcount(__atomic_load_n(&m_ClaimedSlots, __ATOMIC_ACQUIRE)));
}
