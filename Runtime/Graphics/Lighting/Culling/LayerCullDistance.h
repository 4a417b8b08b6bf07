// Whether a renderer passes a camera's culling mask and the cull distance of its layer; the renderer
// scene's culling loops keep the renderers for which this holds.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

constexpr int kLayerCullDistanceCount = 32;

// What the camera contributes: one cull distance per layer (0 = no limit), measured either as the
// distance from the camera position or along the cull-plane normal.
struct LayerCullingCamera
{
    float m_LayerCullDistances[kLayerCullDistanceCount] = {};
    bool m_LayerCullSpherical = false;
    Vector3f m_Position;
    Vector3f m_CullPlaneNormal;
    float m_CullPlaneOffset = 0.0f;
};

struct LayerCullingContext
{
    const LayerCullingCamera* m_Camera = nullptr;
    // Set when renderers that carry a culling index are handled elsewhere and must be left out here.
    bool m_ExcludeIndexedRenderers = false;
    uint32_t m_CullingMask = 0;
};

// The renderer node values the test reads.
struct LayerCullingNode
{
    // Only nodes with one of the two top bits set take part in culling.
    uint32_t m_PackedState = 0;
    int32_t m_CullingIndex = -1;
    uint32_t m_Layer = 0;
};

// A node whose layer is past the 32 cull distances fails, with an error in the log.
bool IsWithinLayerCullDistance(const LayerCullingContext& context, const LayerCullingNode& node, const AABB& box);
// The distance part alone, for callers that have checked the layer and the mask themselves; the layer
// must be below kLayerCullDistanceCount.
bool IsWithinLayerDistance(const LayerCullingCamera& camera, uint32_t layer, const AABB& box);
