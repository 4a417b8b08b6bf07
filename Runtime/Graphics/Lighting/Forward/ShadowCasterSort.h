#pragma once
// The order in which one render job draws its shadow casters (a 64-bit key: mirrored flag,
// material, sorting value, sub-mesh, depth) and how a light's caster parts are shared out among
// the render jobs of its splits.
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
uint64_t MakeShadowCasterSortKey(const ShadowSortKeyInput& input, const Matrix4x4f& worldToClip);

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
