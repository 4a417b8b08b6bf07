// The deques of threads that schedule jobs without being workers: claiming one
// on first use, pushing and stealing, and handing one back when its thread ends.
#include <new>

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobReadyStack.h"
#include "Runtime/Core/Jobs/JobStealDeque.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"

// The calling thread's deque. A thread holds one deque at a time; on any other
// queue it hands its jobs over through the stacks.
namespace
{
struct JobExternalClaim
{
    const JobQueue* queue;
    uint64_t queueId;
    JobStealDeque* deque;
    uint32_t index;
    // The last queue that had no deque for this thread, and the claim epoch of
    // that refusal: the claim lock is not taken again until a deque may be free.
    const JobQueue* refusedQueue;
    uint64_t refusedQueueId;
    uint64_t refusedEpoch;
};
} // namespace

static thread_local JobExternalClaim t_Claim;

// Queues alive with their deques, and a count that moves whenever a deque is
// handed back or a queue goes away. Claims and releases are rare: a lock is fine.
static Mutex s_ClaimMutex;
static JobQueue* s_LiveQueues;
static uint64_t s_NextQueueId;
static volatile uint64_t s_ClaimEpoch;

// Touched once a thread claims a deque, so that only such threads pay for a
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
    return t_Claim.queue == this && t_Claim.queueId == m_QueueId ? t_Claim.deque : nullptr;
}

JobStealDeque* JobQueue::OwnExternalDeque()
{
    if (t_Claim.queue == this && t_Claim.queueId == m_QueueId)
        return t_Claim.deque;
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
    if (canClaim)
    {
        for (uint32_t i = 0; i < kExternalDequeCount; ++i)
        {
            JobStealDeque& deque = m_ExternalDeques[i];
            if (deque.IsClaimed())
                continue;
            deque.Claim();
            t_Claim.queue = this;
            t_Claim.queueId = m_QueueId;
            t_Claim.deque = &deque;
            t_Claim.index = i;
            t_ClaimReleaser.armed = true;
            return &deque;
        }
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

// Called with the claim lock held, on the thread that owned the deque.
void JobQueue::ReleaseExternalDeque(uint32_t index)
{
    JobStealDeque& deque = m_ExternalDeques[index];
    JobInfo* head = nullptr;
    JobInfo* tail = nullptr;
    uint32_t count = 0;
    // Oldest first, as the workers would have taken them.
    for (; JobInfo* job = deque.Steal(); ++count)
        AppendJob(head, tail, job);
    deque.Unclaim();
    __atomic_add_fetch(&s_ClaimEpoch, 1, __ATOMIC_RELEASE);
    if (head != nullptr)
    {
        m_SharedReady->PushAll(head, tail);
        WakeWorkers(count);
    }
}

bool JobQueue::PushExternal(JobInfo* head, JobInfo* tail)
{
    JobStealDeque* deque = OwnExternalDeque();
    if (deque == nullptr)
        return false;
    for (JobInfo* job = head; job != nullptr;)
    {
        // Read before the push: a thief may run the record at once.
        JobInfo* next = job == tail ? nullptr : job->next;
        if (!deque->Push(job))
        {
            // Full: the rest, still linked from this record on, goes on the stacks.
            StackForPush()->PushAll(job, tail);
            return true;
        }
        job = next;
    }
    return true;
}

JobInfo* JobQueue::StealExternal()
{
    for (uint32_t i = 0; i < kExternalDequeCount; ++i)
    {
        JobStealDeque& deque = m_ExternalDeques[i];
        if (!deque.IsEmpty())
            if (JobInfo* job = deque.Steal())
                return job;
    }
    return nullptr;
}

uint32_t JobQueue::GetClaimedDequeCount() const
{
    uint32_t count = 0;
    for (uint32_t i = 0; m_ExternalDeques != nullptr && i < kExternalDequeCount; ++i)
        count += m_ExternalDeques[i].IsClaimed() ? 1 : 0;
    return count;
}
