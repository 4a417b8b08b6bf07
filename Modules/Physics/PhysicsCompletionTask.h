#pragma once
// The task the kit runs when a step is finished, and the main thread's wait for it: the waiting
// thread keeps running queued jobs, so kit tasks dispatched to the job queue finish even without
// free workers.
#include <atomic>

#include "StandIns/PhysicsKit/PxScene.h"

class CompletionTask : public physx::PxLightCpuTask
{
public:
    CompletionTask() : m_Scene(nullptr), m_Done(false) {}

    // The scene's task manager, one reference (the caller's), no continuation, not done.
    void Initialize(physx::PxScene& scene);
    void run() override {}
    // The thread that ran the task touches it last here: done is set after the release, so the
    // waiting thread cannot set the task up for the next step while that thread still reads it.
    void release() override
    {
        physx::PxLightCpuTask::release();
        m_Done.store(true, std::memory_order_release);
    }
    const char* getName() const override { return "Completion Task"; }
    // Returns once the task ran; never sleeps.
    void WaitUntilDone();
    bool IsDone() const { return m_Done; }

private:
    physx::PxScene* m_Scene;
    std::atomic<bool> m_Done;
};
