// The step's completion task and the wait that helps the job queue.
#include "Modules/Physics/PhysicsCompletionTask.h"

#include "Runtime/Core/Jobs/JobSystem.h"

void CompletionTask::Initialize(physx::PxScene& scene)
{
    mTm = scene.getTaskManager();
    mCont = nullptr;
    mRefCount = 1;
    m_Scene = &scene;
    m_Done = false;
}

void CompletionTask::WaitUntilDone()
{
    while (!m_Done)
    {
        if (IsJobSystemCreated())
            ExecuteOneJobQueueJob();
    }
}
