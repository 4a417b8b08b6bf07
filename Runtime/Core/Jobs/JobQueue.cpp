// Job queue life cycle, the workers' loop, and waiting on groups while helping.
#include "Runtime/Core/Jobs/JobQueue.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Core/Jobs/JobPool.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Threads/AtomicStack.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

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
    : m_ReadyStack(nullptr), m_PendingGroups(nullptr), m_WorkerCount(0), m_Workers(nullptr), m_Pool(nullptr),
      m_Initialized(false), m_PendingJobs(0), m_ActiveWorkers(0), m_QuitState(kRunning), m_WakeSemaphore(0)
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
    m_PendingJobs = 0;
    m_ActiveWorkers = 0;
    m_QuitState = kRunning;
    CopyName(m_Name, name);
    CopyName(m_WorkerName, workerName);

    m_Pool = JobPool::Acquire();
    if (m_Pool == nullptr)
    {
        ErrorString("JobQueue: out of memory while initialising");
        return;
    }
    m_ReadyStack = AtomicStack::Create();
    m_PendingGroups = CreateAtomicQueue(kMemThread);
    JobGroup* defaultGroup = CreateJobGroup(0, nullptr, 0);
    if (m_ReadyStack == nullptr || m_PendingGroups == nullptr || defaultGroup == nullptr)
    {
        ErrorString("JobQueue: out of memory while initialising");
        return;
    }
    SetDefaultGroup(defaultGroup, true);
    m_DefaultFence = MakeFence(defaultGroup);
    m_Initialized = true;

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
    DiscardLeftoverWork();
    m_Pool->RecycleGroup(m_DefaultFence.group);
    m_DefaultFence = JobFence();
    DestroyAtomicQueue(m_PendingGroups, kMemThread);
    AtomicStack::Destroy(m_ReadyStack);
    m_PendingGroups = nullptr;
    m_ReadyStack = nullptr;
    m_Initialized = false;
    m_Pool = nullptr;
    JobPool::Release();
}

// Work that was never run (a stop after the current job) is dropped. The
// records go back to the pool; the groups stay unfinished and are freed with it.
void JobQueue::DiscardLeftoverWork()
{
    while (AtomicNode* node = m_ReadyStack->Pop())
        m_Pool->FreeJob(AsJobInfo(node));
    while (AtomicNode* node = m_PendingGroups->Dequeue())
    {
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
    static_cast<JobQueue*>(userData)->WorkLoop();
    return nullptr;
}

void JobQueue::WorkLoop()
{
    OSAtomicAdd32Barrier(1, &m_ActiveWorkers);
    while (__atomic_load_n(&m_QuitState, __ATOMIC_ACQUIRE) != kQuitAfterCurrentJob)
    {
        if (RunOneReadyJob() || ProcessPendingGroup())
            continue;
        if (__atomic_load_n(&m_QuitState, __ATOMIC_ACQUIRE) == kQuitWhenIdle)
            break;
        // Jobs tend to come in quick succession: watch the pending count for a
        // short while before paying for a sleep and a wake-up.
        if (WaitBrieflyForPendingJobs())
            continue;
        // Sleep only while enough workers stay awake for the jobs still pending.
        if (__atomic_load_n(&m_PendingJobs, __ATOMIC_ACQUIRE) < __atomic_load_n(&m_ActiveWorkers, __ATOMIC_ACQUIRE))
        {
            OSAtomicAdd32Barrier(-1, &m_ActiveWorkers);
            m_WakeSemaphore.WaitForSignal();
            OSAtomicAdd32Barrier(1, &m_ActiveWorkers);
        }
        else
            Thread::Sleep(0);
    }
    m_Pool->FlushThreadCache();
    OSAtomicAdd32Barrier(-1, &m_ActiveWorkers);
}

bool JobQueue::WaitBrieflyForPendingJobs()
{
    if (__atomic_load_n(&m_PendingJobs, __ATOMIC_RELAXED) > 0)
        return false;
    for (int spin = 0; spin < kIdleSpinCount; ++spin)
    {
        ProcessorYieldHint();
        if (__atomic_load_n(&m_PendingJobs, __ATOMIC_RELAXED) > 0)
            return true;
        if (__atomic_load_n(&m_QuitState, __ATOMIC_RELAXED) != kRunning)
            return false;
    }
    return false;
}

bool JobQueue::RunOneReadyJob()
{
    JobInfo* job = AsJobInfo(m_ReadyStack->Pop());
    if (job == nullptr)
        return false;
    ExecuteJob(job, 1);
    return true;
}

bool JobQueue::ExecuteOneJob()
{
    return RunOneReadyJob() || ProcessPendingGroup();
}

bool JobQueue::ProcessPendingGroup()
{
    AtomicNode* node = m_PendingGroups->Dequeue();
    if (node == nullptr)
        return false;
    // The queue hands back a different carrier with the same payload.
    JobGroup* group = GroupOfNode(node);
    group->node = node;
    AtomicTaggedPointer state = AtomicLoadTagged(&group->state);
    if (state.pointer != nullptr && (state.tag & 1) == 0)
        TryStartGroup(group, static_cast<JobInfo*>(state.pointer), state.tag, kJobGroupHeldBit | 1);
    else
        ReleaseHeld(group);
    return true;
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
        if (QueueOfGroup(group)->TryStartGroup(group, static_cast<JobInfo*>(state.pointer), state.tag, 1) > 0)
            return;
    }
    // Help the queue whose workers run the group.
    JobQueue* queue = QueueOfGroup(group);
    while (LoadGroupTag(group) == running)
    {
        if (JobInfo* job = AsJobInfo(queue->m_ReadyStack->Pop()))
        {
            JobGroup* jobGroup = job->group;
            if (queue->ExecuteJob(job, 1) && jobGroup == group)
                return;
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
