// The noise module's update over 10,000 particles, three-dimensional with two octaves: on the calling
// thread alone (0 workers) beside a plain scalar loop that evaluates the same curl of the same noise
// (the kernels' scalar twin, a block of four at a time) and writes the same velocities; and on 3
// workers plus the caller, 20 jobs, the update's wait counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "Modules/ParticleSystem/Modules/NoiseKernels.h"
#include "Modules/ParticleSystem/Modules/NoiseModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Runtime/Core/Jobs/JobSystem.h"

namespace
{
constexpr size_t kNoiseParticles = 10000;
const float kNoiseStep[4] = {1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 60.0f};

void UseNoiseWorkers(int workers)
{
    if (IsJobSystemCreated())
        CleanupJobSystem();
    SetJobWorkerCountRequest(workers);
    InitializeJobSystem();
}

// Particles spread over a 20-unit cube, of mid age.
void FillNoiseParticles(ParticleBuffer& buffer)
{
    buffer.Reserve(((kNoiseParticles + 3 + 31) / 32) * 32);
    buffer.Resize(kNoiseParticles);
    for (size_t i = 0; i < kNoiseParticles; ++i)
    {
        const float t = float(i);
        buffer.position.x[i] = std::fmod(t * 0.731f, 20.0f) - 10.0f;
        buffer.position.y[i] = std::fmod(t * 0.377f, 20.0f) - 10.0f;
        buffer.position.z[i] = std::fmod(t * 0.119f, 20.0f) - 10.0f;
        buffer.animatedVelocity.x[i] = buffer.animatedVelocity.y[i] = buffer.animatedVelocity.z[i] = 0.0f;
        buffer.agePercent[i] = 50.0f;
        buffer.inverseStartLifetime[i] = 1.0f;
        buffer.randomSeed[i] = uint32_t(i * 2654435761u);
    }
}

void ThreeDimensionsTwoOctaves(NoiseModule& module)
{
    module.enabled = true;
    module.quality = 2;
    module.octaves = 2;
}

void BM_NoiseModuleUpdate(benchmark::State& state)
{
    const int workers = int(state.range(0));
    UseNoiseWorkers(workers);
    ParticleSystemSettings settings;
    NoiseModule module;
    ThreeDimensionsTwoOctaves(module);
    ParticleBuffer buffer;
    FillNoiseParticles(buffer);
    for (auto _ : state)
    {
        module.Update(settings, buffer, 0, kNoiseParticles, kNoiseStep, false, 0.0f);
        benchmark::DoNotOptimize(buffer.animatedVelocity.x[kNoiseParticles - 1]);
    }
    state.counters["workers"] = workers;
    state.counters["jobs"] = SplitNoiseJobs(0, kNoiseParticles).jobs;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kNoiseParticles));
    UseNoiseWorkers(0);
}
BENCHMARK(BM_NoiseModuleUpdate)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The peer: the same curl on the scalar twin, strength 1 / frequency (the defaults' damping) times the
// noise added to the velocities, with no curves, jobs or SIMD.
void BM_PlainScalarNoiseLoop(benchmark::State& state)
{
    ParticleSystemSettings settings;
    NoiseModule module;
    ThreeDimensionsTwoOctaves(module);
    ParticleBuffer buffer;
    FillNoiseParticles(buffer);
    float offsets[3];
    NoiseFieldOffsets(settings.randomSeed, offsets);
    const float strength = 1.0f / module.frequency;
    for (auto _ : state)
    {
        for (size_t block = 0; block < kNoiseParticles; block += 4)
        {
            float n[3][4];
            CurlNoise4(kNoiseMathScalar, module, offsets, &buffer.position.x[block], &buffer.position.y[block],
                       &buffer.position.z[block], n);
            for (size_t k = 0; k < 4; ++k)
            {
                buffer.animatedVelocity.x[block + k] += strength * n[0][k];
                buffer.animatedVelocity.y[block + k] += strength * n[1][k];
                buffer.animatedVelocity.z[block + k] += strength * n[2][k];
            }
        }
        benchmark::DoNotOptimize(buffer.animatedVelocity.x[kNoiseParticles - 1]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kNoiseParticles));
}
BENCHMARK(BM_PlainScalarNoiseLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
