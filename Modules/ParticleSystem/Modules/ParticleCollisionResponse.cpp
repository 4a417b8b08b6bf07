// The collision response: per hit (last to first) lifetime loss and the kill window, reflection of
// position and velocity with dampen and bounce, collision sub-emission and the collision event.
#include <algorithm>
#include <cmath>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleCollisionQueries.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/Modules/SubModule.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/ParticleSubEmitters.h"
#include "Modules/ParticleSystem/ParticleSystemSimulation.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// The three per-hit value rows stay on the stack up to this size each.
const size_t kStackRowBytes = 1984;

// Three parallel rows with one float per hit, read at the hit's index in the list. The struct only
// points at memory that ApplyCollisionResponse provides, so it must not outlive that call.
struct HitValues
{
    float* bounce;
    float* loss;
    float* dampen;
};

// Fills the rows in whole blocks of four, so each needs room for `rounded` floats; values past the
// last hit are never read. Bounce, loss and dampen each take a fresh draw in that order, so
// reordering them changes which random factors a curve gets.
void EvaluateHitValues(const ParticleCollisionParameters& parameters, Rand4& random, size_t rounded, HitValues out)
{
    const float times[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (size_t block = 0; block < rounded; block += 4)
    {
        float r[4];
        random.NextFloat(r);
        EvaluateMinMaxCurve4(*parameters.bounce, times, r, out.bounce + block);
        random.NextFloat(r);
        EvaluateMinMaxCurve4(*parameters.lifetimeLoss, times, r, out.loss + block);
        random.NextFloat(r);
        EvaluateMinMaxCurve4(*parameters.dampen, times, r, out.dampen + block);
    }
}

// Mirrors e in the plane with normal n, which must be unit length: e = (1, -2, 0) and n = (0, 1,
// 0) give (1, 2, 0).
Vector3f Reflect(const Vector3f& e, const Vector3f& n)
{
    return e - n * (2.0f * Dot(e, n));
}
} // namespace

void ApplyCollisionResponse(const dynamic_array<ParticleCollisionHit>& hits, ParticleSystemUpdateData& data,
                            ParticleBuffer& buffer, const ParticleCollisionParameters& parameters, Rand4& random,
                            const float step[4])
{
    // Five hits round up to 8 floats per row. 496 hits fill the 1984 stack bytes exactly; 497
    // round up to 500, or 2000 bytes, and move all three rows to the heap.
    const size_t rounded = (hits.size() + 3) & ~size_t(3);
    const size_t rowBytes = rounded * sizeof(float);
    const bool onStack = rowBytes <= kStackRowBytes;
    float stackRows[3][kStackRowBytes / sizeof(float)];
    float* heap =
        onStack ? nullptr : static_cast<float*>(AllocateMemory(rowBytes * 3, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
    HitValues values = onStack ? HitValues{stackRows[0], stackRows[1], stackRows[2]}
                               : HitValues{heap, heap + rounded, heap + 2 * rounded};
    EvaluateHitValues(parameters, random, rounded, values);

    const ParticleSystemRuntimeState& state = *data.state;
    const bool worldSpace = data.settings->moveWithTransform == kParticleSimulationWorld;
    const float dt = step[0];
    const size_t originalCount = buffer.GetParticleCount();
    // Testing before the decrement lets the unsigned index reach 0 without wrapping and skips an
    // empty list.
    for (size_t h = hits.size(); h-- > 0;)
    {
        const ParticleCollisionHit& hit = hits[h];
        const size_t i = size_t(hit.particleIndex);
        const Vector3f p(buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]);
        const Vector3f animated(buffer.animatedVelocity.x[i], buffer.animatedVelocity.y[i],
                                buffer.animatedVelocity.z[i]);
        const Vector3f v = Vector3f(buffer.velocity.x[i], buffer.velocity.y[i], buffer.velocity.z[i]) + animated;
        const Vector3f n = hit.normal;
        Vector3f c = hit.position;
        if (parameters.cache != nullptr)
        {
            // A cached plane (or a sweep of a stretched segment) is an infinite plane: meet it with
            // this step's own move.
            const Vector3f m = v * dt;
            // Only a move against the normal can meet the plane, and a k near 0 would spoil the
            // division below. Skipping here leaves the particle untouched: no ageing, sub-emission
            // or event.
            const float k = Dot(n, m);
            if (k >= 0.0f || std::fabs(k) < 1.1920929e-7f)
                continue;
            const Vector3f q = p - m;
            // Fraction of the move at which the plane is met, counted from its start q, since p is
            // already the end. Heights of 3 for q and 1 for c with k = -4 give t = 0.5.
            const float t = -(Dot(n, q) - Dot(n, c)) / k;
            if (t < 0.0f || t > 1.0f)
                continue;
            c = q + m * t;
        }
        const float B = 1.0f - values.bounce[h];
        const float L = values.loss[h];
        const float D = 1.0f - values.dampen[h];

        float& age = buffer.agePercent[i];
        age += L * 100.0f;
        // The kill window is tested on the incoming speed, before dampen and bounce. A killed
        // particle still goes through the reflection, sub-emission and event below.
        const float speedSquared = SqrMagnitude(v);
        if (age > 100.0f || speedSquared < parameters.minKillSpeedSquared ||
            speedSquared > parameters.maxKillSpeedSquared)
            age = kParticleDeadAge;

        const Vector3f e = Reflect(p - c, n) * D;
        const Vector3f position = c + e - n * (B * Dot(n, e));
        buffer.position.x[i] = position.x;
        buffer.position.y[i] = position.y;
        buffer.position.z[i] = position.z;
        // Dampen shrinks the whole vector, then bounce the normal part alone: v = (3, -4, 0), n =
        // (0, 1, 0) and both at 0.5 reflect to (3, 4, 0), dampen to (1.5, 2, 0) and end at (1.5,
        // 1, 0).
        const Vector3f u = Reflect(v, n) * D;
        // The animated part was added into v, so it comes off again before storing; otherwise the
        // next sum of the two would count it twice.
        const Vector3f velocity = u - n * (B * Dot(n, u)) - animated;
        buffer.velocity.x[i] = velocity.x;
        buffer.velocity.y[i] = velocity.y;
        buffer.velocity.z[i] = velocity.z;

        // Taken before emission, because `age` refers into a buffer array that an append could
        // move.
        const float normalisedAge = std::min(std::max(age * 0.01f, 0.0f), 1.0f);
        for (int32_t j = 0; j < data.collisionCount; ++j)
        {
            ParticleRandom generator = SeedSubEmitterRandom(state, buffer, i);
            EmitSubEmitterFromParticle(generator, data, buffer, kSubEmitterCollision, j, i, 0.0f, normalisedAge,
                                       0.0001f, 0.0f, 0.0f);
        }

        if (buffer.collectCollisionEvents && hit.colliderInstanceID != 0)
        {
            ParticleCollisionEvent event;
            event.intersection = c;
            event.normal = n;
            event.velocity = v;
            if (!worldSpace)
            {
                event.intersection = state.simulationToWorld.MultiplyPoint3(c);
                event.normal = state.simulationToWorld.MultiplyVector3(n);
                event.velocity = state.simulationToWorld.MultiplyVector3(v);
            }
            event.colliderInstanceID = hit.colliderInstanceID;
            event.componentInstanceID = hit.bodyInstanceID;
            buffer.collisionEvents.push_back(event);
        }
    }
    // Sub-emission into this system's own buffer (a system that lists itself) may have appended.
    if (buffer.GetParticleCount() != originalCount)
        buffer.Resize(originalCount);
    if (heap != nullptr)
        FreeMemory(heap, kMemTempAlloc);
}
