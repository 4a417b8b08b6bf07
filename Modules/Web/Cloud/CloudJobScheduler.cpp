// The session's single-worker job queue with its strict order.
#include "Modules/Web/Cloud/CloudJobScheduler.h"

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace OrvixEngine
{
namespace CloudWebService
{
namespace
{
constexpr size_t kTempAllocatorSize = 32768;
} // namespace

CloudJobScheduler::~CloudJobScheduler()
{
    Stop();
}

bool CloudJobScheduler::Start()
{
    if (m_Started)
        return false;
    JobQueue* queue = EngineNew<JobQueue>(kMemCloudService);
    queue->Initialize(1, kTempAllocatorSize, -1, "CloudJobScheduler", "Worker Thread");
    // Halfway between the lowest and the default scheduling priority.
    queue->SetThreadPriority(kBelowNormalPriority);
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Queue = queue;
        m_LastJob = JobFence();
    }
    m_Started = true;
    return true;
}

bool CloudJobScheduler::Stop()
{
    if (!m_Started)
        return false;
    JobQueue* queue;
    {
        Mutex::AutoLock lock(m_Mutex);
        queue = m_Queue;
    }
    // Jobs still queued may schedule their follow-ups while the queue drains.
    queue->Shutdown(JobQueue::kQuitWhenIdle);
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Queue = nullptr;
        m_LastJob = JobFence();
    }
    EngineDelete(queue, kMemCloudService);
    m_Started = false;
    return true;
}

bool CloudJobScheduler::ScheduleJob(JobFunc* function, void* userData)
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Queue == nullptr)
        return false;
    m_LastJob = m_Queue->ScheduleJob(function, userData, m_LastJob.group, m_LastJob.version, JobQueue::kStartOnWorker);
    return true;
}
} // namespace CloudWebService
} // namespace OrvixEngine
