// Cascade masks: a capsule per caster (its bounding sphere swept along the light to the frustum) tested
// against the cascade spheres, then the cascades' own caster planes.
#include "Runtime/Graphics/Lighting/Culling/CascadeAssignment.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCasterPlanes.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCullData.h"

#include <algorithm>
#include <cmath>

float ComputeCasterSweepLength(const Vector3f& center, float radius, const Vector3f& lightDirection,
                               const Plane* frustumPlanes, int planeCount)
{
    int planeIndex;
    const float length = IntersectRayPlanesNearest(Ray(center, lightDirection), frustumPlanes, planeCount, planeIndex);
    if (planeIndex < 0)
        return 0.0f;
    // Cosine between the ray and the plane normal; rounding can push it to 1 or past, where the
    // tangent below has no value.
    const float cosine =
        std::min(std::fabs(frustumPlanes[planeIndex].GetDistanceToPoint(center)) / (length + 0.0001f), 0.99999994f);
    return length + radius / (cosine / std::sqrt(1.0f - cosine * cosine) + 0.0001f);
}

namespace
{
struct CascadePlanes
{
    Plane m_Planes[kMaxShadowCasterPlanes];
    int m_Count = 0;
};

// The caster planes of one cascade: the frustum cut to the cascade's depth range, its sides left out.
void CalculateCascadePlanes(const ShadowCullData& data, const ShadowCascadeRecord& cascade, bool first, bool last,
                            const Vector3f& lightDirection, CascadePlanes& out)
{
    Plane planes[kCullingPlaneCount];
    std::copy(data.m_FrustumPlanes, data.m_FrustumPlanes + kCullingPlaneCount, planes);
    // The near plane faces away from the camera, so moving it out to the cascade's near distance
    // lowers its distance; the far plane faces back and comes in the same way.
    planes[kFrustumPlaneNear].m_Distance -= cascade.m_Near - data.m_NearClip;
    planes[kFrustumPlaneFar].m_Distance += cascade.m_Far - data.m_ShadowDistance;
    const uint8_t skip[kCullingPlaneCount] = {1, 1, 1, 1, static_cast<uint8_t>(first), static_cast<uint8_t>(last)};
    ShadowCasterLight light;
    light.m_Directional = true;
    light.m_DirectionOrPosition = lightDirection;
    const float nearScale = data.m_ProjectionNear != 0.0f ? cascade.m_Near / data.m_ProjectionNear : 1.0f;
    const float farScale = data.m_ProjectionFar != 0.0f ? cascade.m_Far / data.m_ProjectionFar : 1.0f;
    out.m_Count = CalculateShadowCasterPlanes(data.m_Orthographic, planes, data.m_ClipToWorld, data.m_EyePosition,
                                              light, out.m_Planes, skip, nearScale, farScale);
}
} // namespace

void AssignCastersToCascades(const AABB* bounds, const int32_t* casterIndices, int casterCount,
                             const ShadowCascadeRecord* cascades, int cascadeCount, const Matrix4x4f& lightMatrix,
                             const Vector3f& lightDirection, const ShadowCullData& data, bool testSpheres,
                             uint8_t* outMasks)
{
    if (cascadeCount > kMaxShadowCascades)
    {
        ErrorString("A shadow has more cascades than the four it can draw; the others are left out");
        cascadeCount = kMaxShadowCascades;
    }
    Vector3f lightSpaceCenters[kMaxShadowCascades];
    CascadePlanes cascadePlanes[kMaxShadowCascades];
    for (int j = 0; j < cascadeCount; ++j)
    {
        if (testSpheres)
            lightSpaceCenters[j] = lightMatrix.MultiplyPoint3(cascades[j].m_SphereCenter);
        if (cascadeCount > 1)
            CalculateCascadePlanes(data, cascades[j], j == 0, j == cascadeCount - 1, lightDirection, cascadePlanes[j]);
    }
    const uint8_t allCascades = static_cast<uint8_t>((1u << cascadeCount) - 1u);

    for (int i = 0; i < casterCount; ++i)
    {
        const AABB& box = bounds[casterIndices[i]];
        uint8_t mask = allCascades;
        if (testSpheres)
        {
            const float radius = Magnitude(box.m_Extent);
            const Vector3f start = lightMatrix.MultiplyPoint3(box.m_Center);
            // The capsule's far end only matters once its start lies inside a cascade's inner sphere:
            // the sweep (a ray against the frustum planes) is made then, at most once.
            bool haveEnd = false;
            Vector3f end;
            mask = 0;
            for (int j = 0; j < cascadeCount; ++j)
            {
                const Vector3f& center = lightSpaceCenters[j];
                const float reach = cascades[j].m_SphereRadius + radius;
                const float dx = start.x - center.x;
                const float dy = start.y - center.y;
                const float sqrSideDistance = dx * dx + dy * dy;
                if (sqrSideDistance <= reach * reach &&
                    start.z - center.z <= std::sqrt(reach * reach - sqrSideDistance))
                    mask |= static_cast<uint8_t>(1u << j);
                // A capsule that lies wholly inside this sphere has nothing in the cascades beyond.
                const float inner = cascades[j].m_SphereRadius - radius;
                if (inner <= 0.0f || SqrMagnitude(center - start) >= inner * inner)
                    continue;
                if (!haveEnd)
                {
                    const float sweep = ComputeCasterSweepLength(box.m_Center, radius, lightDirection,
                                                                 data.m_FrustumPlanes, kCullingPlaneCount);
                    end = lightMatrix.MultiplyPoint3(box.m_Center + lightDirection * sweep);
                    haveEnd = true;
                }
                if (SqrMagnitude(center - end) < inner * inner)
                    break;
            }
        }
        if (cascadeCount > 1)
        {
            for (int j = 0; j < cascadeCount; ++j)
                if ((mask & (1u << j)) != 0 &&
                    !IntersectAABBPlanes(box, cascadePlanes[j].m_Planes, cascadePlanes[j].m_Count))
                    mask = static_cast<uint8_t>(mask & ~(1u << j));
        }
        outMasks[i] = mask;
    }
}
