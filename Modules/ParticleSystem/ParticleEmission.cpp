// Emission into a particle system's buffer and its reservation.
#include "Modules/ParticleSystem/ParticleEmission.h"

#include <algorithm>
#include <cmath>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemSimulation.h"
#include "Runtime/Core/Math/Matrix4x4.h"

namespace
{
// Puts new particles into a buffer by two routes. Emit makes room with BeginAppend, lets
// StartParticles fill and age the new range, and closes with CommitAppend; the sub-emitter code
// follows the same sequence for child systems. QueueEmit instead records batches in
// state.pendingEmits, from which ProcessPendingEmits builds the particles from index 0 in closed
// form. Both routes draw the start speed from each particle's stored seed. Loops run over blocks
// of four and may write past the last new particle, so the arrays need spare room behind it.
size_t RoundUpTo32(size_t n)
{
    // Adds 31 and clears the low five bits: 32 stays 32, 33 becomes 64.
    return (n + 31) & ~size_t(31);
}

// Directions from the emitter's frame into simulation space: none in local space.
Matrix3x3f EmitterRotation(const ParticleSystemUpdateData& data)
{
    if (data.settings->moveWithTransform == kParticleSimulationLocal)
        return Matrix3x3f(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    return data.state->emitterRotation;
}

// The random number comes from the stored seed and a fixed salt, so no generator advances and a
// second call for the same block gives the same speeds. Four seeds are read whatever the particle
// count, so block + 3 must lie inside the allocation.
void StartSpeeds(const MinMaxCurve& speed, const ParticleBuffer& buffer, size_t block, const float times[4],
                 float out[4])
{
    float r[4];
    for (size_t k = 0; k < 4; ++k)
        r[k] = ParticleRandom01(buffer.randomSeed[block + k], kParticleStartSpeedSalt);
    EvaluateMinMaxCurve4(speed, times, r, out);
}
} // namespace

// Expects velocity to hold the unscaled start direction and multiplies the speed into it, so a
// second call on the same particles would apply the speed twice. The inherited velocity comes
// after the scaling; otherwise it would be multiplied by the start speed too.
void ApplyStartSpeed(ParticleSystem& system, ParticleBuffer& buffer, size_t first, const Vector3f& emitterVelocity,
                     const float times[4], bool apply, bool inherit)
{
    const size_t count = buffer.GetParticleCount();
    if (apply)
    {
        const MinMaxCurve& speed = system.GetModules().initial.startSpeed;
        ForEachParticleBlock(first, count,
                             [&](size_t block)
                             {
                                 float k[4];
                                 StartSpeeds(speed, buffer, block, times, k);
                                 for (size_t j = 0; j < 4; ++j)
                                 {
                                     buffer.velocity.x[block + j] *= k[j];
                                     buffer.velocity.y[block + j] *= k[j];
                                     buffer.velocity.z[block + j] *= k[j];
                                 }
                             });
    }
    if (inherit)
        system.GetModules().inheritVelocity.ApplyAtBirth(buffer, first, count, emitterVelocity);
}

// Fills the range that BeginAppend opened at first. When killCounter is given, it holds the number
// of new particles on entry and the number of survivors on return. That count is needed because
// the buffer's own count covers whole groups of four: three particles appended at index 8 end at
// 11, not at 12. With a null killCounter the range runs to the buffer's count.
void StartParticles(ParticleSystemUpdateData& data, const EmissionState& emission, bool worldSpace,
                    const Vector3f& emitterVelocity, const Matrix4x4f& emitter, ParticleBuffer& buffer, size_t first,
                    const float times[4], float step, float remainingSteps, uint64_t spreadCount, size_t* killCounter,
                    bool applyShape)
{
    ParticleSystem& system = *data.system;
    system.GetModules().initial.Start(buffer, emitter, first, times[0]);
    ShapeModule& shape = system.GetModules().shape;
    if (applyShape && shape.enabled)
    {
        const size_t batch = killCounter != nullptr ? *killCounter : buffer.GetParticleCount() - first;
        shape.PlaceNewParticles(*data.settings, *data.state, buffer, emission, EmitterRotation(data), first, true,
                                batch);
    }
    LightsModule& lights = system.GetModules().lights;
    if (lights.enabled)
        lights.FlagNewParticles(buffer, first,
                                killCounter != nullptr ? *killCounter : buffer.GetParticleCount() - first);
    // Runs after the shape has placed the particles, because it scales the velocity found in the
    // buffer.
    ApplyStartSpeed(system, buffer, first, emitterVelocity, times, true, worldSpace);
    const size_t end = first + (killCounter != nullptr ? *killCounter : buffer.GetParticleCount() - first);
    const float spacing = emission.interval;
    const float carry = emission.accumulator;
    for (size_t block = first; block < end; block += 4)
    {
        float fraction[4];
        float lived[4];
        for (size_t k = 0; k < 4; ++k)
        {
            const uint64_t i = block + k - first;
            // The share of the step the particle has already lived. With interval 0.25 and
            // accumulator 0.5, particle 0 gets 0.125 and particle 3 gets 0.875. Particles from
            // spreadCount on get 0 and count as born at the step's end; the clamp keeps the others
            // within the step.
            fraction[k] = i < spreadCount ? std::clamp(spacing * (carry + float(i)), 0.0f, 1.0f) : 0.0f;
            lived[k] = step * fraction[k];
        }
        UpdateModulesPre(data, buffer, block, std::min(block + 4, end), lived, false);
        for (size_t k = 0; k < 4; ++k)
        {
            const size_t i = block + k;
            // Age is in percent of the start lifetime: 0.01 s lived with an inverse lifetime of
            // 0.5 (two seconds) adds 0.5.
            buffer.agePercent[i] += lived[k] * 100.0f * buffer.inverseStartLifetime[i];
            // The emitter matrix places particles where the emitter is at the end of the frame, so
            // each is moved back along the emitter's path by the time since its birth. With a step
            // of 0.02, two steps to come and a fraction of 0.5, that is 0.05 s, or 0.5 units at 10
            // units per second. The particle's own velocity acts only over the time lived in this
            // step.
            const float behind = step * (remainingSteps + fraction[k]);
            buffer.position.x[i] +=
                -emitterVelocity.x * behind + (buffer.velocity.x[i] + buffer.animatedVelocity.x[i]) * lived[k];
            buffer.position.y[i] +=
                -emitterVelocity.y * behind + (buffer.velocity.y[i] + buffer.animatedVelocity.y[i]) * lived[k];
            buffer.position.z[i] +=
                -emitterVelocity.z * behind + (buffer.velocity.z[i] + buffer.animatedVelocity.z[i]) * lived[k];
            if (buffer.hasAngularVelocity)
            {
                buffer.rotation.z[i] += buffer.angularVelocity.z[i] * lived[k];
                if (buffer.hasRotation3D)
                {
                    buffer.rotation.x[i] += buffer.angularVelocity.x[i] * lived[k];
                    buffer.rotation.y[i] += buffer.angularVelocity.y[i] * lived[k];
                }
            }
        }
    }
    // Particles that died within their birth step never join the system.
    size_t count = end;
    const size_t before = count;
    // KillDead fills a gap with the last particle and lowers the local count, so the survivors
    // stay contiguous from first and the difference to the old count is the number of deaths.
    buffer.KillDead(first, count, false);
    if (killCounter != nullptr)
        *killCounter -= before - count;
}

void Emit(ParticleSystemUpdateData& data, ParticleBuffer& buffer, uint64_t spreadCount, uint32_t count, float time,
          float step, float remainingSteps)
{
    if (count == 0)
        return;
    ParticleSystem& system = *data.system;
    const ParticleSystemSettings& settings = *data.settings;
    ParticleSystemRuntimeState& state = *data.state;
    // A negative maximum counts as 0, since the cast to size_t would turn it into a huge limit.
    const size_t limit = size_t(std::max(system.GetModules().initial.maxNumParticles, 0));
    const ParticleAppend append = buffer.BeginAppend(count, limit);
    const float t = time / settings.lengthInSec;
    const float times[4] = {t, t, t, t};
    const bool world = settings.moveWithTransform == kParticleSimulationWorld;
    // Outside world space the velocity is zero, which switches off the shift along the emitter's
    // path in StartParticles.
    const Vector3f velocity = world ? state.emitterVelocity : Vector3f(0.0f, 0.0f, 0.0f);
    const Matrix4x4f& emitter =
        settings.moveWithTransform != kParticleSimulationLocal ? state.emitterToSimulation : Matrix4x4f::identity;
    size_t added = append.added;
    if (added > 0)
        StartParticles(data, state.emission, world, velocity, emitter, buffer, append.start, times, step,
                       remainingSteps, spreadCount, &added, true);
    // Also runs when nothing was added, because BeginAppend may already have changed the buffer's
    // count.
    buffer.CommitAppend(append, added);
}

void QueueEmit(ParticleSystem& system, uint64_t spreadCount, uint32_t count, float time, float step)
{
    ParticleSystemRuntimeState& state = system.GetState();
    int64_t queued = 0;
    for (const EmissionBatch& pending : state.pendingEmits)
        queued += pending.batchCount;
    const int64_t limit = std::max(system.GetModules().initial.maxNumParticles, 0);
    // The limit applies to the queue as a whole: with a limit of 100, 90 queued and 20 asked for,
    // the batch gets 10. A queue already at or over the limit takes nothing more.
    const int64_t total = std::min<int64_t>(limit, int64_t(count) + queued);
    if (total <= queued)
        return;
    EmissionBatch batch;
    batch.batchTime = time;
    batch.batchAge = 0.0f;
    batch.spacingOffset = state.emission.accumulator;
    // The interval is a fraction of the step; multiplied by the step it becomes seconds, the unit
    // in which ProcessPendingEmits adds it to batchAge.
    batch.spacing = state.emission.interval * step;
    batch.batchCount = int32_t(total - queued);
    batch.spacedCount = spreadCount;
    state.pendingEmits.push_back(batch);
}

// Rebuilds the buffer from index 0, so particles already in it are overwritten. Batches that
// created particles stay in the queue afterwards.
void ProcessPendingEmits(ParticleSystemUpdateData& data, ParticleBuffer& buffer)
{
    ParticleSystem& system = *data.system;
    ParticleSystemRuntimeState& state = *data.state;
    const ParticleSystemSettings& settings = *data.settings;
    dynamic_array<EmissionBatch>& pending = state.pendingEmits;
    if (pending.empty())
        return;
    InitialModule& initial = system.GetModules().initial;
    Vector3f gravity = initial.GetGravity() * initial.gravityModifier.scalar;
    // Gravity is given in world space, while positions and velocities below are in simulation
    // space.
    if (settings.moveWithTransform != kParticleSimulationWorld)
        gravity = state.worldToSimulation.MultiplyVector3(gravity);
    size_t total = 0;
    for (const EmissionBatch& batch : pending)
        total += size_t(std::max(batch.batchCount, 0));
    // Blocks of four may start at any index: three more slots keep the last one inside the arrays.
    buffer.Reserve(RoundUpTo32(total + 3));
    buffer.Resize(total + 3);
    dynamic_array<size_t> starts(kMemTempAlloc);
    starts.resize(pending.size());
    size_t created = 0;
    for (size_t i = 0; i < pending.size(); ++i)
    {
        // Batch i owns the particles from starts[i] up to starts[i + 1], the last batch up to
        // created.
        starts[i] = created;
        created +=
            initial.StartBatch(settings, buffer, Matrix4x4f::identity, Vector3f(0.0f, 0.0f, 0.0f), pending[i], created);
    }
    buffer.Resize(created);
    ShapeModule& shape = system.GetModules().shape;
    if (shape.enabled && created > 0)
        shape.PlaceNewParticles(settings, state, buffer, state.emission, EmitterRotation(data), 0, true, created);
    if (system.GetModules().lights.enabled && created > 0)
        system.GetModules().lights.FlagNewParticles(buffer, 0, created);
    dynamic_array<float> lived(kMemTempAlloc);
    dynamic_array<float> times(kMemTempAlloc);
    lived.resize(created + 3);
    times.resize(created + 3);
    for (size_t i = 0; i < pending.size(); ++i)
    {
        const EmissionBatch& batch = pending[i];
        const size_t end = i + 1 < pending.size() ? starts[i + 1] : created;
        for (size_t p = starts[i]; p < end; ++p)
        {
            const uint64_t j = p - starts[i];
            const float spread = batch.spacingOffset + float(j);
            times[p] = batch.batchTime / settings.lengthInSec;
            // Particles of the spaced part lived longer the higher their index: with batchAge 1,
            // offset 0.5 and spacing 0.005, particle 2 has lived 1.0125 s. The others have exactly
            // the batch's age.
            lived[p] = float(j) + batch.spacingOffset < float(batch.spacedCount)
                           ? batch.batchAge + spread * batch.spacing
                           : batch.batchAge;
        }
    }
    // The last block reads four entries even when it holds one particle, so the three behind the
    // end must exist and be 0.
    for (size_t p = created; p < created + 3; ++p)
    {
        lived[p] = 0.0f;
        times[p] = 0.0f;
    }
    // Drops the batches at the end of the queue that created nothing. The starts never decrease,
    // so these form an unbroken tail; going backwards, each is the last element when it is
    // removed, and pending stays in step with starts. An empty batch followed by a productive one
    // is kept.
    for (size_t i = pending.size(); i-- > 0;)
        if (starts[i] == created)
        {
            pending[i] = pending.back();
            pending.pop_back();
        }
    ForEachParticleBlock(0, created,
                         [&](size_t block)
                         {
                             float k[4];
                             StartSpeeds(initial.startSpeed, buffer, block, &times[block], k);
                             for (size_t j = 0; j < 4; ++j)
                             {
                                 const size_t i = block + j;
                                 const float l = lived[i];
                                 const Vector3f d(buffer.velocity.x[i], buffer.velocity.y[i], buffer.velocity.z[i]);
                                 // Motion under constant acceleration, solved at once instead of
                                 // in steps. With gravity -10, start velocity 5 and 2 s lived, the
                                 // particle moves -20 + 10 = -10 and ends at velocity -15. The
                                 // direction d is read first because the velocity is overwritten
                                 // below.
                                 const Vector3f position = gravity * (0.5f * l * l) + d * (l * k[j]);
                                 buffer.position.x[i] += position.x;
                                 buffer.position.y[i] += position.y;
                                 buffer.position.z[i] += position.z;
                                 const Vector3f velocity = gravity * l + d * k[j];
                                 buffer.velocity.x[i] = velocity.x;
                                 buffer.velocity.y[i] = velocity.y;
                                 buffer.velocity.z[i] = velocity.z;
                             }
                         });
    size_t count = created;
    buffer.KillDead(0, count, false);
    // The closed-form passes follow the loop above, which would scale by the start speed anything
    // added to the velocity before it.
    if (system.GetModules().rotation.enabled)
        system.GetModules().rotation.UpdateClosedForm(buffer, initial.randomizeRotationDirection);
    if (system.GetModules().velocity.enabled)
        system.GetModules().velocity.UpdateClosedForm(settings, state, buffer);
    if (system.GetModules().force.enabled)
        system.GetModules().force.UpdateClosedForm(settings, state, buffer);
    UpdateSizes(data, buffer, 0, buffer.GetParticleCount());
}

uint64_t EstimateMaxParticles(const ParticleSystem& system)
{
    const ParticleSystemModuleSet& modules = system.GetModules();
    const float lifetime = GetMinMaxCurveRange(modules.initial.startLifetime).max;
    const float rate = GetMinMaxCurveRange(modules.emission.rateOverTime).max;
    const float distance = GetMinMaxCurveRange(modules.emission.rateOverDistance).max;
    // Distance emission enters as if the emitter moved one unit per second: lifetime 5, rate 10
    // and distance rate 2 give 60.
    const float steadyValue = std::ceil(lifetime * (rate + distance));
    // The comparison sends negative and NaN values to 0, and the cap keeps the conversion to an
    // integer in range.
    const uint64_t steady = steadyValue > 0.0f ? uint64_t(std::min(steadyValue, 1e12f)) : 0;
    uint64_t burst = 0;
    const size_t bursts = modules.emission.GetUsedBurstCount();
    for (size_t i = 0; i < bursts; ++i)
    {
        const float reach = modules.emission.m_Bursts[i].time + lifetime;
        uint64_t sum = 0;
        // Adds up the bursts whose particles can be alive together with those of burst i, stopping
        // at the first one out of reach, which relies on bursts sorted by time. Bursts of 10, 20
        // and 30 at 0, 1 and 3 s with lifetime 2 give 30, 50 and 30, so 50 counts. Burst i itself
        // is included whatever its reach.
        for (size_t j = i; j < bursts && (j == i || modules.emission.m_Bursts[j].time <= reach); ++j)
        {
            const float scalar = std::trunc(modules.emission.m_Bursts[j].countCurve.scalar);
            sum += scalar > 0.0f ? uint64_t(std::min(scalar, 1e9f)) : 0;
        }
        burst = std::max(burst, sum);
    }
    return steady + burst;
}

void ReserveForEmission(ParticleSystem& system)
{
    const uint64_t estimate = std::min<uint64_t>(EstimateMaxParticles(system), 50000);
    const uint64_t limit = uint64_t(std::max(system.GetModules().initial.maxNumParticles, 0));
    // Rounding comes last, so the capacity can exceed the limit: 1000 becomes 1024. The limit
    // itself is enforced when particles are appended.
    system.GetParticleBuffer().Reserve(RoundUpTo32(size_t(std::min(limit, estimate))));
}
