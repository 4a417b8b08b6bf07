// Free lists of job groups and job records, shared by every job queue.
#include "Runtime/Core/Jobs/JobPool.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicStack.h"
#include "Runtime/Core/Threads/Mutex.h"

static_assert(offsetof(JobInfo, next) == offsetof(AtomicNode, _next), "job records travel on atomic stacks");

enum
{
    kRecordsPerSlab = 64,
    kGroupsFirstMade = 64,
    // A slab sits at a multiple of its own size, so a record finds its home
    // from its address alone (a pointer of its own would make every record a
    // fifth larger).
    kRecordSlabAlignment = 4096,
};

// Records are made a slab at a time: fewer allocations, and one list to free.
struct alignas(kRecordSlabAlignment) JobRecordSlab
{
    JobRecordSlab* next;
    JobPoolHome* home;
    JobInfo records[kRecordsPerSlab];
};

static_assert(sizeof(JobRecordSlab) == kRecordSlabAlignment, "a record's slab is found by rounding its address down");

static Mutex s_PoolMutex;
static JobPool* s_Pool;
static int s_PoolReferences;
static uint64_t s_PoolGeneration;

// The groups and records one thread made. Its own free lists are the
// thread's alone; the others push what they free onto the returned stacks,
// which the thread takes whole when a list runs dry (pushes and a take of
// everything cannot meet a recycled head halfway, so no tag is needed). Each
// stack has a line of its own, away from the lists the owner works on.
struct alignas(64) JobPoolHome
{
    JobGroup* free;
    JobInfo* freeJobs;
    uint32_t made;
    JobPoolHome* nextAllocated;
    JobPoolHome* nextFree;
    alignas(64) JobGroup* volatile returned;
    alignas(64) JobInfo* volatile returnedJobs;
};

struct JobPoolThreadCache
{
    uint64_t generation;
    JobPoolHome* home;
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
        t_Cache = JobPoolThreadCache{m_Generation, nullptr};
    return t_Cache;
}

void JobPool::FlushThreadCache()
{
    JobPoolThreadCache& cache = GetThreadCache();
    if (JobPoolHome* home = cache.home)
    {
        // Its groups and records still come back to it: the next thread to take it over finds them.
        Mutex::AutoLock lock(m_HomesMutex);
        home->nextFree = m_FreeHomes;
        m_FreeHomes = home;
        cache.home = nullptr;
    }
}

JobPoolHome* JobPool::GetHome(JobPoolThreadCache& cache)
{
    if (cache.home != nullptr)
        return cache.home;
    Mutex::AutoLock lock(m_HomesMutex);
    JobPoolHome* home = m_FreeHomes;
    if (home != nullptr)
        m_FreeHomes = home->nextFree;
    else if ((home = MakeHome()) == nullptr)
        return nullptr;
    cache.home = home;
    return home;
}

JobPoolHome* JobPool::MakeHome()
{
    void* memory = ENGINE_MALLOC_ALIGNED(kMemThread, sizeof(JobPoolHome), alignof(JobPoolHome));
    if (memory == nullptr)
        return nullptr;
    JobPoolHome* home = new (memory) JobPoolHome{};
    home->nextAllocated = m_AllHomes;
    m_AllHomes = home;
    return home;
}

JobPoolHome* JobPool::PrepareHomes(uint32_t count)
{
    Mutex::AutoLock lock(m_HomesMutex);
    JobPoolHome* prepared = nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Homes that ended threads gave up first: they have made theirs already.
        JobPoolHome* home = m_FreeHomes;
        if (home != nullptr)
            m_FreeHomes = home->nextFree;
        else if ((home = MakeHome()) == nullptr)
            break;
        // The same first batches as the home's own thread would make; no
        // thread owns the home yet, and its owner takes it under this lock.
        for (uint32_t made = home->made; made < kGroupsFirstMade; ++made)
        {
            JobGroup* group = MakeGroup(home);
            if (group == nullptr)
                break;
            group->nextFree = home->free;
            home->free = group;
        }
        if (home->freeJobs == nullptr && __atomic_load_n(&home->returnedJobs, __ATOMIC_RELAXED) == nullptr)
            if (JobInfo* first = AllocateSlab(home))
            {
                LinkJob(first, home->freeJobs);
                home->freeJobs = first;
            }
        home->nextFree = prepared;
        prepared = home;
    }
    return prepared;
}

void JobPool::TakePreparedHome(JobPoolHome*& prepared)
{
    JobPoolThreadCache& cache = GetThreadCache();
    if (cache.home != nullptr)
        return;
    Mutex::AutoLock lock(m_HomesMutex);
    if (JobPoolHome* home = prepared)
    {
        prepared = home->nextFree;
        cache.home = home;
    }
}

void JobPool::ReturnPreparedHomes(JobPoolHome*& prepared)
{
    Mutex::AutoLock lock(m_HomesMutex);
    while (JobPoolHome* home = prepared)
    {
        prepared = home->nextFree;
        home->nextFree = m_FreeHomes;
        m_FreeHomes = home;
    }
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
    : m_SpareNodes(AtomicStack::Create()), m_AllGroups(nullptr), m_AllHomes(nullptr), m_FreeHomes(nullptr),
      m_Slabs(nullptr), m_AllocatedGroupCount(0), m_AllocatedSlabCount(0), m_Generation(0), m_FailNewAllocations(false)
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
    JobPoolHome* home = m_AllHomes;
    while (home != nullptr)
    {
        JobPoolHome* next = home->nextAllocated;
        ENGINE_FREE(kMemThread, home);
        home = next;
    }
    AtomicStack::Destroy(m_SpareNodes);
}

JobGroup* JobPool::AllocateGroup()
{
    JobPoolHome* home = GetHome(GetThreadCache());
    if (home == nullptr)
        return nullptr;
    JobGroup* group = home->free;
    if (group == nullptr && __atomic_load_n(&home->returned, __ATOMIC_RELAXED) != nullptr)
        group = __atomic_exchange_n(&home->returned, nullptr, __ATOMIC_ACQUIRE);
    if (group == nullptr)
    {
        // Every group this thread made is in use, or on its way back from a
        // thread that has yet to hand it over (a deferred start that another
        // thread ran while unstarted groups' entries were ahead of its own
        // stays with its pending entry until that comes to the front).
        // How many are out at once varies from frame to frame with the
        // threads' timing, and most with workers held up by the rest of the
        // machine. So a home starts with a frame's worth for a busy scene (the
        // stress scene has up to about 40 out with three workers on a loaded
        // machine) and then grows by half, at most 64 at a time: a later,
        // higher peak finds spares instead of reaching the heap.
        const uint32_t spares = home->made == 0 ? kGroupsFirstMade - 1 : std::min(home->made / 2, 64u);
        group = MakeGroup(home);
        for (uint32_t spare = 0; group != nullptr && spare < spares; ++spare)
        {
            JobGroup* extra = MakeGroup(home);
            if (extra == nullptr)
                break;
            extra->nextFree = home->free;
            home->free = extra;
        }
        return group;
    }
    // The next one's line was last written by the thread that freed it: asked
    // for now, it comes over while this one is in use.
    home->free = group->nextFree;
    PrefetchForWrite(home->free);
    return group;
}

JobGroup* JobPool::MakeGroup(JobPoolHome* home)
{
    if (m_FailNewAllocations)
        return nullptr;
    JobGroup* group = static_cast<JobGroup*>(ENGINE_MALLOC_ALIGNED(kMemThread, sizeof(JobGroup), alignof(JobGroup)));
    if (group == nullptr)
        return nullptr;
    AtomicNode* node = m_SpareNodes->Pop();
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
    group->home = home;
    ++home->made;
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
    // A recycled group keeps its carrier, whose link and payload are set by
    // the lists that use it (a batch links the carriers, the pending queue sets
    // the last one's link and hands back a carrier already naming the group):
    // a one-job group's way never touches the carrier's line.
    JobPoolHome* home = group->home;
    if (home == GetThreadCache().home)
    {
        group->nextFree = home->free;
        home->free = group;
        return;
    }
    JobGroup* head = __atomic_load_n(&home->returned, __ATOMIC_RELAXED);
    do
        group->nextFree = head;
    while (!__atomic_compare_exchange_n(&home->returned, &head, group, true, __ATOMIC_RELEASE, __ATOMIC_RELAXED));
}

JobInfo* JobPool::AllocateSlab(JobPoolHome* home)
{
    if (m_FailNewAllocations)
        return nullptr;
    JobRecordSlab* slab =
        static_cast<JobRecordSlab*>(ENGINE_MALLOC_ALIGNED(kMemThread, sizeof(JobRecordSlab), alignof(JobRecordSlab)));
    if (slab == nullptr)
        return nullptr;
    slab->home = home;
    slab->records[0].next = nullptr;
    for (int i = 1; i < kRecordsPerSlab - 1; ++i)
        slab->records[i].next = &slab->records[i + 1];
    slab->records[kRecordsPerSlab - 1].next = nullptr;
    slab->next = __atomic_load_n(&m_Slabs, __ATOMIC_RELAXED);
    while (!__atomic_compare_exchange_n(&m_Slabs, &slab->next, slab, true, __ATOMIC_ACQ_REL, __ATOMIC_RELAXED))
    {
    }
    __atomic_add_fetch(&m_AllocatedSlabCount, 1, __ATOMIC_RELAXED);
    // Keep the first record, the rest go on the home's list (empty, or this
    // slab would not have been needed).
    home->freeJobs = &slab->records[1];
    return &slab->records[0];
}

static JobPoolHome* HomeOfRecord(JobInfo* job)
{
    const uintptr_t slab = reinterpret_cast<uintptr_t>(job) & ~uintptr_t(kRecordSlabAlignment - 1);
    return reinterpret_cast<JobRecordSlab*>(slab)->home;
}

JobInfo* JobPool::AllocateJob()
{
    // Records, like groups, always go back to the thread that made them: a
    // share kept by the thread that freed them (until it had freed enough to
    // pass on) was out of reach of the thread that takes them, which then made
    // new ones frame after frame while the workers' timing changed.
    JobPoolHome* home = GetHome(GetThreadCache());
    if (home == nullptr)
        return nullptr;
    JobInfo* job = home->freeJobs;
    if (job == nullptr && __atomic_load_n(&home->returnedJobs, __ATOMIC_RELAXED) != nullptr)
        job = __atomic_exchange_n(&home->returnedJobs, nullptr, __ATOMIC_ACQUIRE);
    if (job == nullptr)
        return AllocateSlab(home);
    // The next one's line was last written by the thread that freed it: asked
    // for now, it comes over while this one is in use.
    home->freeJobs = __atomic_load_n(&job->next, __ATOMIC_RELAXED);
    PrefetchForWrite(home->freeJobs);
    return job;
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
    JobPoolHome* home = HomeOfRecord(job);
    if (home == GetThreadCache().home)
    {
        // Linked atomically: a ready stack's peek may still read a record it saw on top.
        LinkJob(job, home->freeJobs);
        home->freeJobs = job;
        return;
    }
    JobInfo* head = __atomic_load_n(&home->returnedJobs, __ATOMIC_RELAXED);
    do
        LinkJob(job, head);
    while (!__atomic_compare_exchange_n(&home->returnedJobs, &head, job, true, __ATOMIC_RELEASE, __ATOMIC_RELAXED));
}

void JobPool::FreeJobs(JobInfo* first, JobInfo* last)
{
    // Rare (a failed allocation, work dropped at a stop): one at a time, each to its own home.
    for (JobInfo* job = first;;)
    {
        JobInfo* next = __atomic_load_n(&job->next, __ATOMIC_RELAXED);
        FreeJob(job);
        if (job == last)
            break;
        job = next;
    }
}
