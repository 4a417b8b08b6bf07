// The frame's particle update: 10,000 live particles (a steady rate, gravity, lifetime 1 s) from
// BeginUpdateAll to EndUpdateAll on the calling thread alone, beside a plain loop doing the same
// ageing, gravity, integration, swap-kill and start values with xorshift draws; and 16 systems of
// 625 particles on 3 workers plus the caller beside the same on the caller alone (the begin and end
// steps are serial and counted).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemManager.h"
#include "Modules/ParticleSystem/TestSupport/ParticleTestWorld.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
constexpr float kDelta = 1.0f / 60.0f;
constexpr int kTotalParticles = 10000;

// The job system with that many workers (0: the waiting thread runs every job).
void UseWorkers(int workers)
{
    if (IsJobSystemCreated())
        CleanupJobSystem();
    SetJobWorkerCountRequest(workers);
    InitializeJobSystem();
}

// `count` playing systems in the shared particle world whose steady state holds
// `kTotalParticles / count` particles each.
class ParticleWorld
{
public:
    explicit ParticleWorld(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Systems.push_back(NewPlayingSystem(float(kTotalParticles / count)));
        GetParticleSystemManager()->deltaTime = kDelta;
        // Two seconds reach the steady state.
        for (int frame = 0; frame < 120; ++frame)
            Frame();
    }
    ~ParticleWorld()
    {
        for (ParticleSystem* system : m_Systems)
            DestroyObjectImmediate(system->GetGameObjectPtr(), true);
    }

    static void Frame()
    {
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }

    size_t LiveParticles() const
    {
        size_t live = 0;
        for (ParticleSystem* system : m_Systems)
            live += system->GetParticleBuffer().GetParticleCount();
        return live;
    }

private:
    static ParticleSystem* NewPlayingSystem(float rate)
    {
        ParticleSystem* system = ParticleTestWorld::NewSystemOnGameObject(false);
        ParticleSystemModuleSet& modules = system->GetModules();
        modules.initial.startLifetime.SetScalar(1.0f);
        modules.initial.gravityModifier.SetScalar(1.0f);
        modules.initial.maxNumParticles = kTotalParticles * 2;
        modules.emission.rateOverTime.SetScalar(rate);
        system->GetGameObject().Activate();
        system->Play();
        return system;
    }

    ParticleTestWorld m_World;
    std::vector<ParticleSystem*> m_Systems;
};

void BM_ParticleFrameUpdate(benchmark::State& state)
{
    const int workers = int(state.range(0));
    const int systems = int(state.range(1));
    UseWorkers(workers);
    {
        ParticleWorld world(systems);
        for (auto _ : state)
            ParticleWorld::Frame();
        state.counters["live"] = double(world.LiveParticles());
    }
    state.counters["workers"] = workers;
    state.counters["systems"] = systems;
    state.SetItemsProcessed(int64_t(state.iterations()) * kTotalParticles);
    CleanupJobSystem();
}
BENCHMARK(BM_ParticleFrameUpdate)->Args({0, 1})->Args({0, 16})->Args({3, 16})->Unit(benchmark::kMicrosecond);

// The same frame written plainly: structure of arrays, one pass each for ageing with gravity and
// integration, a swap-kill, then the frame's new particles with five xorshift draws each (lifetime 1 s,
// speed 5 along z).
struct PlainParticles
{
    std::vector<float> px, py, pz, vx, vy, vz, age, inverseLifetime, size, rotation;
    std::vector<uint32_t> seed, color;
    // The same xorshift128 the engine draws from; the loop around it is plain.
    ParticleRandom random{1, 2, 3, 4};
    float carry = 0.0f;

    uint32_t Next() { return random.Next(); }
    float NextFloat() { return random.NextFloat(); }

    void Frame(float dt, float rate)
    {
        const float gravity = -9.81f * dt;
        size_t count = px.size();
        for (size_t i = 0; i < count; ++i)
        {
            age[i] = std::min(age[i] + dt * 100.0f * inverseLifetime[i], 100.00001f);
            vy[i] += gravity;
            px[i] += vx[i] * dt;
            py[i] += vy[i] * dt;
            pz[i] += vz[i] * dt;
        }
        for (size_t i = count; i-- > 0;)
            if (age[i] > 100.0f)
            {
                --count;
                px[i] = px[count], py[i] = py[count], pz[i] = pz[count];
                vx[i] = vx[count], vy[i] = vy[count], vz[i] = vz[count];
                age[i] = age[count], inverseLifetime[i] = inverseLifetime[count];
                size[i] = size[count], rotation[i] = rotation[count];
                seed[i] = seed[count], color[i] = color[count];
            }
        Resize(count);
        const float amount = carry + rate * dt;
        const size_t born = size_t(amount);
        carry = amount - float(born);
        for (size_t k = 0; k < born; ++k)
        {
            seed.push_back(Next());
            // A lifetime draw, as the engine's constant lifetime of 1 s still makes one.
            const float lifetimeDraw = NextFloat();
            inverseLifetime.push_back(lifetimeDraw >= 0.0f ? 1.0f : 0.5f);
            size.push_back(NextFloat());
            rotation.push_back(NextFloat());
            color.push_back(Next());
            const float speed = 5.0f;
            px.push_back(0.0f), py.push_back(0.0f), pz.push_back(0.0f);
            vx.push_back(0.0f), vy.push_back(0.0f), vz.push_back(speed);
            age.push_back(0.0f);
        }
    }
    void Resize(size_t n)
    {
        for (std::vector<float>* v : {&px, &py, &pz, &vx, &vy, &vz, &age, &inverseLifetime, &size, &rotation})
            v->resize(n);
        seed.resize(n);
        color.resize(n);
    }
};

void BM_PlainParticleLoop(benchmark::State& state)
{
    PlainParticles particles;
    for (int frame = 0; frame < 120; ++frame)
        particles.Frame(kDelta, float(kTotalParticles));
    for (auto _ : state)
        particles.Frame(kDelta, float(kTotalParticles));
    state.counters["live"] = double(particles.px.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * kTotalParticles);
}
BENCHMARK(BM_PlainParticleLoop)->Unit(benchmark::kMicrosecond);
} // namespace
