#pragma once
// What the engine asks of the 3D physics module. Callers in other subsystems call the operations by
// position, so their order is part of the interface. The physics module publishes it through
// SetIPhysics (ModuleSlot<IPhysics>) while it is initialised; null means the module is absent and
// callers take their fallback. It lives with the core so that the scripting bridge, below the
// player, can build collision arguments through it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

class GameObject;
class Mesh;
struct KestromObject;
namespace Orvix
{
class Component;
}

// Position, rotation and velocities of a rigid body.
struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

// A collider's shape in world space: kind 0 mesh, 1 box, 2 sphere, 3 capsule.
struct ColliderShapeDescription
{
    Orvix::Component* collider;
    int32_t kind;
    Vector3f centre;
    Quaternionf rotation;
    float size[3];
    Mesh* mesh;
};

// Gets every shape an overlap with a callback finds; the hit is the kit's.
class PhysicsOverlapCallback
{
public:
    virtual void OnOverlap(Orvix::Component* collider, const void* kitHit) = 0;

protected:
    ~PhysicsOverlapCallback() = default;
};

class IPhysics
{
public:
    IPhysics() = default;
    IPhysics(const IPhysics&) = delete;
    IPhysics& operator=(const IPhysics&) = delete;

    virtual void OverlapBoxWithCallback(const Vector3f& centre, const Vector3f& halfExtents,
                                        const Quaternionf& rotation, int32_t layerMask, int32_t queryTriggers,
                                        PhysicsOverlapCallback& callback) = 0;
    virtual bool GetColliderShapeDescription(Orvix::Component* collider, ColliderShapeDescription& description) = 0;
    virtual void GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool keepDisabled,
                                        std::vector<Orvix::Component*>& colliders) = 0;
    virtual void SetRigidbodyState(Orvix::Component* body, const RigidbodyState& state) = 0;
    virtual void GetRigidbodyState(Orvix::Component* body, RigidbodyState& state) = 0;
    virtual Vector3f GetRigidbodyVelocity(Orvix::Component* body) = 0;
    virtual Vector3f GetGravity() = 0;
    virtual bool IsRigidbodyKinematic(Orvix::Component* body) = 0;
    virtual void SetCapsuleHeight(Orvix::Component* collider, float height) = 0;
    // The managed Collision for a collision event record that a collision message carries.
    virtual KestromObject* CreateCollisionObject(const void* collisionEvent) = 0;
    virtual int32_t GetColliderValue(Orvix::Component* collider) = 0;
    virtual int32_t GetMeshColliderMesh(Orvix::Component* meshCollider) = 0;
    virtual void* CookMeshToKitMesh(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& transform,
                                    int32_t transformFlags, float skinWidth) = 0;
    virtual void CookMeshToBytes(Mesh& mesh, bool convex, bool inflate, bool platformFlag,
                                 dynamic_array<uint8_t>& bytes) = 0;
    virtual void ReleaseKitObject(void* kitObject) = 0;
    virtual void* CreateHeightField(const void* heightFieldDescription) = 0;
    virtual void ReleaseTriangleMesh(void* kitMesh) = 0;
    virtual void ReleaseConvexMesh(void* kitMesh) = 0;
    virtual void* CreateKitMeshFromBytes(bool convex, const void* bytes, size_t length) = 0;
    virtual void FreeBlock(void* block) = 0;
    virtual void AutoSyncTransforms() = 0;
    virtual bool GetAutoSyncTransforms() = 0;
    virtual void SetAutoSyncTransforms(bool sync) = 0;

protected:
    ~IPhysics() = default;
};
