// The trail job's ribbons for 1,000 particles of 16 recorded points beside the line builder's
// BuildLine over the same 17-point polylines (the trail renderer's ribbon work). The job also
// evaluates the width curve and the two gradients per point and the particle's colour.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/Renderer/ParticleTrailGeometry.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"

namespace
{
constexpr int kParticles = 1000;
constexpr int kPoints = 16;

// Particle i heads along a gentle arc; its points trail behind it 0.1 apart.
Vector3f PointOf(int particle, int k)
{
    // The angle depends only on the particle and places its head on a circle of radius 5. `k` = 0
    // is the head itself, and larger values lie further along the ribbon.
    const float a = 0.37f * float(particle);
    const float s = 0.1f * float(k);
    return Vector3f(std::cos(a) * 5.0f + s, std::sin(a) * 5.0f + 0.3f * std::sin(s * 3.0f), -10.0f - 0.01f * s);
}

struct TrailScene
{
    ParticleBuffer buffer;
    ParticleSystemModuleSet modules;
    ParticleTrailJobRecord record = {};
    std::vector<uint8_t> vertices;

    TrailScene()
    {
        modules.trail.enabled = true;
        buffer.EnableTrails();
        buffer.Reserve(kParticles + 31);
        buffer.Resize(kParticles);
        ParticleTrailStore& store = buffer.trails;
        // Comes after Reserve because it reads the store's particle capacity. It must precede the
        // loop below, which writes into the rings.
        store.Layout(store.particleCapacity, kPoints);
        for (int i = 0; i < kParticles; ++i)
        {
            const Vector3f head = PointOf(i, 0);
            buffer.position.x[i] = head.x;
            buffer.position.y[i] = head.y;
            buffer.position.z[i] = head.z;
            buffer.size.x[i] = 0.2f;
            buffer.color[i] = 0xFF80C0FFu;
            buffer.randomSeed[i] = uint32_t(i * 7919);
            buffer.agePercent[i] = 50.0f;
            buffer.inverseStartLifetime[i] = 1.0f;
            for (int k = 0; k < kPoints; ++k)
            {
                // Points are recorded oldest first: `k` = 0 stores point 16 and `k` = 15 stores
                // point 1. Point 0 is left out because it is the particle's own position, which
                // makes the 17th point of the ribbon.
                const Vector3f p = PointOf(i, kPoints - k);
                // The index moves before the write, so `heads` ends on the newest point. Starting
                // from 0 with 16 slots, the writes go to slots 1 to 15 and then wrap to 0.
                store.heads[i] = (store.heads[i] + 1) % store.maxPoints;
                store.Ring(i)[store.heads[i]] = {p.x, p.y, p.z, 0.0f};
                ++store.counts[i];
            }
        }
        // Filled last, once the buffer holds its particles and trail points, and reused unchanged
        // by every timed iteration.
        FillParticleTrailJobRecord(record, buffer, modules, Matrix4x4f::identity, Matrix4x4f::identity,
                                   Vector3f(1.0f, 1.0f, 1.0f), true, false);
        // Two vertices for each of the 17 points plus two more per ribbon make 36, or 36,000
        // vertices for all particles.
        vertices.resize(size_t(kParticles) * (2 * (kPoints + 1) + 2) * sizeof(LineVertex));
    }
};

void BM_ParticleTrailJob(benchmark::State& state)
{
    TrailScene scene;
    for (auto _ : state)
    {
        const uint64_t written = WriteParticleTrails(scene.record, scene.vertices.data());
        benchmark::DoNotOptimize(written);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticleTrailJob)->Unit(benchmark::kMicrosecond);

void BM_LineBuilderRibbons(benchmark::State& state)
{
    std::vector<std::vector<Vector3f>> lines(kParticles);
    // The inner bound is inclusive, so each line gets 17 points, the head and the 16 behind it.
    for (int i = 0; i < kParticles; ++i)
        for (int k = 0; k <= kPoints; ++k)
            lines[size_t(i)].push_back(PointOf(i, k));
    LineParameters parameters;
    // Matches the particle size of 0.2 in TrailScene.
    parameters.widthMultiplier = 0.2f;
    // The point count and the final flag must agree with those given to BuildLine below, because
    // the vertex buffer is sized from this result.
    const int perLine = LineBuilder::CountVertices(parameters, kPoints + 1, false);
    std::vector<uint8_t> vertices(size_t(kParticles) * size_t(perLine) * sizeof(LineVertex));
    for (auto _ : state)
    {
        // Goes back to the front each iteration, so every pass writes into the same allocation.
        uint8_t* cursor = vertices.data();
        for (const std::vector<Vector3f>& line : lines)
            LineBuilder::BuildLine(cursor, parameters, Matrix4x4f::identity, Matrix4x4f::identity, line.data(),
                                   kPoints + 1, false);
        benchmark::DoNotOptimize(cursor);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_LineBuilderRibbons)->Unit(benchmark::kMicrosecond);
} // namespace
