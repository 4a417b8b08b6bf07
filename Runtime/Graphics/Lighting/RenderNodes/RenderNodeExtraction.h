// Turning a camera's visible renderers into render nodes: a job phase over blocks of the visible
// renderers, in which thread-safe renderer types write their nodes at once, then a main-thread phase
// in which the others flatten themselves, then the nodes of the projectors.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>
#include <optional>
#include <type_traits>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "Runtime/Core/Containers/PageAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobBlockRanges.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Lighting/Scene/SceneNode.h"

class RenderNodeQueue;
template <typename Share> struct LargestUntaken;

enum
{
    kVisibleRendererListCount = 5,
    // Fewer renderers than this in a job costs more in scheduling than it gains.
    kRenderNodeMinimumBlockSize = 128,
};

// Node copies of an extraction whose nodes take more than this, on at least kRenderNodeStreamingWorkers
// workers, go to memory without passing through the caches: they could not stay there anyway, and a
// plain store first reads every line it writes, which adds half again to the memory traffic of a
// copy that several threads share the bandwidth for. One or two threads are not held up by the
// bandwidth, and there the plain copy is the quicker.
constexpr size_t kRenderNodeStreamingBytes = size_t(16) << 20;
constexpr int kRenderNodeStreamingWorkers = 3;

enum RenderNodeExtractionFlags : uint32_t
{
    kRenderNodeExtractionAddProjectors = 1 << 0,
};

// Indices of visible renderers into a run of the registry's nodes (its static nodes, or its
// dynamic ones counted from the first dynamic node), in the order culling found them.
struct VisibleRendererList
{
    const int32_t* indices;
    int32_t count;
    const SceneNode* nodes;
};

// What extraction reads: the visible lists, one sequence in list order. The registry's nodes must
// stay put until the extraction ends (culling keeps the registry locked).
struct RenderNodeExtractionSource
{
    VisibleRendererList lists[kVisibleRendererListCount] = {};
    // The LOD fade of a renderer that belongs to a LOD group; renderers outside one (and every
    // renderer when this is null) get 0.
    float (*lodFade)(const SceneNode& node, const void* lodData) = nullptr;
    const void* lodData = nullptr;

    int32_t GetTotalCount() const;
    float GetLODFade(const SceneNode& node) const;
};

// A renderer the job phase leaves to the main thread.
struct RenderNodePendingItem
{
    const SceneNode* node;
    uint32_t rendererType;
};

// One job's share: a range of the visible sequence and as many node slots of the queue, which the
// job alone writes. A thread that runs out of blocks while others still run theirs takes over the
// back of the largest remainder as a block of its own, with the slots of its renderers, so that the
// threads end together however unevenly the machine shares itself out. Each block has cache lines
// of its own: its node count changes with every node, and a neighbour running on another thread
// would otherwise take the line away each time.
class alignas(64) RenderNodeExtractionBlock
{
public:
    RenderNodeExtractionBlock();

    // The next slot of the block's reserve, with a node's defaults or a copy of the given node;
    // null once every slot is taken (reported once per block).
    // Inline: a type's extractor calls these once per renderer.
    RenderNode* AddNode()
    {
        void* slot = NextSlot();
        return slot != nullptr ? new (slot) RenderNode() : nullptr;
    }
    RenderNode* AddNode(const RenderNode& node)
    {
        void* slot = NextSlot();
        if (slot == nullptr)
            return nullptr;
        if (m_StreamNodes)
        {
            StreamNode(slot, node);
            return static_cast<RenderNode*>(slot);
        }
        return CopyRenderNodeTo(slot, node);
    }
    // The next slot as raw storage, for a fill that writes every field of the node (such as
    // BaseRenderer::StartRenderNodeInSlot followed by InitRenderNode); null once every slot is taken.
    void* AddUnfilledNode() { return NextSlot(); }
    // The next slot as raw storage without taking it, for such a fill that can still fail once it
    // has begun writing there: TakePeekedNode takes the slot when the node is complete, and a fill
    // that fails leaves it free. Null when every slot is taken (nothing is reported: the caller
    // goes the copying way, AddNode, which reports) and when the block streams its nodes.
    void* PeekUnfilledNode() { return m_NodeCount < m_SlotCount && !m_StreamNodes ? m_Nodes + m_NodeCount : nullptr; }
    RenderNode* TakePeekedNode() { return m_Nodes + m_NodeCount++; }
    void AddPendingItem(const SceneNode& node);
    // Scratch memory for node data, taken from the queue's pages on first use.
    PagedList& GetScratch();

    // The range the block was given: a part that another thread took over stays counted here, and
    // that thread runs it as a block of its own.
    int32_t GetFirstItem() const { return m_FirstItem; }
    int32_t GetItemCount() const { return m_ItemCount; }
    int32_t GetFirstNode() const { return m_FirstNode; }
    int32_t GetNodeCount() const { return m_NodeCount; }
    const dynamic_array<RenderNodePendingItem>& GetPendingItems() const { return m_Pending; }

private:
    friend struct RenderNodeExtractionContext;
    template <typename Share> friend struct LargestUntaken;
    // The reserve holds one node per visible renderer the block has taken so far: the slots of the
    // renderers taken over by another thread are that thread's.
    void* NextSlot()
    {
        if (m_NodeCount >= m_SlotCount)
            return ReportFull();
        return m_Nodes + m_NodeCount++;
    }
    void* ReportFull();
    // Writes the copy around the caches: see kRenderNodeStreamingBytes.
    static void StreamNode(void* slot, const RenderNode& node)
    {
        static_assert(std::is_trivially_copyable_v<RenderNode> && sizeof(RenderNode) % 8 == 0 &&
                          alignof(RenderNode) >= 8,
                      "a node is streamed as whole 8-byte words");
#if defined(__SSE2__) && defined(__x86_64__)
        const long long* from = reinterpret_cast<const long long*>(&node);
        long long* to = static_cast<long long*>(slot);
        for (size_t i = 0; i < sizeof(RenderNode) / 8; ++i)
            _mm_stream_si64(to + i, from[i]);
#else
        new (slot) RenderNode(node);
#endif
    }

    RenderNodeQueue* m_Queue;
    RenderNode* m_Nodes; // the block's first slot in the queue
    // The renderers not yet taken, [low word, high word) of the visible sequence: the thread that
    // runs the block takes them from the front a stretch at a time, and another thread may cut the
    // back off. Taking from the front and cutting are both one exchange of the word.
    std::atomic<uint64_t> m_Untaken;
    // Whether a thread runs the block; another thread may start a block whose job has not.
    std::atomic<bool> m_Started;
    int32_t m_FirstItem;
    int32_t m_ItemCount;
    int32_t m_FirstNode;
    int32_t m_NodeCount;
    int32_t m_SlotCount;
    uint32_t m_RunType; // of the run the job is in, for the pending items
    bool m_ReportedFull;
    bool m_StreamNodes;
    std::optional<PagedList> m_Scratch;
    dynamic_array<RenderNodePendingItem> m_Pending;
};

struct RenderNodeExtractionContext;

// Null when no renderer is visible: nothing is reserved and no job runs. Otherwise the jobs are
// scheduled (after the dependency when it is set) and the context must go to the end below.
RenderNodeExtractionContext* BeginRenderNodeExtraction(RenderNodeQueue& queue, const RenderNodeExtractionSource& source,
                                                       uint32_t flags, const JobFence* dependsOn = nullptr);
// Completes the jobs, runs the main-thread phase and the projectors, frees the context. True when
// the queue's node count changed.
bool EndRenderNodeExtraction(RenderNodeExtractionContext* context);
bool ExtractRenderNodes(const RenderNodeExtractionSource& source, uint32_t flags, RenderNodeQueue& queue);

// For tests and diagnostics: the blocks of a running extraction.
int32_t GetRenderNodeExtractionBlockCount(const RenderNodeExtractionContext& context);
const RenderNodeExtractionBlock& GetRenderNodeExtractionBlock(const RenderNodeExtractionContext& context,
                                                              int32_t index);

class Projector;
// Fills the node at the slot for one projector of the render manager's map; 1 when it did, 0 when
// the projector covers nothing. The projector code installs it; without it projectors add no node.
typedef int32_t ProjectorRenderNodePreparation(int32_t key, int32_t slot, Projector* projector, RenderNodeQueue& queue,
                                               PagedList& scratch);
void SetProjectorRenderNodePreparation(ProjectorRenderNodePreparation* prepare);
