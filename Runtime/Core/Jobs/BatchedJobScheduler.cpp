// Batches of held groups on the main job queue.
#include "Runtime/Core/Jobs/BatchedJobScheduler.h"

#include <algorithm>

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"

// Not synchronized: the chain, the counters and the slot are plain fields, so one thread at a time
// may use a scheduler.
BatchedJobScheduler::BatchedJobScheduler(int32_t flags, int32_t batchSize)
    : m_FirstGroup(nullptr), m_LastGroup(nullptr), m_BatchSize(batchSize), m_JobsCollected(0), m_HeldJobs(0),
      m_HeldSlot(JobQueue::kAnySlot)
{
    // Resolved once here, so jobs scheduled without a fence of their own all get this same
    // dependency, whatever the default is by then.
    m_DefaultDependency = ResolveJobDependency(JobFence(), flags);
    // With no workers this gives 1, so every job is kicked as soon as it is counted.
    if (batchSize == kBatchSizeWorkerCount)
        m_BatchSize = std::max(GetJobQueueWorkerCount(), 1);
}

BatchedJobScheduler::~BatchedJobScheduler()
{
    KickJobs();
}

JobFence BatchedJobScheduler::DependencyFor(const JobFence& dependsOn) const
{
    return dependsOn.group != nullptr ? dependsOn : m_DefaultDependency;
}

void BatchedJobScheduler::ScheduleJob(JobFence& fence, JobFunc* function, void* userData, const JobFence& dependsOn)
{
    JobQueue* queue = BeginScheduleJob(fence, function, userData);
    if (queue == nullptr)
        return;
    JobFence dependency = DependencyFor(dependsOn);
    // Held jobs never join the group chain; they are counted separately because the kick hands
    // them over by number.
    if (queue->ScheduleHeldJob(fence, function, userData, dependency, m_HeldSlot))
    {
        ++m_HeldJobs;
        CountJobs(1);
        return;
    }
    JobGroup* group = queue->CreateBatchedJob(function, userData, dependency, m_LastGroup);
    if (group == nullptr)
    {
        // Without a group the job runs right here, so its dependency has to be finished first.
        queue->WaitForJobGroup(dependency.group, dependency.version);
        function(userData);
        return;
    }
    AddGroup(fence, group, 1);
}

void BatchedJobScheduler::ScheduleJobForEach(JobFence& fence, JobForEachFunc* function, void* userData, int32_t count,
                                             JobFunc* combine, const JobFence& dependsOn)
{
    JobQueue* queue = BeginScheduleJobForEach(fence, function, userData, count, combine);
    if (queue == nullptr)
        return;
    // Null when the count is refused or the work already ran on this thread.
    JobGroup* group = queue->CreateBatchedJobForEach(function, userData, static_cast<uint32_t>(count), combine,
                                                     DependencyFor(dependsOn), m_LastGroup);
    if (group != nullptr)
        AddGroup(fence, group, count);
}

void BatchedJobScheduler::AddGroup(JobFence& fence, JobGroup* group, int32_t jobCount)
{
    // The new group was created with the old m_LastGroup as its predecessor, so the tail may only
    // move on now.
    if (m_FirstGroup == nullptr)
        m_FirstGroup = group;
    m_LastGroup = group;
    // Make the fence before counting: CountJobs may kick, after which the group can run and finish
    // at any moment.
    fence = JobQueue::MakeFence(group);
    CountJobs(jobCount);
}

// A for-each counts with all its indices: with a batch size of 8, one loop over 100 items kicks at
// once.
void BatchedJobScheduler::CountJobs(int32_t jobCount)
{
    m_JobsCollected += jobCount;
    if (m_BatchSize != kBatchSizeNever && m_JobsCollected >= m_BatchSize)
        KickJobs();
}

void BatchedJobScheduler::KickJobs()
{
    JobQueue* queue = GetJobQueue();
    if (m_HeldJobs > 0 && queue != nullptr)
        queue->HandOverHeldJobs(m_HeldSlot, static_cast<uint32_t>(m_HeldJobs));
    // The collected count includes the held jobs, so the chain's share is the difference: 5
    // collected with 2 held leaves 3 for the chain.
    if (m_FirstGroup != nullptr && m_JobsCollected > m_HeldJobs && queue != nullptr)
        queue->ScheduleGroups(m_FirstGroup, m_LastGroup, static_cast<uint32_t>(m_JobsCollected - m_HeldJobs));
    m_FirstGroup = nullptr;
    m_LastGroup = nullptr;
    m_JobsCollected = 0;
    m_HeldJobs = 0;
}
