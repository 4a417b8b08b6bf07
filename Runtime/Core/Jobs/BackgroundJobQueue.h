#pragma once
// A second job queue of 16 low-priority workers for long-running work, and a
// queue of callbacks that any thread adds and the main thread runs once per
// frame (typically the results of background jobs).
#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

class AtomicQueue;
class AtomicStack;
struct AtomicNode;
class JobQueue;

class BackgroundJobQueue
{
public:
    enum
    {
        kWorkerCount = 16,
        kWorkerTempAllocatorSize = 32768,
    };

    BackgroundJobQueue();
    // Lets the workers finish their work; main-thread jobs still queued are dropped unrun.
    ~BackgroundJobQueue();

    BackgroundJobQueue(const BackgroundJobQueue&) = delete;
    BackgroundJobQueue& operator=(const BackgroundJobQueue&) = delete;

    void Initialize(MemoryLabel label);
    // Depends on exactly the given fence (no default dependency); a worker starts it.
    JobFence ScheduleJob(JobFunc* function, void* userData, const JobFence& dependsOn = JobFence());
    // Any thread.
    void ScheduleMainThreadJob(JobFunc* function, void* userData);
    // Main thread, once per frame: runs the jobs queued before the call, in
    // the order they were queued. Jobs they queue run on the next call.
    void ExecuteMainThreadJobs();
    // Lets the workers finish every job, then stops them.
    void Shutdown();

    JobQueue* GetJobQueue() const { return m_Queue; }

private:
    AtomicNode* TakeNode();

    JobQueue* m_Queue;
    AtomicQueue* m_MainThreadJobs;
    AtomicStack* m_FreeNodes;
    MemoryLabel m_Label;
};

void CreateBackgroundJobQueue();
void DestroyBackgroundJobQueue();
// Null when there is none.
BackgroundJobQueue* GetBackgroundJobQueue();
