#pragma once
// A session's private job queue: one worker thread ("Worker Thread" on the queue
// "CloudJobScheduler") that runs the session's slow and ordered work strictly one job after
// another, in the order the jobs were scheduled; stopping runs what is queued first.
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Threads/Mutex.h"

class JobQueue;

namespace OrvixEngine
{
namespace CloudWebService
{
class ICloudJobScheduler
{
public:
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    // False (nothing scheduled) when stopped: the caller still owns the user data then.
    virtual bool ScheduleJob(JobFunc* function, void* userData) = 0;
    virtual ~ICloudJobScheduler() = default;
};

class CloudJobScheduler : public ICloudJobScheduler
{
public:
    CloudJobScheduler() = default;
    ~CloudJobScheduler() override;
    CloudJobScheduler(const CloudJobScheduler&) = delete;
    CloudJobScheduler& operator=(const CloudJobScheduler&) = delete;

    // Main thread. False when already started.
    bool Start() override;
    // Main thread. False when not started; otherwise the worker runs every queued job, then ends.
    bool Stop() override;
    // Main thread or the worker itself.
    bool ScheduleJob(JobFunc* function, void* userData) override;

    bool IsStarted() const { return m_Started; }
    // Tests: the queue while started, else null.
    JobQueue* GetQueue() const { return m_Queue; }

private:
    bool m_Started = false;
    JobQueue* m_Queue = nullptr;
    // The queue's workers take from stacks, which do not keep order: each job waits on the last.
    JobFence m_LastJob;
    Mutex m_Mutex;
};
} // namespace CloudWebService
} // namespace OrvixEngine
