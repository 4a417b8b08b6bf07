// The scene-wide table of renderers that culling walks: a node, a world box and a state byte per
// renderer, addressed by the handle the renderer keeps. Changes asked for while culling or
// notifications hold the lock wait for the next flush.
#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Graphics/Lighting/Scene/CameraData.h"
#include "Runtime/Graphics/Lighting/Scene/SceneNode.h"

#include <cstddef>
#include <cstdint>

class ISceneRenderer;

class RendererRegistry
{
public:
    RendererRegistry();
    ~RendererRegistry();
    RendererRegistry(const RendererRegistry&) = delete;
    RendererRegistry& operator=(const RendererRegistry&) = delete;

    // Appends a node; returns its handle.
    int32_t AddRenderer(ISceneRenderer* renderer, int32_t layer);
    // -1 while locked: the renderer is added at the next flush.
    int32_t AddRendererDeferred(ISceneRenderer* renderer);
    void CancelPending(ISceneRenderer* renderer);
    // The node's renderer; null (with an error) for a handle that names no node.
    ISceneRenderer* RemoveRenderer(int32_t handle);

    void Lock(bool on);
    bool IsLocked() const { return m_LockCount > 0; }

    // Indices of visible static nodes, and of visible dynamic nodes counted from the static count, in
    // any order. The renderers of nodes first seen this frame are told, in node order.
    void MarkVisible(const int32_t* staticIndices, int32_t staticCount, const int32_t* dynamicIndices,
                     int32_t dynamicCount);
    // The marking of MarkVisible without the notices, for one part's indices, from a culling job while
    // the registry is locked: jobs may mark at the same time when they list different nodes. Returns how
    // many of the nodes are seen for the first time this frame.
    int32_t MarkVisibleFromJob(const int32_t* indices, int32_t count, bool dynamicIndices);
    // The next MarkVisible call with exactly these lists finds every listed node marked by
    // MarkVisibleFromJob already, `firstSeenCount` of them seen for the first time: with none, no
    // renderer has news and the call has nothing left to do. Any other call forgets this.
    void ExpectMarkedLists(const int32_t* staticIndices, int32_t staticCount, const int32_t* dynamicIndices,
                           int32_t dynamicCount, int32_t firstSeenCount);
    void ForgetMarkedLists() { m_MarkedLists = MarkedLists(); }
    void EndFrame();
    void FlushPending();
    void PrepareForCulling();
    void RequestStaticSplitRebuild() { m_RebuildNeeded = true; }

    // Renderers that live for one frame; each entry owns its object.
    CameraData& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    void ClearIntermediateRenderers();

    void ForEachNodeWithKey(uint32_t key, void* argument);

    size_t GetNodeCount() const { return m_Nodes.size(); }
    size_t GetStaticCount() const { return m_StaticCount; }
    size_t GetDynamicCount() const { return m_Nodes.size() - m_StaticCount; }
    SceneNode* GetNodes() { return m_Nodes.data(); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const SceneNode* GetDynamicNodes() const { return m_Nodes.data() + m_StaticCount; }
    AABB* GetBounds() { return m_Bounds.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    const AABB* GetDynamicBounds() const { return m_Bounds.data() + m_StaticCount; }
    const uint8_t* GetStates() const { return m_States.data(); }

private:
    struct PendingAddition
    {
        ISceneRenderer* m_Renderer;
        bool m_ReAdd;
    };

    struct MarkedLists
    {
        const int32_t* m_StaticIndices = nullptr;
        int32_t m_StaticCount = -1;
        const int32_t* m_DynamicIndices = nullptr;
        int32_t m_DynamicCount = -1;
        int32_t m_FirstSeenCount = 0;
    };

    static void AddPendingRenderers(const dynamic_array<PendingAddition>& additions, bool reAdd);
    void RemoveNow(int32_t handle);
    void MoveNode(size_t from, size_t to);
    void RebuildStaticSplit();

    CameraData m_IntermediateRenderers;
    MarkedLists m_MarkedLists;
    dynamic_array<PendingAddition> m_PendingAdditions;
    dynamic_array<int32_t> m_PendingRemovals;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<uint8_t> m_States;
    // No occlusion data is ever loaded, so no node is static yet; the count stays 0 until it is.
    size_t m_StaticCount;
    int32_t m_LockCount;
    bool m_RebuildNeeded;
};

// Null outside runtime initialisation and cleanup.
RendererRegistry* GetRendererRegistry();
// The runtime-initialise hooks call these; creating twice keeps the first registry. Creation also
// puts the registry on the culling's visible-lists callbacks.
void CreateRendererRegistry();
void DestroyRendererRegistry();
