// The shadow-volume test: the inner sphere is a cheap early accept before the box-sphere distance.
#include "Runtime/Graphics/Lighting/Culling/ShadowVolumeTest.h"

#include "Runtime/Core/Math/Intersection.h"

bool ShadowVolumeTest(const ShadowCullingParameters& parameters, const AABB& lightBox)
{
    if (!parameters.m_UseSphere)
        return IntersectAABBPlanes(lightBox, &parameters.m_ShadowPlane, 1);
    if (SqrMagnitude(lightBox.m_Center - parameters.m_ShadowSphere.m_Center) < parameters.m_InnerSqrRadius)
        return true;
    return IntersectAABBSphere(lightBox, parameters.m_ShadowSphere);
}
