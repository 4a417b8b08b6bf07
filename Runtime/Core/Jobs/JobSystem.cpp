// The process's main job queue and the entry points that create and destroy it.
#include "Runtime/Core/Jobs/JobSystem.h"

#include <algorithm>

#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Platform/PlatformQueries.h"

static JobQueue* s_MainJobQueue;
static int s_WorkerCountRequest = -1;

static void CreateMainJobQueue(const char* queueName, const char* workerName, int workerCount)
{
    s_MainJobQueue = new JobQueue();
    s_MainJobQueue->Initialize(workerCount, kJobWorkerTempAllocatorSize, -1, queueName, workerName);
}

void CreateJobSystem(const char* queueName, const char* workerName, int workerCount)
{
    if (s_MainJobQueue != nullptr)
        return;
    if (workerCount == -1)
        workerCount = GetProcessorCount() - 1;
    workerCount = std::clamp(workerCount, static_cast<int>(JobQueue::kMinWorkerCount),
                             static_cast<int>(JobQueue::kMaxWorkerCount));
    CreateMainJobQueue(queueName, workerName, workerCount);
}

void SetJobWorkerCountRequest(int workerCount)
{
    s_WorkerCountRequest = workerCount < 0 ? -1 : std::min(workerCount, static_cast<int>(JobQueue::kMaxWorkerCount));
}

int GetJobWorkerCountRequest()
{
    return s_WorkerCountRequest;
}

void DestroyJobSystem()
{
    delete s_MainJobQueue;
    s_MainJobQueue = nullptr;
}

void InitializeJobSystem()
{
    if (s_WorkerCountRequest >= 0 && s_MainJobQueue == nullptr)
        CreateMainJobQueue("Orvix Job System", "Worker Thread", s_WorkerCountRequest);
    else
        CreateJobSystem("Orvix Job System", "Worker Thread", -1);
    CreateBackgroundJobQueue();
}

void ShutdownJobSystemThreads()
{
    if (s_MainJobQueue != nullptr)
        s_MainJobQueue->Shutdown(JobQueue::kQuitAfterCurrentJob);
    if (BackgroundJobQueue* background = GetBackgroundJobQueue())
        background->Shutdown();
}

void CleanupJobSystem()
{
    // Workers of one queue hand jobs to the other (continuations across queues)
    // and keep touching the target for a moment after the job became visible.
    // Every worker of both queues is stopped before either queue is freed, so a
    // caller that skipped ShutdownJobSystemThreads cannot free a queue under them.
    ShutdownJobSystemThreads();
    DestroyBackgroundJobQueue();
    DestroyJobSystem();
}

JobQueue* GetJobQueue()
{
    return s_MainJobQueue;
}

bool IsJobSystemCreated()
{
    return s_MainJobQueue != nullptr;
}

int GetJobQueueWorkerCount()
{
    return s_MainJobQueue != nullptr ? static_cast<int>(s_MainJobQueue->GetWorkerCount()) : 0;
}

bool ExecuteOneJobQueueJob()
{
    return s_MainJobQueue != nullptr && s_MainJobQueue->ExecuteOneJob();
}
