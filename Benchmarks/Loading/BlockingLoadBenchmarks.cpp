// A frame that asks for a blocking load of an operation the loading thread performs at once:
// the frame's wall time from the request to the operation's completion. What it measures is
// how soon the main thread learns that the thread has performed it.
#include <benchmark/benchmark.h>

#include "Runtime/Objects/LoadOperations/PreloadManagerOperation.h"
#include "Runtime/Player/Loading/PreloadManager.h"

namespace
{
class InstantOperation : public PreloadManagerOperation
{
public:
    InstantOperation() : PreloadManagerOperation(0) {}
    void PerformOnLoadingThread() override { SetProgress(0.9f); }
    bool IntegrateWithBudget(int32_t) override { return true; }
    void IntegrateFinal() override { SetProgress(1.0f); }
    bool GetAllowSceneActivation() const override { return true; }
    void SetAllowSceneActivation(bool) override {}
    bool RequiresSynchronousCompletion() const override { return true; }
    bool LetsLoadingThreadContinue() const override { return true; }
};
} // namespace

static void BM_BlockingLoadOfAnInstantOperation(benchmark::State& state)
{
    PreloadManager manager;
    for (auto _ : state)
    {
        InstantOperation* operation = CreateAsyncOperation<InstantOperation>(kMemDefault);
        manager.AddToQueue(operation);
        manager.UpdatePreloading();
        if (!operation->IsDone())
            state.SkipWithError("the blocking load did not complete the operation");
        operation->Release();
    }
    manager.Stop();
}
BENCHMARK(BM_BlockingLoadOfAnInstantOperation)->UseRealTime()->Unit(benchmark::kMicrosecond);
