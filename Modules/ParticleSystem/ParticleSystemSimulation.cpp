// The simulation step of one particle system and the emitter's transform state.
#include "Modules/ParticleSystem/ParticleSystemSimulation.h"

#include <algorithm>
#include <cmath>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleEmission.h"
#include "Modules/ParticleSystem/ParticleSubEmitters.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "Runtime/Player/Time/TimeManager.h"

// Advances a particle system by a time span. SyncTransform and PrepareModules come first, as
// UpdateParticleSystem relies on current matrices and on the records and mesh data the modules
// have prepared. It then switches on the buffer channels the modules need, adds the scaled delta
// to accumulatedTime and lets StepAll use that up in steps; a remainder shorter than a step waits
// for the next update. A regular step updates and moves the existing particles before it emits new
// ones, while queued emission just ages batches that become particles at the end.
ParticleSystemUpdateData* ParticleSystemUpdateData::Create(ParticleSystem& system)
{
    return EngineNew<ParticleSystemUpdateData>(kMemTempJobAlloc, &system, &system.GetSettings(), &system.GetState());
}

// UpdateParticleSystem has normally released the contents already; the second Release finds null
// pointers and does not free the entries twice.
void ParticleSystemUpdateData::Destroy(ParticleSystemUpdateData* data)
{
    if (data == nullptr)
        return;
    data->Release();
    EngineDelete(data, kMemTempJobAlloc);
}

void ParticleSystemUpdateData::Release()
{
    if (entries != nullptr)
        FreeMemory(entries, kMemTempJobAlloc);
    // Only entries is freed; the other three pointers are reset with it, so that none is used
    // after the block is gone.
    entries = birth = collision = death = nullptr;
    entryCount = birthCount = collisionCount = deathCount = 0;
    ExternalForcesModule::ReleaseWindRecords(*this);
    CollisionModule::ReleasePlanes(*this);
}

namespace
{
bool IsPlayingState(const ParticleSystemRuntimeState& state)
{
    return state.playState == kParticleSystemPlaying;
}

void Fill4(float out[4], float value)
{
    out[0] = out[1] = out[2] = out[3] = value;
}
} // namespace

// Uses a random of its own, seeded from the system's seed, so evaluating it again for the same
// seed gives the same delay and takes no draw from another sequence.
float EvaluateStartDelay(const ParticleSystemSettings& settings)
{
    ParticleRandom random;
    random.Seed(settings.randomSeed);
    const float r = random.NextFloat();
    // The curve evaluator works on four lanes; they are filled alike and the first result is
    // taken.
    const float times[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float randoms[4] = {r, r, r, r};
    float out[4];
    EvaluateMinMaxCurve4(settings.startDelay, times, randoms, out);
    return out[0];
}

// Takes time off the delay and leaves in time what goes beyond it. Delay 0.5 and time 0.2 become
// 0.3 and 0; delay 0.1 and time 0.3 become 0 and 0.2.
void ConsumeDelay(float& delay, float& time)
{
    if (!(delay > 0.0f))
        return;
    delay -= time;
    time = std::max(-delay, 0.0f);
    // The overshoot is read from the negative delay first, then the delay is clamped. It ends at
    // exactly 0, which StepAll tests for by equality.
    delay = std::max(delay, 0.0f);
}

// Divides a long delta into equal steps, none above the maximum, so no short remainder is left:
// 0.1 with a maximum of 0.03 gives four steps of 0.025.
float SplitParticleStep(float scaledDelta, float maximumStep)
{
    if (maximumStep < scaledDelta)
        return scaledDelta / std::ceil(scaledDelta / maximumStep);
    return scaledDelta;
}

float GetParticleStepLength(bool fixed, bool unscaled, float scaledDelta)
{
    const TimeManager* time = GetTimeManager();
    if (fixed)
    {
        if (time == nullptr || !IsPlaying())
            return 0.02f;
        // The fixed channel's step is the same scaled or not: the time scale changes how often it runs.
        (void)unscaled;
        return time->GetFixedDeltaTime();
    }
    if (time == nullptr)
        return scaledDelta;
    return SplitParticleStep(scaledDelta, time->GetMaximumParticleDeltaTime());
}

// Has to run before the modules, which write into these channels. It is called on each update, and
// the tests keep a channel that is already on from being enabled again.
ParticleBuffer& EnsureChannels(ParticleSystem& system)
{
    ParticleBuffer& buffer = system.GetParticleBuffer();
    const ParticleSystemModuleSet& modules = system.GetModules();
    ParticleSystemRuntimeState& state = system.GetState();
    const bool rotation3D = modules.initial.rotation3D;
    const bool size3D = modules.initial.size3D;
    const bool aligned = modules.shape.enabled && modules.shape.alignToDirection;
    if ((rotation3D || aligned) && !buffer.hasRotation3D)
        buffer.EnableRotation3D();
    if (size3D && !buffer.hasSize3D)
        buffer.EnableSize3D();
    const bool rotating = modules.rotation.enabled || modules.rotationBySpeed.enabled;
    if (rotating && !buffer.hasAngularVelocity)
        buffer.EnableAngularVelocity();
    if (((modules.rotation.enabled && modules.rotation.separateAxes) ||
         (modules.rotationBySpeed.enabled && modules.rotationBySpeed.separateAxes)) &&
        !buffer.hasRotation3D)
        buffer.EnableRotation3D();
    if ((modules.size.enabled || modules.sizeBySpeed.enabled) && !buffer.hasCurrentSize)
        buffer.EnableCurrentSize();
    // Noise that affects size needs both channels, even when neither size module is enabled.
    if (modules.noise.NeedsSizeChannels())
    {
        if (!buffer.hasCurrentSize)
            buffer.EnableCurrentSize();
        if (!buffer.hasNoiseImpulse)
            buffer.EnableNoiseImpulse();
    }
    if (modules.inheritVelocity.NeedsBirthVelocity() && !buffer.hasBirthEmitterVelocity)
        buffer.EnableBirthEmitterVelocity();
    // The other modules switch on their channels here as they gain their settings.
    for (int k = 0; k < 2; ++k)
        if (modules.customData.enabled && modules.customData.mode[k] != kCustomDataOff && !buffer.hasCustomData[k])
            buffer.EnableCustomData(k);
    if (modules.lights.enabled && !buffer.hasLightFlags)
        buffer.EnableLightFlags();
    if (modules.trail.enabled && !buffer.hasTrails)
        buffer.EnableTrails();
    if (!modules.trail.enabled)
        buffer.hasTrails = false;
    // keepSize3D holds the channel on although the settings no longer ask for it; Play clears that
    // flag on a restart.
    if (!size3D && !state.keepSize3D)
        buffer.hasSize3D = false;
    if (!rotation3D && !aligned && !state.keepRotation3D)
        buffer.hasRotation3D = false;
    return buffer;
}

// Gathers what the enabled modules need for the coming update. It expects the transform state to
// be current, and the wind records made here last until the update data is released.
void PrepareModules(ParticleSystemUpdateData& data)
{
    if (data.system->GetModules().externalForces.enabled)
    {
        ExternalForcesModule::AllocateWindRecords(data);
        ExternalForcesModule::FillWindRecords(data);
    }
    ParticleSystemModuleSet& modules = data.system->GetModules();
    if (modules.sub.enabled)
        PrepareSubEmitters(data);
    if (modules.collision.enabled)
        modules.collision.PrepareUpdate(data);
    if (modules.trigger.enabled)
        modules.trigger.PrepareUpdate(data);
    if (modules.lights.enabled)
        modules.lights.ResolveTemplate();
    if (modules.shape.enabled)
        modules.shape.AcquireMeshData(data.state->worldToSimulation);
}

// Runs the modules whose results IntegrateAndAge then uses for the range first to end. step holds
// one length for each lane of a block of four particles, so particles in a block may advance by
// different amounts.
void UpdateModulesPre(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, size_t end,
                      const float step[4], bool withShape)
{
    if (first >= end)
        return;
    const ParticleSystemModuleSet& modules = data.system->GetModules();
    const bool rotationOn = modules.rotation.enabled || modules.rotationBySpeed.enabled;
    modules.initial.Update(*data.settings, *data.state, buffer, first, end, step, rotationOn);
    const float threshold = modules.initial.randomizeRotationDirection;
    if (modules.rotation.enabled)
        modules.rotation.Update(buffer, threshold, first, end);
    const ParticleSystemSettings& settings = *data.settings;
    const ParticleSystemRuntimeState& state = *data.state;
    if (modules.velocity.enabled)
        modules.velocity.Update(settings, state, buffer, first, end);
    // The regular step scrolls the noise field; newly started particles being advanced do not.
    if (modules.noise.enabled)
        modules.noise.Update(settings, buffer, first, end, step, withShape, state.time);
    if (modules.inheritVelocity.enabled)
        modules.inheritVelocity.Update(settings, state, buffer, first, end);
    if (modules.force.enabled)
        modules.force.Update(settings, state, buffer, first, end, step);
    if (modules.externalForces.enabled)
        modules.externalForces.Update(data, buffer, first, end, step);
    // Placed after the velocity, noise and force modules, so that what they did in this step is
    // limited too.
    if (modules.clampVelocity.enabled)
        modules.clampVelocity.Update(settings, state, buffer, first, end, step);
    if (modules.rotationBySpeed.enabled)
        modules.rotationBySpeed.Update(buffer, threshold, first, end);
    if (modules.customData.enabled)
        modules.customData.Update(buffer, first, end);
}

// The order matters: size by speed and noise are each told whether an earlier module has run, so
// they know if there is a current size to build on.
void UpdateSizes(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, size_t end)
{
    const ParticleSystemModuleSet& modules = data.system->GetModules();
    if (first >= end)
        return;
    if (modules.size.enabled)
        modules.size.Update(buffer, first, end);
    if (modules.sizeBySpeed.enabled)
        modules.sizeBySpeed.Update(buffer, first, end, modules.size.enabled);
    if (modules.noise.enabled)
        modules.noise.UpdateSize(buffer, modules.size.enabled || modules.sizeBySpeed.enabled, first, end);
}

// Works on particles that have already moved and survived the kill pass, which is why the end of
// the range is read from the buffer again.
void UpdateModulesPost(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, const float step[4])
{
    ParticleSystemModuleSet& modules = data.system->GetModules();
    if (modules.sub.enabled)
        SubModule::EmitBirth(data, buffer, first, buffer.GetParticleCount(), step);
    if (modules.collision.enabled)
        modules.collision.Update(data, buffer, first, step);
    if (modules.trigger.enabled)
        modules.trigger.Update(data, buffer, first, step);
    if (modules.lights.enabled)
        modules.lights.Update(*data.settings, *data.state, modules, buffer);
    if (modules.trail.enabled)
        modules.trail.Update(data, buffer, first, step[0]);
    else if (buffer.trails.particleCapacity > 0)
        buffer.ResetTrails();
}

namespace
{
// A dead particle kept for its trail stays where it died while its points expire.
void StopDeadParticles(ParticleBuffer& buffer, size_t first, size_t count)
{
    for (size_t i = first; i < count; ++i)
        if (buffer.agePercent[i] > 100.0f)
        {
            buffer.velocity.x[i] = buffer.velocity.y[i] = buffer.velocity.z[i] = 0.0f;
            buffer.animatedVelocity.x[i] = buffer.animatedVelocity.y[i] = buffer.animatedVelocity.z[i] = 0.0f;
        }
}

// The kill pass of a system with death sub-emitters: each dead particle fires them before it goes.
void KillDeadWithSubEmitters(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, size_t& count,
                             size_t* killCounter)
{
    // Goes from the last particle to the first, so a removal during the walk does not make it skip
    // one; the buffer is resized once at the end. The decrement inside the test keeps the unsigned
    // index valid when first is 0.
    for (size_t i = count; i-- > first;)
    {
        if (!(buffer.agePercent[i] > 100.0f))
            continue;
        TriggerDeathSubEmitters(data, buffer, i, count);
        // The counter is unsigned, so it stops at 0 instead of wrapping round.
        if (killCounter != nullptr && *killCounter > 0)
            --*killCounter;
    }
    buffer.Resize(count);
}
} // namespace

// Ages and moves the particles, removes the dead and then turns the rest. An age is a percentage
// of the lifetime: above 100 a particle is dead, at exactly 100 it still lives.
void IntegrateAndAge(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, const float step[4],
                     size_t* killCounter)
{
    size_t count = buffer.GetParticleCount();
    const bool keepTrails = data.system->GetModules().trail.KeepsDeadParticles() && buffer.hasTrails;
    if (keepTrails)
        StopDeadParticles(buffer, first, count);
    // Plain pointers the compiler may take as unaliased, so that the loop vectorises.
    float* __restrict age = buffer.agePercent.data();
    const float* __restrict inverseLifetime = buffer.inverseStartLifetime.data();
    float* __restrict px = buffer.position.x.data();
    float* __restrict py = buffer.position.y.data();
    float* __restrict pz = buffer.position.z.data();
    const float* __restrict vx = buffer.velocity.x.data();
    const float* __restrict vy = buffer.velocity.y.data();
    const float* __restrict vz = buffer.velocity.z.data();
    const float* __restrict ax = buffer.animatedVelocity.x.data();
    const float* __restrict ay = buffer.animatedVelocity.y.data();
    const float* __restrict az = buffer.animatedVelocity.z.data();
    // Rounds the range up to whole blocks of four: first 2 and count 7 give stop 10. The lanes
    // past count are written as well, so the arrays need padding for them.
    const size_t stop = count > first ? first + ((count - first + 3) & ~size_t(3)) : first;
    for (size_t block = first; block < stop; block += 4)
        for (size_t k = 0; k < 4; ++k)
        {
            const size_t i = block + k;
            // With a lifetime of 4 seconds and a step of 0.02, the age grows by 0.5. The cap keeps
            // the age of a dead particle retained for its trail from growing further.
            age[i] = std::min(age[i] + step[k] * 100.0f * inverseLifetime[i], kParticleDeadAge);
            // The animated velocity moves the particle without being added to its own velocity.
            px[i] += (vx[i] + ax[i]) * step[k];
            py[i] += (vy[i] + ay[i]) * step[k];
            pz[i] += (vz[i] + az[i]) * step[k];
        }
    // Killing comes after ageing, so a particle that passes 100 in this step is gone before the
    // later modules see it, unless its trail keeps it. Death records select the slower pass that
    // fires sub-emitters.
    if (data.deathCount > 0)
        KillDeadWithSubEmitters(data, buffer, first, count, killCounter);
    else if (killCounter != nullptr || keepTrails)
        buffer.KillDead(first, count, keepTrails, killCounter);
    else
        buffer.KillDeadNoTrails(first, count);
    if (!buffer.hasAngularVelocity)
        return;
    ForEachParticleBlock(first, count,
                         [&](size_t block)
                         {
                             for (size_t k = 0; k < 4; ++k)
                             {
                                 const size_t i = block + k;
                                 buffer.rotation.z[i] += buffer.angularVelocity.z[i] * step[k];
                                 // Without the 3D channel only the z angle is stored, so x and y
                                 // must not be touched.
                                 if (buffer.hasRotation3D)
                                 {
                                     buffer.rotation.x[i] += buffer.angularVelocity.x[i] * step[k];
                                     buffer.rotation.y[i] += buffer.angularVelocity.y[i] * step[k];
                                 }
                             }
                         });
}

// The order is fixed: modules set the velocities, integration uses them and removes the dead, and
// the remaining modules act on the result.
void UpdateParticles(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, size_t* killCounter,
                     float step)
{
    float steps[4];
    Fill4(steps, step);
    UpdateModulesPre(data, buffer, first, buffer.GetParticleCount(), steps, true);
    IntegrateAndAge(data, buffer, first, steps, killCounter);
    UpdateModulesPost(data, buffer, first, steps);
}

// Uses up accumulatedTime in steps and emits after each one. What is left below a step stays for
// the next call; if there is not even one step, the current sizes are left as they are too.
void StepAll(ParticleSystemUpdateData& data, ParticleBuffer& buffer, uint32_t flags, float step)
{
    ParticleSystemRuntimeState& state = *data.state;
    const ParticleSystemSettings& settings = *data.settings;
    ParticleSystem& system = *data.system;
    EmissionModule& emissionModule = system.GetModules().emission;
    if (state.accumulatedTime < step)
        return;
    // Taken before the loop, so a start delay is consumed only in a call that began at time 0. The
    // clock stands still during the delay, so it is still 0 in the call where the delay ends.
    const float entryTime = state.time;
    const float duration = settings.lengthInSec;
    float s = step;
    while (state.accumulatedTime >= s)
    {
        // Long spans are simulated in coarse steps.
        if (state.accumulatedTime > 10.0f)
        {
            if (!(s > 1.0f))
                s = std::min(duration, 1.0f);
        }
        else if (state.accumulatedTime > 5.0f)
        {
            if (!(s > 0.2f))
                s = std::min(duration, 0.2f);
        }
        else
            s = step;
        const float previous = state.time;
        if (state.startDelayLeft == 0.0f)
            ParticleSystemRuntimeState::AdvanceTime(state, settings.looping, duration, s);
        // Stop sets stopEmitting, so this fires once; particles still alive go on being simulated
        // in the steps that follow.
        if (!settings.looping && state.time >= duration && !state.stopEmitting)
            system.Stop(true);
        if ((flags & kParticleUpdateQueuedEmission) != 0)
        {
            for (EmissionBatch& pending : state.pendingEmits)
                pending.batchAge += s;
        }
        else
        {
            ShapeModule& shape = system.GetModules().shape;
            if (shape.enabled)
                shape.UpdateShapePhases(settings, state, s);
            // Existing particles move before new ones are emitted, so a particle born in this step
            // is not also moved here by the full step.
            UpdateParticles(data, buffer, 0, nullptr, s);
        }
        if (!state.stopEmitting)
        {
            // Only the time after the delay counts for emission: with 0.01 of delay left and a
            // step of 0.02, particles are spread over 0.01.
            float emitted = s;
            if (entryTime == 0.0f)
                ConsumeDelay(state.startDelayLeft, emitted);
            if (emitted > 0.0f && emissionModule.enabled)
            {
                uint64_t spread = 0;
                const uint32_t count =
                    emissionModule.CountOverTime(state.emission, previous, state.time, duration, spread);
                if ((flags & kParticleUpdateQueuedEmission) != 0)
                    QueueEmit(system, spread, count, state.time, emitted);
                else
                    Emit(data, buffer, spread, count, state.time, emitted,
                         std::max(state.accumulatedTime / s - 1.0f, 0.0f));
            }
        }
        state.accumulatedTime -= s;
    }
    // Once after the steps: no module needs current sizes within a step yet.
    UpdateSizes(data, buffer, 0, buffer.GetParticleCount());
}

void UpdateParticleSystem(ParticleSystemUpdateData& data, uint32_t flags, int32_t collisionBudget, float delta)
{
    ParticleSystem& system = *data.system;
    ParticleSystemRuntimeState& state = *data.state;
    const ParticleSystemSettings& settings = *data.settings;
    // Rounded up to a multiple of four, so 5 becomes 8 and 0 stays 0. The sum is made in 64 bits
    // because adding 3 could overflow a 32-bit budget.
    state.updateCollisionBudget = (int64_t(collisionBudget) + 3) & ~int64_t(3);
    if (state.firstUpdate)
    {
        // Overwrites the older position stored by SyncTransform, so the distance moved before the
        // first update gives no velocity.
        state.previousEmitterPosition = state.simulationToWorld.GetPosition();
        if (state.time == 0.0f && state.cullTime == 0.0)
            state.startDelayLeft = EvaluateStartDelay(settings);
        state.firstUpdate = false;
    }
    // A tiny delta would blow up the quotient, so the previous emitter velocity is kept. Otherwise
    // 0.5 units in 0.02 seconds give 25.
    if (delta > 1e-4f && IsPlayingState(state))
    {
        const Vector3f current = state.simulationToWorld.GetPosition();
        if (state.rigidbodyVelocityValid)
            state.emitterVelocity = ((state.previousRigidbodyPosition - state.previousEmitterPosition) -
                                     (state.rigidbodyPosition - current)) /
                                        delta +
                                    state.rigidbodyVelocity;
        else
            state.emitterVelocity = (current - state.previousEmitterPosition) / delta;
    }
    ParticleBuffer& buffer = EnsureChannels(system);
    buffer.collisionEvents.clear();
    if (system.GetModules().collision.enabled)
        system.GetModules().collision.TransformPlanesToSimulationSpace(data);
    // A negative simulation speed counts as 0, so time never runs backwards.
    const float scaled = std::max(settings.simulationSpeed, 0.0f) * delta;
    const float step = GetParticleStepLength((flags & kParticleUpdateFixedStep) != 0, settings.useUnscaledTime, scaled);
    // A paused or stopped system, or a step that is too short, skips the simulation but still has
    // its channels checked and its update data released.
    if (step >= kParticleMinStep && IsPlayingState(state))
    {
        state.accumulatedTime += scaled;
        EmissionModule& emission = system.GetModules().emission;
        // Emission over distance happens once for the whole update, before the steps, since the
        // emitter's velocity is known only as an average over the delta.
        if (!state.stopEmitting && emission.enabled && emission.rateOverDistance.scalar > 0.0f)
        {
            const float sum = state.accumulatedTime + state.time;
            // The time at the end of this update: with a length of 5, a sum of 5.3 becomes 0.3
            // when looping and 5 when not.
            const float at =
                settings.looping ? std::fmod(sum, settings.lengthInSec) : std::min(sum, settings.lengthInSec);
            const uint32_t count =
                emission.CountOverDistance(state.emission, state.emitterVelocity, at, scaled, settings.lengthInSec);
            Emit(data, buffer, count, count, state.time, scaled, 0.0f);
        }
        StepAll(data, buffer, flags, step);
        // Queued batches become particles before the bounds are computed, so the bounds include
        // them.
        if ((flags & kParticleUpdateQueuedEmission) != 0)
            ProcessPendingEmits(data, buffer);
        UpdateBounds(system, buffer, state);
        system.GetModules().shape.ReleaseMeshData();
        buffer.trailVertexCount = CountTrailVertices(buffer);
    }
    data.Release();
}

// Derives the matrices between emitter, simulation and world space. Hierarchy scaling takes the
// full matrix; local scaling applies the object's own scale alone; the remaining mode keeps scale
// out of the matrix and hands the world scale to the shape through shapeScale.
void UpdateTransformState(ParticleSystem& system, Transform& transform)
{
    ParticleSystemRuntimeState& state = system.GetState();
    const ParticleSystemSettings& settings = system.GetSettings();
    Matrix4x4f emitter;
    if (settings.scalingMode == kParticleScalingHierarchy)
    {
        emitter = transform.GetLocalToWorldMatrix();
        state.emitterScale = transform.GetWorldScaleLossy();
        state.shapeScale = Vector3f(1.0f, 1.0f, 1.0f);
    }
    else if (settings.scalingMode == kParticleScalingLocal)
    {
        emitter = transform.GetLocalToWorldMatrixNoScale();
        const Vector3f scale = transform.GetLocalScale();
        // Scaling the three columns applies the scale before rotation and translation; the
        // position column is left alone.
        for (int row = 0; row < 3; ++row)
        {
            emitter.Get(row, 0) *= scale.x;
            emitter.Get(row, 1) *= scale.y;
            emitter.Get(row, 2) *= scale.z;
        }
        state.emitterScale = scale;
        state.shapeScale = Vector3f(1.0f, 1.0f, 1.0f);
    }
    else
    {
        emitter = transform.GetLocalToWorldMatrixNoScale();
        state.emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
        state.shapeScale = transform.GetWorldScaleLossy();
    }
    state.simulationToWorld = emitter;
    state.emitterToSimulation = emitter;
    // Particles live in the space of another transform, so emitter space goes to the world and
    // from there into that space. Without a reference transform the identity makes this world
    // space.
    if (settings.moveWithTransform == kParticleSimulationCustom)
    {
        Matrix4x4f custom = Matrix4x4f::identity;
        if (Transform* reference = settings.moveWithCustomTransform)
            custom = reference->GetLocalToWorldMatrix();
        Matrix4x4f inverse;
        // A matrix with a zero scale has no inverse; the identity keeps the values finite.
        if (!custom.InvertAffine(inverse))
            inverse = Matrix4x4f::identity;
        state.emitterToSimulation = inverse * emitter;
        state.simulationToWorld = custom;
    }
    state.emitterRotation = QuaternionToMatrix3x3(transform.GetLocalRotation());
    if (!state.simulationToWorld.InvertAffine(state.worldToSimulation))
        state.worldToSimulation = Matrix4x4f::identity;
}

void UpdateEmitterVelocity(ParticleSystem& system)
{
    // Rigid-body velocity joins when the physics modules hand particle systems their bodies; until
    // then the emitter's velocity comes from its own motion.
    ParticleSystemRuntimeState& state = system.GetState();
    // Sends UpdateParticleSystem to the branch that divides the change of position by the delta.
    state.rigidbodyVelocityValid = false;
}

void SyncTransform(ParticleSystem& system, Transform& transform)
{
    ParticleSystemRuntimeState& state = system.GetState();
    // Must be read before UpdateTransformState replaces the matrix, or the previous and the
    // current position would be equal and the emitter velocity 0.
    state.previousEmitterPosition = state.simulationToWorld.GetPosition();
    UpdateTransformState(system, transform);
    UpdateEmitterVelocity(system);
}
