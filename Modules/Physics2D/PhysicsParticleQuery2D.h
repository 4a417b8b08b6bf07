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

// The particle collision module's settings that the queries read.
struct ParticleCollisionParameters
{
    int32_t collidesWith;
    int32_t maxCollisionShapes;
    float colliderForce;
    bool collidesWithDynamic;
    bool multiplyColliderForceByParticleSize;
    bool multiplyColliderForceByParticleSpeed;
    bool multiplyColliderForceByCollisionAngle;
};

namespace PhysicsQuery2D
{
// stepValues[0] is the step's length in seconds. Appends a record per particle that hits a
// collider (the earliest hit) and, while playing, a force record per hit dynamic body.
void FindParticleCollisions(const float stepValues[4], const ParticlePacket* packets, int32_t particleCount,
                            const ParticleCollisionParameters& parameters,
                            dynamic_array<ParticleCollisionRecord>& collisions,
                            dynamic_array<ParticleColliderForce>& forces);
// Sets each packet entry's result to 1 when one of the colliders holds its first position or the
// segment to its second position crosses one of the colliders' shapes.
void TestParticlesAgainstColliders(ParticleTriggerPacket* packets, int32_t packetCount, Collider2D* const* colliders,
                                   int32_t colliderCount);
} // namespace PhysicsQuery2D
