#pragma once
// The kit's queries of single geometries, outside any scene: sweeps of a convex geometry against
// another, and world bounds. They keep no state and may run on any thread.
#include "StandIns/PhysicsKit/PxActors.h"
#include "StandIns/PhysicsKit/PxQuery.h"

namespace physx
{
struct PxSweepHit : PxLocationHit
{
};

struct PxGeometryQuery
{
    // The first contact of geometry0 (sphere, box, capsule or convex mesh) moving from pose0 along
    // the unit direction for the distance, against geometry1 at pose1. Initially overlapping: with
    // eMTD the distance is minus the penetration depth and the normal the direction that frees
    // geometry0 (convex geometry1 only); without it distance 0 and the reversed direction.
    static bool sweep(const PxVec3& unitDir, PxReal distance, const PxGeometry& geometry0, const PxTransform& pose0,
                      const PxGeometry& geometry1, const PxTransform& pose1, PxSweepHit& hit,
                      PxHitFlags hitFlags = PxHitFlag::eDEFAULT);
    // The world-space bounds, scaled about their centre by the inflation.
    static PxBounds3 getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, PxReal inflation = 1.01f);
};
} // namespace physx
