// The runtime state's start values.
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"

// Builds the state of a stopped system and moves its loop clock. Most fields start at zero, false
// or identity; the scales start at one because they are used as factors, and a zero would wipe out
// what they multiply. AdvanceTime changes only the time and the loop count of the state it is
// given.
ParticleSystemRuntimeState::ParticleSystemRuntimeState()
    : accumulatedTime(0.0f), startDelayLeft(0.0f), playState(kParticleSystemStopped), needsRestart(true),
      stopEmitting(false), updateCollisionBudget(0), collisionCursor(0), drivenByParent(false), cullable(true),
      isSubEmitter(false), transformDirty(false), keepRotation3D(false), keepSize3D(false), culled(false),
      firstUpdate(true), cullTime(0.0), stopTime(0.0), loopCount(0), emitterToSimulation(Matrix4x4f::identity),
      simulationToWorld(Matrix4x4f::identity), worldToSimulation(Matrix4x4f::identity),
      emitterRotation(Matrix3x3f::identity), previousEmitterPosition(0.0f, 0.0f, 0.0f),
      emitterVelocity(0.0f, 0.0f, 0.0f), shapeScale(1.0f, 1.0f, 1.0f), emitterScale(1.0f, 1.0f, 1.0f),
      rigidbodyVelocityValid(false), previousRigidbodyPosition(0.0f, 0.0f, 0.0f), rigidbodyPosition(0.0f, 0.0f, 0.0f),
      rigidbodyVelocity(0.0f, 0.0f, 0.0f), boundsMin(0.0f, 0.0f, 0.0f), boundsMax(0.0f, 0.0f, 0.0f), time(0.0f),
      pendingEmits(kMemParticles), emission{0.0f, 0.0f, {}}, colliderForces(kMemParticles)
{
    // Gives each new state the same starting seed.
    emission.random.Seed(0);
}

void ParticleSystemRuntimeState::AdvanceTime(ParticleSystemRuntimeState& state, bool looping, float lengthInSec,
                                             float dt)
{
    state.time += dt;
    if (!(state.time > lengthInSec))
        return;
    if (looping)
    {
        // Keeps the overshoot: with a length of 5, a time of 5.2 becomes 0.2. A time of exactly 5
        // does not wrap.
        state.time -= lengthInSec;
        ++state.loopCount;
    }
    else
        state.time = lengthInSec;
}
