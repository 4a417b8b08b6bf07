// Four-wide plane tests: each group evaluates four planes at once with the same summation
// order as the scalar AABBPlaneDistance, so both accept and reject the same boxes.
#include "Runtime/Core/Math/CullingPlanes.h"

#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <emmintrin.h>

// Transposes planes into the per-component layout that PlaneGroup loads. The caller provides room
// in out for GetOptimizedPlaneGroupCount(count) groups and passes the returned padded count, not
// the original one, to the tests below.
int PrepareOptimizedPlanes(const Plane* planes, int count, OptimizedPlanes* out)
{
    if (count <= 0)
        return 0;
    const int groups = GetOptimizedPlaneGroupCount(count);
    for (int g = 0; g < groups; ++g)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            // Six planes need two groups, so lanes 6 and 7 both repeat plane 5. A repeated plane
            // cannot change the outcome, because a shape is rejected as soon as one plane rejects
            // it.
            const Plane& p = planes[std::min(g * 4 + lane, count - 1)];
            out[g].m_NormalX[lane] = p.m_Normal.x;
            out[g].m_NormalY[lane] = p.m_Normal.y;
            out[g].m_NormalZ[lane] = p.m_Normal.z;
            out[g].m_Distance[lane] = p.m_Distance;
        }
    }
    return groups * 4;
}

// Returns 8, the count that selects the two-group path in CullAABBsOptimizedPlanes.
int PrepareOptimizedFrustumPlanes(const Plane* frustumPlanes, OptimizedPlanes* out)
{
    return PrepareOptimizedPlanes(frustumPlanes, 6, out);
}

// Clears the sign bit of each lane and leaves the other bits alone.
static inline __m128 AbsPs(__m128 v)
{
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
}

namespace
{
struct PlaneGroup
{
    // Declaration order matters: members are initialised in this order, and ax, ay and az are
    // computed from nx, ny and nz.
    __m128 nx, ny, nz, d, ax, ay, az;

    // _mm_load_ps requires 16-byte alignment, which the alignas on OptimizedPlanes provides.
    explicit PlaneGroup(const OptimizedPlanes& g)
        : nx(_mm_load_ps(g.m_NormalX)), ny(_mm_load_ps(g.m_NormalY)), nz(_mm_load_ps(g.m_NormalZ)),
          d(_mm_load_ps(g.m_Distance)), ax(AbsPs(nx)), ay(AbsPs(ny)), az(AbsPs(nz))
    {
    }

    // Signed distances of the centre to the four planes: ((nx*cx + ny*cy) + nz*cz) + d.
    __m128 CenterDistance(__m128 cx, __m128 cy, __m128 cz) const
    {
        // Float addition is not associative, so regrouping these sums could change the verdict for
        // a box that barely touches a plane.
        __m128 r = _mm_add_ps(_mm_mul_ps(nx, cx), _mm_mul_ps(ny, cy));
        r = _mm_add_ps(r, _mm_mul_ps(nz, cz));
        return _mm_add_ps(r, d);
    }
    // Adds the box's reach along each normal: |nx|*ex, then |ny|*ey, then |nz|*ez.
    __m128 BoxDistance(__m128 cx, __m128 cy, __m128 cz, __m128 ex, __m128 ey, __m128 ez) const
    {
        // The result is the distance of the corner furthest along the normal. With normal (1, 0,
        // 0), distance 0 and extent 2, a centre at x = -1 gives 1 and is kept, while x = -3 gives
        // -1 and is rejected.
        __m128 r = CenterDistance(cx, cy, cz);
        r = _mm_add_ps(r, _mm_mul_ps(ax, ex));
        r = _mm_add_ps(r, _mm_mul_ps(ay, ey));
        return _mm_add_ps(r, _mm_mul_ps(az, ez));
    }
};
} // namespace

static inline bool AnyNegative(__m128 v)
{
    // The comparison is needed because a bare movemask would read the sign bit and count -0.0 as
    // negative. A box exactly touching a plane is therefore kept.
    return _mm_movemask_ps(_mm_cmplt_ps(v, _mm_setzero_ps())) != 0;
}

// Rejects only a box that lies wholly behind a single plane, so a box outside near a corner of the
// volume may still pass. With a paddedCount of 0 every box passes.
bool IntersectAABBOptimizedPlanes(const AABB& box, const OptimizedPlanes* planes, int paddedCount)
{
    const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y), cz = _mm_set1_ps(box.m_Center.z);
    const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y), ez = _mm_set1_ps(box.m_Extent.z);
    for (int i = 0; i < paddedCount; i += 4)
    {
        const PlaneGroup group(planes[i / 4]);
        if (AnyNegative(group.BoxDistance(cx, cy, cz, ex, ey, ez)))
            return false;
    }
    return true;
}

bool IntersectSphereOptimizedPlanes(const Sphere& sphere, const OptimizedPlanes* planes, int paddedCount)
{
    const __m128 cx = _mm_set1_ps(sphere.m_Center.x), cy = _mm_set1_ps(sphere.m_Center.y),
                 cz = _mm_set1_ps(sphere.m_Center.z);
    // A sphere of radius 2 is kept at distance -2 and rejected at -2.5. This comparison relies on
    // unit-length normals.
    const __m128 negRadius = _mm_set1_ps(-sphere.m_Radius);
    for (int i = 0; i < paddedCount; i += 4)
    {
        const PlaneGroup group(planes[i / 4]);
        if (_mm_movemask_ps(_mm_cmplt_ps(group.CenterDistance(cx, cy, cz), negRadius)) != 0)
            return false;
    }
    return true;
}

size_t CullAABBsOptimizedPlanes(const AABB* boxes, size_t count, const OptimizedPlanes* planes, int paddedCount,
                                uint32_t* visibleIndices)
{
    size_t visible = 0;
    if (paddedCount == 8)
    {
        // The frustum case: both groups stay in registers for the whole run.
        const PlaneGroup g0(planes[0]);
        const PlaneGroup g1(planes[1]);
        for (size_t i = 0; i < count; ++i)
        {
            const AABB& box = boxes[i];
            const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y),
                         cz = _mm_set1_ps(box.m_Center.z);
            const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y),
                         ez = _mm_set1_ps(box.m_Extent.z);
            const __m128 d0 = g0.BoxDistance(cx, cy, cz, ex, ey, ez);
            const __m128 d1 = g1.BoxDistance(cx, cy, cz, ex, ey, ez);
            const __m128 zero = _mm_setzero_ps();
            // One bit per plane that has the box wholly behind it; zero means visible.
            const int behind = _mm_movemask_ps(_mm_or_ps(_mm_cmplt_ps(d0, zero), _mm_cmplt_ps(d1, zero)));
            // The index is stored unconditionally and kept only if visible advances, which avoids
            // a branch. For visible, hidden, visible the writes are 0, 1, then 2 over the 1, and
            // the result is 2. Rejected boxes also write, hence the need for count entries.
            visibleIndices[visible] = static_cast<uint32_t>(i);
            visible += behind == 0 ? 1 : 0;
        }
        return visible;
    }
    for (size_t i = 0; i < count; ++i)
    {
        visibleIndices[visible] = static_cast<uint32_t>(i);
        visible += IntersectAABBOptimizedPlanes(boxes[i], planes, paddedCount) ? 1 : 0;
    }
    return visible;
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane* planes)
{
    const Vector4f row3 = m.GetRow(3);
    const Vector4f rows[3] = {m.GetRow(0), m.GetRow(1), m.GetRow(2)};
    for (int axis = 0; axis < 3; ++axis)
    {
        // A point is inside when -w <= x <= w in clip space, and likewise for y and z. Adding the
        // axis row to the w row gives the lower bound as a plane, and subtracting gives the upper:
        // an identity matrix yields x + 1 >= 0 and 1 - x >= 0.
        const Vector4f lower = row3 + rows[axis];
        const Vector4f upper = row3 - rows[axis];
        planes[axis * 2] = Plane(lower.x, lower.y, lower.z, lower.w);
        planes[axis * 2 + 1] = Plane(upper.x, upper.y, upper.z, upper.w);
    }
    // The row sums need not have unit normals, and the sphere test compares plane distances with a
    // radius.
    for (int i = 0; i < 6; ++i)
        planes[i].NormalizeRobust();
}
