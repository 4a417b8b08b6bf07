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

namespace
{
// The layer bit, the scene mask, a renderer and no pending removal, all evaluated: the outcomes vary
// from node to node, and a wrong guess at a branch costs more than the remaining tests.
bool PassesNodeMasks(const SceneNode& node, const RendererCullingParameters& parameters)
{
    // A layer outside 0 to 31 has no bit (and a shift by 32 or more no defined value).
    const uint32_t layer = uint32_t(node.m_Layer);
    const bool inMask =
        (layer < uint32_t(kLayerCullDistanceCount)) & (((parameters.m_LayerCullingMask >> (layer & 31u)) & 1u) != 0);
    return inMask & ((node.m_SceneMask & parameters.m_SceneCullingMask) != 0) & (node.m_Renderer != nullptr) &
           !node.IsPendingRemoval();
}

bool IsLODEntryVisible(const SceneNode& node, const LODVisibilityData& lod)
{
    const uint32_t entry = node.GetLODEntry();
    const int group = node.m_LODGroupIndex;
    // An entry the LOD data does not hold has no visible level this frame.
    if (group >= lod.m_GroupCount || static_cast<int64_t>(entry) >= lod.m_EntryCounts[group])
        return false;
    return (lod.m_EntryMasks[group][entry] & node.m_LODMask) != 0;
}

// What the camera asks of a node whose box is inside its planes: the masks, not only casting shadows,
// the LOD entry and the layer's cull distance. Nodes with an LOD entry or a layer with a distance are
// few or all alike, so those two tests are taken only when they apply.
bool IsNodeVisibleToCamera(const SceneNode& node, const AABB& box, const RendererCullingParameters& parameters)
{
    bool visible = PassesNodeMasks(node, parameters) & !IsShadowsOnly(node);
    if (node.GetLODEntry() != 0)
        visible = visible && IsLODEntryVisible(node, parameters.m_LOD);
    // The masks failed for a layer outside 0 to 31; the distance read stays within the table.
    const uint32_t layer = uint32_t(node.m_Layer) & 31u;
    if (parameters.m_LayerCulling.m_LayerCullDistances[layer] != 0.0f)
        visible = visible && IsWithinLayerDistance(parameters.m_LayerCulling, layer, box);
    return visible;
}
} // namespace

bool IsNodeVisibleByMasks(const SceneNode& node, const RendererCullingParameters& parameters)
{
    if (!PassesNodeMasks(node, parameters))
        return false;
    return node.GetLODEntry() == 0 || IsLODEntryVisible(node, parameters.m_LOD);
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
    // it keeps, and the culling flags of the run decide which nodes are kept untested. A run's outcome
    // is a bit per node, whose set bits are then written out in order: no branch on a node's outcome.
    constexpr int kRun = 64;
    uint32_t inside[kRun];
    int kept = 0;
    for (int start = first; start < end; start += kRun)
    {
        const int length = std::min(kRun, end - start);
        const SceneNode* run = nodes + start;
        const AABB* runBounds = bounds + start;
        uint64_t keep = 0;
        if (cullingFlagMode)
            for (int k = 0; k < length; ++k)
                keep |= uint64_t(run[k].m_CullingFlag == 0) << k;
        if (parameters.m_PaddedPlaneCount != 0)
        {
            const int insideCount = int(CullAABBsOptimizedPlanes(runBounds, size_t(length), parameters.m_Planes,
                                                                 parameters.m_PaddedPlaneCount, inside));
            for (int k = 0; k < insideCount; ++k)
            {
                const uint32_t j = inside[k];
                keep |= uint64_t(IsNodeVisibleToCamera(run[j], runBounds[j], parameters)) << j;
            }
        }
        else
            for (int k = 0; k < length; ++k)
                keep |= uint64_t(IsNodeVisibleToCamera(run[k], runBounds[k], parameters)) << k;
        for (; keep != 0; keep &= keep - 1)
            out[kept++] = start + __builtin_ctzll(keep);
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
