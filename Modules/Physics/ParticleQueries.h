#pragma once
// What the particle queries gather from the scene: candidate shapes in a box (height fields kept
// first when there are too many), their world bounds, and the sphere sweeps against them.
#include <cstdint>

#include "Modules/Physics/PhysicsQueries.h"
#include "Runtime/Core/Math/Vector3.h"

struct CandidateShape
{
    physx::PxRigidActor* actor;
    physx::PxShape* shape;
    int32_t unused;
};
static_assert(sizeof(CandidateShape) == 24, "candidate entries are 24 bytes");

struct CandidateBounds
{
    Vector3f centre;
    Vector3f halfExtents;
};

// Collects every shape the broad overlap visits that passes the cast filter; it never reports a hit.
class CollectBroadphaseTerrain : public CastFilter
{
public:
    CollectBroadphaseTerrain(int32_t layerMask, bool hitTriggers, int32_t capacity, CandidateShape* output);
    ~CollectBroadphaseTerrain() override;
    physx::PxQueryHitType::Enum preFilter(const physx::PxFilterData& filterData, const physx::PxShape* shape,
                                          const physx::PxRigidActor* actor, physx::PxHitFlags& queryFlags) override;
    // Writes the height fields backwards from the last place; the count of entries.
    int32_t Finish();

private:
    int32_t m_Capacity;
    CandidateShape* m_HeightFields;
    int32_t m_HeightFieldCount;
    CandidateShape* m_Others;
    int32_t m_OtherCount;
};

int32_t CollectOverlappingShapes(const CandidateBounds& bounds, int32_t maximum, CandidateShape* output,
                                 int32_t layerMask, bool includeDynamic, int32_t queryTriggers);
CandidateBounds ComputeShapeWorldBounds(const CandidateShape& candidate);
