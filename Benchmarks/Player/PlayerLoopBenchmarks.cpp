// One player-loop frame (every called step a no-op but the time update, two fixed steps due) beside
// a plain loop over the same function pointers in the same order.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseClasses/ObjectEventCallbackPool.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Lifecycle/PlayerRuntimeState.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// A binary fraction, so that exactly two fixed steps fall due each frame.
const double kFixedStep = 1.0 / 64.0;
double s_Now = 1.0;
int s_Sink;

double BenchmarkClock()
{
    return s_Now;
}

void NoOpStep()
{
    benchmark::DoNotOptimize(++s_Sink);
}

void TimeUpdateStep()
{
    GetTimeManager()->Update();
}

TimeManager* SetUpTimeManager()
{
    static TimeManager* s_Time = nullptr;
    if (s_Time != nullptr)
        return s_Time;
    MemoryManager::InitializeMainThreadAllocators();
    CreateEventCallbackPoolIfMissing();
    InitializeObjectRegistry();
    RegisterGameManagerClasses();
    RegisterTimeManagerClass();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    InitializeManagerTypeTable();
    SetElapsedTimeSource(&BenchmarkClock);
    s_Time = static_cast<TimeManager*>(Object::Produce(
        TimeManager::GetClassTypeRecord(), TimeManager::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    s_Time->SetDefaultValues();
    s_Time->SetFixedDeltaTime(static_cast<float>(kFixedStep));
    s_Time->SetMaximumDeltaTime(1.0f);
    SetManagerInTable(kTimeManagerSlot, s_Time);
    s_Time->ResetTime(true);
    return s_Time;
}

void FillCalledSlots()
{
    PlayerLoopCallbacks& table = GetPlayerLoopCallbacks();
    for (uint8_t slot : kPlayerLoopCallingOrder)
        table.steps[slot] = &NoOpStep;
    SetPlayerLoopStep(kPlayerLoopStepTimeUpdate, &TimeUpdateStep);
}

// Settles the clocks so that every following frame has exactly two fixed steps.
void Settle()
{
    for (int i = 0; i < 4; ++i)
    {
        s_Now += 2.0 * kFixedStep;
        PlayerLoop();
    }
}
} // namespace

static void BM_PlayerLoopFrameTwoFixedSteps(benchmark::State& state)
{
    PlayerRuntimeState run;
    SetUpTimeManager();
    FillCalledSlots();
    Settle();
    int64_t fixedSteps = 0;
    for (auto _ : state)
    {
        s_Now += 2.0 * kFixedStep;
        const double before = GetTimeManager()->GetFixedChannel().curTime;
        PlayerLoop();
        fixedSteps += static_cast<int64_t>((GetTimeManager()->GetFixedChannel().curTime - before) / kFixedStep + 0.5);
    }
    state.counters["fixedStepsPerFrame"] = static_cast<double>(fixedSteps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayerLoopFrameTwoFixedSteps);

static void BM_PlainLoopSameFunctionPointers(benchmark::State& state)
{
    PlayerRuntimeState run;
    SetUpTimeManager();
    FillCalledSlots();
    Settle();
    // The same calls in the same order: the steps before the fixed block, the block twice, the rest.
    std::vector<PlayerLoopFunction> calls;
    const PlayerLoopFunction* steps = GetPlayerLoopCallbacks().steps;
    for (int position = 1; position < kPlayerLoopFirstFixedPosition; ++position)
        calls.push_back(steps[kPlayerLoopCallingOrder[position - 1]]);
    for (int repeat = 0; repeat < 2; ++repeat)
        for (int position = kPlayerLoopFirstFixedPosition; position <= kPlayerLoopLastFixedPosition; ++position)
            calls.push_back(steps[kPlayerLoopCallingOrder[position - 1]]);
    for (int position = kPlayerLoopLastFixedPosition + 1; position <= kPlayerLoopCalledStepCount; ++position)
        calls.push_back(steps[kPlayerLoopCallingOrder[position - 1]]);
    for (auto _ : state)
    {
        s_Now += 2.0 * kFixedStep;
        for (PlayerLoopFunction call : calls)
            call();
    }
}
BENCHMARK(BM_PlainLoopSameFunctionPointers);
