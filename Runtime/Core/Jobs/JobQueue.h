#pragma once
// A pool of worker threads that runs jobs scheduled in job groups. Lock-free:
// each worker keeps its ready jobs on its own atomic stack and takes from the
// others' when its own is empty. A thread that is not a worker claims one of a
// few slots of work-stealing deques, one deque per worker, for the jobs it
// schedules (the stacks take them when no slot is free or the deques are full);
// workers take the oldest from their own deque of each slot first, a few at a
// time, and the scheduling thread takes back its newest while it waits. A
// worker that finds a scheduling thread's jobs tiny leaves them to that thread
// for a moment after each one (for-each shares excepted) and takes them one at
// a time. A kicked batch goes on one deque whole, for one worker to take; a
// batch's one-job groups without a dependency start at once on the collecting
// thread's deques, held from the workers' searches (not from threads waiting
// on a fence) until the kick hands them over.
// Deferred group starts sit on an atomic queue, and a thread that waits on a
// fence runs ready jobs meanwhile. A hand-over wakes a sleeping worker for each
// new job (one for a batch), at most all of them; watching workers count as
// woken, and the first of them that finds work wakes the rest; workers that
// find work wake the next while more is in sight.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Threads/CappedSemaphore.h"
#include "Runtime/Core/Threads/ThreadPriority.h"

class AtomicQueue;
class JobPool;
class JobReadyStack;
class JobStealDeque;
struct JobCountSlot;
class Semaphore;
class Thread;

class JobQueue
{
public:
    enum QuitState
    {
        kRunning = 0,
        kQuitAfterCurrentJob = 1,
        kQuitWhenIdle = 2,
    };

    enum StartMode
    {
        kStartOnWorker = 0,        // a worker starts the group
        kStartOnCallingThread = 1, // the calling thread starts it now
    };

    enum
    {
        kMinWorkerCount = 1,
        kMaxWorkerCount = 128,
        // How long an idle worker watches for new jobs before it sleeps on the
        // queue's semaphore: about what a sleep and a wake-up cost (one wake-up
        // measured 8 to 18 microseconds on the development machine), so that
        // watching for a job that does not come never costs more than sleeping
        // would have. A time, not a count of yield hints: one hint takes from
        // under a nanosecond to tens of them, depending on the processor.
        kIdleSpinNanoseconds = 20000,
        // Time-slice yields after the spin: on a busy machine the job may come
        // from a thread that first needs the processor back.
        kIdleYieldCount = 4,
        // Checks a waiting thread makes of a running group before it sleeps on it.
        kWaitSpinCount = 256,
        // A thread taking part in a for-each claims a run of indices: the count
        // divided by kForEachRunsPerShare times the shares while much is left,
        // then what is left divided by kForEachRunDivisor times the shares, down
        // to a run of the count divided by kForEachShortestRunsPerShare times
        // the shares. The short runs at the end leave little for the others to
        // wait on when a thread is held up by the rest of the machine; the long
        // ones before them keep the claims few.
        kForEachRunsPerShare = 8,
        kForEachRunDivisor = 2,
        kForEachShortestRunsPerShare = 32,
        // A worker that ran a scheduling thread's job (not a for-each share) in
        // less than this leaves that thread's jobs alone for the hold-off after.
        kTinyJobNanoseconds = 2000,
        kTinyJobHoldOffNanoseconds = 20000,
        // Slots of deques for the threads that schedule without being workers;
        // a thread keeps its slot until it ends (its jobs left there then move
        // to the shared stack). A slot has a deque per worker, up to kMaxSlotDeques.
        kExternalDequeCount = 8,
        kMaxSlotDeques = 8,
    };

    JobQueue();
    // Shutdown with mode 1, then frees the lists.
    ~JobQueue();

    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // A processor base below 0 leaves the workers free to run anywhere.
    void Initialize(int workerCount, size_t tempAllocatorSize, int processorBase, const char* name,
                    const char* workerName);
    // Mode 1 stops the workers after their current job, mode 2 once no work is
    // left. Scheduling and waiting still work afterwards, run by waiting threads.
    void Shutdown(int mode);

    // Null when memory ran out; scheduling then runs the work on the calling
    // thread. A for-each of more than kJobMaxForEachCount jobs is refused and
    // reported (its index would not fit the job's flags).
    JobGroup* CreateJobGroup(uint32_t jobCount, JobGroup* dependency, int32_t dependencyVersion);
    JobGroup* CreateForEachGroup(JobForEachFunc* function, void* userData, uint32_t count, JobFunc* combine,
                                 const JobFence& dependency);
    JobFence ScheduleJob(JobFunc* function, void* userData, JobGroup* dependency, int32_t dependencyVersion,
                         int startMode);
    JobFence ScheduleJobForEach(JobForEachFunc* function, void* userData, uint32_t count, JobFunc* combine,
                                const JobFence& dependency, int startMode);
    // The group must come fresh from CreateJobGroup or CreateForEachGroup.
    JobFence ScheduleGroup(JobGroup* group, int startMode);

    // Batches: held one-job or for-each groups whose carrier nodes are linked
    // after `previous`; ScheduleGroups hands the whole chain to the workers
    // (jobCount: how many to wake workers for).
    JobGroup* CreateBatchedJob(JobFunc* function, void* userData, const JobFence& dependency, JobGroup* previous);
    JobGroup* CreateBatchedJobForEach(JobForEachFunc* function, void* userData, uint32_t count, JobFunc* combine,
                                      const JobFence& dependency, JobGroup* previous);
    void ScheduleGroups(JobGroup* first, JobGroup* last, uint32_t jobCount);
    // A batch's one-job group with no dependency to wait for: started at once
    // (the fence is set) and pushed on the calling thread's deques held, so
    // that the workers leave it alone until HandOverHeldJobs while any thread
    // waiting on a fence may still run it. `slot` names the calling thread's
    // deques; kAnySlot on the first call, after which only that slot's thread
    // schedules this way. False (nothing made) when the thread has no deques
    // here, has others than `slot`, or memory ran out: the group then goes the
    // held way above. The jobs go round the thread's deques, one after another.
    enum : uint32_t
    {
        kAnySlot = 0xFFFFFFFFu
    };
    bool ScheduleHeldJob(JobFence& fence, JobFunc* function, void* userData, const JobFence& dependency,
                         uint32_t& slot);
    // Hands over the held jobs of `slot`, waking workers for jobCount of them.
    // Safe on any thread: another than the slot's own only clears the hint the
    // workers read.
    void HandOverHeldJobs(uint32_t slot, uint32_t jobCount);

    // A group that completes once every fence has: one no-op job is attached
    // after each fence, and `completion` runs as its combine. No thread ever
    // blocks on the fences for it.
    JobFence ScheduleJoin(const JobFence* fences, uint32_t count, JobFunc* completion, void* userData);

    void WaitForJobGroup(JobGroup* group, int32_t version);
    static bool HasJobGroupCompleted(JobGroup* group, int32_t version);
    static JobFence MakeFence(JobGroup* group);

    // Runs one ready job or, failing that, starts one pending group; false when neither was there.
    bool ExecuteOneJob();

    void SetThreadPriority(ThreadPriority priority);

    // Tests: called with the target queue each time jobs were made ready on it,
    // after they became visible and before its workers are woken, so that a test
    // can hold the handing-off thread in that window. Null (the default) = none.
    typedef void ReadyPushHook(JobQueue* target);
    static void SetReadyPushHookForTests(ReadyPushHook* hook);

    const JobFence& GetDefaultFence() const { return m_DefaultFence; }
    uint32_t GetWorkerCount() const { return m_WorkerCount; }
    // Null after Shutdown.
    Thread* GetWorker(uint32_t index) const;
    const char* GetName() const { return m_Name; }
    const char* GetWorkerName() const { return m_WorkerName; }
    // Exact once the queue is quiet; while jobs run, a figure of the moment.
    int32_t GetPendingJobCount() const;
    int32_t GetActiveWorkerCount() const { return __atomic_load_n(&m_ActiveWorkers, __ATOMIC_RELAXED); }
    JobPool* GetPool() const { return m_Pool; }
    // Tests: how many of the scheduling threads' slots are held by a thread.
    uint32_t GetClaimedDequeCount() const;
    // Tests: whether Shutdown has told the workers to quit.
    bool IsShuttingDown() const { return __atomic_load_n(&m_QuitState, __ATOMIC_ACQUIRE) != kRunning; }

private:
    friend struct JobExternalClaimReleaser;

    static void* WorkerEntry(void* userData);
    // The function of waiter records on a continuation chain: completion
    // signals the waiting thread instead of scheduling the record.
    static void SignalWaiter(void* waiter);
    void WorkLoop(uint32_t workerIndex);
    // True when work became ready within the idle spin and yields.
    bool WaitBrieflyForReadyWork();
    // Whether any ready stack or the pending groups hold something.
    bool HasReadyWork() const;
    // Whether more work is in sight than one thread takes next.
    bool HasWorkForAnother() const;
    // The calling thread's own stack when it is one of this queue's workers, else the shared one.
    JobReadyStack* StackForPush() const;
    // Pushes a long chain onto every worker's stack, a piece each.
    void SpreadReady(JobInfo* head, JobInfo* tail, uint32_t count);
    // Own stack or deque first, then the shared one, then the scheduling
    // threads' deques, then the other workers' stacks. timeIt (when given) is
    // set when a worker took the job from a scheduling thread and it is not a
    // for-each share.
    // handedOnly (workers looking for work, ExecuteOneJob): not the jobs a
    // scheduling thread holds until it hands them over; a waiting thread takes those too.
    JobInfo* PopReady(bool* timeIt = nullptr, bool handedOnly = false);
    // The first deque of the calling thread's slot on this queue, claiming a
    // free slot when the thread holds none (null when the thread is a worker or
    // no slot is free).
    JobStealDeque* OwnExternalDeque();
    JobStealDeque* ClaimExternalDeque();
    // The first deque of the calling thread's slot if it holds one (never claims).
    JobStealDeque* HeldExternalDeque() const;
    // A job of the calling thread's slot: its newest while several are left.
    JobInfo* PopOwnExternal();
    // The deque `preferred` of each held slot first (a worker's own), then any.
    // With a spare stack (the calling worker's), takes up to `most` (at most
    // kMaxTake) from that deque and puts all but the one returned there;
    // sharesOnly: a worker holding off takes only for-each shares.
    JobInfo* StealExternal(uint32_t preferred, JobReadyStack* spare, bool sharesOnly, uint32_t most, bool handedOnly);
    // Whether a held slot has a job (several: at least two) when looked at.
    // Both looks count the handed-over jobs only unless told otherwise.
    bool HasExternalWork(bool several, bool handedOnly = true) const;
    // Whether a held slot's deque has a for-each share next, when looked at.
    bool HasExternalShare(bool handedOnly = true) const;
    // Puts a short chain on the calling thread's deques, one after another
    // (together: all on one deque); false when it has none. What does not fit
    // goes on the stacks.
    bool PushExternal(JobInfo* head, JobInfo* tail, bool together);
    // One held job on the calling thread's deques (see ScheduleHeldJob); false
    // when all are full.
    bool PushHeldExternal(JobInfo* job);
    // Whether any held job was left to hand over.
    bool HandOverHeldExternal(uint32_t slot);
    // The calling thread's slot index, kAnySlot when it holds none here.
    uint32_t HeldSlotIndex() const;
    // A thread ending: its slot's jobs go to the shared stack and the slot is free again.
    void ReleaseExternalDeque(uint32_t index);
    static void ReleaseThreadClaim();
    // Whether the calling thread is a worker of any queue (workers keep to their stacks).
    static bool CallingThreadIsWorker();
    static JobQueue* FindLiveQueue(const JobQueue* queue, uint64_t queueId);
    void RegisterLive();
    void UnregisterLive();
    // A worker for each of jobCount new jobs, as far as there are workers:
    // those watching count, and the rest are woken here when none watches,
    // else by the first watcher that finds work (see m_WakeDebt).
    void WakeWorkers(uint32_t jobCount);
    // A worker that stopped searching because it found work (or was just
    // woken) pays the wake-ups left to it, or, being the last one searching,
    // wakes the next when more work is in sight: the wake-ups spread over the
    // workers instead of all being paid by the scheduling thread.
    void PassOnSearch(bool lastSearching);

    // Counted in the calling thread's slot.
    void AddPendingJobs(int32_t delta);
    void HoldInBatch(JobGroup* group, JobGroup* previous);
    void StartBatch(JobGroup* first, JobGroup* last);
    // keepTogether: a batch's chain, which goes on one deque of the calling
    // thread's slot for one worker to take whole.
    void PushReady(JobInfo* head, JobInfo* tail, uint32_t count, bool keepTogether = false);
    void AttachChain(JobGroup* dependency, int32_t dependencyVersion, JobInfo* head, JobInfo* tail, JobQueue* owner,
                     uint32_t count);
    bool LinkAsContinuation(JobGroup* group, uint64_t runningTag, JobInfo* head, JobInfo* tail);
    int TryStartGroup(JobGroup* group, JobInfo* expectedHead, uint64_t expectedTag, uint32_t countDelta);
    void ReleaseHeld(JobGroup* group);
    bool ExecuteJob(JobInfo* job, uint32_t countDelta);
    void CompleteGroup(JobGroup* group, uint32_t remaining);
    void ReleaseContinuations(JobInfo* chain);
    bool ProcessPendingGroup();
    // A pending entry just taken off the queue: starts its group, or lets go
    // of it when another thread started it first.
    void StartPendingEntry(AtomicNode* node);
    // The waiter's way to a deferred group: takes the group's own pending
    // entry and starts the group as a worker would; false when it did not
    // find the entry.
    bool TakeOwnPendingEntry(JobGroup* group);
    bool RunOneReadyJob();
    bool RegisterWaiter(JobGroup* group, int32_t version, Semaphore* waiter);
    void DiscardLeftoverWork();
    void ReleaseResources();

    // Read by every thread on every job: kept apart from the counters below,
    // which change on every job, so that their writes do not evict these.
    JobReadyStack* m_SharedReady;
    JobReadyStack* m_WorkerReady; // one per worker, m_WorkerCount of them
    // kExternalDequeCount slots of m_SlotDeques each; none without workers,
    // where every job goes through the shared stack in a fixed order.
    JobStealDeque* m_ExternalDeques;
    uint32_t m_SlotDeques;
    // A bit per slot held by a thread: workers look only at those. Changed
    // under the claim lock, rarely.
    volatile uint32_t m_ClaimedSlots;
    AtomicQueue* m_PendingGroups;
    JobFence m_DefaultFence;
    uint32_t m_WorkerCount;
    // Whether a thread making work ready passes only a compiler barrier before
    // it looks for watching workers, and a worker about to sleep makes every
    // running thread pass a full one instead.
    bool m_LightWake;
    Thread* m_Workers;
    JobPool* m_Pool;
    // Homes made for this queue's workers that none has taken yet.
    JobPoolHome* m_PreparedHomes;
    bool m_Initialized;
    char m_Name[64];
    char m_WorkerName[64];
    // Tells a thread's claim on an earlier queue at the same address from one on this queue.
    uint64_t m_QueueId;
    // The list of queues alive, for threads that end holding a deque.
    JobQueue* m_NextLive;

    // Jobs scheduled and not yet started, one slot per worker and one for every
    // other thread: a single counter changed by every thread on every job would
    // keep its cache line moving between the processors.
    JobCountSlot* m_PendingJobSlots;
    // Groups on the pending queue, counted up before they go on and down after
    // they come off: zero means none, read without touching the queue.
    alignas(64) volatile int32_t m_PendingGroupCount;
    alignas(64) volatile int32_t m_ActiveWorkers;
    volatile int32_t m_QuitState;
    volatile int32_t m_NextWorkerIndex;
    // Workers between their last job and sleep, watching for new ones: a new job
    // needs no wake-up while one of them is there to take it.
    alignas(64) volatile int32_t m_SpinningWorkers;
    // Wake-ups a thread making several jobs ready left to the watching workers:
    // there were fewer of them than jobs, and the first that finds work wakes
    // the rest, so that the scheduling thread starts on its own share at once.
    // On the watching count's line, which that worker has just changed.
    volatile int32_t m_WakeDebt;
    alignas(64) CappedSemaphore m_WakeSemaphore;
};
