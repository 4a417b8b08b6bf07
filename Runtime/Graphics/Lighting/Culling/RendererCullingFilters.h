// The filters that reduce lists of scene nodes for camera and shadow-caster culling: each walks an index
// list or range and keeps, in order, the nodes that pass. Pure functions, run on job threads.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Math/Sphere.h"
#include "Runtime/GfxDevice/CameraCulling.h"
#include "Runtime/Graphics/Lighting/Culling/LayerCullDistance.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCasterPlanes.h"
#include "Runtime/Graphics/Lighting/Scene/SceneNode.h"

#include <cstdint>

struct ShadowCullData;

// An index list filtered in place: the kept indices move to the front and the count shrinks.
struct IndexList
{
    int32_t* m_Indices = nullptr;
    int m_Count = 0;
};

// Per LOD group array, one byte of visible-LOD bits per entry, as the LOD system leaves them for a camera.
struct LODVisibilityData
{
    const uint8_t* const* m_EntryMasks = nullptr;
    const int32_t* m_EntryCounts = nullptr;
    int m_GroupCount = 0;
};

constexpr int kMaxRendererCullingPlanes = 16;

struct RendererCullingParameters
{
    OptimizedPlanes m_Planes[GetOptimizedPlaneGroupCount(kMaxRendererCullingPlanes)];
    // 0 keeps every box.
    int m_PaddedPlaneCount = 0;
    uint32_t m_LayerCullingMask = 0;
    uint64_t m_SceneCullingMask = 0;
    LODVisibilityData m_LOD;
    LayerCullingCamera m_LayerCulling;
};

// Planes beyond kMaxRendererCullingPlanes are left out, with an error.
void SetRendererCullingPlanes(RendererCullingParameters& parameters, const Plane* planes, int count);
// The camera's frustum planes, masks and layer cull distances.
void PrepareRendererCullingParameters(const CameraCullingParameters& camera, const LODVisibilityData& lod,
                                      RendererCullingParameters& out);

// The layer bit, the scene mask, a renderer, no pending removal, and the LOD entry's visibility. Layers
// outside 0 to 31 have no bit in the mask and fail.
bool IsNodeVisibleByMasks(const SceneNode& node, const RendererCullingParameters& parameters);
// The layer's cull distance from the camera; a layer outside 0 to 31 fails.
bool IsWithinLayerCullDistance(const SceneNode& node, const AABB& box, const RendererCullingParameters& parameters);

// Nodes of [first, end) that pass the masks and do not only cast shadows go to the out list. With the
// culling-flag mode on, nodes whose culling flag is clear go, untested, to the set-aside list instead.
void CullNodeRange(const RendererCullingParameters& parameters, const SceneNode* nodes, int first, int end,
                   IndexList& out, IndexList& setAside, bool cullingFlagMode);
void FilterByPlanes(const RendererCullingParameters& parameters, const AABB* bounds, IndexList& list);
// The camera's whole test of the nodes of [first, end) in one pass: the same nodes, in the same
// (index) order, as CullNodeRange, FilterByPlanes and FilterByCullDistance with the set-aside nodes
// merged back in. Writes the kept indices to `out` (room for end - first); returns how many.
int CullRendererRange(const RendererCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds,
                      int first, int end, bool cullingFlagMode, int32_t* out);
// Writes the indices of [first, end) whose boxes are not behind a plane; returns how many.
int CullBoundsRangeByPlanes(int32_t* out, const RendererCullingParameters& parameters, const AABB* bounds, int first,
                            int end);
void FilterByCullDistance(const RendererCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds,
                          IndexList& list);
// The masks and the layer distance; nodes that only cast shadows are dropped as well.
void FilterByMasksAndCullDistance(const RendererCullingParameters& parameters, const SceneNode* nodes,
                                  const AABB* bounds, IndexList& list);
// The same, keeping nodes that only cast shadows.
void FilterByMasksAndCullDistanceKeepShadowsOnly(const RendererCullingParameters& parameters, const SceneNode* nodes,
                                                 const AABB* bounds, IndexList& list);

// What a renderer tells caster culling beyond its node; filled by the renderers' code.
struct CasterRendererHooks
{
    // The renderer's static lightmap index; -1 when it is not lightmapped.
    int32_t (*m_GetLightmapIndex)(const SceneNode& node) = nullptr;
    // The renderer's local bounds and transform; false when it has none to test.
    bool (*m_GetLocalBounds)(const SceneNode& node, Matrix4x4f& localToWorld, AABB& localBounds) = nullptr;
};

// One light's caster culling inputs.
struct CasterCullingRecord
{
    const ShadowCullData* m_CullData = nullptr;
    // Lightmapped renderers take their shadows from the lightmaps of a baked light.
    bool m_ExcludeLightmapped = false;
    uint32_t m_LightCullingMask = ~0u;
    Sphere m_LightSphere;
    Matrix4x4f m_LightWorldToClip = Matrix4x4f::identity;
    Plane m_LightPlanes[kCullingPlaneCount];
    Plane m_CasterPlanes[kMaxShadowCasterPlanes];
    int m_CasterPlaneCount = 0;
    CasterRendererHooks m_Hooks;
};

bool IsCasterCandidate(const CasterCullingRecord& record, const SceneNode& node, const AABB& box);
void FilterCasters(const CasterCullingRecord& record, const SceneNode* nodes, const AABB* bounds, IndexList& list);
void FilterCastersBySphere(const CasterCullingRecord& record, const SceneNode* nodes, const AABB* bounds,
                           IndexList& list);
void FilterCastersByLightFrustum(const CasterCullingRecord& record, const SceneNode* nodes, const AABB* bounds,
                                 IndexList& list);

// For each sphere of [first, end): inside every plane sets the bit of its state byte; outside clears it
// when asked.
void SetSphereVisibilityBits(const Plane* planes, int planeCount, const Sphere* spheres, int first, int end,
                             uint8_t* states, uint8_t bit, bool clearOutside);
// The union of the listed boxes; an empty list gives the empty box (+infinity, -infinity).
MinMaxAABB UnionListedBounds(const AABB* bounds, const IndexList& list);
