#pragma once
// Runs every background load of the player: queued operations are performed one
// at a time, highest priority first, on the "OrvixPreload" thread; the main
// thread integrates the first one taken within a per-frame budget and completes
// them in the order they were taken. A blocking request makes the frame wait
// until nothing is left.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

class PreloadManagerOperation;

class PreloadManager
{
public:
    // Milliseconds of a monotonic clock; injectable so that budgets can be tested.
    typedef double (*Clock)();

    enum StepFlags : uint32_t
    {
        kStepStopping = 1,
        kStepBlockingWait = 2,
    };
    enum
    {
        kBlockingStepBudgetMilliseconds = 16,
        kUnlimitedBudgetMilliseconds = 2147483647,
        kLoadingThreadStackSize = 128 * 1024,
        kLoadingThreadTempAllocatorSize = 256 * 1024,
    };

    PreloadManager();
    // Stops the loading thread first when it still runs.
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Takes one reference; the thread starts on the next frame's step.
    void AddToQueue(PreloadManagerOperation* operation);
    // The player loop's step, once a frame on the main thread.
    void UpdatePreloading();
    void WaitForAllAsyncOperationsToComplete();
    bool IsLoadingOrQueued();
    // Waits until the loading thread can do nothing more on its own (every operation it took is
    // performed, and it is out of work or waits for the main thread), then integrates all that the
    // first operation read, completing and activating nothing. The live objects no longer depend on
    // how far the thread and the frames' time budgets got: for a last look at the state.
    void SettleWithoutCompleting();
    // Completes what the thread has taken and abandons what is still queued:
    // their waiters' clean-up runs, they are not resumed. Safe to repeat.
    void Stop();

    // One integration step with the flags above; true when an operation completed.
    bool UpdatePreloadingSingleStep(uint32_t flags, int32_t budgetMilliseconds);
    // The frame budget for the loading thread's priority.
    static int32_t GetBudgetForPriority(int32_t priority);

    void SetClock(Clock clock);
    // Counted runs: the loading thread is given queued work only at the frame's step, which waits
    // until it can do nothing more on its own and then integrates without a time budget. What a
    // load reads, the instance IDs it hands out and the frame it completes on then follow the
    // frames alone, not how fast the machine reads or how busy it is.
    void SetSettlesEveryFrame(bool settles) { m_SettlesEveryFrame = settles; }
    bool IsLoadingThreadRunning() const { return m_Thread.IsRunning(); }

private:
    static void* LoadingThreadMain(void* self);
    void StartLoadingThread();
    void ProcessSingleOperation();
    bool AnyMustCompleteNextFrame();
    // Waits until every operation the thread took is performed and it has nothing left that it may
    // read on its own; the first taken operation then, or null.
    PreloadManagerOperation* WaitUntilThreadSettles();
    // Hands the loading thread the operations queued since the last step (counted runs hold them).
    void ReleaseHeldWork();
    // The main thread's waits for the loading thread: the thread counts each operation it has
    // performed and its leaving, and a wait ends at the first count after `seen` or at the
    // timeout (the waits keep their old period as the longest, for work nobody announces).
    uint64_t GetProgressCount();
    void AnnounceProgress();
    void WaitForProgress(uint64_t seen, double timeoutSeconds);

    Thread m_Thread;
    Semaphore m_WorkSemaphore;
    Semaphore m_IntegrationSemaphore;
    Mutex m_QueueLock;
    dynamic_array<PreloadManagerOperation*> m_Queue;
    dynamic_array<PreloadManagerOperation*> m_InProcess;
    Clock m_Clock;
    std::mutex m_ProgressMutex;
    std::condition_variable m_ProgressCondition;
    uint64_t m_ProgressCount = 0;
    // Set by the loading thread as it leaves its loop: it takes no more work and may be joined.
    std::atomic<bool> m_LoadingThreadLeft{false};
    bool m_SettlesEveryFrame = false;
    std::atomic<int32_t> m_HeldWork{0};
};

// Constructed on first use.
PreloadManager& GetPreloadManager();
// Player quit: stops the thread and drains the operations.
void StopPreloadManager();
// Player clean-up: stops if needed and destroys the manager.
void ReleasePreloadManager();
