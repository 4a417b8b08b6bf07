#pragma once
// The particle systems' questions to the 2D world: which particles of a step hit colliders (with
// where, the normal, and the push they give dynamic bodies), and which particles a given set of
// colliders holds or is crossed by. Particles come four at a time, one 16-byte vector per quantity.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Player/Modules/IPhysics2D.h"
#include "Runtime/Player/Modules/ParticleQueryRecords.h"

class Collider2D;

namespace PhysicsQuery2D
{
// stepValues[0] is the step's length in seconds. Appends a record per particle that hits a
// collider (the earliest hit) and, while playing, a force record per hit dynamic body.
void FindParticleCollisions(const float stepValues[4], const ParticleSweepBlock* packets, int32_t particleCount,
                            const ParticleCollisionFilter& parameters, dynamic_array<ParticleCollisionHit>& collisions,
                            dynamic_array<ParticleColliderForce>& forces);
// The same over packetCount blocks whose lanes carry particle indices: lanes whose index is not
// below particleCount (a sweep window's end) are padding, so a window may start past 0.
void FindParticleCollisions(const float stepValues[4], const ParticleSweepBlock* packets, int32_t packetCount,
                            int32_t particleCount, const ParticleCollisionFilter& parameters,
                            dynamic_array<ParticleCollisionHit>& collisions,
                            dynamic_array<ParticleColliderForce>& forces);
// Sets each packet entry's result to 1 when one of the colliders holds its first position or the
// segment to its second position crosses one of the colliders' shapes.
void TestParticlesAgainstColliders(ParticleTriggerBlock* packets, int32_t packetCount, Collider2D* const* colliders,
                                   int32_t colliderCount);
} // namespace PhysicsQuery2D
