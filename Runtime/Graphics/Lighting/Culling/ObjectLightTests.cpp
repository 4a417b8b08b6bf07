// Spot cone test and light scores of the per-object light lists.
#include "Runtime/Graphics/Lighting/Culling/ObjectLightTests.h"

#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Plane.h"

#include <algorithm>
#include <cmath>

namespace
{
// Indexed by render mode: important lights rank above every automatic one, not-important ones below.
constexpr float kRenderModeBias[] = {0.0f, 1000.0f, -1000.0f};

float RenderModeBias(int renderMode)
{
    // An unknown mode ranks as automatic rather than reading past the table.
    if (renderMode < 0 || renderMode >= static_cast<int>(sizeof(kRenderModeBias) / sizeof(kRenderModeBias[0])))
        return 0.0f;
    return kRenderModeBias[renderMode];
}

float EffectiveRange(const ObjectLightRecord& light)
{
    return light.m_Type == kObjectLightArea ? light.m_AreaRange : light.m_Range;
}

bool ScoreBefore(const LightScoreEntry& a, const LightScoreEntry& b)
{
    if (a.m_Score > b.m_Score)
        return true;
    // Everything else is unordered against NaN: ranking NaN after every number keeps a strict weak order.
    return std::isnan(b.m_Score) && !std::isnan(a.m_Score);
}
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
    CalculateSpotCullingNearFar(EffectiveRange(light), nearPlane, farPlane);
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

float CalculateLightScore(const ObjectLightRecord& light, const Vector3f& rendererCenter)
{
    float value = light.m_Importance;
    if (light.m_Type == kObjectLightDirectional)
    {
        if (light.m_CastsShadows)
            value *= 16.0f;
    }
    else
    {
        const float sqrDistance = SqrMagnitude(rendererCenter - light.m_Position);
        const float range = EffectiveRange(light);
        const float sqrRange = range * range;
        value *= 1.0f / (25.0f * sqrDistance / sqrRange + 1.0f);
    }
    return value + RenderModeBias(light.m_RenderMode);
}

void AddLightScore(const ObjectLightListContext& context, const Vector3f& rendererCenter, int32_t lightIndex,
                   LightScoreList& list)
{
    // push_back doubles the capacity (or takes 1) when the list is full.
    list.push_back({lightIndex, CalculateLightScore(context.m_Lights[lightIndex], rendererCenter)});
}

void SortLightScores(LightScoreEntry* begin, LightScoreEntry* end)
{
    std::sort(begin, end, &ScoreBefore);
}
