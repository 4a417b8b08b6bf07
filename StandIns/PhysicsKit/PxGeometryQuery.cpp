// Single-geometry sweeps over Bullet's GJK (initial overlap) and its convex cast (the sweep).
#include "StandIns/PhysicsKit/PxGeometryQuery.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>

#include <memory>

#include "StandIns/PhysicsKit/BulletShapes.h"
#include "StandIns/PhysicsKit/KitReport.h"

namespace physx
{
namespace
{
// Penetration of two convex shapes: true with the depth (negative distance) and Bullet's normal
// on the second shape, which points towards the first.
bool ConvexPenetration(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb,
                       btScalar& distance, btVector3& normal)
{
    btVoronoiSimplexSolver simplex;
    // GJK alone measures the gap between separated shapes; this solver supplies the depth once
    // they overlap.
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector detector(&a, &b, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    btPointCollector output;
    detector.getClosestPoints(input, output, nullptr);
    // Shapes that exactly touch (distance 0) do not count as penetrating, so the caller goes on to
    // the sweep. The outputs are written only on success.
    if (!output.m_hasResult || output.m_distance >= 0.0f)
        return false;
    distance = output.m_distance;
    normal = output.m_normalOnBInWorld;
    return true;
}
} // namespace

bool PxGeometryQuery::sweep(const PxVec3& unitDir, PxReal distance, const PxGeometry& geometry0,
                            const PxTransform& pose0, const PxGeometry& geometry1, const PxTransform& pose1,
                            PxSweepHit& hit, PxHitFlags hitFlags)
{
    std::unique_ptr<btCollisionShape> moving(CreateBulletShape(geometry0));
    std::unique_ptr<btCollisionShape> target(CreateBulletShape(geometry1));
    // Written as !(distance >= 0) so that NaN is refused along with negative lengths. The
    // convexity test on the moving shape is what makes the cast below valid; the target may be
    // concave.
    if (moving == nullptr || target == nullptr || !moving->isConvex() || !unitDir.isFinite() || !(distance >= 0.0f) ||
        !pose0.isFinite() || !pose1.isFinite())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxGeometryQuery::sweep: the query is not valid.");
        return false;
    }
    const btConvexShape& convex = *static_cast<btConvexShape*>(moving.get());
    const btTransform from = ToBulletTransform(pose0);
    const btTransform at = ToBulletTransform(pose1);
    // Only these three bits are echoed back; eMTD steers the overlap branch but is not reported in
    // the flags. The flags and the face index are written even when the sweep then misses.
    hit.flags = hitFlags & (PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE);
    hit.faceIndex = 0xFFFFFFFFu;
    btScalar depth = 0.0f;
    btVector3 normal;
    // The overlap test needs two convex shapes, so a concave target skips it and goes straight to
    // the cast, whatever the flags ask.
    if (target->isConvex() &&
        ConvexPenetration(convex, from, *static_cast<btConvexShape*>(target.get()), at, depth, normal))
    {
        const bool mtd = (hitFlags & PxHitFlag::eMTD) != 0;
        // The depth is already negative: an overlap of 0.2 gives distance -0.2 with eMTD, and the
        // normal points from geometry1 towards geometry0, the way geometry0 has to move. Without
        // eMTD the result is distance 0 and the reversed sweep direction.
        hit.distance = mtd ? depth : 0.0f;
        hit.normal = mtd ? FromBulletVector(normal.normalized()) : -unitDir;
        // For an initial overlap this is the origin of geometry0's pose, not a computed contact
        // point.
        hit.position = pose0.p;
        return true;
    }
    // Only the origin moves; the rotation of pose0 is kept for the whole sweep.
    btTransform to = from;
    to.setOrigin(from.getOrigin() + ToBulletVector(unitDir) * distance);
    // A temporary object on the stack is enough, as objectQuerySingle tests one object without
    // needing a world. It only borrows the shape, which the unique_ptr declared earlier outlives.
    btCollisionObject object;
    object.setCollisionShape(target.get());
    object.setWorldTransform(at);
    btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
    btCollisionWorld::objectQuerySingle(&convex, from, to, &object, target.get(), at, result, 0.0f);
    if (!result.hasHit())
        return false;
    // Bullet reports the hit as a fraction of the path from 0 to 1, so a fraction of 0.25 over a
    // distance of 8 becomes 2.
    hit.distance = result.m_closestHitFraction * distance;
    hit.normal = FromBulletVector(result.m_hitNormalWorld.normalized());
    hit.position = FromBulletVector(result.m_hitPointWorld);
    return true;
}

PxBounds3 PxGeometryQuery::getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, PxReal inflation)
{
    PxBounds3 bounds;
    std::unique_ptr<btCollisionShape> shape(CreateBulletShape(geometry));
    // An unusable geometry or pose yields default-constructed bounds, with no error reported from
    // here, unlike sweep.
    if (shape == nullptr || !pose.isFinite())
        return bounds;
    btVector3 low, high;
    shape->getAabb(ToBulletTransform(pose), low, high);
    const btVector3 centre = (low + high) * 0.5f;
    // The inflation multiplies the half size, so 1 keeps the box as it is. An axis from 1 to 3 has
    // centre 2 and half size 1; with 1.01 it becomes 0.99 to 3.01.
    const btVector3 extents = (high - low) * 0.5f * inflation;
    bounds.minimum = FromBulletVector(centre - extents);
    bounds.maximum = FromBulletVector(centre + extents);
    return bounds;
}
} // namespace physx
