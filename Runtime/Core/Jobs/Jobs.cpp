// Front ends over the main job queue.
#include "Runtime/Core/Jobs/Jobs.h"

#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogMessage.h"

// Front ends that turn scheduling calls into work on the main job queue, with a fence's group and
// version naming that work. A scheduling call completes the caller's fence, settles the
// dependency, hands the work to the queue and stores the fence it gets back. The forms without a
// dependency pass an empty fence to the Depends forms, so both share one path.
void JobFence::Complete()
{
    if (group == nullptr)
        return;
    if (JobQueue* queue = GetJobQueue())
        queue->WaitForJobGroup(group, version);
    group = nullptr;
    version = 0;
}

// Unlike Complete, this leaves the group and version in place, so the same fence can be waited on
// again.
void WaitForJobFence(const JobFence& fence)
{
    JobQueue* queue = GetJobQueue();
    if (fence.group != nullptr && queue != nullptr)
        queue->WaitForJobGroup(fence.group, fence.version);
}

bool IsJobFenceDone(const JobFence& fence)
{
    return fence.group == nullptr || JobQueue::HasJobGroupCompleted(fence.group, fence.version);
}

JobFence ResolveJobDependency(const JobFence& dependsOn, int32_t flags)
{
    // A dependency that is set wins even when the flags opt out of the default one.
    if (dependsOn.group != nullptr)
        return dependsOn;
    JobQueue* queue = GetJobQueue();
    if ((flags & kJobScheduleNoDefaultDependency) || queue == nullptr)
        return JobFence();
    return queue->GetDefaultFence();
}

int JobStartModeFromFlags(int32_t flags)
{
    // Clears only the opt-out bit: flags 3 (start now, no default dependency) become start mode 1.
    return flags & ~kJobScheduleNoDefaultDependency;
}

void RunJobForEachNow(JobForEachFunc* function, void* userData, uint32_t count, JobFunc* combine)
{
    for (uint32_t i = 0; i < count; ++i)
        function(userData, i);
    if (combine != nullptr)
        combine(userData);
}

// Completing comes first because the fence is about to be overwritten, which would lose the handle
// to its earlier work. On null the function has already run, so the caller must not run it again.
JobQueue* BeginScheduleJob(JobFence& fence, JobFunc* function, void* userData)
{
    fence.Complete();
    JobQueue* queue = GetJobQueue();
    if (queue == nullptr)
        function(userData);
    return queue;
}

JobQueue* BeginScheduleJobForEach(JobFence& fence, JobForEachFunc* function, void* userData, int32_t count,
                                  JobFunc* combine)
{
    fence.Complete();
    AssertMsg(count >= 0, "ScheduleJobForEach: negative job count");
    // A count of 0 ends here with the fence completed and the combine not run.
    if (count <= 0)
        return nullptr;
    JobQueue* queue = GetJobQueue();
    if (queue == nullptr)
        RunJobForEachNow(function, userData, static_cast<uint32_t>(count), combine);
    return queue;
}

void ScheduleJob(JobFence& fence, JobFunc* function, void* userData, int32_t flags)
{
    ScheduleJobDepends(fence, function, userData, JobFence(), flags);
}

void ScheduleJobDepends(JobFence& fence, JobFunc* function, void* userData, const JobFence& dependsOn, int32_t flags)
{
    JobQueue* queue = BeginScheduleJob(fence, function, userData);
    if (queue == nullptr)
        return;
    // Resolved after the fence was completed: if dependsOn is that same fence, it is empty by now
    // and counts as not given.
    JobFence dependency = ResolveJobDependency(dependsOn, flags);
    fence = queue->ScheduleJob(function, userData, dependency.group, dependency.version, JobStartModeFromFlags(flags));
}

void ScheduleJobForEach(JobFence& fence, JobForEachFunc* function, void* userData, int32_t count, JobFunc* combine,
                        int32_t flags)
{
    ScheduleJobForEachDepends(fence, function, userData, count, JobFence(), combine, flags);
}

void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc* function, void* userData, int32_t count,
                               const JobFence& dependsOn, JobFunc* combine, int32_t flags)
{
    JobQueue* queue = BeginScheduleJobForEach(fence, function, userData, count, combine);
    if (queue == nullptr)
        return;
    fence = queue->ScheduleJobForEach(function, userData, static_cast<uint32_t>(count), combine,
                                      ResolveJobDependency(dependsOn, flags), JobStartModeFromFlags(flags));
}

void ScheduleJobListDepends(JobFence& fence, const JobListEntry* jobs, int32_t count, const JobFence& dependsOn,
                            int32_t flags)
{
    if (count <= 0)
        return;
    fence.Complete();
    JobQueue* queue = GetJobQueue();
    if (queue == nullptr)
    {
        for (int32_t i = 0; i < count; ++i)
            jobs[i].function(jobs[i].userData);
        return;
    }
    JobFence dependency = ResolveJobDependency(dependsOn, flags);
    JobGroup* group = queue->CreateJobGroup(static_cast<uint32_t>(count), dependency.group, dependency.version);
    // No group means nothing was queued, so the dependency is waited for here before the jobs run
    // in list order.
    if (group == nullptr)
    {
        queue->WaitForJobGroup(dependency.group, dependency.version);
        for (int32_t i = 0; i < count; ++i)
            jobs[i].function(jobs[i].userData);
        return;
    }
    int32_t i = 0;
    // The chain, not count, ends this walk, so it must not hold more records than jobs has
    // entries. Records are filled before ScheduleGroup, after which they may run.
    for (JobInfo* job = static_cast<JobInfo*>(group->state.pointer); job != nullptr; job = job->next, ++i)
    {
        job->function = jobs[i].function;
        job->userData = jobs[i].userData;
        // Clears kJobFlagForEach, which the steal deque reads to mark for-each shares.
        job->flags = 0;
    }
    fence = queue->ScheduleGroup(group, JobStartModeFromFlags(flags));
}

void ScheduleJobList(JobFence& fence, const JobListEntry* jobs, int32_t count, int32_t flags)
{
    ScheduleJobListDepends(fence, jobs, count, JobFence(), flags);
}
