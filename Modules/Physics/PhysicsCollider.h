#pragma once
// What the rigid body and the manager need of a 3D collider. The collider components are not part
// of this library: a collider class derives from its component base and from this interface, gives
// its kit shapes this interface as their user data and owns a link by which a body that must
// rebuild its shapes on a kinematic switch finds it.
#include "Runtime/Objects/GameObjects/ListNode.h"

struct ColliderShapeDescription;
class PhysicsCollider;
class Rigidbody;
namespace physx
{
class PxShape;
}
typedef ListNode<PhysicsCollider> PhysicsColliderLink;

class PhysicsCollider
{
public:
    PhysicsCollider() : m_RigidbodyLink(this) {}
    PhysicsCollider(const PhysicsCollider&) = delete;
    PhysicsCollider& operator=(const PhysicsCollider&) = delete;

    // The collider's game object is active and the collider enabled.
    virtual bool IsColliderActiveAndEnabled() const = 0;
    // Takes the collider's shape off the body it is attached to.
    virtual void DetachFromRigidbody() = 0;
    // Attaches the collider to the body's actor once the body has one; given none, rebuilds the
    // shape for the current kinematic state of the body it is attached to.
    virtual void ReattachToRigidbody(Rigidbody* body) = 0;
    virtual Rigidbody* GetAttachedRigidbody() const = 0;
    // The collider's kit shape now; null while it has none.
    virtual physx::PxShape* GetKitShape() const = 0;
    // Transform changes that reached the manager: the scale (or shape-changing) kind, and a move.
    virtual void OnTransformScaleChanged() = 0;
    virtual void OnTransformMoved(bool teleport) = 0;
    // The transform got another parent.
    virtual void OnTransformHierarchyChanged() = 0;
    // The collider opted out of particle collisions.
    virtual bool IgnoresParticleCollisions() const { return false; }
    // The shape in world space, for colliders of the four described kinds; false leaves the record.
    virtual bool DescribeShape(ColliderShapeDescription&) const { return false; }

    PhysicsColliderLink& GetRigidbodyLink() { return m_RigidbodyLink; }

protected:
    virtual ~PhysicsCollider() = default;

private:
    PhysicsColliderLink m_RigidbodyLink;
};
