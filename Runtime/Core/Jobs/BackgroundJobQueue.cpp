// The background job queue and the main-thread callback queue it feeds.
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Threads/AtomicStack.h"

namespace
{
struct MainThreadJob
{
    JobFunc* function;
    void* userData;
};
} // namespace

// A node's first payload word is its record; the second marks the node that
// ends one ExecuteMainThreadJobs call.
static MainThreadJob* RecordOf(AtomicNode* node)
{
    return static_cast<MainThreadJob*>(node->data[0]);
}

static BackgroundJobQueue* s_BackgroundJobQueue;

BackgroundJobQueue::BackgroundJobQueue()
    : m_Queue(nullptr), m_MainThreadJobs(nullptr), m_FreeNodes(nullptr), m_Label(kMemThread)
{
}

void BackgroundJobQueue::Initialize(MemoryLabel label)
{
    m_Label = label;
    m_Queue = EngineNew<JobQueue>(kMemJobScheduler);
    m_Queue->Initialize(kWorkerCount, kWorkerTempAllocatorSize, -1, "BackgroundWorker", "BackgroundWorker");
    // The workers already run: this lowers their scheduling priority only.
    m_Queue->SetThreadPriority(kLowPriority);
    m_MainThreadJobs = CreateAtomicQueue(m_Label);
    m_FreeNodes = AtomicStack::Create();
}

BackgroundJobQueue::~BackgroundJobQueue()
{
    if (m_Queue != nullptr)
    {
        m_Queue->Shutdown(JobQueue::kQuitWhenIdle);
        EngineDelete(m_Queue, kMemJobScheduler);
    }
    if (m_MainThreadJobs != nullptr)
    {
        // Each node that leaves the queue carries the record of its payload;
        // the dummy left inside only repeats a pointer already freed here.
        while (AtomicNode* node = m_MainThreadJobs->Dequeue())
        {
            ENGINE_FREE(m_Label, RecordOf(node));
            ENGINE_FREE(m_Label, node);
        }
        DestroyAtomicQueue(m_MainThreadJobs, m_Label);
    }
    if (m_FreeNodes != nullptr)
    {
        while (AtomicNode* node = m_FreeNodes->Pop())
        {
            ENGINE_FREE(m_Label, RecordOf(node));
            ENGINE_FREE(m_Label, node);
        }
        AtomicStack::Destroy(m_FreeNodes);
    }
}

JobFence BackgroundJobQueue::ScheduleJob(JobFunc* function, void* userData, const JobFence& dependsOn)
{
    return m_Queue->ScheduleJob(function, userData, dependsOn.group, dependsOn.version, JobQueue::kStartOnWorker);
}

AtomicNode* BackgroundJobQueue::TakeNode()
{
    if (AtomicNode* node = m_FreeNodes->Pop())
        return node;
    AtomicNode* node = static_cast<AtomicNode*>(ENGINE_MALLOC_ALIGNED(m_Label, sizeof(AtomicNode), 16));
    MainThreadJob* record = static_cast<MainThreadJob*>(ENGINE_MALLOC(m_Label, sizeof(MainThreadJob)));
    if (node == nullptr || record == nullptr)
    {
        ENGINE_FREE(m_Label, node);
        ENGINE_FREE(m_Label, record);
        return nullptr;
    }
    node->data[0] = record;
    return node;
}

void BackgroundJobQueue::ScheduleMainThreadJob(JobFunc* function, void* userData)
{
    AtomicNode* node = TakeNode();
    if (node == nullptr)
        return; // reported by the memory manager
    MainThreadJob* record = RecordOf(node);
    record->function = function;
    record->userData = userData;
    node->data[1] = nullptr;
    m_MainThreadJobs->Enqueue(node);
}

void BackgroundJobQueue::ExecuteMainThreadJobs()
{
    if (m_MainThreadJobs->IsEmpty())
        return;
    // A job that queues another (a poll repeated every frame) must not keep
    // this call running forever: stop at a marker queued behind what is there now.
    AtomicNode* marker = TakeNode();
    if (marker != nullptr)
    {
        marker->data[1] = marker;
        m_MainThreadJobs->Enqueue(marker);
    }
    while (AtomicNode* node = m_MainThreadJobs->Dequeue())
    {
        bool isMarker = node->data[1] != nullptr;
        if (!isMarker)
        {
            MainThreadJob* record = RecordOf(node);
            record->function(record->userData);
        }
        m_FreeNodes->Push(node);
        if (isMarker)
            break;
    }
}

void BackgroundJobQueue::Shutdown()
{
    m_Queue->Shutdown(JobQueue::kQuitWhenIdle);
}

void CreateBackgroundJobQueue()
{
    if (s_BackgroundJobQueue != nullptr)
        return;
    s_BackgroundJobQueue = EngineNew<BackgroundJobQueue>(kMemThread);
    s_BackgroundJobQueue->Initialize(kMemThread);
}

void DestroyBackgroundJobQueue()
{
    EngineDelete(s_BackgroundJobQueue, kMemThread);
    s_BackgroundJobQueue = nullptr;
}

BackgroundJobQueue* GetBackgroundJobQueue()
{
    return s_BackgroundJobQueue;
}
