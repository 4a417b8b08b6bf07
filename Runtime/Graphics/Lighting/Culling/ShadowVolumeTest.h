// Whether a light's bounds can reach the part of the view that receives shadows.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Sphere.h"

// A camera's shadow-receiving volume, prepared by the light setup: either everything in front of one
// plane, or a sphere with an inner sphere of the same centre that needs no finer test.
struct ShadowCullingParameters
{
    Plane m_ShadowPlane;
    Sphere m_ShadowSphere;
    float m_InnerSqrRadius = 0.0f;
    bool m_UseSphere = false;
    float m_ShadowDistance = 0.0f;
};

// True when the box may touch the shadow volume.
bool ShadowVolumeTest(const ShadowCullingParameters& parameters, const AABB& lightBox);
