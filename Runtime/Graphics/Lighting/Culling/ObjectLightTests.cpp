// Spot cone test and light scores of the per-object light lists.
#include "Runtime/Graphics/Lighting/Culling/ObjectLightTests.h"

#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Plane.h"

#include <algorithm>
#include <cmath>

namespace
{
// Everything is unordered against NaN, which would break a plain comparison's strict weak order: rank
// NaN after every number instead.
struct ScoreBefore
{
    bool operator()(const LightScoreEntry& a, const LightScoreEntry& b) const
    {
        return a.m_Score > b.m_Score || (std::isnan(b.m_Score) && !std::isnan(a.m_Score));
    }
};

// Longer runs go to std::sort.
constexpr ptrdiff_t kInsertionSortLimit = 16;
} // namespace

void CalculateSpotCullingNearFar(float range, float& nearPlane, float& farPlane)
{
    nearPlane = std::max(range * 0.00001f, 0.0001f);
    farPlane = std::max(nearPlane + 0.0001f, range);
}

bool SpotConeTest(const ObjectLightRecord& light, uint32_t rendererLayerBit, bool rendererLightmapped,
                  const AABB& rendererBox)
{
    if (rendererLightmapped && light.m_BakeMode != 0)
        return true;
    if ((light.m_CullingMask & rendererLayerBit) == 0)
        return true;
    if (!IntersectAABBAABB(rendererBox, light.m_Bounds))
        return true;

    float nearPlane, farPlane;
    CalculateSpotCullingNearFar(GetObjectLightRange(light), nearPlane, farPlane);
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.m_CotanHalfSpotAngle, nearPlane, farPlane);
    // The perspective looks down -z and the light shines along +z of its space: mirror z so the frustum
    // is the cone in front of the light, not its reflection behind it.
    for (int row = 0; row < 4; ++row)
        projection.Get(row, 2) = -projection.Get(row, 2);
    Plane planes[6];
    ExtractProjectionPlanes(projection * light.m_WorldToLight, planes);
    return !IntersectAABBFrustum(rendererBox, planes);
}

void SortLightScores(LightScoreEntry* begin, LightScoreEntry* end)
{
    const ScoreBefore before;
    if (end - begin > kInsertionSortLimit)
    {
        std::sort(begin, end, before);
        return;
    }
    // A renderer has a handful of lights: the insertion pass std::sort ends with, without its block
    // moves, which for a few entries cost more than the comparisons.
    for (LightScoreEntry* i = begin; i != end; ++i)
    {
        const LightScoreEntry entry = *i;
        LightScoreEntry* hole = i;
        for (; hole != begin && before(entry, hole[-1]); --hole)
            *hole = hole[-1];
        *hole = entry;
    }
}
