#pragma once
// Start-up and shut-down of the process's job system: the main job queue and
// the background queue, and the queries the rest of the engine makes of it.
#include <cstdint>

class JobQueue;

enum
{
    kJobWorkerTempAllocatorSize = 262144,
};

// Worker count -1 = processor count - 1; the count is clamped to 1..128.
void CreateJobSystem(const char* queueName, const char* workerName, int workerCount);
void DestroyJobSystem();

// The engine start with graphics: the main queue ("Worker Thread" workers) and the background queue.
// The worker count is the request below when one was made, else processor count - 1 as above.
void InitializeJobSystem();
// The player's "-job-worker-count": -1 (the default) keeps the processor rule; 0 to 128 is taken as
// given, 0 meaning that the threads waiting on jobs run all of them.
void SetJobWorkerCountRequest(int workerCount);
int GetJobWorkerCountRequest();
// Stops the main queue's workers after their current job and lets the
// background queue finish its work. Does nothing once the system is cleaned up.
void ShutdownJobSystemThreads();
// Stops the threads of both queues (as ShutdownJobSystemThreads) when not done
// yet, then destroys the background queue, then the main queue.
void CleanupJobSystem();

JobQueue* GetJobQueue();
bool IsJobSystemCreated();
// 0 when there is no job system.
int GetJobQueueWorkerCount();
// Runs one ready job or starts one pending group on the calling thread.
bool ExecuteOneJobQueueJob();
