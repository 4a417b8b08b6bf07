// Caster kernels: both paths add and compare in the same order, so the SSE2 path and the scalar
// reference write the same bytes for every input, NaN included.
#include "Runtime/Graphics/Lighting/Culling/ShadowCasterKernels.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Core/Memory/TempAllocation.h"
#include "Runtime/Core/Strings/StringFormat.h"

#include <cstring>
#include <emmintrin.h>

namespace
{
constexpr int kFloatsPerCaster = 4;

// Shared gate of both cascade kernels. A negative count is refused as well as one above 127, since
// an index of 128 would spill into bit 7 and read as inside the planes.
bool CheckCascadeCount(const CasterCullingItem& item, int first, int count)
{
    if (item.m_SplitCount >= 0 && item.m_SplitCount <= kMaxCasterCascadeCount)
        return true;
    ErrorString(FormatString("Shadow caster culling refused %d cascade splits: at most %d fit in a caster byte",
                             item.m_SplitCount, kMaxCasterCascadeCount)
                    .c_str());
    // RunCasterCulling returns as soon as a cascade kernel fails, so neither the planes nor the
    // drop step touch these bytes again: the zeroes are the final answer, cascade 0 with bit 7
    // clear.
    memset(item.m_Output + first, 0, static_cast<size_t>(count));
    return false;
}

// Four casters as columns: x, y, z and radius of each in one vector. A short last group is read from
// a zeroed copy so that nothing past the caster array is touched.
struct CasterGroup
{
    __m128 x, y, z, r;

    // Expects 1 to 4 casters. Lanes past a short group hold a zero sphere; they go through the
    // arithmetic like the others, and the store functions leave their results unwritten.
    CasterGroup(const float* spheres, int casters)
    {
        if (casters == 4)
        {
            Load(spheres);
            return;
        }
        alignas(16) float padded[4 * kFloatsPerCaster] = {};
        memcpy(padded, spheres, sizeof(float) * kFloatsPerCaster * static_cast<size_t>(casters));
        Load(padded);
    }

private:
    void Load(const float* source)
    {
        // Each load brings in one whole caster, so x first holds the x, y, z and radius of caster
        // 0. Only after the transpose do the four names match their contents.
        x = _mm_loadu_ps(source);
        y = _mm_loadu_ps(source + 4);
        z = _mm_loadu_ps(source + 8);
        r = _mm_loadu_ps(source + 12);
        _MM_TRANSPOSE4_PS(x, y, z, r);
    }
};

// Narrows four 32-bit lanes to four bytes, lane 0 lowest, and writes just the first ones. Both
// packs saturate, which leaves values from 0 to 127 unchanged. Lanes 0, 2, 1, 3 become the word
// 0x03010200, stored as bytes 0, 2, 1, 3; with two casters only 0, 2 are written.
void StoreBytes(uint8_t* output, __m128i values, int casters)
{
    const __m128i words = _mm_packs_epi32(values, values);
    const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    memcpy(output, &bytes, static_cast<size_t>(casters));
}

// Bit 7 of each of the group's bytes from the lanes of the mask; the cascade bits stay.
void StoreInsideBits(uint8_t* output, int insideMask, int casters)
{
    for (int lane = 0; lane < casters; ++lane)
    {
        // Bit n of the mask belongs to lane n: mask 0b0101 sets bit 7 for casters 0 and 2. A byte
        // of 0x83 whose mask bit is clear becomes 0x03.
        const uint8_t inside = (insideMask >> lane) & 1 ? kCasterInsidePlanesBit : 0;
        output[lane] = static_cast<uint8_t>((output[lane] & kCasterCascadeMask) | inside);
    }
}

// The lane is a template argument because the shuffle takes its selector as a compile-time
// constant.
template <int Lane> __m128 Broadcast(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(Lane, Lane, Lane, Lane));
}

// Narrows the inside mask by one plane of the group: dot(n, c) + d >= -r.
template <int Lane>
__m128 TestPlaneLane(const OptimizedPlanes& group, const CasterGroup& casters, __m128 negRadius, __m128 inside)
{
    // These are aligned loads, so the group's arrays must lie on 16-byte boundaries.
    const __m128 nx = Broadcast<Lane>(_mm_load_ps(group.m_NormalX));
    const __m128 ny = Broadcast<Lane>(_mm_load_ps(group.m_NormalY));
    const __m128 nz = Broadcast<Lane>(_mm_load_ps(group.m_NormalZ));
    const __m128 d = Broadcast<Lane>(_mm_load_ps(group.m_Distance));
    __m128 distance = _mm_add_ps(_mm_mul_ps(nx, casters.x), _mm_mul_ps(ny, casters.y));
    distance = _mm_add_ps(distance, _mm_mul_ps(nz, casters.z));
    distance = _mm_add_ps(distance, d);
    // The comparison is false when either side is NaN, so such a caster counts as outside. A lane
    // once cleared stays cleared through the remaining planes.
    return _mm_and_ps(inside, _mm_cmpge_ps(distance, negRadius));
}

// True means the callback has already decided bit 7 and the calling plane kernel must not run its
// own test. The callback gets the starts of the arrays plus the range, not shifted pointers, and
// is asked to clear the bit of hidden casters so that no earlier value survives.
bool UseOcclusionCuller(const CasterCullingItem& item, int first, int count, const CasterCullingPlanes& planes)
{
    if (planes.m_Occlusion == nullptr || planes.m_Occlusion->m_CullSpheres == nullptr)
        return false;
    planes.m_Occlusion->m_CullSpheres(planes.m_Occlusion->m_UserData, item.m_Spheres, first, count, item.m_Output,
                                      kCasterInsidePlanesBit, true);
    return true;
}

void ClearInsideBits(const CasterCullingItem& item, int first, int count)
{
    for (int i = first; i < first + count; ++i)
        item.m_Output[i] &= kCasterCascadeMask;
}

typedef bool (*CascadeKernelFunc)(const CasterCullingItem&, int, int);
typedef void (*PlaneKernelFunc)(const CasterCullingItem&, int, int, const CasterCullingPlanes&);

// The cascade kernel has to come before the plane kernel: it overwrites the whole byte, while the
// plane kernel changes only bit 7. In the other order the plane result would be lost.
bool RunCasterCulling(const CasterCullingItem& item, int first, int count, const CasterCullingPlanes& planes,
                      CascadeKernelFunc cascadeKernel, PlaneKernelFunc planeKernel)
{
    if (count <= 0)
        return true;
    switch (item.m_CullingType)
    {
    // No kernel runs here, so bits 0 to 6 keep whatever the output held before the call.
    case kCasterCullingNone:
        ClearInsideBits(item, first, count);
        break;
    case kCasterCullingPlanes:
        planeKernel(item, first, count, planes);
        break;
    // The cascade kernel leaves bit 7 clear and no plane test follows, so the drop step below
    // changes nothing for this type.
    case kCasterCullingCascades:
        if (!cascadeKernel(item, first, count))
            return false;
        break;
    case kCasterCullingCascadesAndPlanes:
        if (!cascadeKernel(item, first, count))
            return false;
        planeKernel(item, first, count, planes);
        break;
    default:
        ErrorString(FormatString("Shadow caster culling type %d is unknown; its casters are culled", item.m_CullingType)
                        .c_str());
        ClearInsideBits(item, first, count);
        return false;
    }
    if (item.m_DropBeyondLastCascade)
    {
        for (int i = first; i < first + count; ++i)
        {
            // Only bit 7 goes; the index stays readable. With four splits and a cascade count of
            // 4, a sphere beyond all the splits has index 4 and is dropped, while index 3 stays.
            // For the planes-only type the index is the one already in the output.
            if ((item.m_Output[i] & kCasterCascadeMask) >= item.m_CascadeCount)
                item.m_Output[i] &= kCasterCascadeMask;
        }
    }
    return true;
}
} // namespace

// Compares squared distance minus squared radius with each squared split, so no square root is
// needed. A sphere 10 away with radius 6 gives 100 - 36 = 64; against splits 25, 64 and 100 only
// the first is exceeded, as the test is strict, and the index is 1. A NaN exceeds no split and
// gives 0.
bool CascadeKernel(const CasterCullingItem& item, int first, int count)
{
    if (count <= 0)
        return true;
    if (!CheckCascadeCount(item, first, count))
        return false;
    const __m128 px = _mm_set1_ps(item.m_ReferencePoint.x);
    const __m128 py = _mm_set1_ps(item.m_ReferencePoint.y);
    const __m128 pz = _mm_set1_ps(item.m_ReferencePoint.z);
    const int end = first + count;
    // Groups count from the start of the range, which need not be a multiple of four because the
    // sphere loads are unaligned.
    for (int i = first; i < end; i += 4)
    {
        const int casters = end - i < 4 ? end - i : 4;
        const CasterGroup group(item.m_Spheres + static_cast<ptrdiff_t>(i) * kFloatsPerCaster, casters);
        const __m128 dx = _mm_sub_ps(group.x, px);
        const __m128 dy = _mm_sub_ps(group.y, py);
        const __m128 dz = _mm_sub_ps(group.z, pz);
        __m128 s = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
        s = _mm_add_ps(s, _mm_mul_ps(dz, dz));
        s = _mm_sub_ps(s, _mm_mul_ps(group.r, group.r));
        // A true comparison is all ones, -1 as an integer: subtracting it counts the split.
        __m128i cascade = _mm_setzero_si128();
        for (int k = 0; k < item.m_SplitCount; ++k)
        {
            // All four copies of the split are read here but the scalar kernel reads only the
            // first, so they must be equal for the two to agree.
            const __m128 split = _mm_loadu_ps(item.m_SplitSqrDistances[k]);
            cascade = _mm_sub_epi32(cascade, _mm_castps_si128(_mm_cmpgt_ps(s, split)));
        }
        StoreBytes(item.m_Output + i, cascade, casters);
    }
    return true;
}

bool CascadeKernelScalar(const CasterCullingItem& item, int first, int count)
{
    if (count <= 0)
        return true;
    if (!CheckCascadeCount(item, first, count))
        return false;
    const Vector3f& p = item.m_ReferencePoint;
    for (int i = first; i < first + count; ++i)
    {
        const float* sphere = item.m_Spheres + static_cast<ptrdiff_t>(i) * kFloatsPerCaster;
        const float dx = sphere[0] - p.x;
        const float dy = sphere[1] - p.y;
        const float dz = sphere[2] - p.z;
        // Evaluated left to right, as in the vector kernel; regrouping the terms could change the
        // rounding and, near a split, the index.
        const float s = dx * dx + dy * dy + dz * dz - sphere[3] * sphere[3];
        int cascade = 0;
        for (int k = 0; k < item.m_SplitCount; ++k)
            cascade += s > item.m_SplitSqrDistances[k][0] ? 1 : 0;
        item.m_Output[i] = static_cast<uint8_t>(cascade);
    }
    return true;
}

void CasterPlaneKernel(const CasterCullingItem& item, int first, int count, const CasterCullingPlanes& planes)
{
    if (count <= 0 || UseOcclusionCuller(item, first, count, planes))
        return;
    const int groupCount = GetOptimizedPlaneGroupCount(planes.m_PlaneCount);
    // The temporary array keeps at least one element even when there are no plane groups.
    ENGINE_ALLOC_TEMP(groups, OptimizedPlanes, groupCount > 0 ? groupCount : 1);
    PrepareOptimizedPlanes(planes.m_Planes, planes.m_PlaneCount, groups);
    // Negative zero has only the sign bit set, so the XOR below negates each radius exactly as the
    // scalar kernel's minus does.
    const __m128 signBit = _mm_set1_ps(-0.0f);
    const int end = first + count;
    for (int i = first; i < end; i += 4)
    {
        const int casters = end - i < 4 ? end - i : 4;
        const CasterGroup group(item.m_Spheres + static_cast<ptrdiff_t>(i) * kFloatsPerCaster, casters);
        const __m128 negRadius = _mm_xor_ps(group.r, signBit);
        // Starts with every lane inside: with no planes all casters pass, as in the scalar kernel.
        __m128 inside = _mm_castsi128_ps(_mm_set1_epi32(-1));
        // Padding repeats the last plane, so whole groups give the same answer as the planes alone.
        for (int g = 0; g < groupCount; ++g)
        {
            inside = TestPlaneLane<0>(groups[g], group, negRadius, inside);
            inside = TestPlaneLane<1>(groups[g], group, negRadius, inside);
            inside = TestPlaneLane<2>(groups[g], group, negRadius, inside);
            inside = TestPlaneLane<3>(groups[g], group, negRadius, inside);
        }
        StoreInsideBits(item.m_Output + i, _mm_movemask_ps(inside), casters);
    }
}

void CasterPlaneKernelScalar(const CasterCullingItem& item, int first, int count, const CasterCullingPlanes& planes)
{
    if (count <= 0 || UseOcclusionCuller(item, first, count, planes))
        return;
    for (int i = first; i < first + count; ++i)
    {
        const float* sphere = item.m_Spheres + static_cast<ptrdiff_t>(i) * kFloatsPerCaster;
        const Vector3f center(sphere[0], sphere[1], sphere[2]);
        const float negRadius = -sphere[3];
        bool inside = true;
        // Stopping at the first failed plane cannot change the answer, since a later plane never
        // brings a caster back. For normal (0, 1, 0) and distance 0, a centre at y = -2 passes
        // with radius 3 (-2 >= -3) and fails with radius 1.
        for (int p = 0; p < planes.m_PlaneCount && inside; ++p)
            inside = Dot(planes.m_Planes[p].m_Normal, center) + planes.m_Planes[p].m_Distance >= negRadius;
        item.m_Output[i] =
            static_cast<uint8_t>((item.m_Output[i] & kCasterCascadeMask) | (inside ? kCasterInsidePlanesBit : 0));
    }
}

bool CullShadowCasters(const CasterCullingItem& item, int first, int count, const CasterCullingPlanes& planes)
{
    return RunCasterCulling(item, first, count, planes, &CascadeKernel, &CasterPlaneKernel);
}

// Shares the dispatch, refusal and drop step with CullShadowCasters, so a difference between their
// outputs points to the kernels.
bool CullShadowCastersScalar(const CasterCullingItem& item, int first, int count, const CasterCullingPlanes& planes)
{
    return RunCasterCulling(item, first, count, planes, &CascadeKernelScalar, &CasterPlaneKernelScalar);
}
