// External forces: the wind snapshot, the directional and spherical pushes and the property table.
#include "Modules/ParticleSystem/Modules/ExternalForcesModule.h"

#include <cmath>

#include "Modules/ParticleSystem/Modules/ParticleCurveInputs.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/Wind/WindZone.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Sphere.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// WindPulse scales time by pi rather than two pi, so its fastest cosine repeats every 2 /
// frequency seconds: every 4 seconds at a frequency of 0.5.
const float kPi = 3.1415927f;

const ParticlePropertyDescriptor kExternalForcesProperties[] = {
    PARTICLE_MODULE_FIELD(externalForces, enabled, "ExternalForcesModule.enabled", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(externalForces, multiplier, "ExternalForcesModule.multiplier", kParticleStoredFloat),
};

// Adds direction times s[k] to lane k of every block, wherever the particle is. The direction's
// length counts: (0, 0, 3) with s at 0.2 adds 0.6 to z.
void ApplyDirectionalForce(ParticleBuffer& buffer, size_t first, size_t end, const Vector3f& direction,
                           const float s[4])
{
    ForEachParticleBlock(first, end,
                         [&](size_t block)
                         {
                             // All four lanes are written with no check against `end`, so the
                             // velocity arrays must have room up to the last lane of the last
                             // block.
                             for (size_t k = 0; k < 4; ++k)
                             {
                                 const size_t i = block + k;
                                 buffer.velocity.x[i] += direction.x * s[k];
                                 buffer.velocity.y[i] += direction.y * s[k];
                                 buffer.velocity.z[i] += direction.z * s[k];
                             }
                         });
}

// The push points from the particle to the centre and weakens with the square of the distance.
// With radius 10, s at 0.2 and v = (3, 0, 4), the distance is 5, f is 0.5 and the fade 0.75, so
// the velocity gains (0.09, 0, 0.12). The radius must be above zero, which Update checks before
// calling.
void ApplySphericalForce(ParticleBuffer& buffer, size_t first, size_t end, const Vector3f& centre, float radius,
                         const float s[4])
{
    const float inverseRadius = 1.0f / radius;
    ForEachParticleBlock(first, end,
                         [&](size_t block)
                         {
                             for (size_t k = 0; k < 4; ++k)
                             {
                                 const size_t i = block + k;
                                 const Vector3f v = centre - Vector3f(buffer.position.x[i], buffer.position.y[i],
                                                                      buffer.position.z[i]);
                                 const float q = Dot(v, v);
                                 // A particle at the centre has no direction to be pulled in, and
                                 // 1 / distance would blow up. Written as a negation, the test
                                 // also skips a NaN.
                                 if (!(q > 1e-30f))
                                     continue;
                                 const float distance = ParticleSpeedFromSquared(q);
                                 // The upper clamp matters: past the radius f stays 1 and the push
                                 // is zero, where an unclamped f would make 1 - f * f negative and
                                 // drive the particle away.
                                 const float f = std::min(std::max(distance * inverseRadius, 0.0f), 1.0f);
                                 const Vector3f push = v * ((1.0f / distance) * s[k] * (1.0f - f * f));
                                 buffer.velocity.x[i] += push.x;
                                 buffer.velocity.y[i] += push.y;
                                 buffer.velocity.z[i] += push.z;
                             }
                         });
}
} // namespace

// With magnitude 0 the result is exactly 1, so the strength is steady. At time 0 the cosines are
// all 1, and magnitude 0.5 gives 0.5 * 0.999 + 1 = 1.4995. Large magnitudes can turn the result
// negative and reverse the push: magnitude 2 at time 19 and frequency 1 gives about -0.94.
float WindPulse(float time, float magnitude, float frequency)
{
    const float a = time * kPi * frequency;
    return magnitude * ((std::cos(a) + std::cos(0.375f * a) + std::cos(0.05f * a)) * 0.333f) + 1.0f;
}

ExternalForceRecord MakeExternalForceRecord(const WindZone& zone, float time)
{
    ExternalForceRecord record;
    // A zone without a transform acts from the origin along +z, which is what the identity matrix
    // yields below.
    const Matrix4x4f m = zone.transform != nullptr ? zone.transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    record.position = m.GetPosition();
    record.direction = Vector3f(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2));
    record.kind = zone.mode;
    record.radius = zone.radius;
    // The pulse is worked out once per zone here, so every particle and every step that uses this
    // record sees the same strength.
    record.strength = zone.windMain * WindPulse(time, zone.windPulseMagnitude, zone.windPulseFrequency);
    return record;
}

void ExternalForcesModule::ResetToDefaults()
{
    enabled = false;
    multiplier = 1.0f;
}

// Must run before FillWindRecords, which relies on the count, the memory and the time stored here.
void ExternalForcesModule::AllocateWindRecords(ParticleSystemUpdateData& data)
{
    int32_t count = 0;
    // The list is a ring whose head carries no zone: the walk starts after the head and stops on
    // coming back to it.
    if (const WindZoneList* zones = GetWindZones())
        for (const WindZoneList* node = zones->GetNext(); node != nullptr && node != zones; node = node->GetNext())
            ++count;
    data.windRecordCount = count;
    // Without zones the pointer stays null, which FillWindRecords, Update and ReleaseWindRecords
    // each take as nothing to do.
    data.windRecords = count > 0 ? AllocateMemory(size_t(count) * sizeof(ExternalForceRecord), 16, kMemTempJobAlloc, 0,
                                                  __FILE__, __LINE__)
                                 : nullptr;
    const TimeManager* time = GetTimeManager();
    data.windTime = time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
}

void ExternalForcesModule::FillWindRecords(ParticleSystemUpdateData& data)
{
    ExternalForceRecord* records = static_cast<ExternalForceRecord*>(data.windRecords);
    const WindZoneList* zones = GetWindZones();
    if (records == nullptr || zones == nullptr)
        return;
    int32_t n = 0;
    // The count from the allocation bounds the walk, so a list that has grown since then cannot
    // write past the records.
    for (const WindZoneList* node = zones->GetNext(); node != nullptr && node != zones && n < data.windRecordCount;
         node = node->GetNext())
        records[n++] = MakeExternalForceRecord(*node->GetOwner(), data.windTime);
    // If the list has become shorter, the count drops to the records really filled, and Update
    // does not read the uninitialised rest.
    data.windRecordCount = n;
}

// The memory goes back under the same label it was allocated with. Clearing the pointer makes a
// repeated call free nothing and a later Update return early.
void ExternalForcesModule::ReleaseWindRecords(ParticleSystemUpdateData& data)
{
    if (data.windRecords != nullptr)
        FreeMemory(data.windRecords, kMemTempJobAlloc);
    data.windRecords = nullptr;
    data.windRecordCount = 0;
}

// Only velocities change, never positions, so each zone's distances are unaffected by the zones
// handled before it and their pushes simply add up. `step` holds one time step per lane, and the
// same four serve every block of the range.
void ExternalForcesModule::Update(const ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first,
                                  size_t end, const float step[4]) const
{
    const ExternalForceRecord* records = static_cast<const ExternalForceRecord*>(data.windRecords);
    if (records == nullptr || first >= end)
        return;
    const ParticleSystemRuntimeState& state = *data.state;
    // Built as centre and half size: a minimum of -2 and a maximum of 6 on one axis give centre 2
    // and extent 4.
    const AABB bounds((state.boundsMin + state.boundsMax) * 0.5f, (state.boundsMax - state.boundsMin) * 0.5f);
    const bool world = data.settings->moveWithTransform == kParticleSimulationWorld;
    // Records are in world space and particles in simulation space. The two coincide when the
    // system simulates in the world, hence the identity.
    const Matrix4x4f& w = world ? Matrix4x4f::identity : state.worldToSimulation;
    for (int32_t n = 0; n < data.windRecordCount; ++n)
    {
        const ExternalForceRecord& record = records[n];
        const Vector3f p = w.MultiplyPoint3(record.position);
        // Transformed as a vector, so the matrix's translation does not leak into the direction.
        const Vector3f d = w.MultiplyVector3(record.direction);
        float s[4];
        // For a step of 0.02, strength 5 and multiplier 2, s is 0.2.
        for (size_t k = 0; k < 4; ++k)
            s[k] = step[k] * record.strength * multiplier;
        // The direct push needs no bounds test because it has no range. The spherical test below
        // relies on the bounds enclosing the particles, since a sphere that misses them is dropped
        // entirely.
        if (record.kind == kWindZoneDirectional)
            ApplyDirectionalForce(buffer, first, end, d, s);
        // A sphere of no radius reaches no particle (and would divide by zero).
        else if (record.kind == kWindZoneSpherical && record.radius > 0.0f &&
                 IntersectAABBSphere(bounds, Sphere(p, record.radius)))
            ApplySphericalForce(buffer, first, end, p, record.radius, s);
    }
}

// The row count comes from the array's size, so a row added to the table is picked up without a
// change here.
ExternalForcesModulePropertyBindings::ExternalForcesModulePropertyBindings()
    : TableModulePropertyBindings(kExternalForcesProperties,
                                  int32_t(sizeof(kExternalForcesProperties) / sizeof(kExternalForcesProperties[0])))
{
}
