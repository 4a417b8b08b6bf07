// The registry's record of one renderer, as the culling filters read it.
#pragma once

#include "Runtime/Core/Math/AABB.h"

#include <cstdint>

class ISceneRenderer;

enum SceneNodeFlags : uint32_t
{
    kSceneNodeLODEntryMask = 0x0FFFFFFFu,
    // The renderer wants to hear, once per camera that sees it, that it is about to render.
    kSceneNodeWantsWillRenderObject = 1u << 28,
    kSceneNodePendingRemoval = 1u << 29,
    kSceneNodeShadowCastingShift = 30,
    kSceneNodeShadowCastingMask = 3u << kSceneNodeShadowCastingShift,
};

// Shadow casting modes as the top two flag bits hold them.
enum SceneNodeShadowCasting : uint32_t
{
    kSceneNodeShadowsOff = 0,
    kSceneNodeShadowsOn = 1,
    kSceneNodeShadowsTwoSided = 2,
    kSceneNodeShadowsOnly = 3,
};

// Bits of the registry's per-node state byte.
enum SceneNodeState : uint8_t
{
    kSceneNodeVisible = 1 << 0,
    kSceneNodeVisibleLastFrame = 1 << 1,
    kSceneNodeVisibleNotified = 1 << 2,
};

const uint64_t kSceneNodeDefaultSceneMask = 1ull << 63;

struct SceneNode
{
    uint64_t m_SceneMask = kSceneNodeDefaultSceneMask;
    // Null for a placeholder or for a static node whose renderer went away.
    ISceneRenderer* m_Renderer = nullptr;
    int32_t m_Layer = 0;
    int32_t m_StaticIndex = -1;
    uint16_t m_LODGroupIndex = 0;
    uint8_t m_CullingFlag = 1;
    uint32_t m_LODMask = 0;
    uint32_t m_Flags = 0;

    SceneNode() = default;
    SceneNode(ISceneRenderer* renderer, int32_t layer) : m_Renderer(renderer), m_Layer(layer) {}

    uint32_t GetShadowCastingMode() const { return m_Flags >> kSceneNodeShadowCastingShift; }
    void SetShadowCastingMode(uint32_t mode)
    {
        m_Flags = (m_Flags & ~kSceneNodeShadowCastingMask) | ((mode & 3u) << kSceneNodeShadowCastingShift);
    }
    bool IsPendingRemoval() const { return (m_Flags & kSceneNodePendingRemoval) != 0; }
    uint32_t GetLODEntry() const { return m_Flags & kSceneNodeLODEntryMask; }
    bool WantsWillRenderObject() const { return (m_Flags & kSceneNodeWantsWillRenderObject) != 0; }
};
