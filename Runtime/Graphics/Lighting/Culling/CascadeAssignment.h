// Which shadow cascades of a directional light each caster must be drawn into: one bit per cascade,
// so that a caster straddling a split is drawn into both maps.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

struct ShadowCullData;

constexpr int kMaxShadowCascades = 4;

struct ShadowCascadeRecord
{
    Vector3f m_SphereCenter;
    float m_SphereRadius = 0.0f;
    float m_Near = 0.0f;
    float m_Far = 0.0f;
};

// How far a caster's shadow reaches along the light before it leaves the frustum: the distance to the
// first frustum plane the ray from its centre meets, lengthened for its radius; 0 when it meets none.
float ComputeCasterSweepLength(const Vector3f& center, float radius, const Vector3f& lightDirection,
                               const Plane* frustumPlanes, int planeCount);

// Writes one cascade mask per listed caster. lightMatrix: world to light space, the light shining along
// +z. testSpheres: narrow each caster to the cascade spheres its swept bounds meet; without it every
// caster starts in every cascade. With more than one cascade each bit also needs the caster's box to
// meet that cascade's caster planes. Four casters at a time; no cascades (a count of 0 or less) gives
// masks of 0.
void AssignCastersToCascades(const AABB* bounds, const int32_t* casterIndices, int casterCount,
                             const ShadowCascadeRecord* cascades, int cascadeCount, const Matrix4x4f& lightMatrix,
                             const Vector3f& lightDirection, const ShadowCullData& data, bool testSpheres,
                             uint8_t* outMasks);
// The same masks one caster at a time: the reference the four-wide kernel must match bit for bit.
void AssignCastersToCascadesScalar(const AABB* bounds, const int32_t* casterIndices, int casterCount,
                                   const ShadowCascadeRecord* cascades, int cascadeCount, const Matrix4x4f& lightMatrix,
                                   const Vector3f& lightDirection, const ShadowCullData& data, bool testSpheres,
                                   uint8_t* outMasks);
