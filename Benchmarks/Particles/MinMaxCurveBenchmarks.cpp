// A particle value over 10,000 particles of random ages: EvaluateMinMaxCurve4 of a prepared 3-key
// curve (and of two random curves) beside AnimationCurve::Evaluate per particle giving the same values.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "Modules/ParticleSystem/MinMaxCurve.h"

namespace
{
// Must stay a multiple of four: EvaluatePrepared steps through the arrays four elements at a time
// and has no tail loop. 10,000 particles make 2,500 full blocks.
constexpr size_t kParticleCount = 10000;

struct Particles
{
    std::vector<float> times;
    std::vector<float> randoms;
    std::vector<float> values;
    MinMaxCurve one;
    MinMaxCurve two;

    Particles() : times(kParticleCount), randoms(kParticleCount), values(kParticleCount)
    {
        // The fixed seed gives the same ages and random draws on every run, so timings from
        // different runs cover the same inputs.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (size_t i = 0; i < kParticleCount; ++i)
        {
            times[i] = unit(random);
            randoms[i] = unit(random);
        }
        const Keyframe upper[3] = {Keyframe(0.0f, 0.0f), Keyframe(0.4f, 2.0f), Keyframe(1.0f, 0.5f)};
        const Keyframe lower[3] = {Keyframe(0.0f, 1.0f), Keyframe(0.7f, 0.2f), Keyframe(1.0f, 1.5f)};
        one.Initialize(kMinMaxCurveCurve, 1.5f);
        // The keys go in before BuildPolynomials, because the prepared form is built from the keys
        // the curve holds at that moment.
        one.GetOrCreateMaxCurve().Assign(upper, upper + 3);
        one.BuildPolynomials();
        two.Initialize(kMinMaxCurveRandomBetweenCurves, 1.5f);
        two.GetOrCreateMaxCurve().Assign(upper, upper + 3);
        two.GetOrCreateMinCurve().Assign(lower, lower + 3);
        two.BuildPolynomials();
        // Stops the program rather than timing a curve that has no prepared polynomials.
        if (!one.IsPolynomialReady() || !two.IsPolynomialReady())
            std::abort();
    }
};

Particles& Shared()
{
    // Built on first use and then shared by all four benchmarks. Only `values` changes afterwards,
    // and each evaluation pass overwrites it whole.
    static Particles particles;
    return particles;
}

void EvaluatePrepared(const MinMaxCurve& curve, Particles& p)
{
    for (size_t i = 0; i < kParticleCount; i += 4)
        EvaluateMinMaxCurve4(curve, &p.times[i], &p.randoms[i], &p.values[i]);
}

void EvaluateKeyed(const MinMaxCurve& curve, Particles& p)
{
    const AnimationCurve& upper = *curve.GetMaxCurve();
    const float scalar = curve.scalar;
    // Every mode other than the single curve is treated as random between two curves, so such a
    // curve must also have a minimum curve to dereference.
    if (curve.GetMode() == kMinMaxCurveCurve)
    {
        for (size_t i = 0; i < kParticleCount; ++i)
            p.values[i] = upper.Evaluate(p.times[i]) * scalar;
        return;
    }
    const AnimationCurve& lower = *curve.GetMinCurve();
    for (size_t i = 0; i < kParticleCount; ++i)
    {
        const float lo = lower.Evaluate(p.times[i]) * scalar;
        const float hi = upper.Evaluate(p.times[i]) * scalar;
        // The random value picks a point between the two curves, whichever is higher. At age 0 the
        // scaled lower curve is 1.5 and the upper 0, so a draw of 0.25 gives 1.5 + 0.25 * (0 -
        // 1.5) = 1.125.
        p.values[i] = lo + p.randoms[i] * (hi - lo);
    }
}

// Both ways give the same values (within the rounding of the two cubic forms).
void CheckSameValues(const MinMaxCurve& curve)
{
    Particles& p = Shared();
    EvaluatePrepared(curve, p);
    // Has to be a copy: the keyed pass that follows writes into the same `p.values`.
    const std::vector<float> prepared = p.values;
    EvaluateKeyed(curve, p);
    for (size_t i = 0; i < kParticleCount; ++i)
        if (std::fabs(prepared[i] - p.values[i]) > 1e-4f)
        {
            std::fprintf(stderr, "values differ at %zu: %g and %g\n", i, prepared[i], p.values[i]);
            std::abort();
        }
}

template <bool Two> void PreparedCurve(benchmark::State& state)
{
    Particles& p = Shared();
    const MinMaxCurve& curve = Two ? p.two : p.one;
    // Runs before the timed loop, so the comparison costs nothing in the result, and a mismatch
    // ends the program before any time is reported.
    CheckSameValues(curve);
    for (auto _ : state)
    {
        EvaluatePrepared(curve, p);
        // Together these two calls make the compiler treat the written values as used, so it can't
        // drop the evaluation.
        benchmark::DoNotOptimize(p.values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticleCount));
}

template <bool Two> void AnimationCurvePerParticle(benchmark::State& state)
{
    Particles& p = Shared();
    const MinMaxCurve& curve = Two ? p.two : p.one;
    for (auto _ : state)
    {
        EvaluateKeyed(curve, p);
        benchmark::DoNotOptimize(p.values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticleCount));
}
} // namespace

BENCHMARK(PreparedCurve<false>)->Name("EvaluateMinMaxCurve4/OneCurve");
BENCHMARK(AnimationCurvePerParticle<false>)->Name("AnimationCurveEvaluate/OneCurve");
BENCHMARK(PreparedCurve<true>)->Name("EvaluateMinMaxCurve4/TwoRandomCurves");
BENCHMARK(AnimationCurvePerParticle<true>)->Name("AnimationCurveEvaluate/TwoRandomCurves");
BENCHMARK_MAIN();
