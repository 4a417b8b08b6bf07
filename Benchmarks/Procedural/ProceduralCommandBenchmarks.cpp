// 100,000 commands from the main thread to the processor's worker and back: each generation
// command, with generation not yet ready, answers the main thread with a "skipped" command, so the
// round trip is the worker queue's hand-over, the worker's posts under the main-queue lock and the
// main thread's execution in its step. Beside it, the same commands through a pair of queues each
// guarded by a mutex and a condition variable. Both destroy the same work items on the worker.
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Procedural/SubstanceSystem.h"
#include "Runtime/Graphics/Procedural/SubstanceWorkItems.h"

namespace
{
const int kCommands = 100000;

std::vector<SubstanceWorkItem*> NewItems()
{
    std::vector<SubstanceWorkItem*> items(kCommands);
    for (SubstanceWorkItem*& item : items)
        item = EngineNew<SubstanceWorkItem>(kMemSubstance);
    return items;
}

void* Worker(void* system)
{
    while (static_cast<SubstanceSystem*>(system)->RunWorkerBatch())
    {
    }
    return nullptr;
}

void BM_ProcessorCommandRoundTrip(benchmark::State& state)
{
    SubstanceSystem system;
    system.SetReady(0);
    Thread worker;
    worker.Run(&Worker, &system);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<SubstanceWorkItem*> items = NewItems();
        state.ResumeTiming();
        for (SubstanceWorkItem* item : items)
        {
            SubstanceCommand command;
            command.kind = kCommandGenerate;
            command.workItem = item;
            system.PostToWorker(command);
        }
        while (system.IsBusy())
        {
            system.Update(true);
            std::this_thread::yield();
        }
    }
    system.StopWorker();
    worker.WaitForExit();
    state.SetItemsProcessed(int64_t(state.iterations()) * kCommands);
}
BENCHMARK(BM_ProcessorCommandRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

// A queue guarded by a mutex, with a condition variable its reader waits on.
struct LockedQueue
{
    std::mutex lock;
    std::condition_variable ready;
    std::deque<SubstanceCommand> commands;
    void Push(const SubstanceCommand& command)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            commands.push_back(command);
        }
        ready.notify_one();
    }
    SubstanceCommand Pop()
    {
        std::unique_lock<std::mutex> guard(lock);
        ready.wait(guard, [this] { return !commands.empty(); });
        SubstanceCommand command = commands.front();
        commands.pop_front();
        return command;
    }
};

void BM_MutexQueuePairRoundTrip(benchmark::State& state)
{
    LockedQueue toWorker, toMain;
    std::thread worker(
        [&]
        {
            for (;;)
            {
                SubstanceCommand command = toWorker.Pop();
                if (command.kind == kCommandNothing)
                    return;
                SubstanceCommand answer;
                answer.kind = kCommandGenerationSkipped;
                answer.materialID = command.workItem->instanceID;
                DestroyWorkItem(command.workItem);
                toMain.Push(answer);
            }
        });
    int64_t answered = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<SubstanceWorkItem*> items = NewItems();
        state.ResumeTiming();
        for (SubstanceWorkItem* item : items)
        {
            SubstanceCommand command;
            command.kind = kCommandGenerate;
            command.workItem = item;
            toWorker.Push(command);
        }
        for (int i = 0; i < kCommands; ++i)
            answered += toMain.Pop().kind == kCommandGenerationSkipped ? 1 : 0;
    }
    SubstanceCommand stop;
    stop.kind = kCommandNothing;
    toWorker.Push(stop);
    worker.join();
    benchmark::DoNotOptimize(answered);
    state.SetItemsProcessed(int64_t(state.iterations()) * kCommands);
}
BENCHMARK(BM_MutexQueuePairRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
