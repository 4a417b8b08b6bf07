#pragma once
// What the core asks of the 2D physics module: the fixed-step simulation, the per-frame
// interpolation, transform syncing, a few body queries and the pushes of particles. The 2D physics
// manager implements it and publishes it through SetIPhysics2D while the module is initialised.
#include <cstddef>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Player/Modules/ParticleQueryRecords.h"

class GameObject;
namespace Orvix
{
class Component;
}

class IPhysics2D
{
public:
    IPhysics2D() = default;
    IPhysics2D(const IPhysics2D&) = delete;
    IPhysics2D& operator=(const IPhysics2D&) = delete;
    virtual ~IPhysics2D() {}

    // Simulates one fixed step when automatic simulation is on.
    virtual void FixedUpdate() = 0;
    // Moves interpolated and extrapolated bodies' transforms between fixed steps.
    virtual void Interpolate() = 0;
    // The game object a hit collider belongs to for events: its body's, else its own.
    virtual GameObject* GetColliderHitTarget(Orvix::Component* collider) = 0;
    // The linear velocity of a Rigidbody2D component (zero for anything else).
    virtual Vector2f GetRigidbodyVelocity(Orvix::Component* body) = 0;
    virtual bool IsRigidbodyKinematic(Orvix::Component* body) = 0;
    // Pushes pending transform changes into the world when automatic syncing is on.
    virtual void SyncTransformsIfAuto() = 0;
    virtual void SetAutoSyncTransforms(bool value) = 0;
    virtual bool GetAutoSyncTransforms() = 0;
    // Adds each force to its Rigidbody2D at its point, waking the body; entries whose component
    // is not a body with a dynamic solver body are passed over.
    virtual void ApplyParticleForces(const ParticleColliderForce* forces, size_t count) = 0;
    // Sweeps the blocks' lanes whose index is below windowEnd (the others are padding) against the
    // world's colliders: a hit per particle that meets one (the earliest) and, while playing, a push
    // per hit dynamic body.
    // stepValues[0] is the step's length in seconds.
    virtual void CollideParticles(const float stepValues[4], const ParticleSweepBlock* blocks, int32_t blockCount,
                                  int32_t windowEnd, const ParticleCollisionFilter& filter,
                                  dynamic_array<ParticleCollisionHit>& hits,
                                  dynamic_array<ParticleColliderForce>& forces) = 0;
    // Sets the inside flag of every lane whose particle touches one of the colliders (Collider2D
    // components), leaving the others as they are.
    virtual void TestParticlesAgainstColliders(ParticleTriggerBlock* blocks, int32_t blockCount,
                                               Orvix::Component* const* colliders, int32_t colliderCount) = 0;
};
