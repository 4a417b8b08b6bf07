// Render node extraction: job blocks over the visible renderers, the gap-closing combine, the
// main-thread phase and the projectors' nodes.
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeExtraction.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodePreparation.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Lighting/Scene/SceneRenderer.h"

enum
{
    // The first cache line of this many renderers fits the nearest cache with room to spare.
    kRenderNodeMaxRunLength = 256,
    kRendererPrefetchDistance = 8,
};

static ProjectorRenderNodePreparation* s_PrepareProjectorNode = nullptr;

void SetProjectorRenderNodePreparation(ProjectorRenderNodePreparation* prepare)
{
    s_PrepareProjectorNode = prepare;
}

int32_t RenderNodeExtractionSource::GetTotalCount() const
{
    int32_t total = 0;
    for (const VisibleRendererList& list : lists)
        total += list.count;
    return total;
}

float RenderNodeExtractionSource::GetLODFade(const SceneNode& node) const
{
    // The entry says whether the node belongs to a LOD group (as culling reads it); the group index
    // names the LOD manager, the first of which is 0.
    return lodFade != nullptr && node.GetLODEntry() != 0 ? lodFade(node, lodData) : 0.0f;
}

RenderNodeExtractionBlock::RenderNodeExtractionBlock()
    : m_Queue(nullptr), m_Nodes(nullptr), m_FirstItem(0), m_ItemCount(0), m_FirstNode(0), m_NodeCount(0), m_RunType(0),
      m_ReportedFull(false), m_StreamNodes(false), m_Pending(kMemTempJobAlloc)
{
}

void* RenderNodeExtractionBlock::ReportFull()
{
    // Once per block: a faulty type would otherwise report every renderer of every frame.
    if (!m_ReportedFull)
        ErrorString("Render node extraction: a renderer type wrote more nodes than it had renderers");
    m_ReportedFull = true;
    return nullptr;
}

void RenderNodeExtractionBlock::AddPendingItem(const SceneNode& node)
{
    m_Pending.push_back(RenderNodePendingItem{&node, m_RunType});
}

PagedList& RenderNodeExtractionBlock::GetScratch()
{
    if (!m_Scratch.has_value())
        m_Scratch.emplace(m_Queue->GetScratchPages());
    return *m_Scratch;
}

struct RenderNodeExtractionContext
{
    RenderNodeQueue* queue;
    RenderNodeExtractionSource source;
    uint32_t flags;
    int32_t startNodeCount;
    int32_t jobNodeCount;
    int32_t blockCount;
    JobFence fence;
    RenderNodeExtractionBlock blocks[kMaxJobBlockCount];

    // Each block reserves the node slots of its own renderers, behind the queue's earlier nodes.
    void SplitIntoBlocks(int32_t total)
    {
        BlockRange ranges[kMaxJobBlockCount];
        blockCount = SplitIntoJobBlocksOfAtLeast(ranges, total, kRenderNodeMinimumBlockSize);
        const bool stream = sizeof(RenderNode) * static_cast<size_t>(total) > kRenderNodeStreamingBytes &&
                            GetJobQueueWorkerCount() >= kRenderNodeStreamingWorkers;
        for (int32_t b = 0; b < blockCount; ++b)
        {
            RenderNodeExtractionBlock& block = blocks[b];
            block.m_Queue = queue;
            block.m_FirstItem = static_cast<int32_t>(ranges[b].startIndex);
            block.m_ItemCount = static_cast<int32_t>(ranges[b].rangeSize);
            block.m_FirstNode = startNodeCount + block.m_FirstItem;
            block.m_Nodes = queue->GetNodes() + block.m_FirstNode;
            block.m_StreamNodes = stream;
        }
    }

    static void ExtractBlock(void* userData, unsigned blockIndex);
    static void CloseGaps(void* userData);
};

static int32_t GetProjectorCount()
{
    const RenderManager* manager = GetRenderManager();
    return manager != nullptr ? static_cast<int32_t>(manager->GetProjectors().size()) : 0;
}

static uint32_t RendererTypeOf(const SceneNode& node)
{
    return node.m_Renderer->GetRendererType() & kRenderNodeTypeMask;
}

// Calls the extractor of each run of one renderer type within a stretch of one visible list.
// Nodes without a renderer (placeholders) can make no node and are passed over.
static void ExtractRuns(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource& source,
                        const SceneNode* nodes, const int32_t* indices, int32_t count, uint32_t& runType)
{
    // Asking a renderer its type is the first touch of it, most often a miss; the renderers a few
    // places ahead are fetched meanwhile, so that the misses overlap instead of following each other.
    // (Written out at each use: the compiler drops a prefetch inlined from a helper.)
    const int32_t prefetchEnd = count - kRendererPrefetchDistance;
    int32_t i = 0;
    while (i < count)
    {
        if (i < prefetchEnd)
            __builtin_prefetch(nodes[indices[i + kRendererPrefetchDistance]].m_Renderer);
        if (nodes[indices[i]].m_Renderer == nullptr)
        {
            ++i;
            continue;
        }
        const uint32_t type = RendererTypeOf(nodes[indices[i]]);
        // A long run goes to its extractor in pieces: finding where it ends reads every renderer,
        // and the extractor reads them again, which should find them still in the nearest cache.
        const int32_t limit = count - i < kRenderNodeMaxRunLength ? count : i + kRenderNodeMaxRunLength;
        int32_t end = i + 1;
        for (; end < limit; ++end)
        {
            if (end < prefetchEnd)
                __builtin_prefetch(nodes[indices[end + kRendererPrefetchDistance]].m_Renderer);
            const SceneNode& node = nodes[indices[end]];
            if (node.m_Renderer == nullptr || RendererTypeOf(node) != type)
                break;
        }
        runType = type;
        GetRenderNodeCallbacks(type).jobExtractor(block, source, nodes, indices + i, end - i);
        i = end;
    }
}

void RenderNodeExtractionContext::ExtractBlock(void* userData, unsigned blockIndex)
{
    RenderNodeExtractionContext& context = *static_cast<RenderNodeExtractionContext*>(userData);
    RenderNodeExtractionBlock& block = context.blocks[blockIndex];
    // Find the list the block starts in, then walk the lists from there.
    int32_t skip = block.m_FirstItem;
    int32_t left = block.m_ItemCount;
    for (const VisibleRendererList& list : context.source.lists)
    {
        if (left == 0)
            break;
        if (skip >= list.count)
        {
            skip -= list.count;
            continue;
        }
        const int32_t take = list.count - skip < left ? list.count - skip : left;
        ExtractRuns(block, context.source, list.nodes, list.indices + skip, take, block.m_RunType);
        left -= take;
        skip = 0;
    }
#if defined(__SSE2__) && defined(__x86_64__)
    // Streamed stores are not ordered with the others: they must be out before the job counts as done.
    if (block.m_StreamNodes)
        _mm_sfence();
#endif
}

void RenderNodeExtractionContext::CloseGaps(void* userData)
{
    // Each block wrote its nodes at the start of its reserve. They are moved down in block order,
    // not the last block's into the earlier gaps, so that the nodes keep the order of the visible
    // sequence whatever the number of blocks (which follows the number of workers).
    RenderNodeExtractionContext& context = *static_cast<RenderNodeExtractionContext*>(userData);
    RenderNode* nodes = context.queue->GetNodes();
    int32_t end = context.startNodeCount;
    for (int32_t b = 0; b < context.blockCount; ++b)
    {
        const RenderNodeExtractionBlock& block = context.blocks[b];
        if (block.m_NodeCount != 0 && block.m_FirstNode != end)
            memmove(static_cast<void*>(nodes + end), nodes + block.m_FirstNode,
                    sizeof(RenderNode) * static_cast<size_t>(block.m_NodeCount));
        end += block.m_NodeCount;
    }
    context.jobNodeCount = end;
}

RenderNodeExtractionContext* BeginRenderNodeExtraction(RenderNodeQueue& queue, const RenderNodeExtractionSource& source,
                                                       uint32_t flags, const JobFence* dependsOn)
{
    const int32_t total = source.GetTotalCount();
    if (total <= 0)
        return nullptr;

    const int32_t projectors = (flags & kRenderNodeExtractionAddProjectors) != 0 ? GetProjectorCount() : 0;
    const int32_t startNodeCount = queue.GetNodeCount();
    if (!queue.ReserveNodes(startNodeCount + total + projectors))
        return nullptr;

    RenderNodeExtractionContext* context = EngineNew<RenderNodeExtractionContext>(kMemTempJobAlloc);
    context->queue = &queue;
    context->source = source;
    context->flags = flags;
    context->startNodeCount = startNodeCount;
    context->jobNodeCount = startNodeCount;

    context->SplitIntoBlocks(total);

    if (dependsOn != nullptr && dependsOn->IsSet())
        ScheduleJobForEachDepends(context->fence, &RenderNodeExtractionContext::ExtractBlock, context,
                                  context->blockCount, *dependsOn, &RenderNodeExtractionContext::CloseGaps);
    else
        ScheduleJobForEach(context->fence, &RenderNodeExtractionContext::ExtractBlock, context, context->blockCount,
                           &RenderNodeExtractionContext::CloseGaps);
    return context;
}

// Appends the projectors' nodes behind the renderers'; returns how many were filled.
static int32_t AddProjectorNodes(RenderNodeQueue& queue)
{
    const RenderManager* manager = GetRenderManager();
    if (manager == nullptr || manager->GetProjectors().empty() || s_PrepareProjectorNode == nullptr)
        return 0;
    const RenderManager::ProjectorMap& projectors = manager->GetProjectors();
    PagedList scratch(queue.GetScratchPages());
    int32_t filled = 0;
    for (const auto& [key, projector] : projectors)
    {
        const int32_t slot = queue.AddNode();
        if (slot < 0)
            break;
        if (s_PrepareProjectorNode(key, slot, projector, queue, scratch) != 0)
            ++filled;
        else
            queue.SetNodeCount(slot);
    }
    return filled;
}

bool EndRenderNodeExtraction(RenderNodeExtractionContext* context)
{
    if (context == nullptr)
        return false;
    context->fence.Complete();

    RenderNodeQueue& queue = *context->queue;
    queue.SetNodeCount(context->jobNodeCount);
    queue.MarkJobNodes(context->startNodeCount, context->jobNodeCount);
    for (int32_t b = 0; b < context->blockCount; ++b)
    {
        const dynamic_array<RenderNodePendingItem>& pending = context->blocks[b].GetPendingItems();
        size_t i = 0;
        while (i < pending.size())
        {
            size_t end = i + 1;
            while (end < pending.size() && pending[end].rendererType == pending[i].rendererType)
                ++end;
            GetRenderNodeCallbacks(pending[i].rendererType)
                .mainThreadExtractor(queue, context->source, pending.data() + i, static_cast<int32_t>(end - i));
            i = end;
        }
    }

    if ((context->flags & kRenderNodeExtractionAddProjectors) != 0)
        queue.SetExtraNodeCount(AddProjectorNodes(queue));

    const bool changed = queue.GetNodeCount() != context->startNodeCount;
    EngineDelete(context, kMemTempJobAlloc);
    return changed;
}

bool ExtractRenderNodes(const RenderNodeExtractionSource& source, uint32_t flags, RenderNodeQueue& queue)
{
    return EndRenderNodeExtraction(BeginRenderNodeExtraction(queue, source, flags));
}

int32_t GetRenderNodeExtractionBlockCount(const RenderNodeExtractionContext& context)
{
    return context.blockCount;
}

const RenderNodeExtractionBlock& GetRenderNodeExtractionBlock(const RenderNodeExtractionContext& context, int32_t index)
{
    return context.blocks[index];
}
