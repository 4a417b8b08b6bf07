#pragma once
// The records behind a fence: one scheduled job, and the job group whose whole
// life (created, started, complete, recycled) is the tag of its 128-bit state
// word. For a fence {g, v}: tag v - 2 = created, v - 1 = started, else complete.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/Core/Threads/AtomicTaggedPointer.h"

class JobQueue;
struct JobPoolHome;

enum : uint32_t
{
    kJobIndexMask = 0x3FFFFFFF,
    kJobFlagForEach = 0x40000000,  // claim indices of the group's for-each and call (user data, index) for each
    kJobGroupHeldBit = 0x80000000, // a pending-queue entry or a batch still refers to the group
    kJobGroupCountMask = 0x7FFFFFFF,
    kJobMaxForEachCount = kJobIndexMask + 1, // indices must stay below the flag bits
};

struct JobInfo
{
    // First, so that the record travels on an AtomicStack like a node.
    JobInfo* next;
    // Which member is set follows kJobFlagForEach.
    union
    {
        JobFunc* function;
        JobForEachFunc* forEachFunction;
    };
    void* userData;
    uint32_t flags;
    // Null for waiter records, which completion signals instead of scheduling.
    JobGroup* group;
};

struct alignas(64) JobGroup
{
    // Before the start the group's own job chain; after it the continuations
    // (jobs of groups that depend on this one, and waiter records).
    volatile AtomicTaggedPointer state;
    // Jobs not yet finished (+1 while a combine is pending), plus the held bit.
    volatile uint32_t remaining;
    // In the first cache line with every other field a one-job group reads or
    // sets on its way (the second line only for-each groups, combines and the
    // final release touch): a thread scheduling thousands of tiny jobs keeps
    // one line per group in its cache instead of two.
    int32_t dependencyVersion;
    union
    {
        JobInfo* tail;
        // While the group is free: the next group on its home's free list.
        JobGroup* nextFree;
    };
    // combineUserData (below) is set and read only with a combine function.
    JobFunc* combineFunction;
    // The carrier with which the group travels on the free and pending lists.
    AtomicNode* node;
    JobGroup* dependency;
    // The queue whose workers run the group's jobs, with the default mark in
    // the low bit (a queue's default group stands for "no dependency").
    volatile uintptr_t queueAndDefault;
    void* combineUserData;
    // The pool's list of every group it made, for the final release.
    JobGroup* nextAllocated;
    // The free list of the thread that made the group, where it always goes back to.
    JobPoolHome* home;
    // A for-each group has a few records, one per thread that may help, and
    // each claims runs of at most forEachStep indices until all forEachCount are taken:
    // a thread held up by the rest of the machine delays one run, not a share
    // fixed in advance, and no thread pays a record per index.
    uint32_t forEachCount;
    // The longest run, and the number of records the group was made with.
    uint32_t forEachStep;
    uint32_t forEachShares;
    volatile uint32_t nextForEachIndex;
};

inline AtomicNode* AsAtomicNode(JobInfo* job)
{
    return reinterpret_cast<AtomicNode*>(job);
}

// Records travel on the lock-free stacks, where a thread that then loses its
// swap may still read the next pointer of a record someone else now owns:
// links of records that may have been shared are stored atomically.
inline void LinkJob(JobInfo* job, JobInfo* next)
{
    __atomic_store_n(&job->next, next, __ATOMIC_RELAXED);
}

// Appends one record to a chain kept as its first and last record.
inline void AppendJob(JobInfo*& head, JobInfo*& tail, JobInfo* job)
{
    LinkJob(job, nullptr);
    if (tail == nullptr)
        head = job;
    else
        LinkJob(tail, job);
    tail = job;
}

inline JobInfo* AsJobInfo(AtomicNode* node)
{
    return reinterpret_cast<JobInfo*>(node);
}

inline JobGroup* GroupOfNode(AtomicNode* node)
{
    return static_cast<JobGroup*>(node->data[0]);
}

inline uint64_t LoadGroupTag(const JobGroup* group)
{
    uint64_t tag = __atomic_load_n(&group->state.tag, __ATOMIC_ACQUIRE);
    AnnotateTaggedAcquire(&group->state);
    return tag;
}

// The state of a group no other thread can reach yet (fresh from the pool, not
// scheduled): plain loads and stores instead of 128-bit swaps. Stale fences
// only ever read the tag, or swap with a tag that no longer matches; the group
// is published through the lists, whose swaps are full barriers.
inline AtomicTaggedPointer ReadPrivateState(const JobGroup* group)
{
    return AtomicTaggedPointer{__atomic_load_n(&group->state.pointer, __ATOMIC_RELAXED),
                               __atomic_load_n(&group->state.tag, __ATOMIC_RELAXED)};
}

inline void WritePrivateState(JobGroup* group, AtomicTaggedPointer state)
{
    __atomic_store_n(&group->state.pointer, state.pointer, __ATOMIC_RELAXED);
    __atomic_store_n(&group->state.tag, state.tag, __ATOMIC_RELEASE);
}

// Tags compare with the 32-bit versions after zero extension.
inline uint64_t FenceTag(int32_t version)
{
    return static_cast<uint64_t>(static_cast<uint32_t>(version));
}

// A fence outlives its group's use: a stale fence still reads the queue and
// the default mark while the group is recycled and handed out again, so that
// word is only read and written as a (relaxed) atomic. The tag tells a stale
// fence apart; the values it read are then ignored.
inline bool IsDefaultGroup(const JobGroup* group)
{
    return (__atomic_load_n(&group->queueAndDefault, __ATOMIC_RELAXED) & 1) != 0;
}

inline JobQueue* QueueOfGroup(const JobGroup* group)
{
    return reinterpret_cast<JobQueue*>(__atomic_load_n(&group->queueAndDefault, __ATOMIC_RELAXED) &
                                       ~static_cast<uintptr_t>(1));
}

// Only the thread that owns the group (making it, or recycling it) sets the
// word, and only a changed value is written: a recycled group mostly keeps its
// queue, and its line then is not written for it.
inline void SetQueueAndDefault(JobGroup* group, JobQueue* queue, bool isDefault)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(queue) | (isDefault ? 1 : 0);
    if (__atomic_load_n(&group->queueAndDefault, __ATOMIC_RELAXED) != value)
        __atomic_store_n(&group->queueAndDefault, value, __ATOMIC_RELAXED);
}

inline void SetDefaultGroup(JobGroup* group, bool isDefault)
{
    SetQueueAndDefault(group, QueueOfGroup(group), isDefault);
}

inline void SetQueueOfGroup(JobGroup* group, JobQueue* queue)
{
    SetQueueAndDefault(group, queue, IsDefaultGroup(group));
}

static_assert(offsetof(JobGroup, queueAndDefault) + sizeof(uintptr_t) <= 64,
              "a one-job group's fields share one cache line");

inline bool IsRealDependency(const JobGroup* dependency)
{
    return dependency != nullptr && !IsDefaultGroup(dependency);
}
