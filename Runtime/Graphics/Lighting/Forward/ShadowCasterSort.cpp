// Shadow caster sort keys, their sort and the share-out of caster parts among render jobs.
#include "Runtime/Graphics/Lighting/Forward/ShadowCasterSort.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr ptrdiff_t kInsertionLimit = 32;
constexpr ptrdiff_t kNinetherLimit = 64;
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

ShadowDrawItem* MedianOfThree(ShadowDrawItem* a, ShadowDrawItem* b, ShadowDrawItem* c)
{
    if (a->key < b->key)
        return b->key < c->key ? b : (a->key < c->key ? c : a);
    return a->key < c->key ? a : (b->key < c->key ? c : b);
}

void HeapSort(ShadowDrawItem* first, ShadowDrawItem* last)
{
    auto less = [](const ShadowDrawItem& a, const ShadowDrawItem& b) { return a.key < b.key; };
    std::make_heap(first, last, less);
    std::sort_heap(first, last, less);
}

void IntroSort(ShadowDrawItem* first, ShadowDrawItem* last, ptrdiff_t budget)
{
    while (last - first >= kInsertionLimit)
    {
        if (budget <= 0)
        {
            HeapSort(first, last);
            return;
        }
        budget = budget / 2 + budget / 4;
        const ptrdiff_t count = last - first;
        ShadowDrawItem* pivotAt;
        if (count > kNinetherLimit)
        {
            const ptrdiff_t step = count / 8;
            ShadowDrawItem* m1 = MedianOfThree(first, first + step, first + 2 * step);
            ShadowDrawItem* m2 = MedianOfThree(first + 3 * step, first + 4 * step, first + 5 * step);
            ShadowDrawItem* m3 = MedianOfThree(first + 6 * step, first + 7 * step, last - 1);
            pivotAt = MedianOfThree(m1, m2, m3);
        }
        else
            pivotAt = MedianOfThree(first, first + count / 2, last - 1);
        const uint64_t pivot = pivotAt->key;
        // Three-way partition: equal keys (many casters share a material) end the recursion.
        ShadowDrawItem* lt = first;
        ShadowDrawItem* i = first;
        ShadowDrawItem* gt = last;
        while (i < gt)
        {
            if (i->key < pivot)
                std::swap(*lt++, *i++);
            else if (pivot < i->key)
                std::swap(*i, *--gt);
            else
                ++i;
        }
        if (lt - first < last - gt)
        {
            IntroSort(first, lt, budget);
            first = gt;
        }
        else
        {
            IntroSort(gt, last, budget);
            last = lt;
        }
    }
    InsertionSort(first, last);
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

uint64_t MakeShadowCasterSortKey(const ShadowSortKeyInput& input, const Matrix4x4f& worldToClip)
{
    uint64_t key = 0;
    if (input.mirrored)
        key |= uint64_t(1) << 63;
    key |= uint64_t(input.materialSortValue & 0x7FFFFFu) << 40;
    key |= uint64_t(uint32_t(input.sortingValue) & 0xFFFFu) << 24;
    if (input.customSortFlag != 0)
        key |= input.customSortValue;
    else
    {
        key |= uint64_t(uint32_t(input.subMeshIndex) & 0xFFu) << 16;
        key |= ShadowCasterDepthKey(worldToClip, input.boundsCenter);
    }
    return key;
}

void SortShadowDrawItems(ShadowDrawItem* first, ShadowDrawItem* last)
{
    if (last - first < 2)
        return;
    IntroSort(first, last, last - first);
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
