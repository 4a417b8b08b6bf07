// Shadow caster sort keys, their sort and the share-out of caster parts among render jobs.
#include "Runtime/Graphics/Lighting/Forward/ShadowCasterSort.h"

#include "Runtime/Core/Memory/TempAllocation.h"
#include "Runtime/Core/Utilities/RadixSort.h"

#include <algorithm>
#include <cmath>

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
