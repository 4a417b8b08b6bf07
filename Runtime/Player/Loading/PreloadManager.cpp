// The preload manager's queue, loading thread and main-thread integration.
#include "Runtime/Player/Loading/PreloadManager.h"
#include "Runtime/Player/Loading/ProceduralLoading.h"

#include <atomic>
#include <chrono>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/TickTimebase.h"
#include "Runtime/Objects/LoadOperations/PreloadManagerOperation.h"

// Takes each load operation through two stages: the loading thread moves it from m_Queue to
// m_InProcess and performs it, then the main thread integrates the front of m_InProcess and
// completes it. One lock guards both lists, and the operation's status tells the main thread when
// the loading thread's part is over. One semaphore counts work for the thread; the other parks it
// after an operation that must be completed before more is read. A progress counter cuts the main
// thread's waits short. Stopping completes what was taken and drops what is still queued.
static double MonotonicMilliseconds()
{
    return double(MachTicksToNanoseconds(GetMonotonicTicks())) / 1000000.0;
}

static PreloadManager* s_PreloadManager = nullptr;

PreloadManager& GetPreloadManager()
{
    if (s_PreloadManager == nullptr)
        s_PreloadManager = EngineNew<PreloadManager>(kMemManager);
    return *s_PreloadManager;
}

void StopPreloadManager()
{
    if (s_PreloadManager != nullptr)
        s_PreloadManager->Stop();
}

void ReleasePreloadManager()
{
    EngineDelete(s_PreloadManager, kMemManager);
    s_PreloadManager = nullptr;
}

PreloadManager::PreloadManager() : m_Queue(kMemManager), m_InProcess(kMemManager), m_Clock(&MonotonicMilliseconds)
{
    m_Thread.SetName("OrvixPreload");
    m_Thread.SetPriority(kBelowNormalPriority);
}

PreloadManager::~PreloadManager()
{
    Stop();
}

void PreloadManager::SetClock(Clock clock)
{
    m_Clock = clock != nullptr ? clock : &MonotonicMilliseconds;
}

int32_t PreloadManager::GetBudgetForPriority(int32_t priority)
{
    static const int32_t kBudgets[] = {2, 4, 10, 4, 50};
    // The priority is the table index: 2 gives 10 ms. A value outside 0 to 4 gives 4 ms.
    return priority >= 0 && priority < 5 ? kBudgets[priority] : 4;
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    // The reference is taken before the loading thread can see the operation. It is dropped on
    // completion, or in Stop for an operation that was never taken.
    operation->AddRef();
    {
        Mutex::AutoLock lock(m_QueueLock);
        m_Queue.push_back(operation);
    }
    // Each operation adds one count, sent now or held until ReleaseHeldWork. It follows the push,
    // so a thread woken by it finds the entry.
    if (m_SettlesEveryFrame)
        ++m_HeldWork;
    else
        m_WorkSemaphore.Signal();
}

void PreloadManager::ReleaseHeldWork()
{
    // The exchange takes the whole count in one step, so work added during the loop stays counted
    // for the next call.
    for (int32_t held = m_HeldWork.exchange(0); held > 0; --held)
        m_WorkSemaphore.Signal();
}

bool PreloadManager::IsLoadingOrQueued()
{
    Mutex::AutoLock lock(m_QueueLock);
    return !m_Queue.empty() || !m_InProcess.empty();
}

void PreloadManager::SettleWithoutCompleting()
{
    ReleaseHeldWork();
    // With no thread to empty the queue, the wait below might not end.
    if (!m_Thread.IsRunning())
        return;
    // The operation stays in m_InProcess with its status unchanged, so a later step still
    // completes it.
    if (PreloadManagerOperation* first = WaitUntilThreadSettles())
        first->IntegrateWithBudget(kUnlimitedBudgetMilliseconds);
}

PreloadManagerOperation* PreloadManager::WaitUntilThreadSettles()
{
    for (;;)
    {
        // The count is read before the lists are examined. Progress announced between that check
        // and the wait then ends the wait at once instead of being missed.
        const uint64_t seen = GetProgressCount();
        {
            Mutex::AutoLock lock(m_QueueLock);
            bool allPerformed = true;
            for (const PreloadManagerOperation* operation : m_InProcess)
                allPerformed &= operation->GetStatus() != PreloadManagerOperation::kQueued;
            // The thread takes an operation into m_InProcess under this lock, so an empty queue
            // with every taken operation performed leaves it nothing to read.
            const bool waitsForIntegration = !m_InProcess.empty() && !m_InProcess.back()->LetsLoadingThreadContinue();
            // The operation taken last decides whether the thread is parked. If it does not let
            // the thread continue, entries still in the queue cannot be read until the main thread
            // completes it, so they do not hold up this wait.
            if (allPerformed && (m_Queue.empty() || waitsForIntegration))
                return m_InProcess.empty() ? nullptr : m_InProcess[0];
        }
        WaitForProgress(seen, 0.001);
    }
}

void PreloadManager::StartLoadingThread()
{
    if (m_Thread.IsRunning())
        return;
    {
        Mutex::AutoLock lock(m_QueueLock);
        if (m_Queue.empty())
            return;
    }
    // Cleared before the thread runs: a value left from an earlier run would tell Stop that the
    // new thread had already gone.
    m_LoadingThreadLeft = false;
    m_Thread.SetTempAllocatorSize(kLoadingThreadTempAllocatorSize);
    m_Thread.Run(&LoadingThreadMain, this, kLoadingThreadStackSize);
}

void* PreloadManager::LoadingThreadMain(void* self)
{
    PreloadManager* manager = static_cast<PreloadManager*>(self);
    for (;;)
    {
        manager->m_WorkSemaphore.WaitForSignal();
        // Quit is tested only after a wake-up, so a quit request needs a work signal with it. Once
        // it is seen, the remaining queue entries are not taken.
        if (manager->m_Thread.IsQuitSignaled())
        {
            manager->m_LoadingThreadLeft = true;
            manager->AnnounceProgress();
            return nullptr;
        }
        manager->ProcessSingleOperation();
    }
}

uint64_t PreloadManager::GetProgressCount()
{
    std::lock_guard<std::mutex> lock(m_ProgressMutex);
    return m_ProgressCount;
}

void PreloadManager::AnnounceProgress()
{
    {
        std::lock_guard<std::mutex> lock(m_ProgressMutex);
        ++m_ProgressCount;
    }
    m_ProgressCondition.notify_all();
}

void PreloadManager::WaitForProgress(uint64_t seen, double timeoutSeconds)
{
    std::unique_lock<std::mutex> lock(m_ProgressMutex);
    m_ProgressCondition.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                 [&] { return m_ProgressCount != seen; });
}

void PreloadManager::ProcessSingleOperation()
{
    PreloadManagerOperation* operation = nullptr;
    {
        Mutex::AutoLock lock(m_QueueLock);
        size_t best = 0;
        for (size_t i = 1; i < m_Queue.size(); ++i)
        {
            // Equal priorities keep queue order.
            if (m_Queue[i]->GetPriority() > m_Queue[best]->GetPriority())
                best = i;
        }
        // The scan leaves best at 0 for an empty queue, so this test must come before the element
        // is read.
        if (m_Queue.empty())
            return;
        operation = m_Queue[best];
        m_Queue.erase(m_Queue.begin() + best);
        // The move between the lists happens under one lock, so IsLoadingOrQueued cannot find the
        // operation in neither of them.
        m_InProcess.push_back(operation);
    }
    const uint64_t start = GetMonotonicTicks();
    operation->SetPerformStartTicks(start);
    operation->PerformOnLoadingThread();
    operation->SetPerformTicks(GetMonotonicTicks() - start);
    // Read before the status changes, because afterwards the main thread may release the operation
    // and it must not be touched.
    const bool mayContinue = operation->LetsLoadingThreadContinue();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    operation->SetStatus(PreloadManagerOperation::kPerformed);
    // The main thread may complete and release the operation from here on.
    AnnounceProgress();
    // Parks the thread until the main thread has run IntegrateFinal. If that signal comes first,
    // the semaphore keeps it and the wait returns at once.
    if (!mayContinue)
        m_IntegrationSemaphore.WaitForSignal();
}

static float TicksToMilliseconds(uint64_t ticks)
{
    return float(double(MachTicksToNanoseconds(ticks)) / 1000000.0);
}

bool PreloadManager::UpdatePreloadingSingleStep(uint32_t flags, int32_t budgetMilliseconds)
{
    // A stopping step must not bring back the thread that Stop is waiting to see leave.
    if ((flags & kStepStopping) == 0)
        StartLoadingThread();

    PreloadManagerOperation* operation = nullptr;
    {
        Mutex::AutoLock lock(m_QueueLock);
        if (m_InProcess.empty())
            return false;
        operation = m_InProcess[0];
    }
    // Read before integrating on purpose. If the thread finishes during the integration, objects
    // may have been queued after it looked, so the operation is completed by a later step instead.
    const int32_t status = operation->GetStatus();
    // A busy procedural processor is stepped with the integration (no processor: nothing).
    ProceduralLoadingUpdateIfBusy((flags & kStepBlockingWait) != 0);

    const uint64_t integrationStart = GetMonotonicTicks();
    const bool integrated = operation->IntegrateWithBudget(budgetMilliseconds);
    operation->AddBudgetedIntegrationTicks(GetMonotonicTicks() - integrationStart);
    if (!integrated)
        return false;
    // Stopping and blocking waits complete the operation even when scene activation is not
    // allowed; otherwise their loops could wait on it forever.
    const bool forced = (flags & (kStepStopping | kStepBlockingWait)) != 0;
    if (status != PreloadManagerOperation::kPerformed || !(forced || operation->GetAllowSceneActivation()))
        return false;

    {
        Mutex::AutoLock lock(m_QueueLock);
        // From here the operation is in neither list, so IsLoadingOrQueued no longer counts it
        // while IntegrateFinal runs.
        m_InProcess.erase(m_InProcess.begin());
    }
    const uint64_t mainThreadStart = GetMonotonicTicks();
    ProceduralLoadingCountLoad();
    operation->IntegrateFinal();
    const uint64_t mainThreadTicks = GetMonotonicTicks() - mainThreadStart;
    // Lets the parked loading thread go on, only now that the final integration is over.
    if (!operation->LetsLoadingThreadContinue())
        m_IntegrationSemaphore.Signal();
    operation->RecordLoadTimings(TicksToMilliseconds(operation->GetPerformTicks()),
                                 TicksToMilliseconds(mainThreadTicks),
                                 TicksToMilliseconds(operation->GetBudgetedIntegrationTicks()),
                                 TicksToMilliseconds(GetMonotonicTicks() - operation->GetPerformStartTicks()));
    std::atomic_thread_fence(std::memory_order_seq_cst);
    operation->SetStatus(PreloadManagerOperation::kComplete);
    operation->InvokeCompletion();
    // Drops the reference taken by AddToQueue. This may destroy the operation, so it comes last.
    operation->Release();
    return true;
}

bool PreloadManager::AnyMustCompleteNextFrame()
{
    Mutex::AutoLock lock(m_QueueLock);
    for (const dynamic_array<PreloadManagerOperation*>* list : {&m_Queue, &m_InProcess})
    {
        for (PreloadManagerOperation* operation : *list)
        {
            if (operation->RequiresSynchronousCompletion())
                return true;
        }
    }
    return false;
}

void PreloadManager::UpdatePreloading()
{
    ReleaseHeldWork();
    // One such operation is enough to make the whole frame wait for all loads, not just for that
    // one.
    if (AnyMustCompleteNextFrame())
    {
        WaitForAllAsyncOperationsToComplete();
        return;
    }
    if (m_SettlesEveryFrame)
    {
        StartLoadingThread();
        // A completed operation may let the thread take the next one: it settles again first.
        if (!m_Thread.IsRunning())
            return;
        do
            WaitUntilThreadSettles();
        while (UpdatePreloadingSingleStep(0, kUnlimitedBudgetMilliseconds));
        return;
    }
    const int32_t budget = GetBudgetForPriority(m_Thread.GetPriority());
    const double start = m_Clock();
    int32_t remaining = budget;
    // Goes on only while operations complete and time is left. With a budget of 10 ms and 6.7 ms
    // elapsed, the elapsed time is cut to 6 and the next step gets 4.
    while (remaining > 0 && UpdatePreloadingSingleStep(0, remaining))
        remaining = budget - int32_t(m_Clock() - start);
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    ReleaseHeldWork();
    // Saved because the frame budget is derived from the thread's priority, which is raised only
    // for this wait.
    const ThreadPriority previous = m_Thread.GetPriority();
    m_Thread.SetPriority(kHighPriority);
    while (IsLoadingOrQueued())
    {
        const uint64_t seen = GetProgressCount();
        UpdatePreloadingSingleStep(kStepBlockingWait, kBlockingStepBudgetMilliseconds);
        if (!IsLoadingOrQueued())
            break;
        // The next step as soon as the loading thread has performed another operation.
        WaitForProgress(seen, 0.011);
    }
    m_Thread.SetPriority(previous);
}

void PreloadManager::Stop()
{
    if (m_Thread.IsRunning())
    {
        // Quit is set before the work signal, so the thread woken by that signal sees it.
        m_Thread.SignalQuit();
        m_WorkSemaphore.Signal();
    }
    for (;;)
    {
        const uint64_t seen = GetProgressCount();
        bool inProcess = false;
        {
            Mutex::AutoLock lock(m_QueueLock);
            inProcess = !m_InProcess.empty();
        }
        // A thread that has left its loop takes nothing more: what remains is joining it.
        if ((!m_Thread.IsRunning() || m_LoadingThreadLeft) && !inProcess)
            break;
        // Completes taken operations one by one, which also frees a thread parked on the
        // integration semaphore so that it can reach its quit test.
        UpdatePreloadingSingleStep(kStepStopping, kUnlimitedBudgetMilliseconds);
        // The quit signal or an integration lets the thread go at once; it announces what it
        // performs and its leaving, so quitting does not wait out a sleep.
        WaitForProgress(seen, 0.001);
    }
    m_Thread.WaitForExit();
    // Signals for the operations abandoned below would otherwise wake a later thread for work that
    // is gone.
    m_WorkSemaphore.Reset();
    m_HeldWork = 0;

    dynamic_array<PreloadManagerOperation*> abandoned(kMemTempAlloc);
    {
        Mutex::AutoLock lock(m_QueueLock);
        // Swapped out under the lock, so the clean-up calls below run without holding it.
        abandoned.swap(m_Queue);
    }
    for (PreloadManagerOperation* operation : abandoned)
    {
        operation->CleanupCoroutine();
        operation->Release();
    }
}
