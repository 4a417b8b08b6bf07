// One frame of one particle system: the emitter's transform state and velocity, the channels the
// modules need, the frame cut into steps, and per step the playback time, module updates, ageing,
// integration, kills and emission. Runs in the system's update job or, for simulate and prewarm,
// on the main thread. Emission itself is in ParticleEmission.h.
#pragma once

#include <cstddef>
#include <cstdint>

class ParticleBuffer;
class ParticleSystem;
class ParticleSystemSettings;
class Transform;
struct ParticleSystemRuntimeState;
struct ParticleSystemUpdateData;

enum ParticleUpdateFlags : uint32_t
{
    kParticleUpdateFixedStep = 1,
    // Emission is recorded as pending emits and built in one batch at the end.
    kParticleUpdateQueuedEmission = 2,
};

// Steps shorter than this leave the system as it was.
const float kParticleMinStep = 1e-5f;
// The age a killed particle is given: the float just above 100.
const float kParticleDeadAge = 100.00001f;

// One frame: emission, steps, modules, integration, kills; frees the update's per-update data.
void UpdateParticleSystem(ParticleSystemUpdateData& data, uint32_t flags, int32_t collisionBudget, float delta);

// The step length: with the fixed flag the fixed step while playing (0.02 otherwise); else equal
// steps no longer than the maximum particle step.
float GetParticleStepLength(bool fixed, bool unscaled, float scaledDelta);
float SplitParticleStep(float scaledDelta, float maximumStep);

void StepAll(ParticleSystemUpdateData& data, ParticleBuffer& buffer, uint32_t flags, float step);
void UpdateParticles(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, size_t* killCounter,
                     float step);
void IntegrateAndAge(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, const float step[4],
                     size_t* killCounter);
void UpdateModulesPre(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, size_t end,
                      const float step[4], bool withShape);
// The size pass: the size modules' current sizes of [first, end).
void UpdateSizes(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, size_t end);
void UpdateModulesPost(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, const float step[4]);
// The per-update preparation of the modules, before the first step and before scheduling.
void PrepareModules(ParticleSystemUpdateData& data);
// Switches on the buffer channels the enabled modules need.
ParticleBuffer& EnsureChannels(ParticleSystem& system);

// Lets a remaining start delay eat the beginning of `time`.
void ConsumeDelay(float& delay, float& time);
// The start delay of a restart: its curve at time 0 with the first draw of the system's seed.
float EvaluateStartDelay(const ParticleSystemSettings& settings);

// Main thread: the emitter matrices, rotation and scales from the transform.
void UpdateTransformState(ParticleSystem& system, Transform& transform);
void SyncTransform(ParticleSystem& system, Transform& transform);
void UpdateEmitterVelocity(ParticleSystem& system);
