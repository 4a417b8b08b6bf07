// Playback of a particle system: play with seed, start delay and prewarm, stop and clear, simulate
// for a time, suspension while invisible and the catch-up when visible again.
#include <algorithm>
#include <cmath>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleEmission.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemBounds.h"
#include "Modules/ParticleSystem/ParticleSystemManager.h"
#include "Modules/ParticleSystem/ParticleSystemSimulation.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Drives the playback state of a particle system: starting, stopping, seeking to a time and
// suspending it while it is invisible. Play, Stop and the visibility callbacks mostly write flags
// and clock readings into the runtime state, which the simulation step reads later, while Simulate
// advances the particles at once and serves both prewarming and the catch-up after invisibility. A
// restart needs needsRestart set before Play, because Play resets the clock, the emission and the
// modules only under that flag. cullTime and stopTime are readings of the game clock; state->time
// runs within the system's own duration.
double GameTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// Without a time manager this gives 0.02, the value GetParticleStepLength also falls back to, so
// the emission replay in ComputePrewarmTime keeps the step of the simulation.
float FixedStep()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

Transform* TransformOfSystem(ParticleSystem& system)
{
    GameObject* gameObject = system.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

float UpperLifetime(const ParticleSystem& system)
{
    return GetMinMaxCurveRange(system.GetModules().initial.startLifetime).max;
}

// The sub-emitter module lists no systems until sub-emitters are built.
void NoSubEmitters(const ParticleSystem&, dynamic_array<ParticleSystem*>&) {}

// Depth-first walk that returns the latest moment, counted from the same origin as base, at which
// a particle of a nested sub-emitter can still live. With base 5, a child of lifetime 2 and a
// grandchild of lifetime 3, the child reaches 7 and the grandchild 10, so the result is 10. A
// system without sub-emitters returns 0, which leaves the caller's own reach as the maximum.
float MaxSubEmitterLifetimeOnPath(const ParticleSystem& system, float base,
                                  ParticleSystem::SubEmitterSystemsFunction subEmitters,
                                  dynamic_array<const ParticleSystem*>& path)
{
    if (!system.GetModules().sub.enabled)
        return 0.0f;
    dynamic_array<ParticleSystem*> children(kMemTempAlloc);
    subEmitters(system, children);
    path.push_back(&system);
    float longest = 0.0f;
    for (const ParticleSystem* child : children)
    {
        // A system already on the walk's path would repeat the walk without end.
        if (child == nullptr || std::find(path.begin(), path.end(), child) != path.end())
            continue;
        const float reach = base + UpperLifetime(*child);
        longest = std::max(longest, std::max(reach, MaxSubEmitterLifetimeOnPath(*child, reach, subEmitters, path)));
    }
    // The path holds just the ancestors of the current system, so one that is shared by two
    // branches is still measured in both.
    path.pop_back();
    return longest;
}
} // namespace

bool ParticleSystem::IsPlaying() const
{
    return state->playState == kParticleSystemPlaying;
}

// Starts or resumes the system. With needsRestart set, seed, delay, clock, emission and modules
// begin anew; without it the particles and the clock carry on from where they were. A system
// driven by its parent is merely marked and listed, and one on an inactive object is left
// untouched.
void ParticleSystem::Play(bool prewarmAllowed)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    ReserveForEmission(*this);
    ParticleSystemManager* manager = GetParticleSystemManager();
    if (state->drivenByParent)
    {
        if (state->playState == kParticleSystemPlaying)
            return;
        state->playState = kParticleSystemPlaying;
        state->needsRestart = true;
        AddToActiveList();
        if (settings->autoRandomSeed && manager != nullptr)
            settings->randomSeed = manager->seedRandom.Next();
        return;
    }
    if (state->needsRestart)
    {
        // The seed has to be settled first: the start delay, the emission random and the module
        // randoms below are derived from it.
        if (settings->autoRandomSeed && manager != nullptr)
            settings->randomSeed = manager->seedRandom.Next();
        state->playState = kParticleSystemPlaying;
        if (settings->prewarm)
        {
            // PlayPrewarmed restarts through Simulate, which calls Play(false); this test is what
            // ends the recursion.
            if (prewarmAllowed)
                PlayPrewarmed();
        }
        else
            state->startDelayLeft = EvaluateStartDelay(*settings);
        // Particles made by a prewarm just above stay in the buffer; the clock and the emission
        // state start over.
        state->time = 0.0f;
        state->loopCount = 0;
        state->isSubEmitter = false;
        state->keepRotation3D = false;
        state->keepSize3D = false;
        // Simulate reads this right after its own Play(false) to choose between full steps and
        // queued emission.
        state->cullable = CanBeCulled();
        state->accumulatedTime = 0.0f;
        state->emission.interval = 0.0f;
        state->emission.accumulator = 0.0f;
        state->emission.random.Seed(settings->randomSeed);
        ResetModulesForPlay();
    }
    // A prewarm ends paused and off the active list, so the playing state is set again here and
    // the system is listed again below.
    state->playState = kParticleSystemPlaying;
    state->stopEmitting = false;
    // Makes the next update take the emitter's present position as its previous one, so a move
    // made while stopped does not turn into emitter velocity.
    state->firstUpdate = true;
    if (Transform* transform = TransformOfSystem(*this))
        UpdateTransformState(*this, *transform);
    SetTransformInterest(true);
    // A culled system that can be caught up later is suspended instead of listed; a sub-emitter is
    // listed regardless.
    if (!(state->culled && state->cullable && !state->isSubEmitter))
    {
        AddToActiveList();
        return;
    }
    // Suspended while invisible; the renderer's bounds and scene entry join with the renderer.
    SuspendWhileCulled();
}

// Ends emission. With clearWhenEmpty set and something still alive, the play state is left alone
// so the remaining particles can run out; otherwise the system is cleared at once. StepAll calls
// it with true when a non-looping system reaches its duration.
void ParticleSystem::Stop(bool clearWhenEmpty)
{
    state->needsRestart = true;
    state->stopEmitting = true;
    state->stopTime = GameTime();
    // Queued batches are not in the particle buffer yet, so they have to be counted separately.
    const bool alive = particles->GetParticleCount() > 0 || !state->pendingEmits.empty();
    if (!(clearWhenEmpty && alive))
        StopAndClear();
}

// The play state becomes stopped only if stopEmitting is already set, so callers set the flags
// first. Clearing comes before the bounds update, which then sees an empty buffer.
void ParticleSystem::StopAndClear()
{
    Clear();
    if (state->stopEmitting)
        state->playState = kParticleSystemStopped;
    UpdateBounds(*this, *particles, *state);
    modules->lights.RecycleLights();
}

void ParticleSystem::Clear()
{
    particles->Resize(0);
    particles->triggerInside.clear();
    particles->triggerOutside.clear();
    particles->triggerEnter.clear();
    particles->triggerExit.clear();
    if (particles->hasTriggerFlags)
        particles->triggerInsideFlags.SetAll(false);
    // Dropped along with the particles, or batches queued before the clear would still be emitted
    // after it.
    state->pendingEmits.clear();
    // UpdateParticleSystem takes a zero cullTime together with a zero system time as a fresh start
    // and evaluates the start delay then.
    state->cullTime = 0.0;
    state->stopTime = 0.0;
}

// Reseeds the modules from settings->randomSeed. A restarting Simulate calls it before Play may
// have drawn a new seed, and Play calls it again with the final one.
void ParticleSystem::ResetModulesForPlay()
{
    modules->initial.Validate();
    modules->initial.ResetRandom(settings->randomSeed);
    modules->collision.SeedRandom(*settings);
    modules->shape.Validate();
    modules->shape.ReseedRandom(*settings);
    modules->force.SeedFrameRandom(*settings);
    modules->lights.SeedRandom(*settings);
    modules->noise.ResetScroll();
    // The collision module and the sub-emitter systems re-validate here as they gain
    // their settings.
}

// Runs one complete update immediately, whatever its length; UpdateParticleSystem divides the time
// into steps. The transform is synchronised before PrepareModules, because the shape module
// acquires its mesh data with the worldToSimulation matrix.
void ParticleSystem::SimulateStep(uint32_t flags, float time)
{
    ParticleSystemUpdateData* data = ParticleSystemUpdateData::Create(*this);
    if (Transform* transform = TransformOfSystem(*this))
        SyncTransform(*this, *transform);
    PrepareModules(*data);
    UpdateParticleSystem(*data, flags, 0, time);
    ParticleSystemUpdateData::Destroy(data);
    MainThreadPostUpdate();
}

// With kSimulateRestart it rebuilds the system as it would be after the given time; without it, it
// advances the present particles by that time. Apart from a refused prewarm it ends paused and off
// the active list, so a caller that wants the system to run on must call Play afterwards.
void ParticleSystem::Simulate(uint32_t flags, float time)
{
    // The bit is handed on unchanged and tested there as kParticleUpdateFixedStep, so the two
    // constants must share a value.
    const uint32_t fixed = flags & kSimulateFixedStep;
    if ((flags & kSimulateRestart) != 0)
    {
        ResetModulesForPlay();
        state->needsRestart = true;
        state->stopEmitting = true;
        state->stopTime = GameTime();
        StopAndClear();
        Play(false);
        // A zero time or a non-looping system is handled in one go by the prewarm computation. A
        // looping system with a nonzero time is first prepared for zero seconds and then stepped
        // by the time itself.
        const bool simple = time == 0.0f || !settings->looping;
        float consumed = 0.0f;
        if (simple)
        {
            consumed = time;
            if (state->time == 0.0f)
                ConsumeDelay(state->startDelayLeft, consumed);
        }
        float prewarmTime = 0.0f;
        if (ComputePrewarmTime(prewarmTime, consumed))
        {
            uint32_t stepFlags = fixed;
            // Steps then just age queued emission batches, and ProcessPendingEmits turns these
            // into particles at the end, which saves the module updates for each step.
            if (state->cullable && !state->isSubEmitter)
                stepFlags |= kParticleUpdateQueuedEmission;
            SimulateStep(stepFlags, prewarmTime);
            if (!simple)
                SimulateStep(fixed, time);
        }
        else
        {
            // A refused prewarm leaves the system stopped and cleared, not paused.
            state->needsRestart = true;
            state->stopEmitting = true;
            state->stopTime = GameTime();
            StopAndClear();
            return;
        }
    }
    else
    {
        state->playState = kParticleSystemPlaying;
        SimulateStep(fixed, time);
    }
    state->playState = kParticleSystemPaused;
    // Lets a following Play resume from the point reached instead of resetting it.
    state->needsRestart = false;
    RemoveFromActiveList();
    // Sub-emitter systems refresh their bounds here once sub-emitters exist.
}

void ParticleSystem::PlayPrewarmed()
{
    if (settings->prewarm && settings->looping)
        Simulate(kSimulateRestart | kSimulateFixedStep, 0.0f);
}

// Shortens a long request: particles older than the longest lifetime are gone, so the clock is
// moved ahead and prewarmTime covers just the stretch that can leave living particles. False means
// there is nothing to simulate or the numbers are too large.
bool ParticleSystem::ComputePrewarmTime(float& prewarmTime, float requested)
{
    const float fixed = FixedStep();
    const float lifetime = UpperLifetime(*this);
    const float duration = settings->lengthInSec;
    // With duration 5 and lifetime 2, a request of 8 lies past the last possible particle at 7 and
    // is refused.
    if (!settings->looping && lifetime + duration < requested)
        return false;
    const float sub = modules->sub.enabled ? GetMaxSubEmitterLifetime(*this, lifetime) : 0.0f;
    const float longest = std::max(lifetime, sub);
    const float remainder = std::fmod(requested, fixed);
    float h = requested - longest - remainder;
    float p = remainder + longest;
    // Without prewarm nothing may happen before the start: a request of 1 with a longest lifetime
    // of 3 gives h = 0 and p = 1, not -2 and 3.
    if (!settings->prewarm)
    {
        h = std::max(h, 0.0f);
        p = std::min(p, requested);
    }
    // UpdateParticleSystem multiplies by the simulation speed again, so at speed 2 a span of 3 is
    // passed as 1.5. The floor avoids a division by zero.
    p = p / std::max(settings->simulationSpeed, 0.001f);
    const float sign = h < 0.0f ? -1.0f : 1.0f;
    const float magnitude = std::fabs(h);
    // Moves a negative start into the loop. With request 0, longest 3 and duration 5, h goes from
    // -3 to 2, and the three simulated seconds end exactly where the loop closes.
    if (h < 0.0f)
        h = h + duration * float(int32_t(std::ceil(-h / duration)));
    const float total = magnitude + h;
    state->time = std::fmod(h, duration);
    // The replay below advances by adding the fixed step, and it would never end once the addition
    // is lost in rounding. For a float and a step of 0.02 that happens from 524288 on.
    if (!(total + fixed > total && h + fixed > h))
    {
        ErrorStringObject("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is "
                          "likely a too large value.",
                          GetInstanceID());
        return false;
    }
    // A trial run of the emission on a local state, made just to learn what its accumulator holds
    // afterwards. The system's own emission random is not advanced.
    EmissionState local;
    local.interval = 0.0f;
    local.accumulator = 0.0f;
    local.random.Seed(settings->randomSeed);
    bool ran = false;
    while (h + 1e-4f < total)
    {
        const float next = h + fixed;
        uint64_t spread = 0;
        modules->emission.CountOverDistance(local, Vector3f(0.0f, 0.0f, 0.0f), std::fmod(h, duration), fixed, duration);
        modules->emission.CountOverTime(local, std::fmod(h, duration), std::fmod(next, duration), duration, spread);
        h = next;
        ran = true;
    }
    const float carry = ran ? local.accumulator : 0.0f;
    // After a negative start the complement is used, so that the simulated span brings the
    // accumulator to a whole particle as the loop closes: a carry of 0.3 starts it at 0.7.
    state->emission.accumulator = (sign > 0.0f ? carry : 1.0f - carry) + 1e-4f;
    prewarmTime = p;
    return true;
}

// A null callback is replaced by one that lists nothing; the result is then 0 and
// ComputePrewarmTime keeps the system's own lifetime.
float ParticleSystem::GetMaxSubEmitterLifetime(const ParticleSystem& system, float base,
                                               SubEmitterSystemsFunction subEmitters)
{
    dynamic_array<const ParticleSystem*> path(kMemTempAlloc);
    return MaxSubEmitterLifetimeOnPath(system, base, subEmitters != nullptr ? subEmitters : &NoSubEmitters, path);
}

// Judges by the clock alone, since a suspended system is not stepped. With duration 5 and lifetime
// 2, a non-looping system culled at system time 3 has run out once more than 4 seconds have
// passed. A looping one runs out only after its emission was stopped.
bool ParticleSystem::HasTimeLeft(double gameTime) const
{
    const float lifetime = modules->initial.startLifetime.scalar;
    if (!settings->looping && (gameTime - state->cullTime + state->time) > double(settings->lengthInSec + lifetime))
        return false;
    if (state->stopEmitting && gameTime - state->stopTime > double(lifetime))
        return false;
    return true;
}

// While the system is suspended its play state stays at playing, so the clock has to tell whether
// it would have ended by now.
bool ParticleSystem::IsAlive() const
{
    if (state->culled && !HasTimeLeft(GameTime()))
        return false;
    return state->playState == kParticleSystemPlaying;
}

bool ParticleSystem::IsStopped() const
{
    if (state->culled && !HasTimeLeft(GameTime()))
        return true;
    return state->playState == kParticleSystemStopped;
}

// True when skipped time can be made up later without having simulated each step. Emission over
// distance, a simulation space other than local, and the modules listed here rule that out.
bool ParticleSystem::CanBeCulled() const
{
    const ParticleSystemModuleSet& m = *modules;
    if (settings->moveWithTransform != kParticleSimulationLocal || m.emission.rateOverDistance.scalar != 0.0f)
        return false;
    if (m.externalForces.enabled || m.clampVelocity.enabled || m.rotationBySpeed.enabled || m.collision.enabled ||
        m.trigger.enabled || m.sub.enabled || m.noise.enabled || m.trail.enabled)
        return false;
    if (m.initial.gravityModifier.GetMode() != kMinMaxCurveConstant)
        return false;
    // The shape, rotation, velocity and force modules' curve checks join with their settings; until
    // then an enabled one keeps the closed form (they change nothing yet).
    return true;
}

void ParticleSystem::SuspendWhileCulled()
{
    // The global query for the running player, not the member of the same name; outside play mode
    // nothing is suspended.
    if (!::IsPlaying())
        return;
    state->culled = true;
    state->cullTime = GameTime();
    RemoveFromActiveList();
}

void ParticleSystem::OnBecameInvisible()
{
    // Only a system whose renderer is in the scene is suspended; the renderer arrives with its issue.
    if (!state->culled && state->cullable && !state->isSubEmitter)
        SuspendWhileCulled();
}

void ParticleSystem::OnBecameVisible()
{
    if (!state->culled)
        return;
    // Cleared before IsAlive is asked, which then looks at the play state only; expiry by the
    // clock has its own branch below, which also clears the particles.
    state->culled = false;
    if (!(IsAlive() && ::IsPlaying()))
        return;
    const double now = GameTime();
    if (!HasTimeLeft(now))
    {
        state->needsRestart = true;
        state->stopEmitting = true;
        state->stopTime = now;
        StopAndClear();
        return;
    }
    // Simulate and Play overwrite both values, so they are kept here and put back at the end.
    const bool stopEmittingBefore = state->stopEmitting;
    const double stopTimeBefore = state->stopTime;
    double elapsed = now - state->cullTime;
    // Emission was stopped during the suspension, so the catch-up has two parts. Culled at 10,
    // stopped at 12 and seen again at 15, a system runs 2 seconds with emission and then 3
    // without.
    if (state->cullTime < stopTimeBefore)
    {
        state->stopEmitting = false;
        double span = stopTimeBefore - state->cullTime;
        if (settings->looping)
            span = std::fmod(span, double(settings->lengthInSec));
        Simulate(kSimulateFixedStep, float(span));
        state->stopEmitting = true;
        elapsed -= span;
    }
    else if (elapsed <= 0.0)
    {
        Play(true);
        state->stopEmitting = stopEmittingBefore;
        state->stopTime = stopTimeBefore;
        return;
    }
    if (settings->looping)
        elapsed = std::fmod(elapsed, double(settings->lengthInSec));
    Simulate(kSimulateFixedStep, float(elapsed));
    // Simulate has left the system paused with needsRestart cleared, so this resumes it; Play also
    // turns emission on, hence the restoring below.
    Play(true);
    state->stopEmitting = stopEmittingBefore;
    state->stopTime = stopTimeBefore;
}
