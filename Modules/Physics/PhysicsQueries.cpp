// Ray casts and the box overlap through the kit scene's queries, filtered by CastFilter.
#include "Modules/Physics/PhysicsQueries.h"

#include <cmath>
#include <limits>

#include "Modules/Physics/PhysicsCollider.h"
#include "Modules/Physics/PhysicsFilterShader.h"
#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"

using namespace physx;

namespace
{
// Answers ray casts and box overlaps from the kit scene. A query first lets the manager push
// pending transform changes, then runs with a filter object whose callbacks decide shape by shape
// what counts. Single casts ask for a blocking hit, while the collecting cast asks for touches,
// which the callback converts and appends to a shared list. The overlap stores nothing and reports
// to the caller's callback from inside the filter. Without a scene, queries report no hits.
const PxQueryFlags kRaycastQueryFlags =
    PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER | PxQueryFlag::ePOSTFILTER;
const PxHitFlags kRaycastHitFlags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE | PxHitFlag::eUV;

PxVec3 ToKitVector(const Vector3f& v)
{
    return PxVec3(v.x, v.y, v.z);
}

Vector3f FromKitVector(const PxVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// The kit has no infinite rays: the largest float stands for them.
PxReal KitDistance(float distance)
{
    // Only positive infinity is replaced; finite lengths and negative infinity pass through
    // unchanged.
    return std::isinf(distance) && distance > 0.0f ? std::numeric_limits<float>::max() : distance;
}

// Back faces of meshes count only when the manager asks for them; with no manager they do not.
PxHitFlags RaycastHitFlags()
{
    const PhysicsManager* manager = GetPhysicsManager();
    const bool backfaces = manager != nullptr && manager->GetQueriesHitBackfaces();
    return backfaces ? static_cast<PxHitFlags>(kRaycastHitFlags | PxHitFlag::eMESH_BOTH_SIDES) : kRaycastHitFlags;
}

// The sync comes before the scene is used, so that with automatic syncing on, a query sees objects
// where their transforms now are. The result may be null.
PxScene* SyncedScene()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->AutoSyncTransforms();
    return GetPxScene();
}
} // namespace

Orvix::Component* ColliderComponentOf(const PxShape* shape)
{
    // The user data must have been stored as a PhysicsCollider pointer, since the cast from void
    // does not adjust it. The dynamic cast below then crosses to the component base, and passes
    // null through.
    PhysicsCollider* collider = shape != nullptr ? static_cast<PhysicsCollider*>(shape->userData) : nullptr;
    return dynamic_cast<Orvix::Component*>(collider);
}

bool QueriesHitTriggers(int32_t queryTriggers)
{
    if (queryTriggers == 2)
        return true;
    if (queryTriggers == 1)
        return false;
    // Values other than 1 and 2 land here, not just 0. Without a manager triggers are reported.
    const PhysicsManager* manager = GetPhysicsManager();
    return manager == nullptr || manager->GetQueriesHitTriggers();
}

PxQueryHitType::Enum CastFilter::preFilter(const PxFilterData& filterData, const PxShape* shape,
                                           const PxRigidActor* actor, PxHitFlags&)
{
    // The constructor sets the ignored actor to null, so this test excludes nothing unless a
    // derived class sets one.
    if (actor == m_IgnoredActor)
        return PxQueryHitType::eNONE;
    if ((shape->getFlags() & PxShapeFlag::eTRIGGER_SHAPE) != 0 && !m_HitTriggers)
        return PxQueryHitType::eNONE;
    // Bodies are the user data of dynamic actors only.
    if (actor->getType() == PxActorType::eRIGID_DYNAMIC && actor->userData != nullptr &&
        !static_cast<const Rigidbody*>(actor->userData)->GetDetectCollisions())
        return PxQueryHitType::eNONE;
    const PxFilterData shapeData = shape->getQueryFilterData();
    // The low five bits of word0 give the shape's layer. A word0 of 37 gives 37 & 31 = 5, and 1 <<
    // 5 = 32; a mask of 33 (layers 0 and 5) contains that bit, so the shape passes, while a mask
    // of 1 rejects it.
    if (!IsCollisionPairIgnored(filterData, shapeData) && (m_LayerMask & (1 << (shapeData.word0 & 31))) != 0)
        return m_HitType;
    return PxQueryHitType::eNONE;
}

PxQueryHitType::Enum CastFilter::postFilter(const PxFilterData&, const PxQueryHit& hit)
{
    // The cast needs a hit that carries a distance, as ray hits do. The overlap query uses
    // PostFilteredUserCollector, whose override does not read one.
    return static_cast<const PxLocationHit&>(hit).distance > 0.0f ? m_HitType : PxQueryHitType::eNONE;
}

// The user's callback runs here, in the middle of the kit's query. Answering eNONE makes the kit
// drop the shape after it was reported. The component passed on is null for a shape without a
// collider in its user data.
PxQueryHitType::Enum PostFilteredUserCollector::postFilter(const PxFilterData&, const PxQueryHit& hit)
{
    m_Callback.OnOverlap(ColliderComponentOf(hit.shape), &hit);
    return PxQueryHitType::eNONE;
}

void ConvertRaycastHit(const PxRaycastHit& hit, RaycastHit& out)
{
    out.m_Collider = ColliderComponentOf(hit.shape);
    out.point = FromKitVector(hit.position);
    out.normal = FromKitVector(hit.normal);
    out.distance = hit.distance;
    // Stays -1 for shapes that are not triangle meshes and for a face index out of range.
    out.faceID = -1;
    if (hit.shape != nullptr && hit.shape->getGeometryType() == PxGeometryType::eTRIANGLEMESH)
    {
        const PxTriangleMesh* mesh = hit.shape->getGeometry().triangleMesh;
        // Cooking may reorder triangles, so the kit's index is translated back: if entry 3 of the
        // remap holds 7, a hit on kit face 3 is reported as face 7.
        if (mesh != nullptr && hit.faceIndex < mesh->getNbTriangles())
            out.faceID = static_cast<int32_t>(mesh->getTrianglesRemap()[hit.faceIndex]);
    }
    out.uv = Vector2f(hit.u, hit.v);
}

bool RaycastCallback::processTouches(const PxRaycastHit* hits, PxU32 count)
{
    // The kit may deliver touches in several batches, so each is placed behind the earlier ones.
    // After a batch of 128, one of 12 starts at index 128 and grows the list to 140. Returning
    // true asks the kit to go on.
    const size_t start = m_Output.size();
    m_Output.resize(start + count);
    for (PxU32 i = 0; i < count; ++i)
        ConvertRaycastHit(hits[i], m_Output[start + i]);
    return true;
}

PhysicsQueryBuffers& GetPhysicsQueryBuffers()
{
    // Created on first use and never deleted, so no destructor runs at exit. As all callers share
    // it, a query's results last only until the buffers are used again.
    static PhysicsQueryBuffers* s_Buffers = new PhysicsQueryBuffers();
    return *s_Buffers;
}

namespace
{
// The closest (or with the any-hit flag, any) blocking hit along the ray; false without a scene.
bool RaycastBlock(const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask,
                  int32_t queryTriggers, PxHitFlags hitFlags, PxQueryFlags extraFlags, PxRaycastBuffer& buffer)
{
    PxScene* scene = SyncedScene();
    if (scene == nullptr)
        return false;
    // Blocking hits make the kit keep just one result, the nearest unless eANY_HIT is added.
    CastFilter filter(PxQueryHitType::eBLOCK, layerMask, QueriesHitTriggers(queryTriggers));
    scene->raycast(ToKitVector(origin), ToKitVector(direction), KitDistance(maxDistance), buffer, hitFlags,
                   PxQueryFilterData(PxFilterData(), kRaycastQueryFlags | extraFlags), &filter);
    return buffer.hasBlock;
}
} // namespace

bool RaycastTest(const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask,
                 int32_t queryTriggers)
{
    PxRaycastBuffer buffer;
    // Only the yes or no leaves this function, so no position, normal or UV is requested and the
    // kit may stop at the first hit it accepts.
    return RaycastBlock(origin, direction, maxDistance, layerMask, queryTriggers, 0, PxQueryFlag::eANY_HIT, buffer);
}

bool Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
             int32_t queryTriggers)
{
    PxRaycastBuffer buffer;
    // On a miss the caller's hit record is left untouched.
    if (!RaycastBlock(origin, direction, maxDistance, layerMask, queryTriggers, RaycastHitFlags(), 0, buffer) ||
        buffer.block.shape == nullptr)
        return false;
    ConvertRaycastHit(buffer.block, hit);
    return true;
}

const dynamic_array<RaycastHit>& RaycastAll(const Ray3f& ray, float maxDistance, int32_t layerMask,
                                            int32_t queryTriggers)
{
    PhysicsQueryBuffers& buffers = GetPhysicsQueryBuffers();
    // Emptied before the scene check, so a failed query returns an empty list and not the previous
    // results. A reference kept from an earlier call sees this change too.
    buffers.hitRecords.clear();
    PxScene* scene = SyncedScene();
    if (scene == nullptr)
        return buffers.hitRecords;
    // Touches do not shorten the ray, so shapes behind the first one are found as well. The 128
    // entries of the touch buffer bound a batch, not the total.
    CastFilter filter(PxQueryHitType::eTOUCH, layerMask, QueriesHitTriggers(queryTriggers));
    RaycastCallback callback(buffers.raycastHits, PhysicsQueryBuffers::kCapacity, buffers.hitRecords);
    scene->raycast(ToKitVector(ray.origin), ToKitVector(ray.direction), KitDistance(maxDistance), callback,
                   RaycastHitFlags(), PxQueryFilterData(PxFilterData(), kRaycastQueryFlags), &filter);
    return buffers.hitRecords;
}

void OverlapBoxWithCallback(const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& rotation,
                            int32_t layerMask, int32_t queryTriggers, PhysicsOverlapCallback& callback)
{
    PxScene* scene = SyncedScene();
    if (scene == nullptr)
        return;
    PostFilteredUserCollector collector(layerMask, QueriesHitTriggers(queryTriggers), callback);
    // One entry is enough, because the collector rejects each shape after reporting it and nothing
    // is left to store.
    PxOverlapBuffer buffer(GetPhysicsQueryBuffers().overlapHits, 1);
    // Post-filtering only: every overlapping shape reaches the callback, mask and triggers unread.
    scene->overlap(
        PxBoxGeometry(halfExtents.x, halfExtents.y, halfExtents.z),
        PxTransform(ToKitVector(centre), PxQuat(rotation.x, rotation.y, rotation.z, rotation.w)), buffer,
        PxQueryFilterData(PxFilterData(), PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePOSTFILTER),
        &collector);
}
