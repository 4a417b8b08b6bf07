#pragma once
// What the core asks of the 2D physics module: the fixed-step simulation, the per-frame
// interpolation, transform syncing and a few body queries. The 2D physics manager implements it
// and publishes it through SetIPhysics2D while the module is initialised.
#include "Runtime/Core/Math/Vector2.h"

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
};
