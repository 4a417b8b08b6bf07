// A particle system's main settings: loop length, looping and prewarm, playback start, start delay,
// simulation speed and space, scaling mode, random seed and stop action. Stored inline among the
// particle system's own fields, ahead of the modules; older stored versions are converted on read.
#pragma once

#include <cstdint>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Objects/References/PPtr.h"

class Transform;

enum ParticleSystemStopAction : int32_t
{
    kParticleStopActionNone = 0,
    kParticleStopActionDeactivate = 1,
    kParticleStopActionDestroy = 2,
};

enum ParticleSystemSimulationSpace : int32_t
{
    kParticleSimulationLocal = 0,
    kParticleSimulationWorld = 1,
    kParticleSimulationCustom = 2,
};

enum ParticleSystemScalingMode : int32_t
{
    kParticleScalingHierarchy = 0,
    kParticleScalingLocal = 1,
    kParticleScalingShape = 2,
};

class ParticleSystemSettings
{
public:
    ParticleSystemSettings();
    ParticleSystemSettings(const ParticleSystemSettings&) = delete;
    ParticleSystemSettings& operator=(const ParticleSystemSettings&) = delete;

    // The defaults; the start delay becomes the constant 0.
    void Reset();
    // Clamps after every transfer: the length into [0.1, 100000], the start delay's scalar to at
    // least 0, the speed into [0, 100]; no prewarm without looping, no start delay with it.
    void Validate();

    // The fields in stored order; `transfer` is inside the particle system's node, whose stored
    // version decides the conversions of the safe reader.
    template <class V> void Transfer(V& transfer);

    MinMaxCurve startDelay;
    float lengthInSec;
    float simulationSpeed;
    uint32_t randomSeed;
    bool autoRandomSeed;
    bool looping;
    bool prewarm;
    bool playOnAwake;
    bool useUnscaledTime;
    bool useRigidbodyForVelocity;
    int32_t stopAction;
    int32_t moveWithTransform;
    int32_t scalingMode;
    PPtr<Transform> moveWithCustomTransform;
};
