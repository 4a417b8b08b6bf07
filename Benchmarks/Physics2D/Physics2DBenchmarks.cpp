// The engine's 2D solver against the reference library on the same scenes, with
// the same time step and iteration counts, in the same run. Each iteration builds
// the scene untimed, then times a fixed number of steps; "step" is time per step.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include "Benchmarks/Physics2D/EngineScenes.h"
#include "Benchmarks/Physics2D/ReferenceApi.h"
#include "Benchmarks/Physics2D/SceneLayout.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"

namespace
{
constexpr float kTimeStep = 1.0f / 60.0f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

enum SceneKind
{
    kPyramid40,
    kRain1000,
    kJointGrid50,
    kSleeping500,
    kSleeping5000
};

physbench::SceneLayout MakeScene(SceneKind kind)
{
    switch (kind)
    {
    case kPyramid40:
        return physbench::MakePyramid(40);
    case kRain1000:
        return physbench::MakeRain(1000);
    case kJointGrid50:
        return physbench::MakeJointGrid(50);
    case kSleeping5000:
        return physbench::MakeSleepingStacks(5000);
    default:
        return physbench::MakeSleepingStacks(500);
    }
}

// The reference module, opened with its own symbol scope first (RTLD_DEEPBIND) so
// that its calls never bind to the engine's functions of the same names.
struct ReferenceModule
{
    ReferenceModule()
    {
        handle = dlopen(PHYSBENCH_REFERENCE_MODULE, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (handle == nullptr)
            return;
        create = reinterpret_cast<ReferenceCreateFn>(dlsym(handle, PHYSBENCH_REFERENCE_CREATE));
        step = reinterpret_cast<ReferenceStepFn>(dlsym(handle, PHYSBENCH_REFERENCE_STEP));
        awakeCount = reinterpret_cast<ReferenceAwakeCountFn>(dlsym(handle, PHYSBENCH_REFERENCE_AWAKE_COUNT));
        destroy = reinterpret_cast<ReferenceDestroyFn>(dlsym(handle, PHYSBENCH_REFERENCE_DESTROY));
    }

    bool IsLoaded() const { return create != nullptr && step != nullptr && awakeCount != nullptr && destroy; }

    void* handle = nullptr;
    ReferenceCreateFn create = nullptr;
    ReferenceStepFn step = nullptr;
    ReferenceAwakeCountFn awakeCount = nullptr;
    ReferenceDestroyFn destroy = nullptr;
};

const ReferenceModule& GetReference()
{
    static const ReferenceModule module;
    return module;
}

void ReportSteps(benchmark::State& state, int steps, int awake)
{
    state.counters["step"] =
        benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["awake"] = awake;
}

bool IsSleepingScene(SceneKind kind)
{
    return kind == kSleeping500 || kind == kSleeping5000;
}

// The engine's step with that many job workers (0: no job system, everything on this thread).
void EngineStepLayout(benchmark::State& state, const physbench::SceneLayout& layout, bool sleeping, int steps,
                      int workers)
{
    JobWorkersTestScope jobs(workers);
    physbench::ApplyReferenceTuning();
    int awake = 0;
    if (sleeping)
    {
        // Stepping a world that sleeps throughout leaves it as it was: one build serves every iteration.
        b2World* world = physbench::CreateEngineWorld(layout);
        for (int i = 0; i < layout.warmupSteps; ++i)
            world->Step(kTimeStep, kVelocityIterations, kPositionIterations);
        for (auto _ : state)
        {
            for (int i = 0; i < steps; ++i)
                world->Step(kTimeStep, kVelocityIterations, kPositionIterations);
        }
        awake = physbench::CountAwakeBodies(*world);
        physbench::DestroyEngineWorld(world);
        ReportSteps(state, steps, awake);
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        b2World* world = physbench::CreateEngineWorld(layout);
        for (int i = 0; i < layout.warmupSteps; ++i)
            world->Step(kTimeStep, kVelocityIterations, kPositionIterations);
        state.ResumeTiming();

        for (int i = 0; i < steps; ++i)
            world->Step(kTimeStep, kVelocityIterations, kPositionIterations);

        state.PauseTiming();
        awake = physbench::CountAwakeBodies(*world);
        physbench::DestroyEngineWorld(world);
        state.ResumeTiming();
    }
    ReportSteps(state, steps, awake);
}

void EngineStep(benchmark::State& state, SceneKind kind, int steps, int workers)
{
    EngineStepLayout(state, MakeScene(kind), IsSleepingScene(kind), steps, workers);
}

// Rain of that many drops (first argument) with that many workers (second), helped at every size:
// where the step's helpers begin to pay for themselves, which the solver's threshold of awake
// bodies for a helped step is taken from.
void BM_EngineRainHelpedFromAnySize(benchmark::State& state)
{
    const int32_t previous = b2World::SetHelpedStepMinAwakeBodies(0);
    EngineStepLayout(state, physbench::MakeRain(int(state.range(0))), false, 256, int(state.range(1)));
    b2World::SetHelpedStepMinAwakeBodies(previous);
}

void ReferenceStep(benchmark::State& state, SceneKind kind, int steps)
{
    const ReferenceModule& reference = GetReference();
    if (!reference.IsLoaded())
    {
        state.SkipWithError("reference module not loaded");
        return;
    }
    const physbench::SceneLayout layout = MakeScene(kind);
    int awake = 0;
    if (IsSleepingScene(kind))
    {
        ReferenceWorld* world = reference.create(&layout);
        for (int i = 0; i < layout.warmupSteps; ++i)
            reference.step(world, kTimeStep, kVelocityIterations, kPositionIterations);
        for (auto _ : state)
        {
            for (int i = 0; i < steps; ++i)
                reference.step(world, kTimeStep, kVelocityIterations, kPositionIterations);
        }
        awake = reference.awakeCount(world);
        reference.destroy(world);
        ReportSteps(state, steps, awake);
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        ReferenceWorld* world = reference.create(&layout);
        for (int i = 0; i < layout.warmupSteps; ++i)
            reference.step(world, kTimeStep, kVelocityIterations, kPositionIterations);
        state.ResumeTiming();

        for (int i = 0; i < steps; ++i)
            reference.step(world, kTimeStep, kVelocityIterations, kPositionIterations);

        state.PauseTiming();
        awake = reference.awakeCount(world);
        reference.destroy(world);
        state.ResumeTiming();
    }
    ReportSteps(state, steps, awake);
}
} // namespace

BENCHMARK_CAPTURE(EngineStep, Pyramid40Rows, kPyramid40, 256, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineStep, Pyramid40Rows_3Workers, kPyramid40, 256, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReferenceStep, Pyramid40Rows, kPyramid40, 256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineStep, Rain1000, kRain1000, 256, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineStep, Rain1000_3Workers, kRain1000, 256, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReferenceStep, Rain1000, kRain1000, 256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineStep, JointGrid50x50, kJointGrid50, 256, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineStep, JointGrid50x50_3Workers, kJointGrid50, 256, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReferenceStep, JointGrid50x50, kJointGrid50, 256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineStep, Sleeping500, kSleeping500, 256, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineStep, Sleeping500_3Workers, kSleeping500, 256, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReferenceStep, Sleeping500, kSleeping500, 256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineRainHelpedFromAnySize)
    ->ArgNames({"drops", "workers"})
    ->ArgsProduct({{250, 500, 1000, 2000, 4000, 8000}, {0, 3}})
    ->Unit(benchmark::kMillisecond);
// Ten times the sleeping bodies: an all-asleep step should cost the same.
BENCHMARK_CAPTURE(EngineStep, Sleeping5000, kSleeping5000, 256, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReferenceStep, Sleeping5000, kSleeping5000, 256)->Unit(benchmark::kMillisecond);
