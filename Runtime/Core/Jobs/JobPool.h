#pragma once
// The process-wide free lists of job groups and job records that every job
// queue shares. Both are recycled, never freed, while any queue runs; the last
// queue to let go frees everything the pool ever made.
// - A group always goes back to the thread that made it (its home): that
//   thread takes its own back without a lock, the others hand theirs over on
//   a stack of the home's. A thread makes a new group only when every one it
//   made is in use, so steady work needs no new memory however the groups
//   travel between threads.
// - Records go home the same way, each to the thread whose slab it came
//   from, so a thread makes a new slab only when every record it made is in use.
#include <cstdint>

#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Threads/Mutex.h"

class AtomicStack;
struct JobPoolHome;
struct JobPoolThreadCache;
struct JobRecordSlab;

class JobPool
{
public:
    // Reference counted by the queues: the first Acquire creates the pool, the
    // last Release frees it with every group, node and record it made.
    static JobPool* Acquire();
    static void Release();
    // Null while no queue exists.
    static JobPool* Get();

    // A cleared group (tag kept) with its carrier node; null when out of memory.
    JobGroup* AllocateGroup();
    void RecycleGroup(JobGroup* group);

    JobInfo* AllocateJob();
    // A chain of count records linked in order, ending with null; null when out of memory.
    JobInfo* AllocateJobs(uint32_t count, JobInfo*& last);
    void FreeJob(JobInfo* job);
    void FreeJobs(JobInfo* first, JobInfo* last);

    // Takes the last node of a queue's pending list when the queue goes away.
    // That list's nodes were group carriers, and a consumer of another queue
    // that read one of them as its own element (the read its failed swap then
    // discards) may still be reading it: it stays the pool's, and becomes the
    // carrier of a later new group.
    void AdoptSpareNode(AtomicNode* node);

    // Hands the calling thread's home, with its free groups and records, to
    // the next thread that makes them (workers, before they end).
    void FlushThreadCache();

    // Homes with their first groups and records for count threads about to
    // start (a queue's workers), linked for that queue alone: each worker
    // takes one by TakePreparedHome, and the queue hands back the ones left.
    // A worker that schedules for the first time only late in a run, as one
    // the machine held up can, then finds them made instead of reaching the
    // heap mid-frame. Null when out of memory (the workers then make their own).
    JobPoolHome* PrepareHomes(uint32_t count);
    void TakePreparedHome(JobPoolHome*& prepared);
    void ReturnPreparedHomes(JobPoolHome*& prepared);

    // Tests: refuse to make new groups and records, as if memory had run out.
    void SetFailNewAllocations(bool fail) { m_FailNewAllocations = fail; }
    uint32_t GetAllocatedGroupCount() const { return __atomic_load_n(&m_AllocatedGroupCount, __ATOMIC_RELAXED); }
    uint32_t GetAllocatedRecordSlabCount() const { return __atomic_load_n(&m_AllocatedSlabCount, __ATOMIC_RELAXED); }
    bool HasSpareNodes() const;

private:
    JobPool();
    ~JobPool();
    // Hands out the first record of a new slab of the home's and puts the rest on its list.
    JobInfo* AllocateSlab(JobPoolHome* home);
    JobPoolThreadCache& GetThreadCache();
    // The calling thread's home, taken over from a thread that ended or made; null when out of memory.
    JobPoolHome* GetHome(JobPoolThreadCache& cache);
    JobGroup* MakeGroup(JobPoolHome* home);
    // Null when out of memory; called with the homes' lock held.
    JobPoolHome* MakeHome();

    AtomicStack* m_SpareNodes;
    JobGroup* volatile m_AllGroups;
    // Every home made, and those whose threads gave them up.
    Mutex m_HomesMutex;
    JobPoolHome* m_AllHomes;
    JobPoolHome* m_FreeHomes;
    JobRecordSlab* volatile m_Slabs;
    volatile uint32_t m_AllocatedGroupCount;
    volatile uint32_t m_AllocatedSlabCount;
    // Tells a thread's share of an earlier pool (freed with it) from this one's.
    uint64_t m_Generation;
    volatile bool m_FailNewAllocations;
};
