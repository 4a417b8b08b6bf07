#pragma once
// What the particle systems hand the 2D and 3D physics queries and what those append for them:
// particles four at a time (one 16-byte vector per quantity), the trigger test's blocks, the hits,
// the filter of the colliders a sweep considers and the pushes particles give rigid bodies. Both
// physics modules and the particle modules share these so that one definition holds each name.
#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"

namespace Orvix
{
class Component;
}

// Four particles: their indices, sweep start and end positions and radii. A lane whose index is
// not below the sweep's window end is padding and ignored.
struct ParticleSweepBlock
{
    int32_t indices[4];
    float previousX[4], previousY[4], previousZ[4];
    float newX[4], newY[4], newZ[4];
    float radii[4];
};
static_assert(sizeof(ParticleSweepBlock) == 128, "particle sweep blocks are 128 bytes");

// The trigger test's block: the particles, then one inside flag per particle (1 when it touched).
struct ParticleTriggerBlock
{
    ParticleSweepBlock particles;
    int32_t results[4];
};
static_assert(sizeof(ParticleTriggerBlock) == 144, "trigger blocks are 144 bytes");

// One hit of a particle with a collider or a plane.
struct ParticleCollisionHit
{
    int32_t particleIndex;
    // Where the particle's move was taken from.
    Vector3f previousPosition;
    // The move's direction (unit; the 2D queries keep z at 0 and give zero for a particle that
    // moved 0.00001 or less) or its displacement.
    Vector3f direction;
    // From the surface towards the particle, unit.
    Vector3f normal;
    // The particle's centre where it meets the surface, pushed out of it.
    Vector3f position;
    int32_t colliderInstanceID;
    // Of the collider's rigid body, else of the collider.
    int32_t bodyInstanceID;
};
static_assert(sizeof(ParticleCollisionHit) == 60, "particle collision hits are 60 bytes");

// Which colliders a sweep considers and how hard particles push the bodies they hit.
struct ParticleCollisionFilter
{
    uint32_t collidesWith;
    int32_t maxCollisionShapes;
    float colliderForce;
    bool collidesWithDynamic;
    bool multiplyColliderForceByParticleSize;
    bool multiplyColliderForceByParticleSpeed;
    bool multiplyColliderForceByCollisionAngle;
};
static_assert(sizeof(ParticleCollisionFilter) == 16, "particle collision filters are 16 bytes");

// A push that a particle's collision gave a rigid body: the force and the world point it acts at
// (z is unused in 2D) and the body's component.
struct ParticleColliderForce
{
    Vector3f force;
    Vector3f point;
    Orvix::Component* body = nullptr;
};
static_assert(sizeof(ParticleColliderForce) == 32, "particle collider forces are 32 bytes");
