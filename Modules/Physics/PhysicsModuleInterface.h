#pragma once
// PhysicsModule: the 3D physics module's implementation of IPhysics, without state of its own;
// each operation forwards to the manager, a rigid body, the cooking code or the kit.
#include "Runtime/Core/Modules/IPhysics.h"

class PhysicsModule : public IPhysics
{
public:
    void OverlapBoxWithCallback(const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& rotation,
                                int32_t layerMask, int32_t queryTriggers, PhysicsOverlapCallback& callback) override;
    bool GetColliderShapeDescription(Orvix::Component* collider, ColliderShapeDescription& description) override;
    void GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool keepDisabled,
                                std::vector<Orvix::Component*>& colliders) override;
    void SetRigidbodyState(Orvix::Component* body, const RigidbodyState& state) override;
    void GetRigidbodyState(Orvix::Component* body, RigidbodyState& state) override;
    Vector3f GetRigidbodyVelocity(Orvix::Component* body) override;
    Vector3f GetGravity() override;
    bool IsRigidbodyKinematic(Orvix::Component* body) override;
    // No capsule collider class exists in this system: nothing has a capsule height to store.
    void SetCapsuleHeight(Orvix::Component* collider, float height) override;
    // The managed Collision of a collision event record (PhysicsScriptingResults.h).
    KestromObject* CreateCollisionObject(const void* collisionEvent) override;
    // The collider classes holding these values are not part of this system: 0.
    int32_t GetColliderValue(Orvix::Component* collider) override;
    int32_t GetMeshColliderMesh(Orvix::Component* meshCollider) override;
    void* CookMeshToKitMesh(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& transform, int32_t transformFlags,
                            float skinWidth) override;
    void CookMeshToBytes(Mesh& mesh, bool convex, bool inflate, bool platformFlag,
                         dynamic_array<uint8_t>& bytes) override;
    // Kit objects handed out by the module are its shared meshes and height fields.
    void ReleaseKitObject(void* kitObject) override;
    void* CreateHeightField(const void* heightFieldDescription) override;
    void ReleaseTriangleMesh(void* kitMesh) override;
    void ReleaseConvexMesh(void* kitMesh) override;
    void* CreateKitMeshFromBytes(bool convex, const void* bytes, size_t length) override;
    void FreeBlock(void* block) override;
    void AutoSyncTransforms() override;
    bool GetAutoSyncTransforms() override;
    void SetAutoSyncTransforms(bool sync) override;
};

// The module's start-up and shutdown: the interface object, the mesh hooks and the internal calls.
void InitializePhysicsModuleInterface();
void CleanupPhysicsModuleInterface();
