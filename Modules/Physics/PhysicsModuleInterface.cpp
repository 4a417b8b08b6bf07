// The 3D physics module interface's operations.
#include "Modules/Physics/PhysicsModuleInterface.h"

#include "Modules/Physics/CollisionMeshCooking.h"
#include "Modules/Physics/CollisionMeshData.h"
#include "Modules/Physics/PhysicsCollider.h"
#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsQueries.h"
#include "Modules/Physics/PhysicsScriptingResults.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Mesh/MeshPhysicsHooks.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
// Carries engine requests for 3D physics to the manager, rigid bodies, queries, cooking code and
// kit. Components arrive as base pointers and are narrowed by a runtime type check, so a null or a
// component of another class gives a neutral answer instead of a bad cast. Kit objects travel as
// untyped pointers, and there the caller must pick the release call that fits. The one module
// object lives between the initialise and cleanup functions at the end, which publish it to the
// engine and withdraw it again.
PhysicsModule* s_Module = nullptr;

// Walks the hierarchy depth first, an object's own colliders before those of its children, and
// appends without clearing the list.
void CollectColliders(GameObject& gameObject, bool includeInactive, std::vector<Orvix::Component*>& colliders)
{
    // Returning here drops the whole subtree: children below an inactive object are not visited
    // either.
    if (!includeInactive && !gameObject.IsActive())
        return;
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Orvix::Component* component = gameObject.GetComponentAt(i);
        // The cast serves only as a type test; the component pointer itself is stored, which is
        // what the interface hands out.
        if (dynamic_cast<PhysicsCollider*>(component) != nullptr)
            colliders.push_back(component);
    }
    Transform* transform = static_cast<Transform*>(gameObject.GetTransformComponent());
    if (transform == nullptr)
        return;
    for (uint32_t c = 0; c < transform->GetChildrenCount(); ++c)
        if (GameObject* child = transform->GetChild(c).GetGameObjectPtr())
            CollectColliders(*child, includeInactive, colliders);
}

// The type gate for the rigid body operations below: null and components of other classes both
// come back as null, so callers need just one check.
Rigidbody* AsRigidbody(Orvix::Component* body)
{
    return body != nullptr && body->Is<Rigidbody>() ? static_cast<Rigidbody*>(body) : nullptr;
}
} // namespace

// The leading :: in the body selects the free function of the query code; without it the name
// would resolve to this member and recurse forever.
void PhysicsModule::OverlapBoxWithCallback(const Vector3f& centre, const Vector3f& halfExtents,
                                           const Quaternionf& rotation, int32_t layerMask, int32_t queryTriggers,
                                           PhysicsOverlapCallback& callback)
{
    ::OverlapBoxWithCallback(centre, halfExtents, rotation, layerMask, queryTriggers, callback);
}

bool PhysicsModule::GetColliderShapeDescription(Orvix::Component* collider, ColliderShapeDescription& description)
{
    const PhysicsCollider* shape = dynamic_cast<const PhysicsCollider*>(collider);
    return shape != nullptr && shape->DescribeShape(description);
}

// Gathers first and filters afterwards. Entries already in the list stay in it and go through the
// same filter, so unless keepDisabled is set they must be colliders too: the cast result is used
// without a null check.
void PhysicsModule::GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool keepDisabled,
                                           std::vector<Orvix::Component*>& colliders)
{
    CollectColliders(gameObject, includeInactive, colliders);
    if (keepDisabled)
        return;
    // Removal moves the last entry into the gap, so order is not kept. With [A, B, C] and A
    // disabled, C moves to index 0 and the list becomes [C, B]; the index stays at 0 so that C is
    // tested as well.
    for (size_t i = 0; i < colliders.size();)
    {
        if (dynamic_cast<PhysicsCollider*>(colliders[i])->IsColliderActiveAndEnabled())
        {
            ++i;
            continue;
        }
        colliders[i] = colliders.back();
        colliders.pop_back();
    }
}

void PhysicsModule::SetRigidbodyState(Orvix::Component* component, const RigidbodyState& state)
{
    if (Rigidbody* body = AsRigidbody(component))
    {
        body->SetPosition(state.position);
        body->SetRotation(state.rotation);
        body->SetVelocity(state.velocity);
        body->SetAngularVelocity(state.angularVelocity);
    }
}

// For anything but a rigid body the state is left as it was, so the caller should fill it
// beforehand if it reads it regardless.
void PhysicsModule::GetRigidbodyState(Orvix::Component* component, RigidbodyState& state)
{
    if (Rigidbody* body = AsRigidbody(component))
    {
        state.position = body->GetPosition();
        state.rotation = body->GetRotation();
        state.velocity = body->GetVelocity();
        state.angularVelocity = body->GetAngularVelocity();
    }
}

Vector3f PhysicsModule::GetRigidbodyVelocity(Orvix::Component* component)
{
    Rigidbody* body = AsRigidbody(component);
    return body != nullptr ? body->GetVelocity() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManager();
    // Before the manager is loaded callers still get a usable downward gravity instead of zero.
    return manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, -9.81f, 0.0f);
}

bool PhysicsModule::IsRigidbodyKinematic(Orvix::Component* component)
{
    Rigidbody* body = AsRigidbody(component);
    return body != nullptr && body->GetIsKinematic();
}

void PhysicsModule::SetCapsuleHeight(Orvix::Component*, float) {}

KestromObject* PhysicsModule::CreateCollisionObject(const void* collisionEvent)
{
    // The untyped pointer is taken to be a CollisionEvent without any check; null gives a null
    // managed object.
    return collisionEvent != nullptr ? CreateManagedCollision(*static_cast<const CollisionEvent*>(collisionEvent))
                                     : nullptr;
}

int32_t PhysicsModule::GetColliderValue(Orvix::Component*)
{
    return 0;
}

int32_t PhysicsModule::GetMeshColliderMesh(Orvix::Component*)
{
    return 0;
}

void* PhysicsModule::CookMeshToKitMesh(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& transform,
                                       int32_t transformFlags, float skinWidth)
{
    return CreateCollisionMesh(mesh, convex, inflate, transform, transformFlags, skinWidth);
}

void PhysicsModule::CookMeshToBytes(Mesh& mesh, bool convex, bool inflate, bool platformFlag,
                                    dynamic_array<uint8_t>& bytes)
{
    CookCollisionMesh(mesh, convex, inflate, platformFlag, bytes);
}

// The cast from void neither checks nor adjusts the pointer, so it must address a
// reference-counted kit object. Null is ignored.
void PhysicsModule::ReleaseKitObject(void* kitObject)
{
    if (kitObject != nullptr)
        static_cast<physx::PxRefCounted*>(kitObject)->release();
}

// Gives null when the kit is not running or no description is passed, so the result needs a check
// before use.
void* PhysicsModule::CreateHeightField(const void* description)
{
    physx::PxPhysics* physics = GetPxPhysics();
    if (physics == nullptr || description == nullptr)
        return nullptr;
    return physics->createHeightField(*static_cast<const physx::PxHeightFieldDesc*>(description));
}

void PhysicsModule::ReleaseTriangleMesh(void* kitMesh)
{
    if (kitMesh != nullptr)
        static_cast<physx::PxTriangleMesh*>(kitMesh)->release();
}

void PhysicsModule::ReleaseConvexMesh(void* kitMesh)
{
    if (kitMesh != nullptr)
        static_cast<physx::PxConvexMesh*>(kitMesh)->release();
}

void* PhysicsModule::CreateKitMeshFromBytes(bool convex, const void* bytes, size_t length)
{
    return ::CreateKitMeshFromBytes(convex, bytes, length);
}

void PhysicsModule::FreeBlock(void* block)
{
    // The label has to match the one the block was allocated with, so only kMemPhysics blocks may
    // be passed.
    if (block != nullptr)
        ENGINE_FREE(kMemPhysics, block);
}

void PhysicsModule::AutoSyncTransforms()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->AutoSyncTransforms();
}

bool PhysicsModule::GetAutoSyncTransforms()
{
    const PhysicsManager* manager = GetPhysicsManager();
    return manager != nullptr && manager->GetAutoSyncTransforms();
}

void PhysicsModule::SetAutoSyncTransforms(bool sync)
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->SetAutoSyncTransforms(sync);
}

void InitializePhysicsModuleInterface()
{
    // A repeated call does nothing, which keeps the first module object from being replaced and
    // leaked.
    if (s_Module != nullptr)
        return;
    s_Module = EngineNew<PhysicsModule>(kMemPhysics);
    SetIPhysics(s_Module);
    RegisterPhysicsInternalCalls();
    InstallCollisionMeshHooks();
}

void CleanupPhysicsModuleInterface()
{
    if (s_Module == nullptr)
        return;
    // Runs before the module goes away, so that mesh code no longer calls into physics during the
    // rest of the shutdown.
    ResetMeshPhysicsHooks();
    // The published pointer is cleared before the deletion; the other way round, it would briefly
    // refer to a freed object.
    SetIPhysics(nullptr);
    EngineDelete(s_Module, kMemPhysics);
    // Lets a later initialise call build a new module, and makes a second cleanup return early.
    s_Module = nullptr;
}
