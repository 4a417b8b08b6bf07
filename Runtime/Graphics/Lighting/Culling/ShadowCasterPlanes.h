// The planes that bound where a light's shadow casters can be: the camera frustum planes the light
// shines in through, and the planes through the frustum's silhouette edges as seen from the light.
#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3.h"

constexpr int kMaxShadowCasterPlanes = 10;

// A light as the caster planes see it: a direction for directional lights, a position otherwise.
struct ShadowCasterLight
{
    bool m_Directional = false;
    Vector3f m_DirectionOrPosition;
};

// The edge plane through the common edge of frustum planes a and b, with the third plane c fixing
// which way the edge runs. False when the light looks along the edge.
bool MakeEdgePlane(const Plane* frustumPlanes, int a, int b, int c, const Matrix4x4f& clipToWorld,
                   const Vector3f& cameraPosition, bool orthographic, float nearScale, float farScale,
                   const ShadowCasterLight& light, Plane& out);

// Writes at most kMaxShadowCasterPlanes planes and returns their count. skipPlanes: one byte per frustum
// plane, non-zero to leave that plane and its silhouette edges out. The scales move the frustum's near
// and far corners along their rays from the camera (a perspective camera only).
int CalculateShadowCasterPlanes(bool orthographic, const Plane* frustumPlanes, const Matrix4x4f& clipToWorld,
                                const Vector3f& cameraPosition, const ShadowCasterLight& light, Plane* outPlanes,
                                const uint8_t* skipPlanes, float nearScale, float farScale);
