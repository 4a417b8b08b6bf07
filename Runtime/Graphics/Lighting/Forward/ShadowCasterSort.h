#pragma once
// The order in which one render job draws its shadow casters (a 64-bit key: mirrored flag,
// material, sorting value, sub-mesh, depth) and how a light's caster parts are shared out among
// the render jobs of its splits.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

struct ShadowDrawItem
{
    uint64_t key = 0;
    uint32_t partIndex = 0;
    uint32_t entryIndex = 0;
};

struct ShadowSortKeyInput
{
    bool mirrored = false;
    uint32_t materialSortValue = 0;
    int32_t sortingValue = 0;
    int32_t subMeshIndex = 0;
    uint16_t customSortFlag = 0;
    uint16_t customSortValue = 0;
    Vector3f boundsCenter;
};

// The depth part: z / w of the centre through the camera's world-to-clip matrix, at most 1, times
// 16383; negative values and a w of 0 (z / w not a number) give 0.
uint32_t ShadowCasterDepthKey(const Matrix4x4f& worldToClip, const Vector3f& center);
// ShadowCasterDepthKey of count centres, four at a time, bit for bit the same values.
void ShadowCasterDepthKeys(const Matrix4x4f& worldToClip, const Vector3f* centers, size_t count, uint32_t* depthKeys);
uint64_t MakeShadowCasterSortKey(const ShadowSortKeyInput& input, const Matrix4x4f& worldToClip);
// The key around a depth part made beforehand (input.boundsCenter is not read); a node with a custom
// sort value puts that value in place of the sub-mesh and depth.
inline uint64_t ComposeShadowCasterSortKey(const ShadowSortKeyInput& input, uint32_t depthKey)
{
    uint64_t key = uint64_t(input.mirrored ? 1u : 0u) << 63;
    key |= uint64_t(input.materialSortValue & 0x7FFFFFu) << 40;
    key |= uint64_t(uint32_t(input.sortingValue) & 0xFFFFu) << 24;
    if (input.customSortFlag != 0)
        return key | input.customSortValue;
    return key | uint64_t(uint32_t(input.subMeshIndex) & 0xFFu) << 16 | depthKey;
}

// Ascending keys; items with equal keys keep their input order. Insertion sort below 32 items, else a
// radix sort over the key bytes that differ, with scratch room for the items from temporary memory.
void SortShadowDrawItems(ShadowDrawItem* first, ShadowDrawItem* last);

struct ShadowCasterJobPlan
{
    int32_t jobsPerSplit = 0;
    int32_t totalJobs = 0;
    int32_t partsPerJob = 0; // every job but the last of a split; the last takes the rest
};
// parts: caster parts; deviceJobs: the device's job count for that many items; splits: fitted
// cascades, 6 faces or 1.
ShadowCasterJobPlan PlanShadowCasterJobs(int32_t parts, int32_t deviceJobs, int32_t splits);
