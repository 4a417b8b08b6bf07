#pragma once
// What the core asks of the 2D physics module: the fixed-step simulation, the per-frame
// interpolation, transform syncing, a few body queries and the pushes of particles. The 2D physics
// manager implements it and publishes it through SetIPhysics2D while the module is initialised.
#include <cstddef>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

class GameObject;
namespace Orvix
{
class Component;
}

// A push that a particle's collision gave a rigid body: the force and the world point it acts at
// (z is unused in 2D) and the body's component.
struct ParticleColliderForce
{
    Vector3f force;
    Vector3f point;
    Orvix::Component* body = nullptr;
};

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
};
