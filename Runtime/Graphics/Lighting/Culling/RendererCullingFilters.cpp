// Renderer and caster filters. Every filter compacts its list in one forward pass, so the kept nodes stay
// in index order whatever the job split.
#include "Runtime/Graphics/Lighting/Culling/RendererCullingFilters.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Memory/TempAllocation.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCullData.h"

#include <algorithm>

namespace
{
bool IsLayerInMask(int32_t layer, uint32_t mask)
{
    // A shift by 32 or more has no defined value: such a layer has no bit at all.
    return layer >= 0 && layer < kLayerCullDistanceCount && (mask & (1u << layer)) != 0;
}

bool IsShadowsOnly(const SceneNode& node)
{
    return node.GetShadowCastingMode() == kSceneNodeShadowsOnly;
}

template <typename Keep> void CompactList(IndexList& list, Keep keep)
{
    int kept = 0;
    for (int i = 0; i < list.m_Count; ++i)
    {
        const int32_t index = list.m_Indices[i];
        if (keep(index))
            list.m_Indices[kept++] = index;
    }
    list.m_Count = kept;
}
} // namespace

void SetRendererCullingPlanes(RendererCullingParameters& parameters, const Plane* planes, int count)
{
    if (count > kMaxRendererCullingPlanes)
    {
        ErrorString("Renderer culling takes at most 16 planes; the others are left out");
        count = kMaxRendererCullingPlanes;
    }
    parameters.m_PaddedPlaneCount = PrepareOptimizedPlanes(planes, count, parameters.m_Planes);
}

void PrepareRendererCullingParameters(const CameraCullingParameters& camera, const LODVisibilityData& lod,
                                      RendererCullingParameters& out)
{
    SetRendererCullingPlanes(out, camera.cullingPlanes, kCullingPlaneCount);
    out.m_LayerCullingMask = camera.cullingMask;
    out.m_SceneCullingMask = camera.sceneMask;
    out.m_LOD = lod;
    PrepareLayerCullingCamera(camera, out.m_LayerCulling);
}

bool IsNodeVisibleByMasks(const SceneNode& node, const RendererCullingParameters& parameters)
{
    if (!IsLayerInMask(node.m_Layer, parameters.m_LayerCullingMask) ||
        (node.m_SceneMask & parameters.m_SceneCullingMask) == 0 || node.m_Renderer == nullptr)
        return false;
    if (node.IsPendingRemoval())
        return false;
    const uint32_t entry = node.GetLODEntry();
    if (entry == 0)
        return true;
    const LODVisibilityData& lod = parameters.m_LOD;
    const int group = node.m_LODGroupIndex;
    // An entry the LOD data does not hold has no visible level this frame.
    if (group >= lod.m_GroupCount || static_cast<int64_t>(entry) >= lod.m_EntryCounts[group])
        return false;
    return (lod.m_EntryMasks[group][entry] & node.m_LODMask) != 0;
}

bool IsWithinLayerCullDistance(const SceneNode& node, const AABB& box, const RendererCullingParameters& parameters)
{
    if (node.m_Layer < 0 || node.m_Layer >= kLayerCullDistanceCount)
        return false;
    return IsWithinLayerDistance(parameters.m_LayerCulling, static_cast<uint32_t>(node.m_Layer), box);
}

void CullNodeRange(const RendererCullingParameters& parameters, const SceneNode* nodes, int first, int end,
                   IndexList& out, IndexList& setAside, bool cullingFlagMode)
{
    for (int i = first; i < end; ++i)
    {
        const SceneNode& node = nodes[i];
        if (!cullingFlagMode || node.m_CullingFlag != 0)
        {
            if (IsNodeVisibleByMasks(node, parameters) && !IsShadowsOnly(node))
                out.m_Indices[out.m_Count++] = i;
        }
        else
            setAside.m_Indices[setAside.m_Count++] = i;
    }
}

void FilterByPlanes(const RendererCullingParameters& parameters, const AABB* bounds, IndexList& list)
{
    if (parameters.m_PaddedPlaneCount == 0)
        return;
    CompactList(
        list, [&](int32_t index)
        { return IntersectAABBOptimizedPlanes(bounds[index], parameters.m_Planes, parameters.m_PaddedPlaneCount); });
}

int CullRendererRange(const RendererCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds,
                      int first, int end, bool cullingFlagMode, int32_t* out)
{
    // The four-wide box kernel runs over runs of consecutive boxes; the node tests follow for the boxes
    // it keeps, and the culling flags of the run decide which nodes are kept untested.
    constexpr int kRun = 128;
    uint32_t inside[kRun];
    uint8_t keep[kRun];
    int kept = 0;
    for (int start = first; start < end; start += kRun)
    {
        const int length = std::min(kRun, end - start);
        int insideCount = length;
        if (parameters.m_PaddedPlaneCount != 0)
            insideCount = int(CullAABBsOptimizedPlanes(bounds + start, size_t(length), parameters.m_Planes,
                                                       parameters.m_PaddedPlaneCount, inside));
        else
            for (int k = 0; k < length; ++k)
                inside[k] = uint32_t(k);
        const SceneNode* run = nodes + start;
        for (int k = 0; k < length; ++k)
            keep[k] = cullingFlagMode && run[k].m_CullingFlag == 0 ? 1 : 0;
        for (int k = 0; k < insideCount; ++k)
        {
            const uint32_t j = inside[k];
            const SceneNode& node = run[j];
            if (keep[j] == 0)
                keep[j] = IsNodeVisibleByMasks(node, parameters) && !IsShadowsOnly(node) &&
                                  IsWithinLayerCullDistance(node, bounds[start + int(j)], parameters)
                              ? 1
                              : 0;
        }
        // Written always, counted when kept: no branch on the outcome.
        for (int k = 0; k < length; ++k)
        {
            out[kept] = start + k;
            kept += keep[k];
        }
    }
    return kept;
}

int CullBoundsRangeByPlanes(int32_t* out, const RendererCullingParameters& parameters, const AABB* bounds, int first,
                            int end)
{
    const int count = end - first;
    if (count <= 0)
        return 0;
    if (parameters.m_PaddedPlaneCount == 0)
    {
        for (int i = 0; i < count; ++i)
            out[i] = first + i;
        return count;
    }
    // The kernel writes indices relative to the range; int32 and uint32 may share storage.
    uint32_t* relative = reinterpret_cast<uint32_t*>(out);
    const int kept = static_cast<int>(CullAABBsOptimizedPlanes(
        bounds + first, static_cast<size_t>(count), parameters.m_Planes, parameters.m_PaddedPlaneCount, relative));
    for (int i = 0; i < kept; ++i)
        out[i] = static_cast<int32_t>(relative[i]) + first;
    return kept;
}

void FilterByCullDistance(const RendererCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds,
                          IndexList& list)
{
    CompactList(list,
                [&](int32_t index) { return IsWithinLayerCullDistance(nodes[index], bounds[index], parameters); });
}

void FilterByMasksAndCullDistance(const RendererCullingParameters& parameters, const SceneNode* nodes,
                                  const AABB* bounds, IndexList& list)
{
    CompactList(list,
                [&](int32_t index)
                {
                    const SceneNode& node = nodes[index];
                    return !IsShadowsOnly(node) && IsNodeVisibleByMasks(node, parameters) &&
                           IsWithinLayerCullDistance(node, bounds[index], parameters);
                });
}

void FilterByMasksAndCullDistanceKeepShadowsOnly(const RendererCullingParameters& parameters, const SceneNode* nodes,
                                                 const AABB* bounds, IndexList& list)
{
    CompactList(list,
                [&](int32_t index)
                {
                    const SceneNode& node = nodes[index];
                    return IsNodeVisibleByMasks(node, parameters) &&
                           IsWithinLayerCullDistance(node, bounds[index], parameters);
                });
}

bool IsCasterCandidate(const CasterCullingRecord& record, const SceneNode& node, const AABB& box)
{
    if (node.m_Layer < 0 || node.m_Layer >= kLayerCullDistanceCount)
        return false;
    // The test shared with the light code: casting mode, lightmapped exclusion, light mask, distance.
    LayerCullingContext context;
    context.m_Camera = &record.m_CullData->m_LayerCulling;
    context.m_ExcludeIndexedRenderers = record.m_ExcludeLightmapped;
    context.m_CullingMask = record.m_LightCullingMask;
    LayerCullingNode layerNode;
    layerNode.m_PackedState = node.m_Flags;
    layerNode.m_Layer = static_cast<uint32_t>(node.m_Layer);
    if (record.m_ExcludeLightmapped && record.m_Hooks.m_GetLightmapIndex != nullptr)
        layerNode.m_CullingIndex = record.m_Hooks.m_GetLightmapIndex(node);
    return IsWithinLayerCullDistance(context, layerNode, box);
}

void FilterCasters(const CasterCullingRecord& record, const SceneNode* nodes, const AABB* bounds, IndexList& list)
{
    CompactList(list, [&](int32_t index) { return IsCasterCandidate(record, nodes[index], bounds[index]); });
}

void FilterCastersBySphere(const CasterCullingRecord& record, const SceneNode* nodes, const AABB* bounds,
                           IndexList& list)
{
    CompactList(list,
                [&](int32_t index)
                {
                    return IsCasterCandidate(record, nodes[index], bounds[index]) &&
                           IntersectAABBSphere(bounds[index], record.m_LightSphere);
                });
}

void FilterCastersByLightFrustum(const CasterCullingRecord& record, const SceneNode* nodes, const AABB* bounds,
                                 IndexList& list)
{
    CompactList(list,
                [&](int32_t index)
                {
                    const SceneNode& node = nodes[index];
                    if (!IsCasterCandidate(record, node, bounds[index]) ||
                        !IntersectAABBPlanes(bounds[index], record.m_LightPlanes, kCullingPlaneCount))
                        return false;
                    Matrix4x4f localToWorld;
                    AABB localBounds;
                    if (record.m_Hooks.m_GetLocalBounds == nullptr ||
                        !record.m_Hooks.m_GetLocalBounds(node, localToWorld, localBounds))
                        return true;
                    // The light's planes in the renderer's own space fit a rotated renderer closer than its world box.
                    Plane localPlanes[kCullingPlaneCount];
                    ExtractProjectionPlanes(record.m_LightWorldToClip * localToWorld, localPlanes);
                    return IntersectAABBPlanes(localBounds, localPlanes, kCullingPlaneCount);
                });
}

void SetSphereVisibilityBits(const Plane* planes, int planeCount, const Sphere* spheres, int first, int end,
                             uint8_t* states, uint8_t bit, bool clearOutside)
{
    ENGINE_ALLOC_TEMP(groups, OptimizedPlanes, static_cast<size_t>(GetOptimizedPlaneGroupCount(planeCount)));
    const int padded = PrepareOptimizedPlanes(planes, planeCount, groups);
    for (int i = first; i < end; ++i)
    {
        if (IntersectSphereOptimizedPlanes(spheres[i], groups, padded))
            states[i] = static_cast<uint8_t>(states[i] | bit);
        else if (clearOutside)
            states[i] = static_cast<uint8_t>(states[i] & ~bit);
    }
}

MinMaxAABB UnionListedBounds(const AABB* bounds, const IndexList& list)
{
    MinMaxAABB result;
    for (int i = 0; i < list.m_Count; ++i)
    {
        const AABB& box = bounds[list.m_Indices[i]];
        result.Encapsulate(MinMaxAABB(box));
    }
    return result;
}
