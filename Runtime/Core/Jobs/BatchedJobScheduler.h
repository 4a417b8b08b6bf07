#pragma once
// Collects many small jobs and hands them to the workers in one step: each job
// gets its own group at once (so its fence is valid). A one-job group without
// a dependency starts at once on the collecting thread's deques, one after
// another round them, where the workers leave it until the kick (a thread
// waiting on its fence runs it); the kick wakes as many workers as there are
// such jobs.
// The others are held, and the kick starts the whole chain, its jobs going
// together onto one deque of the kicking thread for one worker to take (spread
// over the workers when there are more than twice their number; to the pending
// queue, in order, on a queue without workers).
#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"

class BatchedJobScheduler
{
public:
    enum
    {
        kBatchSizeNever = -1,       // only KickJobs and the destructor hand jobs over
        kBatchSizeWorkerCount = -2, // the main queue's worker count (at least 1)
    };

    explicit BatchedJobScheduler(int32_t flags = 0, int32_t batchSize = kBatchSizeWorkerCount);
    // Kicks what is still collected.
    ~BatchedJobScheduler();

    BatchedJobScheduler(const BatchedJobScheduler&) = delete;
    BatchedJobScheduler& operator=(const BatchedJobScheduler&) = delete;

    void ScheduleJob(JobFence& fence, JobFunc* function, void* userData, const JobFence& dependsOn = JobFence());
    void ScheduleJobForEach(JobFence& fence, JobForEachFunc* function, void* userData, int32_t count, JobFunc* combine,
                            const JobFence& dependsOn = JobFence());
    void KickJobs();

    int32_t GetBatchSize() const { return m_BatchSize; }
    int32_t GetJobsCollected() const { return m_JobsCollected; }

private:
    void AddGroup(JobFence& fence, JobGroup* group, int32_t jobCount);
    void CountJobs(int32_t jobCount);
    JobFence DependencyFor(const JobFence& dependsOn) const;

    JobGroup* m_FirstGroup;
    JobGroup* m_LastGroup;
    JobFence m_DefaultDependency;
    int32_t m_BatchSize;
    int32_t m_JobsCollected;
    // Jobs started on the collecting thread's deques since the last kick, and
    // that thread's slot there.
    int32_t m_HeldJobs;
    uint32_t m_HeldSlot;
};
