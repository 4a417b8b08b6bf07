// The collision module's update in 2D world mode at high quality: 2,000 particles falling onto a
// static ground strip, swept through the 2D physics service, with the response's reflection and
// kills; beside the peer that hands the same sweep blocks straight to the 2D query and reflects and
// kills the hits in a plain loop. Both restore the particles before each round.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "Modules/ParticleSystem/Modules/CollisionModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/Physics2D/PhysicsParticleQuery2D.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
constexpr size_t kCollisionParticles = 2000;
const float kCollisionStep[4] = {1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 60.0f};
const float kGroundTop = -1.7f;

// A static strip 20 wide whose top is at kGroundTop.
void BuildGround()
{
    GameObject* ground = Physics2DTestWorld::NewGameObject("Ground", nullptr, Vector3f(0.0f, kGroundTop - 0.15f, 0));
    BoxCollider2D* box =
        static_cast<BoxCollider2D*>(AddComponent(*ground, BoxCollider2D::GetClassTypeRecord(), nullptr, nullptr));
    box->SetSize(Vector2f(20.0f, 0.3f));
}

// Falling at 2 to 4 units a second, their centres from 0.01 to 0.108 above the ground: those within
// their radius (0.05) of it touch it this step, about two in five.
void PlaceParticles(ParticleBuffer& buffer)
{
    buffer.Reserve(((kCollisionParticles + 31) / 32) * 32);
    buffer.Resize(kCollisionParticles);
    for (size_t i = 0; i < kCollisionParticles; ++i)
    {
        buffer.position.x[i] = -9.0f + 18.0f * float(i) / float(kCollisionParticles);
        buffer.position.y[i] = kGroundTop + 0.01f + 0.002f * float(i % 50);
        buffer.position.z[i] = 0.0f;
        buffer.velocity.x[i] = 0.5f;
        buffer.velocity.y[i] = -2.0f - float(i % 3);
        buffer.velocity.z[i] = 0.0f;
        buffer.animatedVelocity.x[i] = buffer.animatedVelocity.y[i] = buffer.animatedVelocity.z[i] = 0.0f;
        buffer.agePercent[i] = 30.0f;
        buffer.inverseStartLifetime[i] = 1.0f;
        buffer.randomSeed[i] = uint32_t(i * 2654435761u);
        buffer.size.x[i] = 0.1f;
    }
}

void SparksGround(CollisionModule& module)
{
    module.enabled = true;
    module.type = kParticleCollisionWorld;
    module.collisionMode = kParticleCollision2D;
    module.collidesWithDynamic = false;
    module.m_Bounce.SetScalar(0.4f);
    module.m_Dampen.SetScalar(0.2f);
    module.minKillSpeed = 2.5f;
}

void BM_CollisionModuleUpdate2D(benchmark::State& state)
{
    Physics2DTestWorld world;
    BuildGround();
    ParticleSystemSettings settings;
    settings.moveWithTransform = kParticleSimulationWorld;
    ParticleSystemRuntimeState runtime;
    CollisionModule module;
    SparksGround(module);
    ParticleBuffer buffer;
    int64_t hits = 0;
    for (auto _ : state)
    {
        PlaceParticles(buffer);
        ParticleSystemUpdateData data(nullptr, &settings, &runtime);
        module.Update(data, buffer, 0, kCollisionStep);
        benchmark::DoNotOptimize(buffer.velocity.y[kCollisionParticles - 1]);
    }
    for (size_t i = 0; i < kCollisionParticles; ++i)
        hits += buffer.velocity.y[i] > 0.0f ? 1 : 0;
    state.counters["hits"] = double(hits);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCollisionParticles));
}
BENCHMARK(BM_CollisionModuleUpdate2D)->Unit(benchmark::kMicrosecond);

// The peer: the same sweep blocks (start = position − velocity × step, end = position, radius half
// the size) built once, the query each round, then per hit the reflection with bounce 0.4 and dampen
// 0.2 and the kill below speed 2.5.
void BM_PlainQueryAndReflection2D(benchmark::State& state)
{
    Physics2DTestWorld world;
    BuildGround();
    ParticleBuffer buffer;
    PlaceParticles(buffer);
    dynamic_array<ParticleSweepBlock, 16> blocks(kMemTempAlloc);
    blocks.resize(kCollisionParticles / 4);
    for (size_t i = 0; i < kCollisionParticles; ++i)
    {
        ParticleSweepBlock& block = blocks[i / 4];
        const size_t k = i & 3;
        block.indices[k] = int32_t(i);
        block.previousX[k] = buffer.position.x[i] - buffer.velocity.x[i] * kCollisionStep[0];
        block.previousY[k] = buffer.position.y[i] - buffer.velocity.y[i] * kCollisionStep[0];
        block.previousZ[k] = 0.0f;
        block.newX[k] = buffer.position.x[i];
        block.newY[k] = buffer.position.y[i];
        block.newZ[k] = 0.0f;
        block.radii[k] = buffer.size.x[i] * 0.5f;
    }
    ParticleCollisionFilter filter = {0xFFFFFFFFu, 256, 0.0f, false, false, false, true};
    dynamic_array<ParticleCollisionHit> collisions(kMemTempAlloc);
    dynamic_array<ParticleColliderForce> forces(kMemTempAlloc);
    const float bounce = 0.4f, dampen = 0.2f, minKillSquared = 2.5f * 2.5f;
    for (auto _ : state)
    {
        PlaceParticles(buffer);
        collisions.clear();
        PhysicsQuery2D::FindParticleCollisions(kCollisionStep, blocks.data(), int32_t(blocks.size()),
                                               int32_t(kCollisionParticles), filter, collisions, forces);
        for (size_t h = collisions.size(); h-- > 0;)
        {
            const ParticleCollisionHit& hit = collisions[h];
            const size_t i = size_t(hit.particleIndex);
            const Vector3f n = hit.normal;
            const Vector3f v(buffer.velocity.x[i], buffer.velocity.y[i], buffer.velocity.z[i]);
            if (SqrMagnitude(v) < minKillSquared)
                buffer.agePercent[i] = 100.00001f;
            const Vector3f p(buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]);
            const Vector3f e = (p - hit.position) - n * (2.0f * Dot(p - hit.position, n));
            const Vector3f e2 = e * (1.0f - dampen);
            const Vector3f position = hit.position + e2 - n * ((1.0f - bounce) * Dot(n, e2));
            const Vector3f u = (v - n * (2.0f * Dot(v, n))) * (1.0f - dampen);
            const Vector3f velocity = u - n * ((1.0f - bounce) * Dot(n, u));
            buffer.position.x[i] = position.x;
            buffer.position.y[i] = position.y;
            buffer.velocity.x[i] = velocity.x;
            buffer.velocity.y[i] = velocity.y;
        }
        benchmark::DoNotOptimize(buffer.velocity.y[kCollisionParticles - 1]);
    }
    state.counters["hits"] = double(collisions.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCollisionParticles));
}
BENCHMARK(BM_PlainQueryAndReflection2D)->Unit(benchmark::kMicrosecond);
} // namespace
