// The "EnlightenWorker" threads.
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"

#include <new>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

// Runs kit tasks on a fixed set of threads, each with a Worker record that carries its task and
// two semaphores. StartThreads builds the records and threads, RunTasks passes out one task each
// and waits for all, and StopThreads wakes, joins and frees them. The record must outlive its
// thread, which reads it until it exits.
struct HLRTThreadGroup::Worker
{
    Thread* thread = nullptr;
    std::atomic<Enlighten::ThreadTask*> task{nullptr};
    int32_t index = 0;
    PlatformSemaphore start;
    PlatformSemaphore done;
};

HLRTThreadGroup* HLRTThreadGroup::Create(int32_t threadCount)
{
    void* memory = AllocateMemory(sizeof(HLRTThreadGroup), 16, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, "",
                                  __LINE__);
    // At least one thread is set up, even for a count of zero or less. The threads themselves
    // start only with StartThreads.
    return memory ? new (memory) HLRTThreadGroup(threadCount < 1 ? 1 : threadCount) : nullptr;
}

HLRTThreadGroup::HLRTThreadGroup(int32_t threadCount)
    : m_ThreadCount(threadCount), m_Threads(kMemDynamicArray), m_Workers(kMemDynamicArray)
{
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    StopThreads();
}

void HLRTThreadGroup::Release()
{
    this->~HLRTThreadGroup();
    FreeMemory(this, kMemGI);
}

void HLRTThreadGroup::StartThreads()
{
    // Ends the threads of an earlier start, so calling this twice leaks none.
    StopThreads();
    m_Threads.resize_initialized(size_t(m_ThreadCount), nullptr);
    m_Workers.resize_initialized(size_t(m_ThreadCount), nullptr);
    for (int32_t i = 0; i < m_ThreadCount; ++i)
    {
        m_Threads[size_t(i)] = EngineNew<Thread>(kMemGI);
        Worker* worker = EngineNew<Worker>(kMemGI);
        worker->start.Create();
        worker->done.Create();
        worker->index = i;
        m_Workers[size_t(i)] = worker;
    }
    PrintConsole("Setting up %d worker threads for Enlighten.\n", m_ThreadCount);
    for (int32_t i = 0; i < m_ThreadCount; ++i)
    {
        Worker* worker = m_Workers[size_t(i)];
        worker->task.store(nullptr);
        // The worker reads its thread pointer as soon as it runs, so the record is completed
        // before Run.
        worker->thread = m_Threads[size_t(i)];
        worker->start.Reset();
        worker->thread->SetName("EnlightenWorker");
        // Set before the thread starts: the thread record is the creator's until Run returns.
        worker->thread->SetPriority(kBelowNormalPriority);
        worker->thread->Run(&HLRTThreadGroup::WorkerEntry, worker, 0, -1);
        // Printed here rather than on the worker, in thread order, with the worker's index standing
        // for the thread's identifier: two runs print the same lines.
        PrintConsole("  Thread -> id: %llx -> priority: %d \n", (unsigned long long)worker->index,
                     int(worker->thread->GetPriority()));
    }
}

void* HLRTThreadGroup::WorkerEntry(void* record)
{
    Worker* worker = static_cast<Worker*>(record);
    while (!worker->thread->IsQuitSignaled())
    {
        worker->start.WaitForSignal();
        // StopThreads also uses the start signal to wake a sleeping worker, so quit is tested
        // again before looking for a task.
        if (worker->thread->IsQuitSignaled())
            break;
        if (Enlighten::ThreadTask* task = worker->task.load(std::memory_order_acquire))
        {
            // Steps repeat until the kit reports no more work or the limiter, if there is one,
            // asks to stop.
            while (Enlighten::ExecuteTaskStep(task->worker, task->threadIndex) &&
                   (task->limiter == nullptr || !task->limiter->ShouldStop()))
            {
            }
        }
        worker->task.store(nullptr, std::memory_order_release);
        // The reset must come before the done signal. Once done is signalled, RunTasks may return
        // and be called again, and a late reset could wipe out that next start signal.
        worker->start.Reset();
        worker->done.Signal();
    }
    return nullptr;
}

// The array must hold one task per worker and stay alive until the call returns. Without started
// threads there are no workers, and nothing is run.
void HLRTThreadGroup::RunTasks(Enlighten::ThreadTask* tasks)
{
    size_t running = m_Workers.size();
    for (size_t i = 0; i < running; ++i)
    {
        m_Workers[i]->task.store(&tasks[i], std::memory_order_release);
        // Cleared before the start signal: a quick worker could otherwise finish first and have
        // its done signal erased, leaving the wait below stuck.
        m_Workers[i]->done.Reset();
        m_Workers[i]->start.Signal();
    }
    for (size_t i = 0; i < running; ++i)
        m_Workers[i]->done.WaitForSignal();
}

void HLRTThreadGroup::StopThreads()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        if (m_Threads[i] == nullptr)
            continue;
        // The quit flag is a sequentially consistent store, seen by the worker once it wakes.
        m_Threads[i]->SignalQuit();
        // Sent after the quit flag, so that the worker finds the flag set when it wakes.
        m_Workers[i]->start.Signal();
        m_Threads[i]->WaitForExit();
    }
    // Records are freed only after every thread has exited.
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        EngineDelete(m_Threads[i], kMemGI);
        m_Threads[i] = nullptr;
        if (m_Workers[i] != nullptr)
        {
            m_Workers[i]->start.Release();
            m_Workers[i]->done.Release();
            EngineDelete(m_Workers[i], kMemGI);
            m_Workers[i] = nullptr;
        }
    }
    // Empty arrays make a second call, such as the destructor's, do nothing.
    m_Threads.resize(0);
    m_Workers.resize(0);
}
