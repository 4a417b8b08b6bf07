#pragma once
// The interface through which the preload manager drives a queued load: work
// on the loading thread, integration on the main thread within a time budget,
// and the flags that decide how the two threads wait for each other. The
// defaults here are what a plain load answers; the loading steps themselves
// belong to each operation.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/LoadOperations/AsyncOperation.h"

class PreloadManagerOperation : public AsyncOperation
{
public:
    enum Status
    {
        kQueued = 0,
        kPerformed = 1, // the loading thread is done with it
        kComplete = 2,
    };

    explicit PreloadManagerOperation(int32_t priority) : m_Status(kQueued), m_Priority(priority), m_Progress(0.0f) {}
    ~PreloadManagerOperation() override {}

    bool IsDone() const override { return m_Status.load() == kComplete; }
    float GetProgress() const override { return m_Progress; }
    int32_t GetPriority() const override { return GetLoadPriority(); }
    void SetPriority(int32_t priority) override { SetLoadPriority(priority); }

    virtual int32_t GetLoadPriority() const { return m_Priority; }
    virtual void SetLoadPriority(int32_t priority) { m_Priority = priority; }

    // Only a scene load can hold back its activation.
    bool GetAllowSceneActivation() const override { return true; }
    void SetAllowSceneActivation(bool) override {}

    // Durations in milliseconds, reported when the operation finishes.
    virtual void RecordLoadTimings(float, float, float, float) {}

    virtual void PerformOnLoadingThread() = 0;
    // Main-thread work within the budget in milliseconds; true when finished.
    virtual bool IntegrateWithBudget(int32_t budgetMilliseconds) = 0;
    virtual void IntegrateFinal() = 0;

    // True: the preload manager finishes all queued work in the current frame.
    virtual bool RequiresSynchronousCompletion() const { return false; }
    // False: the loading thread waits until the main thread has integrated this one.
    virtual bool LetsLoadingThreadContinue() const { return true; }
    virtual core::string GetDescription() const { return core::string(); }

    // Set by the preload manager as the operation moves between the threads.
    int32_t GetStatus() const { return m_Status.load(); }
    void SetStatus(Status status) { m_Status.store(status); }
    void SetProgress(float progress) { m_Progress = progress; }

    // Monotonic ticks the preload manager records for the load timings.
    uint64_t GetPerformStartTicks() const { return m_PerformStartTicks; }
    void SetPerformStartTicks(uint64_t ticks) { m_PerformStartTicks = ticks; }
    uint64_t GetPerformTicks() const { return m_PerformTicks; }
    void SetPerformTicks(uint64_t ticks) { m_PerformTicks = ticks; }
    uint64_t GetBudgetedIntegrationTicks() const { return m_BudgetedIntegrationTicks; }
    void AddBudgetedIntegrationTicks(uint64_t ticks) { m_BudgetedIntegrationTicks += ticks; }

private:
    std::atomic<int32_t> m_Status;
    uint64_t m_PerformStartTicks = 0;
    uint64_t m_BudgetedIntegrationTicks = 0;
    uint64_t m_PerformTicks = 0;
    int32_t m_Priority;
    float m_Progress;
};
