// New particles: appended within the particle limit, given their start values, spread over the
// step that emitted them (in time and along the emitter's path), pre-simulated for the part of the
// step they lived and committed; the queued path of a restart-and-simulate builds them in one
// batch. Also how much a system reserves for emission.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"

class Matrix4x4f;
class ParticleBuffer;
class ParticleSystem;
struct EmissionState;
struct ParticleSystemUpdateData;

const uint32_t kParticleStartSpeedSalt = 0x96AA4DE3u;
const uint32_t kParticleInheritVelocitySalt = 3401255u;

// `count` particles of which the first `spreadCount` are spread over the step; `time` is the
// playback time at the step's end; `remainingSteps` the whole steps of the frame still to come.
void Emit(ParticleSystemUpdateData& data, ParticleBuffer& buffer, uint64_t spreadCount, uint32_t count, float time,
          float step, float remainingSteps);
void StartParticles(ParticleSystemUpdateData& data, const EmissionState& emission, bool worldSpace,
                    const Vector3f& emitterVelocity, const Matrix4x4f& emitter, ParticleBuffer& buffer, size_t first,
                    const float times[4], float step, float remainingSteps, uint64_t spreadCount, size_t* killCounter,
                    bool applyShape);
void ApplyStartSpeed(ParticleSystem& system, ParticleBuffer& buffer, size_t first, const Vector3f& emitterVelocity,
                     const float times[4], bool apply, bool inherit);
// Records one step's emission for the queued path; nothing once the limit is reached.
void QueueEmit(ParticleSystem& system, uint64_t spreadCount, uint32_t count, float time, float step);
void ProcessPendingEmits(ParticleSystemUpdateData& data, ParticleBuffer& buffer);

// Steady part ceil(L (R + D)) plus the largest burst total within one lifetime.
uint64_t EstimateMaxParticles(const ParticleSystem& system);
// Reserves the estimate (at most 50000, at most the limit) rounded up to 32.
void ReserveForEmission(ParticleSystem& system);
