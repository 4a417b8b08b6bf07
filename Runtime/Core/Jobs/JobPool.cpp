// Free lists of job groups and job records, shared by every job queue.
#include "Runtime/Core/Jobs/JobPool.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicStack.h"
#include "Runtime/Core/Threads/Mutex.h"

static_assert(offsetof(JobInfo, next) == offsetof(AtomicNode, _next), "job records travel on atomic stacks");

enum
{
    kRecordsPerSlab = 64
};

// Records are made a slab at a time: fewer allocations, and one list to free.
struct JobRecordSlab
{
    JobRecordSlab* next;
    JobInfo records[kRecordsPerSlab];
};

static Mutex s_PoolMutex;
static JobPool* s_Pool;
static int s_PoolReferences;
static uint64_t s_PoolGeneration;

enum
{
    kThreadFreeBatch = 64
};

// A thread's share of one shared free list: what it took in bulk, consumed
// first come, and what it freed, handed back in batches.
struct JobPoolThreadFreeList
{
    AtomicNode* taken;
    AtomicNode* freed;
    AtomicNode* freedTail;
    uint32_t freedCount;

    AtomicNode* Pop(AtomicStack* shared)
    {
        AtomicNode* node = freed;
        if (node != nullptr)
        {
            freed = node->Next();
            if (freed == nullptr)
                freedTail = nullptr;
            --freedCount;
            return node;
        }
        if (taken == nullptr)
            taken = shared->PopAll();
        node = taken;
        if (node != nullptr)
            taken = node->Next();
        return node;
    }

    // The node the next Pop returns, if this thread holds one already.
    AtomicNode* Peek() const { return freed != nullptr ? freed : taken; }

    void Push(AtomicStack* shared, AtomicNode* node)
    {
        node->Link(freed);
        freed = node;
        if (freedTail == nullptr)
            freedTail = node;
        if (++freedCount >= kThreadFreeBatch)
            FlushFreed(shared);
    }

    void FlushFreed(AtomicStack* shared)
    {
        if (freed != nullptr)
            shared->PushAll(freed, freedTail);
        freed = nullptr;
        freedTail = nullptr;
        freedCount = 0;
    }

    void FlushAll(AtomicStack* shared)
    {
        FlushFreed(shared);
        if (taken == nullptr)
            return;
        AtomicNode* last = taken;
        while (last->Next() != nullptr)
            last = last->Next();
        shared->PushAll(taken, last);
        taken = nullptr;
    }
};

struct JobPoolThreadCache
{
    uint64_t generation;
    JobPoolThreadFreeList jobs;
    JobPoolThreadFreeList groups;
};

static thread_local JobPoolThreadCache t_Cache;

// Records and groups come back from the threads that ran them, so their cache
// lines are mostly on another processor: asking for the next one's line ahead
// lets that transfer overlap this one's use, instead of stalling the next
// locked instruction (the hand-over's swap) until it arrives.
static void PrefetchForWrite(const void* address)
{
    if (address != nullptr)
        __builtin_prefetch(address, 1, 3);
}

JobPoolThreadCache& JobPool::GetThreadCache()
{
    // A share left from an earlier pool points into memory freed with it.
    if (t_Cache.generation != m_Generation)
        t_Cache = JobPoolThreadCache{m_Generation, {}, {}};
    return t_Cache;
}

void JobPool::FlushThreadCache()
{
    JobPoolThreadCache& cache = GetThreadCache();
    cache.jobs.FlushAll(m_FreeJobs);
    cache.groups.FlushAll(m_FreeGroups);
}

JobPool* JobPool::Acquire()
{
    Mutex::AutoLock lock(s_PoolMutex);
    if (s_Pool == nullptr)
    {
        void* memory = ENGINE_MALLOC_ALIGNED(kMemThread, sizeof(JobPool), 16);
        if (memory == nullptr)
            return nullptr;
        s_Pool = new (memory) JobPool();
        s_Pool->m_Generation = ++s_PoolGeneration;
    }
    ++s_PoolReferences;
    return s_Pool;
}

void JobPool::Release()
{
    Mutex::AutoLock lock(s_PoolMutex);
    if (s_Pool == nullptr || --s_PoolReferences > 0)
        return;
    s_Pool->~JobPool();
    ENGINE_FREE(kMemThread, s_Pool);
    s_Pool = nullptr;
}

JobPool* JobPool::Get()
{
    return s_Pool;
}

JobPool::JobPool()
    : m_FreeGroups(AtomicStack::Create()), m_FreeJobs(AtomicStack::Create()), m_SpareNodes(AtomicStack::Create()),
      m_AllGroups(nullptr), m_Slabs(nullptr),
      m_AllocatedGroupCount(0), m_Generation(0), m_FailNewAllocations(false)
{
}

JobPool::~JobPool()
{
    // Every queue is gone: each group owns exactly one carrier node now, wherever
    // it was left (free list, pending queue drained, or abandoned unfinished).
    JobGroup* group = m_AllGroups;
    while (group != nullptr)
    {
        JobGroup* next = group->nextAllocated;
        ENGINE_FREE(kMemThread, group->node);
        ENGINE_FREE(kMemThread, group);
        group = next;
    }
    while (AtomicNode* node = m_SpareNodes->Pop())
        ENGINE_FREE(kMemThread, node);
    JobRecordSlab* slab = m_Slabs;
    while (slab != nullptr)
    {
        JobRecordSlab* next = slab->next;
        ENGINE_FREE(kMemThread, slab);
        slab = next;
    }
    AtomicStack::Destroy(m_FreeGroups);
    AtomicStack::Destroy(m_FreeJobs);
    AtomicStack::Destroy(m_SpareNodes);
}

JobGroup* JobPool::AllocateGroup()
{
    JobPoolThreadFreeList& groups = GetThreadCache().groups;
    AtomicNode* node = groups.Pop(m_FreeGroups);
    JobGroup* group;
    if (node != nullptr)
    {
        group = GroupOfNode(node);
        // Two ahead: the next node's line was asked for on the previous call,
        // so reading which group it carries no longer waits for it; that group
        // and the node after are asked for now, a whole call before their use.
        if (AtomicNode* upcoming = groups.Peek())
        {
            PrefetchForWrite(GroupOfNode(upcoming));
            PrefetchForWrite(upcoming->Next());
        }
    }
    else
    {
        if (m_FailNewAllocations)
            return nullptr;
        group = static_cast<JobGroup*>(ENGINE_MALLOC_ALIGNED(kMemThread, sizeof(JobGroup), alignof(JobGroup)));
        if (group == nullptr)
            return nullptr;
        node = m_SpareNodes->Pop();
        if (node == nullptr)
            node = static_cast<AtomicNode*>(ENGINE_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNode), 16));
        if (node == nullptr)
        {
            ENGINE_FREE(kMemThread, group);
            return nullptr;
        }
        memset(static_cast<void*>(group), 0, sizeof(JobGroup));
        // A spare node may still be read by a consumer that lost its swap.
        __atomic_store_n(&node->data[0], static_cast<void*>(group), __ATOMIC_RELAXED);
        __atomic_store_n(&node->data[1], nullptr, __ATOMIC_RELAXED);
        __atomic_store_n(&node->data[2], nullptr, __ATOMIC_RELAXED);
        group->nextAllocated = __atomic_load_n(&m_AllGroups, __ATOMIC_RELAXED);
        while (!__atomic_compare_exchange_n(&m_AllGroups, &group->nextAllocated, group, true, __ATOMIC_ACQ_REL,
                                            __ATOMIC_RELAXED))
        {
        }
        __atomic_add_fetch(&m_AllocatedGroupCount, 1, __ATOMIC_RELAXED);
    }
    group->node = node;
    node->Link(nullptr);
    return group;
}

void JobPool::AdoptSpareNode(AtomicNode* node)
{
    if (node != nullptr)
        m_SpareNodes->Push(node);
}

bool JobPool::HasSpareNodes() const
{
    return !m_SpareNodes->IsEmpty();
}

void JobPool::RecycleGroup(JobGroup* group)
{
    SetDefaultGroup(group, false);
    AtomicNode* node = group->node;
    // The carrier came off the pending queue, where a consumer that lost its
    // swap may still be reading its payload.
    if (__atomic_load_n(&node->data[0], __ATOMIC_RELAXED) != group)
        __atomic_store_n(&node->data[0], static_cast<void*>(group), __ATOMIC_RELAXED);
    GetThreadCache().groups.Push(m_FreeGroups, node);
}

JobInfo* JobPool::AllocateSlab(JobInfo*& last)
{
    JobRecordSlab* slab =
        static_cast<JobRecordSlab*>(ENGINE_MALLOC_ALIGNED(kMemThread, sizeof(JobRecordSlab), alignof(JobRecordSlab)));
    if (slab == nullptr)
        return nullptr;
    for (int i = 0; i < kRecordsPerSlab - 1; ++i)
        slab->records[i].next = &slab->records[i + 1];
    slab->records[kRecordsPerSlab - 1].next = nullptr;
    slab->next = __atomic_load_n(&m_Slabs, __ATOMIC_RELAXED);
    while (!__atomic_compare_exchange_n(&m_Slabs, &slab->next, slab, true, __ATOMIC_ACQ_REL, __ATOMIC_RELAXED))
    {
    }
    last = &slab->records[kRecordsPerSlab - 1];
    return &slab->records[0];
}

JobInfo* JobPool::AllocateJob()
{
    JobPoolThreadFreeList& jobs = GetThreadCache().jobs;
    JobInfo* job = AsJobInfo(jobs.Pop(m_FreeJobs));
    if (job != nullptr)
    {
        PrefetchForWrite(jobs.Peek());
        return job;
    }
    if (m_FailNewAllocations)
        return nullptr;
    JobInfo* last = nullptr;
    JobInfo* first = AllocateSlab(last);
    if (first == nullptr)
        return nullptr;
    // Keep the first record, share the rest.
    m_FreeJobs->PushAll(AsAtomicNode(first->next), AsAtomicNode(last));
    return first;
}

JobInfo* JobPool::AllocateJobs(uint32_t count, JobInfo*& last)
{
    JobInfo* first = nullptr;
    JobInfo* tail = nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        JobInfo* job = AllocateJob();
        if (job == nullptr)
        {
            if (first != nullptr)
                FreeJobs(first, tail);
            return nullptr;
        }
        if (tail == nullptr)
            first = job;
        else
            LinkJob(tail, job);
        tail = job;
    }
    if (tail != nullptr)
        LinkJob(tail, nullptr);
    last = tail;
    return first;
}

void JobPool::FreeJob(JobInfo* job)
{
    GetThreadCache().jobs.Push(m_FreeJobs, AsAtomicNode(job));
}

void JobPool::FreeJobs(JobInfo* first, JobInfo* last)
{
    m_FreeJobs->PushAll(AsAtomicNode(first), AsAtomicNode(last));
}
