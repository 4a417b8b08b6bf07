// Job queue life cycle, the workers' loop, and waiting on groups while helping.
#include "Runtime/Core/Jobs/JobQueue.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include <sched.h>

#include "Runtime/Core/Jobs/JobPool.h"
#include "Runtime/Core/Jobs/JobReadyStack.h"
#include "Runtime/Core/Jobs/JobStealDeque.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AsymmetricBarrier.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/TickTimebase.h"

static_assert(alignof(JobQueue) >= 2, "a group keeps its default mark in the queue pointer's low bit");

struct alignas(64) JobCountSlot
{
    volatile int32_t value = 0;
};

// The semaphore a thread sleeps on while it waits for a group and has nothing
// to run; made on first use, freed when the thread ends.
namespace
{
struct ThreadWaiter
{
    Semaphore* semaphore = nullptr;
    ~ThreadWaiter() { EngineDelete(semaphore, kMemThread); }
};
} // namespace

static thread_local ThreadWaiter t_Waiter;

// The queue whose worker the calling thread is, and its index there.
static thread_local const JobQueue* t_OwnQueue;
static thread_local uint32_t t_OwnIndex;
// Where a thread starts looking through the workers' stacks for work to take,
// so that thieves spread over them instead of all draining the first.
static thread_local uint32_t t_StealStart;
static thread_local uint32_t t_PushTarget;
// A worker's hold-off on the scheduling threads' jobs: until when (in
// nanoseconds), 0 for none; and whether the last of their jobs it timed was
// tiny (it then takes them one at a time).
static thread_local uint64_t t_ExternalHoldOffUntil;
static thread_local bool t_ExternalJobsTiny;

static uint64_t NowNanoseconds()
{
    return MachTicksToNanoseconds(GetMonotonicTicks());
}

// Whether the calling worker still leaves the scheduling threads' jobs alone.
static bool HoldingOffExternal()
{
    if (t_ExternalHoldOffUntil == 0)
        return false;
    if (NowNanoseconds() < t_ExternalHoldOffUntil)
        return true;
    t_ExternalHoldOffUntil = 0;
    return false;
}

static Semaphore* GetThreadWaiter()
{
    if (t_Waiter.semaphore == nullptr)
        t_Waiter.semaphore = EngineNew<Semaphore>(kMemThread);
    return t_Waiter.semaphore;
}

void JobQueue::SignalWaiter(void* waiter)
{
    static_cast<Semaphore*>(waiter)->Signal();
}

static void CopyName(char (&target)[64], const char* name)
{
    snprintf(target, sizeof(target), "%s", name != nullptr ? name : "");
}

JobQueue::JobQueue()
    : m_SharedReady(nullptr), m_WorkerReady(nullptr), m_ExternalDeques(nullptr), m_SlotDeques(0), m_ClaimedSlots(0),
      m_PendingGroups(nullptr), m_WorkerCount(0), m_LightWake(false), m_Workers(nullptr), m_Pool(nullptr),
      m_PreparedHomes(nullptr), m_Initialized(false), m_QueueId(0), m_NextLive(nullptr), m_PendingJobSlots(nullptr),
      m_PendingGroupCount(0), m_ActiveWorkers(0), m_QuitState(kRunning), m_NextWorkerIndex(0), m_SpinningWorkers(0),
      m_WakeDebt(0), m_WakeSemaphore(0)
{
    m_Name[0] = '\0';
    m_WorkerName[0] = '\0';
}

JobQueue::~JobQueue()
{
    Shutdown(kQuitAfterCurrentJob);
    ReleaseResources();
}

void JobQueue::Initialize(int workerCount, size_t tempAllocatorSize, int processorBase, const char* name,
                          const char* workerName)
{
    AssertMsg(!m_Initialized, "JobQueue initialised twice");
    if (m_Initialized)
        return;
    m_DefaultFence = JobFence();
    // No workers is allowed: then the threads that wait run everything.
    m_WorkerCount = static_cast<uint32_t>(std::clamp(workerCount, 0, static_cast<int>(kMaxWorkerCount)));
    m_WakeSemaphore.SetMaximum(m_WorkerCount);
    m_LightWake = m_WorkerCount > 0 && AsymmetricBarrierAvailable();
    m_PendingGroupCount = 0;
    m_ActiveWorkers = 0;
    m_QuitState = kRunning;
    m_NextWorkerIndex = 0;
    m_SpinningWorkers = 0;
    m_WakeDebt = 0;
    CopyName(m_Name, name);
    CopyName(m_WorkerName, workerName);

    m_Pool = JobPool::Acquire();
    if (m_Pool == nullptr)
    {
        ErrorString("JobQueue: out of memory while initialising");
        return;
    }
    // One block: the workers' stacks, then the shared one.
    void* stacks =
        ENGINE_MALLOC_ALIGNED(kMemThread, sizeof(JobReadyStack) * (m_WorkerCount + 1), alignof(JobReadyStack));
    if (stacks != nullptr)
    {
        m_WorkerReady = static_cast<JobReadyStack*>(stacks);
        for (uint32_t i = 0; i <= m_WorkerCount; ++i)
            new (&m_WorkerReady[i]) JobReadyStack();
        m_SharedReady = &m_WorkerReady[m_WorkerCount];
    }
    void* slots = ENGINE_MALLOC_ALIGNED(kMemThread, sizeof(JobCountSlot) * (m_WorkerCount + 1), alignof(JobCountSlot));
    if (slots != nullptr)
    {
        m_PendingJobSlots = static_cast<JobCountSlot*>(slots);
        for (uint32_t i = 0; i <= m_WorkerCount; ++i)
            new (&m_PendingJobSlots[i]) JobCountSlot();
    }
    bool dequesMade = true;
    m_ClaimedSlots = 0;
    if (m_WorkerCount > 0)
    {
        m_SlotDeques = std::min<uint32_t>(m_WorkerCount, kMaxSlotDeques);
        const uint32_t dequeCount = kExternalDequeCount * m_SlotDeques;
        void* deques = ENGINE_MALLOC_ALIGNED(kMemThread, sizeof(JobStealDeque) * dequeCount, alignof(JobStealDeque));
        dequesMade = deques != nullptr;
        if (dequesMade)
        {
            m_ExternalDeques = static_cast<JobStealDeque*>(deques);
            for (uint32_t i = 0; i < dequeCount; ++i)
                new (&m_ExternalDeques[i]) JobStealDeque();
        }
    }
    m_PendingGroups = CreateAtomicQueue(kMemThread);
    JobGroup* defaultGroup = CreateJobGroup(0, nullptr, 0);
    if (stacks == nullptr || slots == nullptr || !dequesMade || m_PendingGroups == nullptr || defaultGroup == nullptr)
    {
        ErrorString("JobQueue: out of memory while initialising");
        return;
    }
    SetDefaultGroup(defaultGroup, true);
    m_DefaultFence = MakeFence(defaultGroup);
    m_Initialized = true;
    RegisterLive();

    m_PreparedHomes = m_Pool->PrepareHomes(m_WorkerCount);
    m_Workers = new Thread[m_WorkerCount];
    for (uint32_t i = 0; i < m_WorkerCount; ++i)
    {
        Thread& worker = m_Workers[i];
        worker.SetTempAllocatorSize(tempAllocatorSize);
        worker.SetName(m_WorkerName);
        int bit = processorBase + static_cast<int>(i);
        int32_t mask = (processorBase < 0 || bit >= 31) ? -1 : static_cast<int32_t>(1u << bit);
        worker.Run(&JobQueue::WorkerEntry, this, 0, mask);
    }
}

void JobQueue::Shutdown(int mode)
{
    if (!m_Initialized || __atomic_load_n(&m_QuitState, __ATOMIC_ACQUIRE) != kRunning)
        return;
    AssertMsg(mode == kQuitAfterCurrentJob || mode == kQuitWhenIdle, "JobQueue::Shutdown: unknown mode");
    __atomic_store_n(&m_QuitState, mode == kQuitWhenIdle ? kQuitWhenIdle : kQuitAfterCurrentJob, __ATOMIC_SEQ_CST);
    m_WakeSemaphore.Signal(static_cast<int32_t>(m_WorkerCount));
    for (uint32_t i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].WaitForExit(true);
    delete[] m_Workers;
    m_Workers = nullptr;
}

// The lists stay usable after Shutdown, so that threads still running (the
// other queue's workers, a waiting main thread) can schedule and help: only
// the workers are gone. They are freed with the queue.
void JobQueue::ReleaseResources()
{
    if (!m_Initialized)
        return;
    // From here on a thread ending with one of this queue's deques leaves it alone.
    UnregisterLive();
    DiscardLeftoverWork();
    m_Pool->RecycleGroup(m_DefaultFence.group);
    m_DefaultFence = JobFence();
    m_Pool->AdoptSpareNode(AtomicQueue::DestroyKeepingNode(m_PendingGroups, kMemThread));
    ENGINE_FREE(kMemThread, m_WorkerReady);
    ENGINE_FREE(kMemThread, m_ExternalDeques);
    m_ExternalDeques = nullptr;
    ENGINE_FREE(kMemThread, m_PendingJobSlots);
    m_PendingJobSlots = nullptr;
    m_PendingGroups = nullptr;
    m_SharedReady = nullptr;
    m_WorkerReady = nullptr;
    m_Initialized = false;
    m_Pool->ReturnPreparedHomes(m_PreparedHomes);
    m_Pool = nullptr;
    JobPool::Release();
}

// Work that was never run (a stop after the current job) is dropped. The
// records go back to the pool; the groups stay unfinished and are freed with it.
void JobQueue::DiscardLeftoverWork()
{
    while (JobInfo* job = PopReady())
        m_Pool->FreeJob(job);
    while (AtomicNode* node = m_PendingGroups->Dequeue())
    {
        __atomic_sub_fetch(&m_PendingGroupCount, 1, __ATOMIC_RELAXED);
        JobGroup* group = GroupOfNode(node);
        group->node = node;
        AtomicTaggedPointer state = AtomicLoadTagged(&group->state);
        if (state.pointer != nullptr && (state.tag & 1) == 0 &&
            AtomicCompareExchangeTagged(&group->state, state, AtomicTaggedPointer{nullptr, state.tag}))
            m_Pool->FreeJobs(static_cast<JobInfo*>(state.pointer), group->tail);
        ReleaseHeld(group);
    }
}

void* JobQueue::WorkerEntry(void* userData)
{
    JobQueue* queue = static_cast<JobQueue*>(userData);
    const int32_t index = OSAtomicAdd32Barrier(1, &queue->m_NextWorkerIndex) - 1;
    queue->WorkLoop(static_cast<uint32_t>(index));
    return nullptr;
}

void JobQueue::WorkLoop(uint32_t workerIndex)
{
    t_OwnQueue = this;
    t_OwnIndex = workerIndex;
    t_StealStart = workerIndex + 1;
    m_Pool->TakePreparedHome(m_PreparedHomes);
    OSAtomicAdd32Barrier(1, &m_ActiveWorkers);
    bool woken = false;
    while (__atomic_load_n(&m_QuitState, __ATOMIC_ACQUIRE) != kQuitAfterCurrentJob)
    {
        // A worker just woken stands in for the searchers that found no one
        // watching: the next one is woken from here, not by the scheduling thread.
        if (woken)
        {
            woken = false;
            PassOnSearch(__atomic_load_n(&m_SpinningWorkers, __ATOMIC_RELAXED) == 0);
        }
        if (RunOneReadyJob() || ProcessPendingGroup())
            continue;
        // The look above may have come before the work handed over just ahead
        // of the stop: once the stop is seen, so is that work.
        if (__atomic_load_n(&m_QuitState, __ATOMIC_ACQUIRE) == kQuitWhenIdle)
        {
            if (HasReadyWork())
                continue;
            break;
        }
        // Jobs tend to come in quick succession: watch for them for a short
        // while before paying for a sleep and a wake-up.
        __atomic_add_fetch(&m_SpinningWorkers, 1, __ATOMIC_SEQ_CST);
        const bool found = WaitBrieflyForReadyWork();
        const int32_t stillWatching = __atomic_sub_fetch(&m_SpinningWorkers, 1, __ATOMIC_SEQ_CST);
        // Threads that made work ready while this one was counted as watching
        // left the wake-ups beyond the watchers to it. When this was the last
        // one watching and it found more than it takes, it wakes another; when
        // it found nothing it looks once more after leaving the count (both
        // sides change the count before they look), so that no job waits for a
        // worker that went to sleep.
        if (found)
        {
            PassOnSearch(stillWatching == 0);
            continue;
        }
        // Pairs with the barrier of a thread making work ready (WakeWorkers):
        // paid here, once before a sleep, rather than there on every job.
        AsymmetricHeavyBarrier(m_LightWake);
        if (HasReadyWork())
        {
            // Work that came as this one left the count: it may have been
            // counted as watching, so it pays the wake-ups left to it.
            PassOnSearch(false);
            continue;
        }
        if (__atomic_load_n(&m_QuitState, __ATOMIC_ACQUIRE) != kRunning)
            continue;
        OSAtomicAdd32Barrier(-1, &m_ActiveWorkers);
        m_WakeSemaphore.WaitForSignal();
        OSAtomicAdd32Barrier(1, &m_ActiveWorkers);
        woken = true;
    }
    m_Pool->FlushThreadCache();
    t_OwnQueue = nullptr;
    OSAtomicAdd32Barrier(-1, &m_ActiveWorkers);
}

bool JobQueue::WaitBrieflyForReadyWork()
{
    const uint64_t deadline = NowNanoseconds() + kIdleSpinNanoseconds;
    for (int spin = 0;; ++spin)
    {
        ProcessorYieldHint();
        // The stacks and the clock are looked at every few hints only, to keep
        // the cache lines of the threads pushing to them quiet.
        if ((spin & 15) == 15)
        {
            if (HasReadyWork())
                return true;
            if (NowNanoseconds() >= deadline)
                break;
        }
        if (__atomic_load_n(&m_QuitState, __ATOMIC_RELAXED) != kRunning)
            return false;
    }
    for (int round = 0; round < kIdleYieldCount; ++round)
    {
        sched_yield();
        if (HasReadyWork())
            return true;
    }
    return false;
}

void JobQueue::AddPendingJobs(int32_t delta)
{
    uint32_t slot = m_WorkerCount;
    if (t_OwnQueue == this)
        slot = t_OwnIndex;
    else if (JobStealDeque* own = m_ExternalDeques != nullptr ? HeldExternalDeque() : nullptr)
    {
        own->AddPendingJobs(delta);
        return;
    }
    __atomic_add_fetch(&m_PendingJobSlots[slot].value, delta, __ATOMIC_RELEASE);
}

int32_t JobQueue::GetPendingJobCount() const
{
    if (m_PendingJobSlots == nullptr)
        return 0;
    // A job is counted up on the thread that scheduled it and down on the one
    // that ran it: read while jobs move, the sum may miss the first and not the second.
    int32_t count = 0;
    for (uint32_t i = 0; i <= m_WorkerCount; ++i)
        count += __atomic_load_n(&m_PendingJobSlots[i].value, __ATOMIC_ACQUIRE);
    // A slot's count is kept with its first deque.
    for (uint32_t i = 0; m_ExternalDeques != nullptr && i < kExternalDequeCount; ++i)
        count += m_ExternalDeques[i * m_SlotDeques].GetPendingJobs();
    return std::max(count, 0);
}

bool JobQueue::CallingThreadIsWorker()
{
    return t_OwnQueue != nullptr;
}

bool JobQueue::HasReadyWork() const
{
    if (__atomic_load_n(&m_PendingGroupCount, __ATOMIC_RELAXED) > 0)
        return true;
    if (m_ExternalDeques != nullptr && HasExternalWork(false))
        return true;
    // The shared stack sits behind the workers' ones.
    for (uint32_t i = 0; i <= m_WorkerCount; ++i)
        if (!m_WorkerReady[i].IsEmpty())
            return true;
    return false;
}

bool JobQueue::HasWorkForAnother() const
{
    int32_t seen = __atomic_load_n(&m_PendingGroupCount, __ATOMIC_RELAXED);
    if (m_ExternalDeques != nullptr && HasExternalWork(false))
    {
        if (seen > 0 || HasExternalWork(true))
            return true;
        ++seen;
    }
    for (uint32_t i = 0; i <= m_WorkerCount && seen < 2; ++i)
    {
        if (m_WorkerReady[i].HasSeveral())
            return true;
        if (!m_WorkerReady[i].IsEmpty())
            ++seen;
    }
    return seen >= 2;
}

void JobQueue::PassOnSearch(bool lastSearching)
{
    // Read before the swap: nearly always there is no debt, and a plain look
    // leaves the line shared.
    if (__atomic_load_n(&m_WakeDebt, __ATOMIC_RELAXED) > 0)
    {
        const int32_t debt = __atomic_exchange_n(&m_WakeDebt, 0, __ATOMIC_RELAXED);
        if (debt > 0)
        {
            m_WakeSemaphore.Signal(debt);
            return;
        }
    }
    if (lastSearching && HasWorkForAnother())
        m_WakeSemaphore.Signal(1);
}

JobReadyStack* JobQueue::StackForPush() const
{
    if (t_OwnQueue == this)
        return &m_WorkerReady[t_OwnIndex];
    // Work from other threads goes round the workers' stacks, so that each
    // worker mostly takes from its own and the hand-over is not one hot spot.
    return &m_WorkerReady[t_PushTarget++ % m_WorkerCount];
}

// A long chain goes out in one piece per worker: thieves taking single jobs off
// one stack would all fight over its top.
void JobQueue::SpreadReady(JobInfo* head, JobInfo* tail, uint32_t count)
{
    const uint32_t pieceLength = count / m_WorkerCount;
    uint32_t target = t_OwnQueue == this ? t_OwnIndex : 0;
    while (head != nullptr)
    {
        JobInfo* last = head;
        for (uint32_t i = 1; i < pieceLength && last != tail && last->next != nullptr; ++i)
            last = last->next;
        JobInfo* next = last == tail ? nullptr : last->next;
        LinkJob(last, nullptr);
        m_WorkerReady[target].PushAll(head, last);
        target = target + 1 == m_WorkerCount ? 0 : target + 1;
        head = next;
    }
}

JobInfo* JobQueue::PopReady(bool* timeIt, bool handedOnly)
{
    if (t_OwnQueue == this)
    {
        if (JobInfo* job = m_WorkerReady[t_OwnIndex].Pop())
            return job;
    }
    else if (m_ExternalDeques != nullptr)
    {
        if (JobInfo* job = PopOwnExternal())
            return job;
    }
    if (JobInfo* job = m_SharedReady->Pop())
        return job;
    const uint32_t count = m_WorkerCount;
    if (count == 0)
        return nullptr;
    const bool isWorker = t_OwnQueue == this;
    if (JobInfo* job =
            StealExternal(isWorker ? t_OwnIndex : t_StealStart, isWorker ? &m_WorkerReady[t_OwnIndex] : nullptr,
                          isWorker && HoldingOffExternal(),
                          isWorker && t_ExternalJobsTiny ? 1u : uint32_t(JobStealDeque::kMaxTake), handedOnly))
    {
        if (timeIt != nullptr)
            *timeIt = isWorker && (job->flags & kJobFlagForEach) == 0;
        return job;
    }
    const uint32_t start = t_StealStart;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t victim = (start + i) % count;
        if (JobInfo* job = m_WorkerReady[victim].Pop())
        {
            // Come back to the same stack first: it likely holds more.
            t_StealStart = victim;
            return job;
        }
    }
    return nullptr;
}

bool JobQueue::RunOneReadyJob()
{
    bool timeIt = false;
    JobInfo* job = PopReady(&timeIt, true);
    if (job == nullptr)
        return false;
    if (!timeIt)
    {
        ExecuteJob(job, 1);
        return true;
    }
    // A scheduling thread's job this short costs that thread more in its
    // records' cache lines going back and forth than it saves it: the worker
    // leaves the next ones to it for a while, and the scheduling thread runs
    // them from its own cache once it waits. A worker taking them as fast as
    // they come slows the scheduling thread down. Longer jobs, and for-each
    // shares, are taken at once.
    const uint64_t start = NowNanoseconds();
    ExecuteJob(job, 1);
    const uint64_t end = NowNanoseconds();
    t_ExternalJobsTiny = end - start < kTinyJobNanoseconds;
    if (t_ExternalJobsTiny)
    {
        t_ExternalHoldOffUntil = end + kTinyJobHoldOffNanoseconds;
        // The processor first goes to whoever else wants it: on a busy machine
        // that may be the scheduling thread itself, which then runs its jobs.
        // The rest of the hold-off is spent here rather than looking over the
        // scheduling threads' deques again and again: those looks would take
        // the lines their pushes write away from them. The worker's own stack
        // is looked at meanwhile.
        sched_yield();
        JobReadyStack& own = m_WorkerReady[t_OwnIndex];
        while (own.IsEmpty() && HoldingOffExternal() && __atomic_load_n(&m_QuitState, __ATOMIC_RELAXED) == kRunning)
            for (int i = 0; i < 8; ++i)
                ProcessorYieldHint();
    }
    return true;
}

bool JobQueue::ExecuteOneJob()
{
    return RunOneReadyJob() || ProcessPendingGroup();
}

bool JobQueue::ProcessPendingGroup()
{
    if (__atomic_load_n(&m_PendingGroupCount, __ATOMIC_RELAXED) <= 0)
        return false;
    AtomicNode* node = m_PendingGroups->Dequeue();
    if (node == nullptr)
        return false;
    StartPendingEntry(node);
    return true;
}

void JobQueue::StartPendingEntry(AtomicNode* node)
{
    __atomic_sub_fetch(&m_PendingGroupCount, 1, __ATOMIC_RELAXED);
    // The queue hands back a different carrier with the same payload.
    JobGroup* group = GroupOfNode(node);
    group->node = node;
    AtomicTaggedPointer state = AtomicLoadTagged(&group->state);
    if (state.pointer != nullptr && (state.tag & 1) == 0)
        TryStartGroup(group, static_cast<JobInfo*>(state.pointer), state.tag, kJobGroupHeldBit | 1);
    else
        ReleaseHeld(group);
}

// A waiter that started a deferred group itself would leave its entry behind,
// holding the group until a worker took the entry: with the workers off their
// processors, finished groups piled up and new ones came from the heap. So it
// takes its own entry off the queue and starts the group as a worker would.
// On the way it lets go of the entries of groups that some thread started
// already, and puts those of unstarted groups at the back, still pending: it
// never runs another group's work before its own (that work may be waiting
// on this thread). A taken entry holds its group (the held bit), which cannot be
// recycled meanwhile, so its state is read safely. The look stops after as
// many entries as were pending when it began, and the group is then started
// the old way (another thread may have taken its entry).
bool JobQueue::TakeOwnPendingEntry(JobGroup* group)
{
    if (m_WorkerCount == 0)
        return false;
    for (int32_t left = __atomic_load_n(&m_PendingGroupCount, __ATOMIC_RELAXED); left > 0; --left)
    {
        AtomicNode* node = m_PendingGroups->Dequeue();
        if (node == nullptr)
            return false;
        JobGroup* entryGroup = GroupOfNode(node);
        if (entryGroup != group)
        {
            const AtomicTaggedPointer state = AtomicLoadTagged(&entryGroup->state);
            if (state.pointer != nullptr && (state.tag & 1) == 0)
            {
                entryGroup->node = node;
                m_PendingGroups->Enqueue(node);
                continue;
            }
        }
        StartPendingEntry(node);
        if (entryGroup == group)
            return true;
    }
    return false;
}

void JobQueue::WaitForJobGroup(JobGroup* group, int32_t version)
{
    if (group == nullptr || IsDefaultGroup(group))
        return;
    const uint64_t created = FenceTag(version) - 2;
    const uint64_t running = FenceTag(version) - 1;
    uint64_t tag = LoadGroupTag(group);
    if (tag != created && tag != running)
        return;
    AtomicTaggedPointer state = AtomicLoadTagged(&group->state);
    if (state.tag == created)
    {
        // A group that was never given jobs has nothing to wait for.
        if (state.pointer == nullptr)
            return;
        JobQueue* owner = QueueOfGroup(group);
        if (!owner->TakeOwnPendingEntry(group) &&
            owner->TryStartGroup(group, static_cast<JobInfo*>(state.pointer), state.tag, 1) > 0)
            return;
    }
    // Help the queue whose workers run the group.
    JobQueue* queue = QueueOfGroup(group);
    int idleChecks = 0;
    while (LoadGroupTag(group) == running)
    {
        if (JobInfo* job = queue->PopReady())
        {
            JobGroup* jobGroup = job->group;
            if (queue->ExecuteJob(job, 1) && jobGroup == group)
                return;
            idleChecks = 0;
            continue;
        }
        // A running group's last job is most often about to end on another
        // thread: sleeping and being woken costs far more than a short look.
        if (idleChecks < kWaitSpinCount)
        {
            ++idleChecks;
            ProcessorYieldHint();
            continue;
        }
        if (Thread::CurrentThreadIsMainThread())
        {
            Semaphore* waiter = GetThreadWaiter();
            if (queue->RegisterWaiter(group, version, waiter))
                waiter->WaitForSignal();
        }
        else
            ProcessorYieldHint();
    }
}

bool JobQueue::RegisterWaiter(JobGroup* group, int32_t version, Semaphore* waiter)
{
    const uint64_t running = FenceTag(version) - 1;
    if (LoadGroupTag(group) != running)
        return false;
    JobInfo* record = m_Pool->AllocateJob();
    if (record == nullptr)
        return false;
    record->function = &JobQueue::SignalWaiter;
    record->userData = waiter;
    record->flags = 0;
    record->group = nullptr;
    if (LinkAsContinuation(group, running, record, record))
        return true;
    m_Pool->FreeJob(record);
    return false;
}

bool JobQueue::HasJobGroupCompleted(JobGroup* group, int32_t version)
{
    if (group == nullptr || IsDefaultGroup(group))
        return true;
    uint64_t tag = LoadGroupTag(group);
    return tag != FenceTag(version) - 2 && tag != FenceTag(version) - 1;
}

JobFence JobQueue::MakeFence(JobGroup* group)
{
    return JobFence(group, static_cast<int32_t>(LoadGroupTag(group) + 2));
}

Thread* JobQueue::GetWorker(uint32_t index) const
{
    return m_Workers != nullptr && index < m_WorkerCount ? &m_Workers[index] : nullptr;
}

void JobQueue::SetThreadPriority(ThreadPriority priority)
{
    for (uint32_t i = 0; i < m_WorkerCount && m_Workers != nullptr; ++i)
        m_Workers[i].SetPriority(priority);
}
