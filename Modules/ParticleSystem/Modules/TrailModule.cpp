// Trail recording: ageing of each particle's points, selection by ratio and seed, the distance test
// and the ring growth; the checks of stored values and the property table.
#include "Modules/ParticleSystem/Modules/TrailModule.h"

#include <algorithm>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

namespace
{
// Keeps a ring of time-stamped positions for each particle in the buffer's trail store, where
// starts marks the oldest point, heads the newest and counts how many are held. Update advances
// the module's clock, drops expired points from the old end, then appends the current position if
// the particle is selected, alive and has moved far enough. Expiry comes before that selection, so
// a particle that no longer records still loses its points. CountTrailVertices reads the same
// counts to size the ribbons.
const uint32_t kLifetimeSalt = 0x34BBAB1Bu;
// Two salts give one particle seed separate draws, so where a particle falls in the lifetime
// curve's range does not decide whether it records a trail.
const uint32_t kSelectionSalt = 0x8ABFF360u;

// Eleven single fields and eight channels for each of the two gradients make the 27 paths.
// worldSpace, textureMode and generateLightingData have no row and cannot be reached through these
// bindings.
const ParticlePropertyDescriptor kTrailProperties[] = {
    PARTICLE_MODULE_FIELD(trail, enabled, "TrailModule.enabled", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(trail, ratio, "TrailModule.ratio", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(trail, lifetime, "TrailModule.lifetime.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(trail, lifetime.minScalar, "TrailModule.lifetime.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(trail, minVertexDistance, "TrailModule.minVertexDistance", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(trail, dieWithParticles, "TrailModule.dieWithParticles", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(trail, sizeAffectsWidth, "TrailModule.sizeAffectsWidth", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(trail, sizeAffectsLifetime, "TrailModule.sizeAffectsLifetime", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(trail, inheritParticleColor, "TrailModule.inheritParticleColor", kParticleStoredBool),
    PARTICLE_GRADIENT_CHANNELS(trail, colorOverLifetime, "TrailModule.colorOverLifetime"),
    PARTICLE_MODULE_FIELD(trail, widthOverTrail, "TrailModule.widthOverTrail.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(trail, widthOverTrail.minScalar, "TrailModule.widthOverTrail.minScalar",
                          kParticleStoredFloat),
    PARTICLE_GRADIENT_CHANNELS(trail, colorOverTrail, "TrailModule.colorOverTrail"),
};

// Takes the size after this step's size changes when the buffer holds one, else the birth size.
// Without 3D sizes x alone is read; with them the largest axis counts, so (1, 3, 2) gives 3.
float LifetimeSizeFactor(const ParticleBuffer& buffer, size_t i)
{
    const ParticleTriple& s = buffer.hasCurrentSize ? buffer.currentSize : buffer.size;
    if (!buffer.hasSize3D)
        return s.x[i];
    return std::max({s.x[i], s.y[i], s.z[i]});
}
} // namespace

void TrailModule::ResetToDefaults()
{
    enabled = false;
    ratio = 1.0f;
    lifetime.Initialize(kMinMaxCurveConstant, 1.0f);
    minVertexDistance = 0.2f;
    textureMode = 0;
    worldSpace = false;
    dieWithParticles = true;
    sizeAffectsWidth = true;
    sizeAffectsLifetime = false;
    inheritParticleColor = true;
    generateLightingData = false;
    colorOverLifetime.Initialize(kMinMaxGradientSingleColor);
    widthOverTrail.Initialize(kMinMaxCurveConstant, 1.0f);
    colorOverTrail.Initialize(kMinMaxGradientSingleColor);
    time = 0.0f;
    clearTrails = false;
}

void TrailModule::Validate()
{
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    lifetime.SetScalar(std::clamp(lifetime.scalar, 0.0f, 1.0f));
    // Update squares this distance, so a negative value would otherwise act like its positive
    // twin: -0.2 and 0.2 both give 0.04.
    minVertexDistance = std::max(minVertexDistance, 0.0f);
    widthOverTrail.SetScalar(std::max(widthOverTrail.scalar, 0.0f));
}

void TrailModule::Update(const ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, float dt)
{
    if (!buffer.hasTrails)
        return;
    ParticleTrailStore& store = buffer.trails;
    // Clearing comes before any ageing or distance test, since the old points are in the other
    // space and must not be compared with new positions.
    if (clearTrails)
    {
        buffer.ResetTrails();
        clearTrails = false;
    }
    // The clock moves before points are stamped, so a point recorded in this call starts with age
    // 0. It also moves when there are no particles to process.
    time += dt;
    const float minDistanceSq = minVertexDistance * minVertexDistance;
    // Positions need converting only when trails are kept in world space and the simulation is not
    // already there.
    const bool transformed = worldSpace && data.settings->moveWithTransform != kParticleSimulationWorld;
    const Matrix4x4f& toWorld = data.state->simulationToWorld;
    const size_t count = buffer.GetParticleCount();
    if (first >= count)
        return;
    for (size_t block = first; block < count; block += 4)
    {
        // The curve four particles at a time; the padding lanes are evaluated and ignored.
        float t[4], r[4], pointLifetime[4];
        for (size_t k = 0; k < 4; ++k)
        {
            // Lanes past the end repeat the last particle, which keeps the reads in range: with 6
            // particles the second block reads 4, 5, 5, 5.
            const size_t i = std::min(block + k, count - 1);
            t[k] = buffer.agePercent[i] * 0.01f;
            r[k] = ParticleRandom01(buffer.randomSeed[i], kLifetimeSalt);
        }
        EvaluateMinMaxCurve4(lifetime, t, r, pointLifetime);
        for (size_t k = 0; k < 4 && block + k < count; ++k)
        {
            const size_t i = block + k;
            float life = pointLifetime[k];
            if (sizeAffectsLifetime)
                life *= LifetimeSizeFactor(buffer, i);
            // Read again for each particle, because the growth below can change maxPoints partway
            // through the loop.
            const uint64_t ring = store.maxPoints;
            if (store.counts[i] > 0)
            {
                // Turns the fraction of the particle's lifetime into seconds: 0.5 with an inverse
                // lifetime of 0.25 gives 2, so a point stamped 3 goes once the clock has passed 5.
                const float span = life / buffer.inverseStartLifetime[i];
                const ParticleTrailPoint* points = store.Ring(i);
                // Stamps rise from starts to heads, so the walk can stop at the first point that
                // is still alive.
                while (store.counts[i] > 0 && points[store.starts[i]].w + span < time)
                {
                    store.starts[i] = (store.starts[i] + 1) % ring;
                    --store.counts[i];
                }
            }
            // Ratio 0 has its own test because a draw of exactly 0 is not greater than 0 and would
            // still be selected.
            if (ratio == 0.0f || ParticleRandom01(buffer.randomSeed[i], kSelectionSalt) > ratio ||
                buffer.agePercent[i] >= 100.0f)
                continue;
            Vector3f p(buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]);
            if (transformed)
                p = toWorld.MultiplyPoint3(p);
            // An empty ring has no newest point to measure from, so the first position is recorded
            // without a distance test.
            if (store.counts[i] > 0)
            {
                const ParticleTrailPoint& newest = store.Ring(i)[store.heads[i]];
                const Vector3f d(p.x - newest.x, p.y - newest.y, p.z - newest.z);
                // The distance must be strictly greater, so a particle at rest adds no points even
                // with a minimum of 0; the negated form also rejects NaN.
                if (!(d.x * d.x + d.y * d.y + d.z * d.z > minDistanceSq))
                    continue;
            }
            // maxPoints is shared, so one full ring doubles the room of all of them, for example
            // from 8 to 16 points. This must precede the head's step, which wraps at the new size.
            if (store.counts[i] == store.maxPoints)
                store.Layout(store.particleCapacity, int64_t(store.maxPoints * 2));
            store.heads[i] = (store.heads[i] + 1) % store.maxPoints;
            store.Ring(i)[store.heads[i]] = {p.x, p.y, p.z, time};
            ++store.counts[i];
        }
    }
}

uint64_t CountTrailVertices(const ParticleBuffer& buffer)
{
    if (!buffer.hasTrails)
        return 0;
    uint64_t total = 0;
    // Particles beyond the store's capacity have no ring, so their counts must not be read.
    const size_t count = std::min<size_t>(buffer.GetParticleCount(), buffer.trails.particleCapacity);
    // Particles with 3 and 0 points add 2 * 3 + 4 = 10 and nothing.
    for (size_t i = 0; i < count; ++i)
        if (buffer.trails.counts[i] > 0)
            total += 2 * buffer.trails.counts[i] + 4;
    return total;
}

TrailModulePropertyBindings::TrailModulePropertyBindings()
    : TableModulePropertyBindings(kTrailProperties, int32_t(sizeof(kTrailProperties) / sizeof(kTrailProperties[0])))
{
}
