#pragma once
// The front end's side of the 3D scene queries: the filter that applies layer masks, trigger
// handling and the rigid bodies' detect-collisions flag, the collectors that turn kit hits into
// RaycastHit records, and the ray casts and box overlap built on them.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Player/Modules/IRaycast.h"
#include "StandIns/PhysicsKit/PxQuery.h"
#include "StandIns/PhysicsKit/PxScene.h"

namespace Orvix
{
class Component;
}

// The collider component a kit shape belongs to (its user data), or null.
Orvix::Component* ColliderComponentOf(const physx::PxShape* shape);

// Trigger interaction: 0 the manager's m_QueriesHitTriggers, 1 ignore triggers, 2 report them.
bool QueriesHitTriggers(int32_t queryTriggers);

class CastFilter : public physx::PxQueryFilterCallback
{
public:
    CastFilter(physx::PxQueryHitType::Enum hitType, int32_t layerMask, bool hitTriggers)
        : m_HitType(hitType), m_IgnoredActor(nullptr), m_LayerMask(layerMask), m_HitTriggers(hitTriggers)
    {
    }
    physx::PxQueryHitType::Enum preFilter(const physx::PxFilterData& filterData, const physx::PxShape* shape,
                                          const physx::PxRigidActor* actor, physx::PxHitFlags& queryFlags) override;
    // A hit at distance 0 (the ray starts inside the shape) is discarded.
    physx::PxQueryHitType::Enum postFilter(const physx::PxFilterData& filterData,
                                           const physx::PxQueryHit& hit) override;

protected:
    physx::PxQueryHitType::Enum m_HitType;
    const physx::PxRigidActor* m_IgnoredActor;
    int32_t m_LayerMask;
    bool m_HitTriggers;
};

// Hands every post-filtered shape to the user's callback and stores nothing.
class PostFilteredUserCollector : public CastFilter
{
public:
    PostFilteredUserCollector(int32_t layerMask, bool hitTriggers, PhysicsOverlapCallback& callback)
        : CastFilter(physx::PxQueryHitType::eTOUCH, layerMask, hitTriggers), m_Callback(callback)
    {
    }
    physx::PxQueryHitType::Enum postFilter(const physx::PxFilterData& filterData,
                                           const physx::PxQueryHit& hit) override;

private:
    PhysicsOverlapCallback& m_Callback;
};

// Appends every touch the kit reports to the output list.
class RaycastCallback : public physx::PxRaycastCallback
{
public:
    RaycastCallback(physx::PxRaycastHit* touches, physx::PxU32 capacity, dynamic_array<RaycastHit>& output)
        : physx::PxRaycastCallback(touches, capacity), m_Output(output)
    {
    }
    bool processTouches(const physx::PxRaycastHit* hits, physx::PxU32 count) override;

private:
    dynamic_array<RaycastHit>& m_Output;
};

// The kit hit as a RaycastHit: a mesh hit's face is its source triangle through the mesh's remap.
void ConvertRaycastHit(const physx::PxRaycastHit& hit, RaycastHit& out);

// The preallocated buffers every query reuses (128 entries each).
struct PhysicsQueryBuffers
{
    enum
    {
        kCapacity = 128
    };
    physx::PxRaycastHit raycastHits[kCapacity];
    physx::PxOverlapHit overlapHits[kCapacity];
    dynamic_array<void*> pointers = dynamic_array<void*>(kMemPhysics);
    dynamic_array<RaycastHit> hitRecords = dynamic_array<RaycastHit>(kMemPhysics);
};
PhysicsQueryBuffers& GetPhysicsQueryBuffers();

bool RaycastTest(const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask,
                 int32_t queryTriggers);
bool Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
             int32_t queryTriggers);
// The manager's list, emptied first; hits in the kit's order.
const dynamic_array<RaycastHit>& RaycastAll(const Ray3f& ray, float maxDistance, int32_t layerMask,
                                            int32_t queryTriggers);
void OverlapBoxWithCallback(const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& rotation,
                            int32_t layerMask, int32_t queryTriggers, PhysicsOverlapCallback& callback);
