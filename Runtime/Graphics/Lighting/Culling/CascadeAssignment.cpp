// Cascade masks: a capsule per caster (its bounding sphere swept along the light to the frustum) tested
// against the cascade spheres, then the cascades' own caster planes. The four-wide kernel repeats the
// scalar arithmetic operation for operation (no fused or reordered sums), so both give the same masks.
#include "Runtime/Graphics/Lighting/Culling/CascadeAssignment.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCasterPlanes.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCullData.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace
{
// The largest float below 1: the cosine's upper bound in the sweep length.
constexpr float kMaxSweepCosine = 0.99999994f;
} // namespace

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
        std::min(std::fabs(frustumPlanes[planeIndex].GetDistanceToPoint(center)) / (length + 0.0001f), kMaxSweepCosine);
    return length + radius / (cosine / std::sqrt(1.0f - cosine * cosine) + 0.0001f);
}

namespace
{
struct CascadePlanes
{
    Plane m_Planes[kMaxShadowCasterPlanes];
    int m_Count = 0;
};

// What both kernels need per cascade, made once per call.
struct CascadeSetup
{
    int m_Count = 0;
    uint8_t m_AllCascades = 0;
    Vector3f m_LightSpaceCenters[kMaxShadowCascades];
    CascadePlanes m_Planes[kMaxShadowCascades];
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

void PrepareCascades(const ShadowCascadeRecord* cascades, int cascadeCount, const Matrix4x4f& lightMatrix,
                     const Vector3f& lightDirection, const ShadowCullData& data, bool testSpheres, CascadeSetup& out)
{
    if (cascadeCount > kMaxShadowCascades)
    {
        ErrorString("A shadow has more cascades than the four it can draw; the others are left out");
        cascadeCount = kMaxShadowCascades;
    }
    out.m_Count = std::max(cascadeCount, 0);
    for (int j = 0; j < out.m_Count; ++j)
    {
        if (testSpheres)
            out.m_LightSpaceCenters[j] = lightMatrix.MultiplyPoint3(cascades[j].m_SphereCenter);
        if (out.m_Count > 1)
            CalculateCascadePlanes(data, cascades[j], j == 0, j == out.m_Count - 1, lightDirection, out.m_Planes[j]);
    }
    out.m_AllCascades = static_cast<uint8_t>((1u << out.m_Count) - 1u);
}
} // namespace

void AssignCastersToCascadesScalar(const AABB* bounds, const int32_t* casterIndices, int casterCount,
                                   const ShadowCascadeRecord* cascades, int cascadeCount, const Matrix4x4f& lightMatrix,
                                   const Vector3f& lightDirection, const ShadowCullData& data, bool testSpheres,
                                   uint8_t* outMasks)
{
    CascadeSetup setup;
    PrepareCascades(cascades, cascadeCount, lightMatrix, lightDirection, data, testSpheres, setup);
    cascadeCount = setup.m_Count;

    for (int i = 0; i < casterCount; ++i)
    {
        const AABB& box = bounds[casterIndices[i]];
        uint8_t mask = setup.m_AllCascades;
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
                const Vector3f& center = setup.m_LightSpaceCenters[j];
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
                    !IntersectAABBPlanes(box, setup.m_Planes[j].m_Planes, setup.m_Planes[j].m_Count))
                    mask = static_cast<uint8_t>(mask & ~(1u << j));
        }
        outMasks[i] = mask;
    }
}

namespace
{
// Four casters side by side: lane k of every vector belongs to the k-th caster of the group.
struct CasterLanes
{
    __m128 cx, cy, cz, ex, ey, ez;
};

inline __m128 AbsPs(__m128 v)
{
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
}

inline __m128 NegPs(__m128 v)
{
    return _mm_xor_ps(v, _mm_castsi128_ps(_mm_set1_epi32(int(0x80000000u))));
}

inline __m128 Select(__m128 condition, __m128 whenTrue, __m128 whenFalse)
{
    return _mm_or_ps(_mm_and_ps(condition, whenTrue), _mm_andnot_ps(condition, whenFalse));
}

// Two unaligned loads per box (centre x, y, z, extent x and centre z, extent x, y, z), both inside its 24
// bytes, turned into six four-caster vectors.
inline CasterLanes LoadCasters(const AABB* const boxes[4])
{
    __m128 a0 = _mm_loadu_ps(&boxes[0]->m_Center.x), a1 = _mm_loadu_ps(&boxes[1]->m_Center.x),
           a2 = _mm_loadu_ps(&boxes[2]->m_Center.x), a3 = _mm_loadu_ps(&boxes[3]->m_Center.x);
    __m128 b0 = _mm_loadu_ps(&boxes[0]->m_Center.z), b1 = _mm_loadu_ps(&boxes[1]->m_Center.z),
           b2 = _mm_loadu_ps(&boxes[2]->m_Center.z), b3 = _mm_loadu_ps(&boxes[3]->m_Center.z);
    _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
    _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
    return CasterLanes{a0, a1, a2, a3, b2, b3};
}

// Matrix times point in MultiplyPoint3's order: ((m[12+r] + m[r] x) + m[4+r] y) + m[8+r] z.
struct PointTransform
{
    __m128 m[12];
    explicit PointTransform(const Matrix4x4f& matrix)
    {
        for (int r = 0; r < 3; ++r)
        {
            m[r * 4] = _mm_set1_ps(matrix.m_Data[12 + r]);
            m[r * 4 + 1] = _mm_set1_ps(matrix.m_Data[r]);
            m[r * 4 + 2] = _mm_set1_ps(matrix.m_Data[4 + r]);
            m[r * 4 + 3] = _mm_set1_ps(matrix.m_Data[8 + r]);
        }
    }
    __m128 Row(int r, __m128 x, __m128 y, __m128 z) const
    {
        const __m128* k = m + r * 4;
        __m128 v = _mm_add_ps(k[0], _mm_mul_ps(k[1], x));
        v = _mm_add_ps(v, _mm_mul_ps(k[2], y));
        return _mm_add_ps(v, _mm_mul_ps(k[3], z));
    }
};

// A frustum plane the light's ray can meet from the front: those that face away or lie along the ray
// never give a hit, whatever the caster, so they are dropped once per call.
struct SweepPlane
{
    __m128 nx, ny, nz, d, along;
};

int PrepareSweepPlanes(const Plane* planes, const Vector3f& direction, SweepPlane* out)
{
    int count = 0;
    for (int i = 0; i < kCullingPlaneCount; ++i)
    {
        const float along = Dot(planes[i].m_Normal, direction);
        if (along > 0.0f || std::fabs(along) <= 1.0e-6f || std::isnan(along))
            continue;
        out[count++] =
            SweepPlane{_mm_set1_ps(planes[i].m_Normal.x), _mm_set1_ps(planes[i].m_Normal.y),
                       _mm_set1_ps(planes[i].m_Normal.z), _mm_set1_ps(planes[i].m_Distance), _mm_set1_ps(along)};
    }
    return count;
}

// ComputeCasterSweepLength for four casters: the nearest plane with t > 0 (the first of equals), then
// the radius's lengthening.
__m128 SweepLengths(const CasterLanes& c, __m128 radius, const SweepPlane* planes, int planeCount)
{
    __m128 nearest = _mm_set1_ps(-1.0f);
    __m128 distance = _mm_setzero_ps();
    __m128 found = _mm_setzero_ps();
    const __m128 zero = _mm_setzero_ps();
    const __m128 allLanes = _mm_castsi128_ps(_mm_set1_epi32(-1));
    for (int i = 0; i < planeCount; ++i)
    {
        const SweepPlane& p = planes[i];
        __m128 dot = _mm_add_ps(_mm_mul_ps(p.nx, c.cx), _mm_mul_ps(p.ny, c.cy));
        dot = _mm_add_ps(dot, _mm_mul_ps(p.nz, c.cz));
        const __m128 t = _mm_div_ps(_mm_sub_ps(NegPs(dot), p.d), p.along);
        // t > 0 && (no plane yet || t < nearest): of equal distances the first plane stays.
        const __m128 closer = _mm_or_ps(_mm_andnot_ps(found, allLanes), _mm_cmplt_ps(t, nearest));
        const __m128 hit = _mm_and_ps(_mm_cmpgt_ps(t, zero), closer);
        nearest = Select(hit, t, nearest);
        distance = Select(hit, _mm_add_ps(dot, p.d), distance);
        found = _mm_or_ps(found, hit);
    }
    const __m128 ratio = _mm_div_ps(AbsPs(distance), _mm_add_ps(nearest, _mm_set1_ps(0.0001f)));
    // std::min(ratio, bound) keeps ratio unless bound < ratio; MINPS(bound, ratio) does the same.
    const __m128 cosine = _mm_min_ps(_mm_set1_ps(kMaxSweepCosine), ratio);
    const __m128 tangentInverse =
        _mm_div_ps(cosine, _mm_sqrt_ps(_mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(cosine, cosine))));
    const __m128 sweep = _mm_add_ps(nearest, _mm_div_ps(radius, _mm_add_ps(tangentInverse, _mm_set1_ps(0.0001f))));
    return _mm_and_ps(found, sweep);
}

struct CascadeLanes
{
    __m128 x, y, z, radius;
    __m128i bit;
};

// Whether each box lies in front of every plane: AABBPlaneDistance's sums in its order.
__m128 OutsidePlanes(const CasterLanes& c, const CascadePlanes& planes)
{
    const __m128 zero = _mm_setzero_ps();
    __m128 outside = zero;
    for (int p = 0; p < planes.m_Count; ++p)
    {
        const Plane& plane = planes.m_Planes[p];
        const __m128 nx = _mm_set1_ps(plane.m_Normal.x), ny = _mm_set1_ps(plane.m_Normal.y),
                     nz = _mm_set1_ps(plane.m_Normal.z);
        __m128 d = _mm_add_ps(_mm_mul_ps(nx, c.cx), _mm_mul_ps(ny, c.cy));
        d = _mm_add_ps(d, _mm_mul_ps(nz, c.cz));
        d = _mm_add_ps(d, _mm_set1_ps(plane.m_Distance));
        d = _mm_add_ps(d, _mm_mul_ps(AbsPs(nx), c.ex));
        d = _mm_add_ps(d, _mm_mul_ps(AbsPs(ny), c.ey));
        d = _mm_add_ps(d, _mm_mul_ps(AbsPs(nz), c.ez));
        outside = _mm_or_ps(outside, _mm_cmplt_ps(d, zero));
    }
    return outside;
}
} // namespace

void AssignCastersToCascades(const AABB* bounds, const int32_t* casterIndices, int casterCount,
                             const ShadowCascadeRecord* cascades, int cascadeCount, const Matrix4x4f& lightMatrix,
                             const Vector3f& lightDirection, const ShadowCullData& data, bool testSpheres,
                             uint8_t* outMasks)
{
    CascadeSetup setup;
    PrepareCascades(cascades, cascadeCount, lightMatrix, lightDirection, data, testSpheres, setup);
    cascadeCount = setup.m_Count;
    if (casterCount <= 0)
        return;

    CascadeLanes lanes[kMaxShadowCascades];
    for (int j = 0; j < cascadeCount; ++j)
    {
        const Vector3f& center = setup.m_LightSpaceCenters[j];
        lanes[j] = CascadeLanes{_mm_set1_ps(center.x), _mm_set1_ps(center.y), _mm_set1_ps(center.z),
                                _mm_set1_ps(cascades[j].m_SphereRadius), _mm_set1_epi32(1 << j)};
    }
    const PointTransform toLight(lightMatrix);
    SweepPlane sweepPlanes[kCullingPlaneCount];
    const int sweepPlaneCount = testSpheres ? PrepareSweepPlanes(data.m_FrustumPlanes, lightDirection, sweepPlanes) : 0;
    const __m128 lightX = _mm_set1_ps(lightDirection.x), lightY = _mm_set1_ps(lightDirection.y),
                 lightZ = _mm_set1_ps(lightDirection.z);
    const __m128 zero = _mm_setzero_ps();
    const __m128i zeroBits = _mm_setzero_si128();

    for (int i = 0; i < casterCount; i += 4)
    {
        // A short last group repeats its last caster; only the real lanes are stored.
        const int last = casterCount - 1;
        const AABB* boxes[4] = {&bounds[casterIndices[i]], &bounds[casterIndices[std::min(i + 1, last)]],
                                &bounds[casterIndices[std::min(i + 2, last)]],
                                &bounds[casterIndices[std::min(i + 3, last)]]};
        const CasterLanes c = LoadCasters(boxes);
        __m128i mask = _mm_set1_epi32(setup.m_AllCascades);
        __m128 radius = zero;
        __m128 startInInner[kMaxShadowCascades];
        __m128 sqrInner[kMaxShadowCascades];
        if (testSpheres)
        {
            mask = zeroBits;
            radius = _mm_sqrt_ps(
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(c.ex, c.ex), _mm_mul_ps(c.ey, c.ey)), _mm_mul_ps(c.ez, c.ez)));
            const __m128 sx = toLight.Row(0, c.cx, c.cy, c.cz);
            const __m128 sy = toLight.Row(1, c.cx, c.cy, c.cz);
            const __m128 sz = toLight.Row(2, c.cx, c.cy, c.cz);
            for (int j = 0; j < cascadeCount; ++j)
            {
                const CascadeLanes& cascade = lanes[j];
                const __m128 reach = _mm_add_ps(cascade.radius, radius);
                const __m128 sqrReach = _mm_mul_ps(reach, reach);
                const __m128 dx = _mm_sub_ps(sx, cascade.x);
                const __m128 dy = _mm_sub_ps(sy, cascade.y);
                const __m128 dz = _mm_sub_ps(sz, cascade.z);
                const __m128 sqrSide = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
                const __m128 inside = _mm_and_ps(_mm_cmple_ps(sqrSide, sqrReach),
                                                 _mm_cmple_ps(dz, _mm_sqrt_ps(_mm_sub_ps(sqrReach, sqrSide))));
                mask = _mm_or_si128(mask, _mm_and_si128(_mm_castps_si128(inside), cascade.bit));
                const __m128 inner = _mm_sub_ps(cascade.radius, radius);
                sqrInner[j] = _mm_mul_ps(inner, inner);
                const __m128 sqrStart = _mm_add_ps(sqrSide, _mm_mul_ps(dz, dz));
                // The scalar walk's "continue": no inner sphere, or the start not inside it.
                startInInner[j] =
                    _mm_andnot_ps(_mm_or_ps(_mm_cmple_ps(inner, zero), _mm_cmpge_ps(sqrStart, sqrInner[j])),
                                  _mm_castsi128_ps(_mm_set1_epi32(-1)));
            }
        }
        if (cascadeCount > 1)
        {
            for (int j = 0; j < cascadeCount; ++j)
            {
                const __m128i bit = lanes[j].bit;
                if (setup.m_Planes[j].m_Count == 0 ||
                    _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(mask, bit), zeroBits)) == 0xFFFF)
                    continue;
                const __m128 outside = OutsidePlanes(c, setup.m_Planes[j]);
                mask = _mm_andnot_si128(_mm_and_si128(_mm_castps_si128(outside), bit), mask);
            }
        }
        if (testSpheres)
        {
            // The walk stops at the first cascade whose inner sphere holds the whole capsule, and
            // stopping there only drops the bits above it. Bits and plane tests do not depend on each
            // other, so the stops are applied after the planes, and the sweep (the costly part: a ray
            // against the frustum) is made only for groups where a stop could still drop a bit.
            __m128 sweepMatters = zero;
            for (int j = 0; j + 1 < cascadeCount; ++j)
            {
                const __m128i above = _mm_set1_epi32(int(setup.m_AllCascades & ~((2u << j) - 1u)));
                const __m128i hasAbove = _mm_cmpeq_epi32(_mm_and_si128(mask, above), zeroBits);
                sweepMatters = _mm_or_ps(sweepMatters, _mm_andnot_ps(_mm_castsi128_ps(hasAbove), startInInner[j]));
            }
            if (_mm_movemask_ps(sweepMatters) != 0)
            {
                const __m128 sweep = SweepLengths(c, radius, sweepPlanes, sweepPlaneCount);
                const __m128 px = _mm_add_ps(c.cx, _mm_mul_ps(lightX, sweep));
                const __m128 py = _mm_add_ps(c.cy, _mm_mul_ps(lightY, sweep));
                const __m128 pz = _mm_add_ps(c.cz, _mm_mul_ps(lightZ, sweep));
                const __m128 endX = toLight.Row(0, px, py, pz);
                const __m128 endY = toLight.Row(1, px, py, pz);
                const __m128 endZ = toLight.Row(2, px, py, pz);
                __m128 walking = _mm_castsi128_ps(_mm_set1_epi32(-1));
                for (int j = 0; j + 1 < cascadeCount; ++j)
                {
                    const CascadeLanes& cascade = lanes[j];
                    const __m128 ex = _mm_sub_ps(cascade.x, endX);
                    const __m128 ey = _mm_sub_ps(cascade.y, endY);
                    const __m128 ez = _mm_sub_ps(cascade.z, endZ);
                    const __m128 sqrEnd =
                        _mm_add_ps(_mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey)), _mm_mul_ps(ez, ez));
                    const __m128 stop =
                        _mm_and_ps(_mm_and_ps(walking, startInInner[j]), _mm_cmplt_ps(sqrEnd, sqrInner[j]));
                    const __m128i above = _mm_set1_epi32(int(setup.m_AllCascades & ~((2u << j) - 1u)));
                    mask = _mm_andnot_si128(_mm_and_si128(_mm_castps_si128(stop), above), mask);
                    walking = _mm_andnot_ps(stop, walking);
                }
            }
        }
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(mask, mask), zeroBits);
        const uint32_t bytes = uint32_t(_mm_cvtsi128_si32(packed));
        const int stored = std::min(4, casterCount - i);
        for (int k = 0; k < stored; ++k)
            outMasks[i + k] = uint8_t(bytes >> (8 * k));
    }
}
