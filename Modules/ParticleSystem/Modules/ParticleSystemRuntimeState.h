// A particle system's playing state: time, play state and flags, the emitter's matrices, velocity
// and scales, bounds, the emission record and the lists the update fills. Never stored.
#pragma once

#include <cstdint>

#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Player/Modules/IPhysics2D.h"

enum ParticleSystemPlayState : int32_t
{
    kParticleSystemStopped = 0,
    kParticleSystemPlaying = 1,
    kParticleSystemPaused = 2,
};

// One scheduled emission.
struct EmissionBatch
{
    float batchTime;
    float batchAge;
    float spacingOffset;
    float spacing;
    int32_t batchCount;
    uint64_t spacedCount;
};

// The emission module's record: spacing and carry of the last counting by time, and the system's
// emission random generator.
struct EmissionState
{
    float interval;
    float accumulator;
    ParticleRandom random;
};

struct ParticleSystemRuntimeState
{
    ParticleSystemRuntimeState();
    ParticleSystemRuntimeState(const ParticleSystemRuntimeState&) = delete;
    ParticleSystemRuntimeState& operator=(const ParticleSystemRuntimeState&) = delete;

    // Nothing of the state is stored; every visitor passes over it.
    template <class V> void Transfer(V&) {}

    // Moves `time` (the time within the loop) by one step no longer than a loop: looping wraps
    // once and counts the loop, otherwise the time stops at the duration.
    static void AdvanceTime(ParticleSystemRuntimeState& state, bool looping, float lengthInSec, float dt);

    float accumulatedTime;
    float startDelayLeft;
    int32_t playState;
    bool needsRestart;
    bool stopEmitting;
    int64_t updateCollisionBudget;
    // Where the next world-collision sweep window starts (medium and low quality).
    uint64_t collisionCursor;
    bool drivenByParent;
    bool cullable;
    bool isSubEmitter;
    bool transformDirty;
    bool keepRotation3D;
    bool keepSize3D;
    bool culled;
    bool firstUpdate;
    double cullTime;
    double stopTime;
    int32_t loopCount;
    Matrix4x4f emitterToSimulation;
    Matrix4x4f simulationToWorld;
    Matrix4x4f worldToSimulation;
    Matrix3x3f emitterRotation;
    Vector3f previousEmitterPosition;
    Vector3f emitterVelocity;
    Vector3f shapeScale;
    Vector3f emitterScale;
    bool rigidbodyVelocityValid;
    Vector3f previousRigidbodyPosition;
    Vector3f rigidbodyPosition;
    Vector3f rigidbodyVelocity;
    Vector3f boundsMin;
    Vector3f boundsMax;
    // The system time within the loop, seconds.
    float time;
    dynamic_array<EmissionBatch> pendingEmits;
    EmissionState emission;
    dynamic_array<ParticleColliderForce> colliderForces;
};
