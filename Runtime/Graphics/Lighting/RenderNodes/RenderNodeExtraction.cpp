// Render node extraction: job blocks over the visible renderers, the gap-closing combine, the
// main-thread phase and the projectors' nodes.
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeExtraction.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Lighting/Jobs/UntakenRange.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodePreparation.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Lighting/Scene/SceneRenderer.h"

enum
{
    // A block's renderers are taken this many at a time, and a run of one type goes to its extractor
    // in pieces of at most this: finding where a run ends reads every renderer, and the extractor
    // reads them again, which should find them still in the nearest cache (the first cache line of
    // this many renderers fits there with room to spare).
    kRenderNodeMaxRunLength = 256,
    kRendererPrefetchDistance = 8,
};
// Blocks taken over from the back of others' remainders, at most. Each is cut off the largest
// remainder left when a thread has run out of blocks, so a few per thread end the job phase.
constexpr int32_t kRenderNodeMaxTakenOverBlocks = 32;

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
    : m_Queue(nullptr), m_Nodes(nullptr), m_Untaken(0), m_Started(false), m_FirstItem(0), m_ItemCount(0),
      m_FirstNode(0), m_NodeCount(0), m_SlotCount(0), m_RunType(0), m_ReportedFull(false), m_StreamNodes(false),
      m_Pending(kMemTempJobAlloc)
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
    bool streamNodes;
    JobFence fence;
    RenderNodeExtractionBlock blocks[kMaxJobBlockCount];
    // Blocks cut off the back of others while the jobs run; the count may pass the capacity (the
    // claims beyond it are dropped).
    std::atomic<int32_t> takenOverCount;
    RenderNodeExtractionBlock takenOver[kRenderNodeMaxTakenOverBlocks];
    // Every block that ran, in the order of the visible sequence (after the combine).
    RenderNodeExtractionBlock* order[kMaxJobBlockCount + kRenderNodeMaxTakenOverBlocks];
    int32_t orderCount;

    // Each block reserves the node slots of its own renderers, behind the queue's earlier nodes.
    void SplitIntoBlocks(int32_t total)
    {
        BlockRange ranges[kMaxJobBlockCount];
        blockCount = SplitIntoJobBlocksOfAtLeast(ranges, total, kRenderNodeMinimumBlockSize);
        streamNodes = sizeof(RenderNode) * static_cast<size_t>(total) > kRenderNodeStreamingBytes &&
                      GetJobQueueWorkerCount() >= kRenderNodeStreamingWorkers;
        for (int32_t b = 0; b < blockCount; ++b)
            SetUpBlock(blocks[b], static_cast<int32_t>(ranges[b].startIndex),
                       static_cast<int32_t>(ranges[b].rangeSize));
    }
    void SetUpBlock(RenderNodeExtractionBlock& block, int32_t first, int32_t count)
    {
        block.m_Queue = queue;
        block.m_FirstItem = first;
        block.m_ItemCount = count;
        block.m_FirstNode = startNodeCount + first;
        block.m_Nodes = queue->GetNodes() + block.m_FirstNode;
        block.m_StreamNodes = streamNodes;
        block.m_Untaken.store(PackUntaken(first, first + count), std::memory_order_relaxed);
    }

    void RunBlock(RenderNodeExtractionBlock& block);
    void ExtractRange(RenderNodeExtractionBlock& block, int32_t first, int32_t count);
    bool StartIdleBlock();
    bool TakeOverRemainder();
    void OrderBlocks();
    void GatherPendingItems();

    static void ExtractBlock(void* userData, unsigned blockIndex);
    static void CloseGaps(void* userData);
};

// The items left by blocks taken over join those of the block they were cut from, in order, so that
// the runs handed to the main-thread extractors do not depend on which thread ran what.
void RenderNodeExtractionContext::GatherPendingItems()
{
    RenderNodeExtractionBlock* into = nullptr;
    for (int32_t o = 0; o < orderCount; ++o)
    {
        RenderNodeExtractionBlock* block = order[o];
        if (block >= blocks && block < blocks + blockCount)
            into = block;
        else
            for (const RenderNodePendingItem& item : block->m_Pending)
                into->m_Pending.push_back(item);
    }
}

static int32_t GetProjectorCount()
{
    const RenderManager* manager = GetRenderManager();
    return manager != nullptr ? static_cast<int32_t>(manager->GetProjectors().size()) : 0;
}

static uint32_t RendererTypeOf(const SceneNode& node)
{
    return node.m_Renderer->GetRendererType() & kRenderNodeTypeMask;
}

// Calls the extractor of each run of one renderer type within a stretch of one visible list; the
// list goes on for `listLeft` renderers from the stretch's start. Nodes without a renderer
// (placeholders) can make no node and are passed over.
static void ExtractRuns(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource& source,
                        const SceneNode* nodes, const int32_t* indices, int32_t count, int32_t listLeft,
                        uint32_t& runType)
{
    // Asking a renderer its type is the first touch of it, most often a miss; the renderers a few
    // places ahead are fetched meanwhile, so that the misses overlap instead of following each other.
    // Past the stretch too: the next stretch most often follows on the same thread.
    // (Written out at each use: the compiler drops a prefetch inlined from a helper.)
    const int32_t prefetchEnd = listLeft - kRendererPrefetchDistance;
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
        int32_t end = i + 1;
        for (; end < count; ++end)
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

void RenderNodeExtractionContext::ExtractRange(RenderNodeExtractionBlock& block, int32_t first, int32_t count)
{
    // Find the list the range starts in, then walk the lists from there.
    int32_t skip = first;
    int32_t left = count;
    for (const VisibleRendererList& list : source.lists)
    {
        if (left == 0)
            break;
        if (skip >= list.count)
        {
            skip -= list.count;
            continue;
        }
        const int32_t take = list.count - skip < left ? list.count - skip : left;
        ExtractRuns(block, source, list.nodes, list.indices + skip, take, list.count - skip, block.m_RunType);
        left -= take;
        skip = 0;
    }
}

// Runs a block's renderers a stretch at a time, each taken from the front of what is left, until
// nothing is (the back may go to another thread meanwhile). Only the thread that started the block
// calls this.
void RenderNodeExtractionContext::RunBlock(RenderNodeExtractionBlock& block)
{
    int32_t first = 0;
    int32_t stop = 0;
    while (TakeUntakenFront(block.m_Untaken, kRenderNodeMaxRunLength, first, stop))
    {
        block.m_SlotCount = stop - block.m_FirstItem;
        ExtractRange(block, first, stop - first);
    }
}

// Starts a block whose job has not begun (its job finds it started and leaves it); false when
// every block has begun.
bool RenderNodeExtractionContext::StartIdleBlock()
{
    for (int32_t b = 0; b < blockCount; ++b)
    {
        if (blocks[b].m_Started.load(std::memory_order_relaxed) || blocks[b].m_Started.exchange(true))
            continue;
        RunBlock(blocks[b]);
        return true;
    }
    return false;
}

// Cuts the back half off the largest remainder of a running block and runs it as a block of its
// own; false when no remainder would leave both halves a minimum block, or no record is left.
bool RenderNodeExtractionContext::TakeOverRemainder()
{
    int32_t slot = -1;
    for (;;)
    {
        LargestUntaken<RenderNodeExtractionBlock> largest(2 * kRenderNodeMinimumBlockSize);
        for (int32_t b = 0; b < blockCount; ++b)
            largest.Consider(blocks[b]);
        const int32_t used = std::min<int32_t>(takenOverCount.load(), kRenderNodeMaxTakenOverBlocks);
        for (int32_t t = 0; t < used; ++t)
            largest.Consider(takenOver[t]);
        // A record claimed for a cut that then found nothing stays empty: the combine passes over it.
        if (largest.victim == nullptr)
            return false;
        if (slot < 0)
        {
            slot = takenOverCount.fetch_add(1);
            if (slot >= kRenderNodeMaxTakenOverBlocks)
                return false;
        }
        int32_t cut = 0;
        int32_t end = 0;
        if (!largest.CutBackHalf(cut, end))
            continue;
        RenderNodeExtractionBlock& block = takenOver[slot];
        block.m_Started.store(true, std::memory_order_relaxed);
        SetUpBlock(block, cut, end - cut);
        RunBlock(block);
        return true;
    }
}

void RenderNodeExtractionContext::ExtractBlock(void* userData, unsigned blockIndex)
{
    RenderNodeExtractionContext& context = *static_cast<RenderNodeExtractionContext*>(userData);
    RenderNodeExtractionBlock& block = context.blocks[blockIndex];
    if (!block.m_Started.exchange(true))
        context.RunBlock(block);
    // Then the blocks whose jobs have not begun (their threads may be held up elsewhere), then the
    // backs of the others', so that no thread waits long for the last one.
    while (context.StartIdleBlock() || context.TakeOverRemainder())
    {
    }
#if defined(__SSE2__) && defined(__x86_64__)
    // Streamed stores are not ordered with the others: they must be out before the job counts as done.
    if (context.streamNodes)
        _mm_sfence();
#endif
}

// Blocks taken over lie inside the block they were cut from, behind what was left of it: each
// block is followed by those cut from it (and from them), in the order of their first renderers.
void RenderNodeExtractionContext::OrderBlocks()
{
    RenderNodeExtractionBlock* cuts[kRenderNodeMaxTakenOverBlocks];
    int32_t cutCount = 0;
    const int32_t used = std::min<int32_t>(takenOverCount.load(), kRenderNodeMaxTakenOverBlocks);
    for (int32_t t = 0; t < used; ++t)
        if (takenOver[t].m_ItemCount != 0)
            cuts[cutCount++] = &takenOver[t];
    std::sort(cuts, cuts + cutCount,
              [](const RenderNodeExtractionBlock* a, const RenderNodeExtractionBlock* b)
              { return a->m_FirstItem < b->m_FirstItem; });
    orderCount = 0;
    int32_t c = 0;
    for (int32_t b = 0; b < blockCount; ++b)
    {
        order[orderCount++] = &blocks[b];
        const int32_t end = blocks[b].m_FirstItem + blocks[b].m_ItemCount;
        for (; c < cutCount && cuts[c]->m_FirstItem < end; ++c)
            order[orderCount++] = cuts[c];
    }
}

void RenderNodeExtractionContext::CloseGaps(void* userData)
{
    // Each block wrote its nodes at the start of its reserve. They are moved down in block order,
    // not the last block's into the earlier gaps, so that the nodes keep the order of the visible
    // sequence whatever the number of blocks (which follows the number of workers).
    RenderNodeExtractionContext& context = *static_cast<RenderNodeExtractionContext*>(userData);
    context.OrderBlocks();
    RenderNode* nodes = context.queue->GetNodes();
    int32_t end = context.startNodeCount;
    for (int32_t b = 0; b < context.orderCount; ++b)
    {
        const RenderNodeExtractionBlock& block = *context.order[b];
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
    context->takenOverCount.store(0, std::memory_order_relaxed);
    context->orderCount = 0;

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
    context->GatherPendingItems();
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
