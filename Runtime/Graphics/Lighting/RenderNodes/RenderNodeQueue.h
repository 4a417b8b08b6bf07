// A camera's render nodes: one flat record per visible renderer (and per projector that covers
// something), with the scratch pages their custom data lives in; clearing drops their references.
#pragma once

#include <cstdint>
#include <optional>

#include "Runtime/Core/Containers/PageAllocator.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"

class RenderNodeQueue
{
public:
    explicit RenderNodeQueue(MemoryLabel label);
    ~RenderNodeQueue();
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    // Releases every node (cleanup callback, then its geometry and material references) and gives
    // up the node storage: the largest storage given up is kept for the next queue of its storage
    // label that reserves no more, the other is freed. The scratch pages stay until the queue goes: node
    // data may still point into them while the render thread finishes.
    void Cleanup();
    // Releases every node as Cleanup does but keeps the storage, for a queue that is filled again
    // (a fresh reserve of many nodes costs its first touch of every page each time).
    void ClearKeepingStorage();

    int32_t GetNodeCount() const { return m_NodeCount; }
    int32_t GetReservedNodeCount() const { return m_NodeCapacity; }
    RenderNode* GetNodes() { return m_Nodes; }
    const RenderNode* GetNodes() const { return m_Nodes; }
    RenderNode& GetNode(int32_t index) { return m_Nodes[index]; }
    const RenderNode& GetNode(int32_t index) const { return m_Nodes[index]; }

    // Room for at least this many nodes, under the storage label: the queue's, or the renderer's for
    // a queue of a temporary label (the storage outlives the frame in the cache). False (reported)
    // when the memory could not be had; the nodes are unchanged then.
    bool ReserveNodes(int32_t capacity);
    // A new node with its defaults at the end, growing when full; -1 when it could not grow.
    int32_t AddNode();
    // The count over nodes that were written in place within the reserve.
    void SetNodeCount(int32_t count);

    PageAllocator& GetScratchPages() { return m_ScratchPages; }
    // Scratch for node data of nodes added on the main thread, its first page taken on first use.
    PagedList& GetMainThreadScratch()
    {
        if (!m_MainThreadScratch.has_value())
            m_MainThreadScratch.emplace(m_ScratchPages);
        return *m_MainThreadScratch;
    }
    MemoryLabel GetMemoryLabel() const { return m_Label; }

    // The nodes [begin, end) were written by extraction jobs: their types prepare them on any
    // thread, and so their release (clean-up callback and references) may run on job threads too,
    // which a large queue's release does. A range that does not follow the one marked before is
    // not marked (its nodes are released on the calling thread, as any other node), and a count
    // set below the range's end cuts it there.
    void MarkJobNodes(int32_t begin, int32_t end);

    // Nodes that projectors added behind the renderers' nodes.
    int32_t GetExtraNodeCount() const { return m_ExtraNodeCount; }
    void SetExtraNodeCount(int32_t count) { m_ExtraNodeCount = count; }

private:
    void ReleaseNodes();
    void ReleaseNodeRange(int32_t begin, int32_t end);
    static void ReleaseJobNodeBlock(void* userData, unsigned blockIndex);

    // The nodes are written in place by extraction jobs into a reserve larger than the count, so
    // the storage is kept here rather than in a growable array that constructs what it grows into.
    RenderNode* m_Nodes;
    MemoryLabel m_Label;
    int32_t m_NodeCount;
    int32_t m_NodeCapacity;    // the reserve asked for
    int32_t m_StorageCapacity; // nodes the storage holds: the reserve, or more in storage taken over
    PageAllocator m_ScratchPages;
    std::optional<PagedList> m_MainThreadScratch;
    int32_t m_ExtraNodeCount;
    int32_t m_JobNodesBegin;
    int32_t m_JobNodesEnd;
};

// Drops one reference to a node's shared geometry or material data: the last one destroys the
// object and frees it under its own label, on whichever thread releases it.
void ReleaseRenderNodeReference(RenderNodeSharedData* object);

// Frees the node storage kept for the next queue (clean-up does it at the engine's end).
void ReleaseCachedRenderNodeStorage();
