// Ray casts and overlaps of the scene: Bullet's broad phase finds the candidate objects, each of
// their kit shapes is pre-filtered, tested alone with Bullet's single-shape ray test or pair test,
// post-filtered and sorted into the blocking hit and the touches.
#include "StandIns/PhysicsKit/PxScene.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <vector>

#include "StandIns/PhysicsKit/BulletShapes.h"
#include "StandIns/PhysicsKit/KitReport.h"
#include "StandIns/PhysicsKit/PxMeshes.h"

namespace physx
{
namespace
{
// An actor that is not static counts as dynamic, so a query whose flags hold neither eSTATIC nor
// eDYNAMIC takes in no actor.
bool WantsActor(const PxRigidActor& actor, PxQueryFlags flags)
{
    const bool isStatic = actor.getType() == PxActorType::eRIGID_STATIC;
    return (flags & (isStatic ? PxQueryFlag::eSTATIC : PxQueryFlag::eDYNAMIC)) != 0;
}

// The closest hit of one shape, with its normal in world space and the triangle of a mesh.
struct SingleShapeRay : public btCollisionWorld::RayResultCallback
{
    SingleShapeRay(const btTransform& shapeWorld, bool bothSides) : m_ShapeWorld(shapeWorld)
    {
        // Bullet's triangle test reads this flag and then skips triangles seen from behind. A mesh
        // therefore stops a ray from its back only when the caller asked for both sides.
        if (!bothSides)
            m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // Storing the fraction shortens the ray for the rest of the test, so a later result has to
        // be nearer to count. hasHit() looks at m_collisionObject, so without the next line a hit
        // would read as a miss.
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        // A normal is a direction, so only the rotation of the shape's transform is applied to it
        // and not its translation.
        m_Normal = normalInWorldSpace ? result.m_hitNormalLocal : m_ShapeWorld.getBasis() * result.m_hitNormalLocal;
        // Bullet passes no local shape info for simple convex shapes. The -1 then tells
        // RaycastShape that there is no triangle to report.
        m_Triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }
    btTransform m_ShapeWorld;
    btVector3 m_Normal = btVector3(0, 0, 0);
    int m_Triangle = -1;
};

// Whether the point (in the shape's frame) lies in a solid box, sphere or capsule.
bool ContainsPoint(const PxGeometry& g, const btVector3& p)
{
    switch (g.type)
    {
    case PxGeometryType::eBOX:
        return std::fabs(p.x()) <= g.halfExtents.x && std::fabs(p.y()) <= g.halfExtents.y &&
               std::fabs(p.z()) <= g.halfExtents.z;
    case PxGeometryType::eSPHERE:
        return p.length2() <= g.radius * g.radius;
    case PxGeometryType::eCAPSULE:
    {
        // The capsule's axis runs along x. Clamping finds the nearest point of its middle segment:
        // with halfHeight 1 and radius 0.5, the point (1.3, 0.3, 0) is measured from (1, 0, 0),
        // and 0.09 + 0.09 = 0.18 is within 0.25, so it is inside.
        const btScalar x = btClamped(p.x(), -g.halfHeight, g.halfHeight);
        return (p - btVector3(x, 0, 0)).length2() <= g.radius * g.radius;
    }
    // The remaining types, meshes among them, count as having no inside here, so a ray that starts
    // within one goes on to the ordinary ray test.
    default:
        return false;
    }
}

// Solves local - p0 = u * e1 + v * e2 for u and v, the weights of the triangle's second and third
// vertex; the first has 1 - u - v. The mesh stores unscaled vertices while local is in the scaled
// shape's frame, so the scale is applied first. With e1 = (2, 0, 0), e2 = (0, 2, 0) and d = (1,
// 0.5, 0), det is 16, u is 8 / 16 = 0.5 and v is 4 / 16 = 0.25.
void BarycentricOnTriangle(const PxTriangleMesh& mesh, const PxVec3& scale, PxU32 triangle, const btVector3& local,
                           PxReal& u, PxReal& v)
{
    const PxU32* t = mesh.getTriangles() + 3 * triangle;
    const btVector3 s = ToBulletVector(scale);
    const btVector3 p0 = ToBulletVector(mesh.getVertices()[t[0]]) * s;
    const btVector3 e1 = ToBulletVector(mesh.getVertices()[t[1]]) * s - p0;
    const btVector3 e2 = ToBulletVector(mesh.getVertices()[t[2]]) * s - p0;
    const btVector3 d = local - p0;
    const btScalar d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2);
    const btScalar d1 = d.dot(e1), d2 = d.dot(e2);
    const btScalar det = d11 * d22 - d12 * d12;
    // A triangle with no area has no solution. u and v then keep the values the caller gave them,
    // which are zeros in RaycastShape.
    if (det == 0.0f)
        return;
    u = (d22 * d1 - d12 * d2) / det;
    v = (d11 * d2 - d12 * d1) / det;
}

// The shape's closest hit along the ray segment.
bool RaycastShape(PxRigidActor& actor, PxU32 index, PxShape& shape, const btVector3& from, const btVector3& to,
                  PxReal length, PxHitFlags flags, PxRaycastHit& hit)
{
    const btTransform world = BulletShapeTransform(actor, index);
    const PxGeometry& geometry = shape.getGeometry();
    hit.actor = &actor;
    hit.shape = &shape;
    // Of the flags, the hit carries just those that name result fields; request flags such as
    // eMESH_BOTH_SIDES are dropped.
    hit.flags = flags & (PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE | PxHitFlag::eUV);
    // These defaults stand for a hit without a face, and stay in place for shapes that are not
    // triangle meshes.
    hit.faceIndex = 0xFFFFFFFFu;
    hit.u = hit.v = 0.0f;
    // A ray that starts inside a solid shape hits it at once, at distance 0 and with a normal
    // facing back along the ray. This is settled before the Bullet test, which looks for a surface
    // farther along.
    if (ContainsPoint(geometry, world.invXform(from)))
    {
        const btVector3 direction = (to - from).normalized();
        hit.position = FromBulletVector(from);
        hit.normal = FromBulletVector(-direction);
        hit.distance = 0.0f;
        return true;
    }
    // The flags come from the pre-filter call, so a filter can turn two-sided testing on or off
    // for this one shape.
    SingleShapeRay result(world, (flags & PxHitFlag::eMESH_BOTH_SIDES) != 0);
    btTransform fromTransform(btQuaternion::getIdentity(), from), toTransform(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(fromTransform, toTransform, actor.GetBulletObject(), shape.GetBulletShape(), world,
                                    result);
    if (!result.hasHit())
        return false;
    // Bullet gives the hit as a fraction of the segment from 'from' to 'to'. With a length of 10
    // and a fraction of 0.25 the hit lies 2.5 along the ray, so length must be the length of that
    // same segment.
    const btVector3 point = from.lerp(to, result.m_closestHitFraction);
    hit.position = FromBulletVector(point);
    // A zero normal is passed on as it is, since normalizing it would divide by zero.
    hit.normal = FromBulletVector(result.m_Normal.length2() > 0.0f ? result.m_Normal.normalized() : result.m_Normal);
    hit.distance = result.m_closestHitFraction * length;
    if (geometry.type == PxGeometryType::eTRIANGLEMESH && result.m_Triangle >= 0 && geometry.triangleMesh != nullptr)
    {
        hit.faceIndex = static_cast<PxU32>(result.m_Triangle);
        BarycentricOnTriangle(*geometry.triangleMesh, geometry.scale, hit.faceIndex, world.invXform(point), hit.u,
                              hit.v);
    }
    return true;
}

// Sorting hits into the callback: the closest block and the touches nearer than it.
template <class Hit> class HitSorter
{
public:
    // The sorter keeps references to the callback and the filter data, so both must outlive it.
    // Clearing the results here lets a caller use the same callback for several queries.
    HitSorter(PxHitCallback<Hit>& hits, const PxQueryFilterData& filterData, PxQueryFilterCallback* filter)
        : m_Hits(hits), m_FilterData(filterData), m_Filter(filter)
    {
        m_Hits.hasBlock = false;
        m_Hits.nbTouches = 0;
    }
    bool Done() const { return m_Done; }
    PxQueryHitType::Enum PreFilter(const PxShape& shape, const PxRigidActor& actor, PxHitFlags& flags)
    {
        // The filter is asked only if the query sets ePREFILTER and a callback was given.
        // Otherwise a shape blocks, or touches when the query sets eNO_BLOCK.
        if ((m_FilterData.flags & PxQueryFlag::ePREFILTER) != 0 && m_Filter != nullptr)
            return m_Filter->preFilter(m_FilterData.data, &shape, &actor, flags);
        return (m_FilterData.flags & PxQueryFlag::eNO_BLOCK) != 0 ? PxQueryHitType::eTOUCH : PxQueryHitType::eBLOCK;
    }
    // Takes one confirmed hit. The post-filter's answer replaces the type from the pre-filter, and
    // eNO_BLOCK is applied after both, so no filter can bring a block back. Touches are dropped
    // when the callback has no room for them (maxNbTouches is 0).
    void Add(const Hit& hit, PxQueryHitType::Enum type, PxReal distance)
    {
        if ((m_FilterData.flags & PxQueryFlag::ePOSTFILTER) != 0 && m_Filter != nullptr)
            type = m_Filter->postFilter(m_FilterData.data, hit);
        if (type == PxQueryHitType::eBLOCK && (m_FilterData.flags & PxQueryFlag::eNO_BLOCK) != 0)
            type = PxQueryHitType::eTOUCH;
        if (type == PxQueryHitType::eBLOCK)
        {
            // The comparison is strict, so of two blocks at the same distance the first one found
            // stays.
            if (!m_Hits.hasBlock || distance < m_BlockDistance)
            {
                m_Hits.block = hit;
                m_Hits.hasBlock = true;
                m_BlockDistance = distance;
            }
            // With eANY_HIT the first block ends the search, so it need not be the closest one.
            if ((m_FilterData.flags & PxQueryFlag::eANY_HIT) != 0)
                m_Done = true;
        }
        else if (type == PxQueryHitType::eTOUCH && m_Hits.maxNbTouches > 0)
            m_Touches.push_back(std::make_pair(hit, distance));
    }
    // Touches wait until this point because the final block distance is known only after the last
    // candidate. They are handed over in the order they were found, not sorted by distance.
    bool Finish()
    {
        for (const auto& touch : m_Touches)
        {
            // A touch exactly at the block's distance is kept. Overlaps pass distance 0 for each
            // hit, so a block never removes their touches.
            if (m_Hits.hasBlock && touch.second > m_BlockDistance)
                continue;
            m_Hits.touches[m_Hits.nbTouches++] = touch.first;
            if (m_Hits.nbTouches == m_Hits.maxNbTouches)
            {
                // The count goes back to zero before the call so that the next touch starts again
                // at the front of the buffer. Ten touches with room for four are handed over as 4,
                // 4 and 2.
                const PxU32 count = m_Hits.nbTouches;
                m_Hits.nbTouches = 0;
                ++m_Delivered;
                if (!m_Hits.processTouches(m_Hits.touches, count))
                {
                    m_Hits.nbTouches = count;
                    break;
                }
            }
        }
        // The last, partly filled buffer is handed over too; it stays readable for buffers.
        if (m_Hits.nbTouches > 0)
            m_Hits.processTouches(m_Hits.touches, m_Hits.nbTouches);
        m_Hits.finalizeQuery();
        // m_Delivered is needed for full buffers that were already handed over: eight touches with
        // room for four end with nbTouches at 0, yet the query did find something.
        return m_Hits.hasBlock || m_Delivered > 0 || m_Hits.nbTouches > 0;
    }

private:
    PxHitCallback<Hit>& m_Hits;
    const PxQueryFilterData& m_FilterData;
    PxQueryFilterCallback* m_Filter;
    std::vector<std::pair<Hit, PxReal>> m_Touches;
    // Has a meaning only while the callback's hasBlock is true; the 0 it starts with is not a
    // distance to compare with.
    PxReal m_BlockDistance = 0.0f;
    PxU32 m_Delivered = 0;
    bool m_Done = false;
};

// Calls the function with each query shape (and its index) of the proxy's actor that the query
// flags take in, until the sorter is done.
template <class Hit, class Function>
void ForEachQueryShape(const btBroadphaseProxy* proxy, PxQueryFlags queryFlags, const HitSorter<Hit>& sorter,
                       Function function)
{
    // Relies on the proxy's client object being a Bullet collision object whose user pointer is
    // the kit's actor. Objects with a null user pointer are passed over.
    const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    PxRigidActor* actor = static_cast<PxRigidActor*>(object->getUserPointer());
    // Controllers' ghosts only serve their own sweeps.
    if (actor == nullptr || object->getInternalType() == btCollisionObject::CO_GHOST_OBJECT ||
        !WantsActor(*actor, queryFlags))
        return;
    const PxU32 count = actor->getNbShapes();
    // Done is asked again between shapes, so an eANY_HIT query can stop halfway through an actor
    // with many shapes.
    for (PxU32 i = 0; i < count && !sorter.Done(); ++i)
    {
        PxShape* shape = nullptr;
        actor->getShapes(&shape, 1, i);
        if ((shape->getFlags() & PxShapeFlag::eSCENE_QUERY_SHAPE) != 0 && shape->GetBulletShape() != nullptr)
            function(*actor, i, *shape);
    }
}

struct RayCollector : public btBroadphaseRayCallback
{
    RayCollector(HitSorter<PxRaycastHit>& sorter, const btVector3& from, const btVector3& to, PxReal length,
                 PxQueryFlags queryFlags, PxHitFlags hitFlags)
        : m_Sorter(sorter), m_From(from), m_To(to), m_Length(length), m_QueryFlags(queryFlags), m_HitFlags(hitFlags)
    {
        // The segment must not have zero length, since it could not be normalized;
        // PxScene::raycast skips the collector in that case.
        const btVector3 direction = (to - from).normalized();
        // Bullet's box test multiplies by these inverses, so a ray parallel to an axis gets a very
        // large number in place of a division by zero. From the origin to (0, 0, -4) the z inverse
        // is -1, the z sign is 1 and m_lambda_max is 4.
        m_rayDirectionInverse[0] = direction[0] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[0];
        m_rayDirectionInverse[1] = direction[1] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[1];
        m_rayDirectionInverse[2] = direction[2] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[2];
        m_signs[0] = m_rayDirectionInverse[0] < 0.0f;
        m_signs[1] = m_rayDirectionInverse[1] < 0.0f;
        m_signs[2] = m_rayDirectionInverse[2] < 0.0f;
        m_lambda_max = direction.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        // Asked first, so that proxies still arriving after the search has ended cost next to
        // nothing.
        if (m_Sorter.Done())
            return false;
        ForEachQueryShape(proxy, m_QueryFlags, m_Sorter,
                          [this](PxRigidActor& actor, PxU32 index, PxShape& shape)
                          {
                              // A fresh copy for each shape: the pre-filter may change the flags,
                              // and the change must not carry over to the next shape.
                              PxHitFlags flags = m_HitFlags;
                              const PxQueryHitType::Enum type = m_Sorter.PreFilter(shape, actor, flags);
                              PxRaycastHit hit;
                              // The type is checked before the ray test, so a shape the filter
                              // rejects costs no narrow-phase work.
                              if (type != PxQueryHitType::eNONE &&
                                  RaycastShape(actor, index, shape, m_From, m_To, m_Length, flags, hit))
                                  m_Sorter.Add(hit, type, hit.distance);
                          });
        return true;
    }
    HitSorter<PxRaycastHit>& m_Sorter;
    btVector3 m_From, m_To;
    PxReal m_Length;
    PxQueryFlags m_QueryFlags;
    PxHitFlags m_HitFlags;
};

struct ContactFound : public btCollisionWorld::ContactResultCallback
{
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        // Bullet can also report pairs that are merely close, with a positive distance. A gap of
        // 0.01 is no overlap, while 0 (touching) or -0.02 (penetrating) is.
        if (point.getDistance() <= 0.0f)
            m_Found = true;
        return 0.0f;
    }
    bool m_Found = false;
};

struct OverlapCollector : public btBroadphaseAabbCallback
{
    OverlapCollector(HitSorter<PxOverlapHit>& sorter, btCollisionWorld& world, btCollisionObject& query,
                     const btVector3& minimum, const btVector3& maximum, PxQueryFlags queryFlags)
        : m_Sorter(sorter), m_World(world), m_Query(query), m_Min(minimum), m_Max(maximum), m_QueryFlags(queryFlags)
    {
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        if (m_Sorter.Done())
            return false;
        ForEachQueryShape(proxy, m_QueryFlags, m_Sorter,
                          [this](PxRigidActor& actor, PxU32 index, PxShape& shape) { TestShape(actor, index, shape); });
        return true;
    }
    void TestShape(PxRigidActor& actor, PxU32 index, PxShape& shape)
    {
        const btTransform world = BulletShapeTransform(actor, index);
        btVector3 low, high;
        // The broad phase compares the box of the whole object, so a single shape of it may lie
        // far from the query. This cheap test drops such shapes before the user's filter is asked
        // about them.
        shape.GetBulletShape()->getAabb(world, low, high);
        if (!TestAabbAgainstAabb2(low, high, m_Min, m_Max))
            return;
        PxHitFlags flags = 0;
        const PxQueryHitType::Enum type = m_Sorter.PreFilter(shape, actor, flags);
        if (type == PxQueryHitType::eNONE)
            return;
        // A temporary object that holds just this shape at its own world pose. Testing the actor's
        // own body could not tell which of its shapes was met.
        btCollisionObject candidate;
        candidate.setCollisionShape(shape.GetBulletShape());
        candidate.setWorldTransform(world);
        ContactFound contact;
        m_World.contactPairTest(&m_Query, &candidate, contact);
        if (!contact.m_Found)
            return;
        PxOverlapHit hit;
        hit.actor = &actor;
        hit.shape = &shape;
        // Overlaps have no distance, so each passes 0; the first block found is then the one that
        // stays.
        m_Sorter.Add(hit, type, 0.0f);
    }
    HitSorter<PxOverlapHit>& m_Sorter;
    btCollisionWorld& m_World;
    btCollisionObject& m_Query;
    btVector3 m_Min, m_Max;
    PxQueryFlags m_QueryFlags;
};
} // namespace

bool PxScene::raycast(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, PxRaycastCallback& hits,
                      PxHitFlags hitFlags, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall)
{
    // Recorded before the ray is checked, so it also changes for a ray that is refused below.
    m_LastRaycastDistance = distance;
    // Made before the checks because its constructor clears the results: a refused ray leaves no
    // old block or touches to be read.
    HitSorter<PxRaycastHit> sorter(hits, filterData, filterCall);
    // A direction of length 1.0005 passes and one of 1.01 does not. The distance test is written
    // as a negation so that NaN fails it too; an infinite distance is accepted.
    if (!origin.isFinite() || !unitDir.isFinite() || std::fabs(unitDir.magnitude() - 1.0f) > 1e-3f ||
        !(distance >= 0.0f))
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxScene::raycast: the ray is not valid.");
        return false;
    }
    btBroadphaseInterface* broadphase = GetBulletWorld().getBroadphase();
    btVector3 low, high;
    broadphase->getBroadphaseAabb(low, high);
    // Bullet works on segments: a ray reaching past everything is cut where the scene ends.
    const btVector3 from = ToBulletVector(origin);
    // The distance to the centre of the scene's box plus half its diagonal reaches past its
    // farthest corner, and 1 is added as slack. For an origin 20 from the centre of a box with
    // diagonal 10 this gives 26: a distance of 1000 is cut to 26, one of 15 stays.
    const btScalar reach = (from - (low + high) * 0.5f).length() + (high - low).length() * 0.5f + 1.0f;
    const PxReal length = (std::isfinite(reach) && distance > reach) ? reach : distance;
    const btVector3 to = from + ToBulletVector(unitDir) * length;
    // A ray of length zero tests nothing, even when it starts inside a shape, but Finish still
    // runs and completes the callback.
    if (length > 0.0f)
    {
        RayCollector collector(sorter, from, to, length, filterData.flags, hitFlags);
        broadphase->rayTest(from, to, collector);
    }
    return sorter.Finish();
}

bool PxScene::overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hits,
                      const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall)
{
    HitSorter<PxOverlapHit> sorter(hits, filterData, filterCall);
    // The pose is checked first, so no Bullet shape is made, and none needs deleting, when it is
    // not finite.
    btCollisionShape* shape = pose.isFinite() ? CreateBulletShape(geometry) : nullptr;
    if (shape == nullptr)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxScene::overlap: the geometry or pose is not valid.");
        return false;
    }
    btCollisionObject query;
    query.setCollisionShape(shape);
    query.setWorldTransform(ToBulletTransform(pose));
    btVector3 low, high;
    shape->getAabb(query.getWorldTransform(), low, high);
    OverlapCollector collector(sorter, GetBulletWorld(), query, low, high, filterData.flags);
    GetBulletWorld().getBroadphase()->aabbTest(low, high, collector);
    // The shape belongs to this call and must live until aabbTest returns, since the query object
    // points at it. The hits refer to the actors' shapes, so Finish does not need it.
    delete shape;
    return sorter.Finish();
}
} // namespace physx
