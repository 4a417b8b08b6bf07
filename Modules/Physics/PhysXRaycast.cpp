// The ray-cast interface over the front end's scene queries.
#include "Modules/Physics/PhysXRaycast.h"

#include "Modules/Physics/PhysicsCollider.h"
#include "Modules/Physics/PhysicsQueries.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
// Forwards the ray-cast interface to the global scene queries and manages the single instance
// published in the interface slot. The instance is created on the first initialization, and
// cleanup resets the pointer so that it can be created again.
PhysXRaycast* s_Raycast = nullptr;
}

bool PhysXRaycast::Raycast(const Ray3f& ray, int32_t layerMask, int32_t queryTriggers, RaycastHit& hit,
                           float maxDistance)
{
    // The leading :: is needed, because the member of the same name hides the global function.
    return ::Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, queryTriggers);
}

void PhysXRaycast::RaycastAll(const Ray3f& ray, int32_t layerMask, int32_t queryTriggers,
                              dynamic_array<RaycastHit>& hits, float maxDistance)
{
    const dynamic_array<RaycastHit>& found = ::RaycastAll(ray, maxDistance, layerMask, queryTriggers);
    // Hits are appended, so entries already in the caller's list stay.
    hits.reserve(hits.size() + found.size());
    for (const RaycastHit& hit : found)
        hits.push_back(hit);
}

GameObject* PhysXRaycast::GetHitGameObject(const RaycastHit& hit)
{
    Orvix::Component* collider = static_cast<Orvix::Component*>(hit.m_Collider);
    if (collider == nullptr)
        return nullptr;
    const PhysicsCollider* shape = dynamic_cast<const PhysicsCollider*>(collider);
    Rigidbody* body = shape != nullptr ? shape->GetAttachedRigidbody() : nullptr;
    // The body's object wins over the collider's own, so a hit on a child collider reports the
    // object carrying the Rigidbody.
    return body != nullptr ? body->GetGameObjectPtr() : collider->GetGameObjectPtr();
}

void InitializeRaycastInterface()
{
    if (s_Raycast == nullptr)
        s_Raycast = EngineNew<PhysXRaycast>(kMemPhysics);
    SetIRaycast(s_Raycast);
}

void CleanupRaycastInterface()
{
    // The slot is emptied before the delete, so it does not hold a pointer to a freed instance.
    SetIRaycast(nullptr);
    if (s_Raycast != nullptr)
        EngineDelete(s_Raycast, kMemPhysics);
    s_Raycast = nullptr;
}
