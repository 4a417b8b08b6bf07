#pragma once
// What the particle systems hand the 2D and 3D physics queries and what those append for them:
// particles four at a time (one 16-byte vector per quantity), the trigger test's packets and the
// collision records. Both physics modules share these so that one definition holds each name.
#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"

// Four particles: their indices, previous (or start) and new (or end) positions and radii.
struct ParticlePacket
{
    int32_t indices[4];
    float previousX[4], previousY[4], previousZ[4];
    float newX[4], newY[4], newZ[4];
    float radii[4];
};
static_assert(sizeof(ParticlePacket) == 128, "particle packets are 128 bytes");

// The trigger test's packet: the particles, then one result per particle (1 when it touched).
struct ParticleTriggerPacket
{
    ParticlePacket particles;
    int32_t results[4];
};
static_assert(sizeof(ParticleTriggerPacket) == 144, "trigger packets are 144 bytes");

// One hit of a particle with a collider.
struct ParticleCollisionRecord
{
    int32_t particleIndex;
    Vector3f previousPosition;
    // Unit; the 2D queries keep z at 0 and give zero for a particle that moved 0.00001 or less.
    Vector3f direction;
    // From the collider towards the particle.
    Vector3f normal;
    // Where the particle meets the collider, pushed out of it.
    Vector3f position;
    int32_t colliderInstanceID;
    // Of the collider's rigid body, else of the collider.
    int32_t bodyInstanceID;
};
static_assert(sizeof(ParticleCollisionRecord) == 60, "particle collision records are 60 bytes");
