// Animation curve evaluation on a 1000-key curve: the segment cache at
// sequential times (the common per-frame case) and at random times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/Math/AnimationCurve.h"

namespace
{
const int kKeyCount = 1000;
const int kTimeCount = 4096;

AnimationCurve MakeCurve()
{
    AnimationCurve curve;
    for (int i = 0; i < kKeyCount; ++i)
    {
        Keyframe key(float(i) * 0.1f, std::sin(float(i) * 0.37f));
        key.inSlope = std::cos(float(i) * 0.37f);
        key.outSlope = key.inSlope;
        curve.AddKey(key);
    }
    return curve;
}

// Deterministic times over the key range.
std::vector<float> RandomTimes()
{
    std::vector<float> times(kTimeCount);
    uint32_t state = 12345u;
    for (float& t : times)
    {
        state = state * 1664525u + 1013904223u;
        t = float(state >> 8) / 16777216.0f * float(kKeyCount - 1) * 0.1f;
    }
    return times;
}

// Ten evaluations per segment, as when a curve is sampled every frame.
std::vector<float> SequentialTimes()
{
    std::vector<float> times(kTimeCount);
    for (int i = 0; i < kTimeCount; ++i)
        times[i] = float(i) * 0.01f;
    return times;
}

// Cycles through the times, one evaluation per iteration.
template <typename Evaluate>
void RunOverTimes(benchmark::State& state, const std::vector<float>& times, Evaluate evaluate)
{
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(evaluate(times[i]));
        i = (i + 1) & (kTimeCount - 1);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void RunEvaluate(benchmark::State& state, const std::vector<float>& times)
{
    const AnimationCurve curve = MakeCurve();
    RunOverTimes(state, times, [&](float t) { return curve.Evaluate(t); });
}

void RunEvaluateClampOwnCache(benchmark::State& state, const std::vector<float>& times)
{
    const AnimationCurve curve = MakeCurve();
    AnimationCurve::Cache cache;
    RunOverTimes(state, times, [&](float t) { return curve.EvaluateClamp(t, &cache); });
}

void RunWithoutCache(benchmark::State& state, const std::vector<float>& times)
{
    const AnimationCurve curve = MakeCurve();
    RunOverTimes(state, times, [&](float t) { return curve.EvaluateWithoutCache(t); });
}

void BM_CurveEvaluateSequential(benchmark::State& state)
{
    RunEvaluate(state, SequentialTimes());
}

void BM_CurveEvaluateRandom(benchmark::State& state)
{
    RunEvaluate(state, RandomTimes());
}

void BM_CurveEvaluateClampCallerCacheSequential(benchmark::State& state)
{
    RunEvaluateClampOwnCache(state, SequentialTimes());
}

void BM_CurveEvaluateClampCallerCacheRandom(benchmark::State& state)
{
    RunEvaluateClampOwnCache(state, RandomTimes());
}

// Reference: the Hermite form with a search on every call.
void BM_CurveEvaluateWithoutCacheRandom(benchmark::State& state)
{
    RunWithoutCache(state, RandomTimes());
}
} // namespace

BENCHMARK(BM_CurveEvaluateSequential);
BENCHMARK(BM_CurveEvaluateRandom);
BENCHMARK(BM_CurveEvaluateClampCallerCacheSequential);
BENCHMARK(BM_CurveEvaluateClampCallerCacheRandom);
BENCHMARK(BM_CurveEvaluateWithoutCacheRandom);
