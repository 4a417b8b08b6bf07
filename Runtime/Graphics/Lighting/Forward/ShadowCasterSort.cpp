// Shadow caster sort keys, their sort and the share-out of caster parts among render jobs.
#include "Runtime/Graphics/Lighting/Forward/ShadowCasterSort.h"

#include "Runtime/Core/Memory/TempAllocation.h"
#include "Runtime/Core/Utilities/RadixSort.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace
{
constexpr ptrdiff_t kInsertionLimit = 32;
constexpr int32_t kPartsPerJob = 128;

void InsertionSort(ShadowDrawItem* first, ShadowDrawItem* last)
{
    for (ShadowDrawItem* i = first + 1; i < last; ++i)
    {
        const ShadowDrawItem item = *i;
        ShadowDrawItem* hole = i;
        for (; hole != first && item.key < hole[-1].key; --hole)
            *hole = hole[-1];
        *hole = item;
    }
}
} // namespace

uint32_t ShadowCasterDepthKey(const Matrix4x4f& worldToClip, const Vector3f& center)
{
    const float z = worldToClip.Get(2, 0) * center.x + worldToClip.Get(2, 1) * center.y +
                    worldToClip.Get(2, 2) * center.z + worldToClip.Get(2, 3);
    const float w = worldToClip.Get(3, 0) * center.x + worldToClip.Get(3, 1) * center.y +
                    worldToClip.Get(3, 2) * center.z + worldToClip.Get(3, 3);
    float depth = z / w;
    // w = 0 gives NaN (or infinity); NaN counts as 0 so the key stays a plain number.
    if (std::isnan(depth) || depth < 0.0f)
        return 0;
    depth = std::min(depth, 1.0f);
    return uint32_t(depth * 16383.0f);
}

void ShadowCasterDepthKeys(const Matrix4x4f& worldToClip, const Vector3f* centers, size_t count, uint32_t* depthKeys)
{
    // Row 2 and row 3 of the matrix, summed in ShadowCasterDepthKey's order.
    const __m128 z0 = _mm_set1_ps(worldToClip.Get(2, 0)), z1 = _mm_set1_ps(worldToClip.Get(2, 1)),
                 z2 = _mm_set1_ps(worldToClip.Get(2, 2)), z3 = _mm_set1_ps(worldToClip.Get(2, 3));
    const __m128 w0 = _mm_set1_ps(worldToClip.Get(3, 0)), w1 = _mm_set1_ps(worldToClip.Get(3, 1)),
                 w2 = _mm_set1_ps(worldToClip.Get(3, 2)), w3 = _mm_set1_ps(worldToClip.Get(3, 3));
    const __m128 one = _mm_set1_ps(1.0f), scale = _mm_set1_ps(16383.0f), zero = _mm_setzero_ps();
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const Vector3f* c = centers + i;
        const __m128 x = _mm_setr_ps(c[0].x, c[1].x, c[2].x, c[3].x);
        const __m128 y = _mm_setr_ps(c[0].y, c[1].y, c[2].y, c[3].y);
        const __m128 cz = _mm_setr_ps(c[0].z, c[1].z, c[2].z, c[3].z);
        const __m128 z =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(z0, x), _mm_mul_ps(z1, y)), _mm_mul_ps(z2, cz)), z3);
        const __m128 w =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(w0, x), _mm_mul_ps(w1, y)), _mm_mul_ps(w2, cz)), w3);
        const __m128 depth = _mm_div_ps(z, w);
        const __m128 none = _mm_or_ps(_mm_cmpunord_ps(depth, depth), _mm_cmplt_ps(depth, zero));
        // std::min(depth, 1) keeps depth unless 1 < depth; MINPS(1, depth) does the same.
        const __m128i key = _mm_cvttps_epi32(_mm_mul_ps(_mm_min_ps(one, depth), scale));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(depthKeys + i), _mm_andnot_si128(_mm_castps_si128(none), key));
    }
    for (; i < count; ++i)
        depthKeys[i] = ShadowCasterDepthKey(worldToClip, centers[i]);
}

uint64_t MakeShadowCasterSortKey(const ShadowSortKeyInput& input, const Matrix4x4f& worldToClip)
{
    return ComposeShadowCasterSortKey(
        input, input.customSortFlag != 0 ? 0u : ShadowCasterDepthKey(worldToClip, input.boundsCenter));
}

void SortShadowDrawItems(ShadowDrawItem* first, ShadowDrawItem* last)
{
    const ptrdiff_t count = last - first;
    if (count < 2)
        return;
    if (count < kInsertionLimit)
    {
        InsertionSort(first, last);
        return;
    }
    // The keys differ in few of their bytes (a few materials, sorting values and sub-meshes above a
    // 14-bit depth), so a radix pass per differing byte beats comparisons.
    ENGINE_ALLOC_TEMP(scratch, ShadowDrawItem, size_t(count));
    if (scratch == nullptr)
    {
        // No scratch memory: still ascending keys, but equal keys in no particular order.
        auto less = [](const ShadowDrawItem& a, const ShadowDrawItem& b) { return a.key < b.key; };
        std::make_heap(first, last, less);
        std::sort_heap(first, last, less);
        return;
    }
    RadixSortByKey64(first, scratch, size_t(count), [](const ShadowDrawItem& item) { return item.key; });
}

ShadowCasterJobPlan PlanShadowCasterJobs(int32_t parts, int32_t deviceJobs, int32_t splits)
{
    ShadowCasterJobPlan plan;
    if (parts <= 0 || splits <= 0)
        return plan;
    const int32_t needed = (parts + kPartsPerJob - 1) / kPartsPerJob;
    plan.jobsPerSplit = std::max(1, std::min(deviceJobs, needed));
    plan.totalJobs = plan.jobsPerSplit * splits;
    plan.partsPerJob = parts / plan.jobsPerSplit;
    return plan;
}
