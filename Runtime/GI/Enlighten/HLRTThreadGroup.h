#pragma once
// The kit's thread group over engine threads named "EnlightenWorker": RunTasks hands task i to worker
// i through its start semaphore and returns once every worker has signalled its done semaphore. The
// task pointer is written before the start signal and cleared by the worker before the done signal.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "StandIns/GIKit/EnlightenOutput.h"

class Thread;
class PlatformSemaphore;

class HLRTThreadGroup : public Enlighten::IThreadGroup
{
public:
    // In memory of the GI label; null when that fails.
    static HLRTThreadGroup* Create(int32_t threadCount);

    void Release() override;
    void StartThreads() override;
    void StopThreads() override;
    int32_t GetNumThreads() override { return m_ThreadCount; }
    void RunTasks(Enlighten::ThreadTask* tasks) override;

    struct Worker;

private:
    explicit HLRTThreadGroup(int32_t threadCount);
    ~HLRTThreadGroup() override;
    static void* WorkerEntry(void* record);

    int32_t m_ThreadCount;
    dynamic_array<Thread*> m_Threads;
    dynamic_array<Worker*> m_Workers;
};
