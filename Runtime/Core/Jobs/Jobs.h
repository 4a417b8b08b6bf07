#pragma once
// The scheduling functions the engine calls: single jobs, for-each jobs and
// lists of different jobs, each into a caller-owned fence that is completed
// first when it still holds work. Without a job system the work runs at once
// on the calling thread and the fence stays empty.
#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"

class JobQueue;

enum JobScheduleFlags : int32_t
{
    kJobScheduleOnWorker = 0, // a worker starts the group
    kJobScheduleStartNow = 1, // the calling thread starts it now
    kJobScheduleNoDefaultDependency = 2,
};

struct JobListEntry
{
    JobFunc* function;
    void* userData;
};

void WaitForJobFence(const JobFence& fence);
bool IsJobFenceDone(const JobFence& fence);

void ScheduleJob(JobFence& fence, JobFunc* function, void* userData, int32_t flags = 0);
void ScheduleJobDepends(JobFence& fence, JobFunc* function, void* userData, const JobFence& dependsOn,
                        int32_t flags = 0);
void ScheduleJobForEach(JobFence& fence, JobForEachFunc* function, void* userData, int32_t count,
                        JobFunc* combine = nullptr, int32_t flags = 0);
void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc* function, void* userData, int32_t count,
                               const JobFence& dependsOn, JobFunc* combine = nullptr, int32_t flags = 0);
// Count 0 does nothing: the fence is neither completed nor changed.
void ScheduleJobListDepends(JobFence& fence, const JobListEntry* jobs, int32_t count, const JobFence& dependsOn,
                            int32_t flags = 0);
void ScheduleJobList(JobFence& fence, const JobListEntry* jobs, int32_t count, int32_t flags = 0);

// The dependency a scheduling call uses: the given fence when set, else none
// when the flags opt out, else the main queue's default fence.
JobFence ResolveJobDependency(const JobFence& dependsOn, int32_t flags);
// The start mode of the queue in the flags.
int JobStartModeFromFlags(int32_t flags);
// A for-each and its combine on the calling thread: what scheduling falls back
// to without a job system or without memory for the job records.
void RunJobForEachNow(JobForEachFunc* function, void* userData, uint32_t count, JobFunc* combine);

// The shared start of the front ends: completes the fence and returns the main
// queue, or null when nothing is left to schedule (no items, or no job system:
// then the work has run on the calling thread).
JobQueue* BeginScheduleJob(JobFence& fence, JobFunc* function, void* userData);
JobQueue* BeginScheduleJobForEach(JobFence& fence, JobForEachFunc* function, void* userData, int32_t count,
                                  JobFunc* combine);
