// Culling job sets. A block writes its visible indices at its own range's start in the list's output, so
// blocks never share memory while they cull; the finished blocks are then moved down in block order,
// which keeps the result ascending and the same for any number of workers. A camera block's thread takes
// its renderers a stretch at a time, and a thread out of blocks cuts the back off the largest remainder:
// the blocks' threads end together however unevenly the machine shares itself out.
#include "Runtime/Graphics/Lighting/Culling/RendererCullingJobs.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Core/Memory/TempAllocation.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCasterKernels.h"
#include "Runtime/Graphics/Lighting/Jobs/UntakenRange.h"

#include <algorithm>
#include <cstring>

namespace
{
// How a list is cut into blocks: by the usual share of the workers, or into as many blocks as fit.
enum BlockSplit
{
    kSplitPerWorker,
    kSplitFine,
};

int SplitList(BlockRange* ranges, int count, int minimumPerBlock, BlockSplit split)
{
    if (split == kSplitPerWorker)
        return SplitIntoJobBlocks(ranges, count, minimumPerBlock);
    // Asking for the blocks of more workers than there are makes the cap the count: the threads that
    // finish early take the last blocks instead of waiting on a slow one (a camera's boxes pass in
    // clusters, and those cost the node tests).
    const int workers = GetJobQueueWorkerCount() > 0 ? int(kMaxJobBlockCount) : 0;
    return ConfigureBlockRanges(ranges, count, CalculateJobBlockCount(count, minimumPerBlock, workers));
}

// Splits a list into blocks and makes room for one output index per node.
bool PrepareJobSet(CullingJobSet& jobs, dynamic_array<int32_t>& output, int* total, int count, int minimumPerBlock,
                   BlockSplit split, void* owner, int listIndex)
{
    jobs.m_BlockCount = 0;
    jobs.m_Owner = owner;
    jobs.m_ListIndex = listIndex;
    if (count <= 0)
        return false;
    jobs.m_BlockCount = SplitList(jobs.m_Ranges, count, minimumPerBlock, split);
    output.resize(static_cast<size_t>(count));
    jobs.m_Output = output.data();
    jobs.m_TotalOut = total;
    jobs.m_PackedTotal = 0;
    for (int b = 0; b < jobs.m_BlockCount; ++b)
    {
        jobs.m_VisibleCounts[b] = 0;
        jobs.m_Bounds[b] = MinMaxAABB();
        jobs.m_Finished[b].store(0, std::memory_order_relaxed);
    }
    // Published to the job threads by the scheduling.
    jobs.m_PackState.store(0, std::memory_order_relaxed);
    return true;
}

constexpr uint32_t kPackingHeld = 1u << 8;

// Moves blocks down behind the ones before them, starting at `next`, for as long as the next block has
// finished. The caller holds the packing; it is let go when the next block is still running, and taken
// back when that block finished meanwhile and no other thread took it.
void PackFinishedBlocks(CullingJobSet& jobs, uint32_t next)
{
    for (;;)
    {
        const int start = static_cast<int>(jobs.m_Ranges[next].startIndex);
        const int count = jobs.m_VisibleCounts[next];
        if (start != jobs.m_PackedTotal && count > 0)
            std::memmove(jobs.m_Output + jobs.m_PackedTotal, jobs.m_Output + start,
                         static_cast<size_t>(count) * sizeof(int32_t));
        jobs.m_PackedTotal += count;
        ++next;
        if (next == static_cast<uint32_t>(jobs.m_BlockCount))
        {
            *jobs.m_TotalOut = jobs.m_PackedTotal;
            jobs.m_PackState.store(next, std::memory_order_seq_cst);
            return;
        }
        if (jobs.m_Finished[next].load(std::memory_order_seq_cst) != 0)
            continue;
        // Let go; the block's own thread, finishing after this, takes the packing up. If it finished in
        // between, it may have seen the packing still held and left: look once more.
        jobs.m_PackState.store(next, std::memory_order_seq_cst);
        if (jobs.m_Finished[next].load(std::memory_order_seq_cst) == 0)
            return;
        uint32_t expected = next;
        if (!jobs.m_PackState.compare_exchange_strong(expected, next | kPackingHeld, std::memory_order_seq_cst))
            return;
    }
}

// Called by every block once its indices and count are written: moves it, and the finished blocks after
// it, when every block before it has been moved already.
void FinishBlock(CullingJobSet& jobs, unsigned block)
{
    jobs.m_Finished[block].store(1, std::memory_order_seq_cst);
    uint32_t state = jobs.m_PackState.load(std::memory_order_seq_cst);
    if ((state & kPackingHeld) != 0 || state >= static_cast<uint32_t>(jobs.m_BlockCount) ||
        jobs.m_Finished[state].load(std::memory_order_seq_cst) == 0)
        return;
    if (!jobs.m_PackState.compare_exchange_strong(state, state | kPackingHeld, std::memory_order_seq_cst))
        return;
    PackFinishedBlocks(jobs, state);
}

// The blocks keep the ranges the split rule gives them; the shares start as the blocks themselves.
void PrepareShares(RendererCullingShares& shares, const CullingJobSet& jobs)
{
    for (int b = 0; b < jobs.m_BlockCount; ++b)
    {
        RendererCullingShares::Block& block = shares.m_Blocks[b];
        const int32_t first = static_cast<int32_t>(jobs.m_Ranges[b].startIndex);
        block.m_First = first;
        block.m_VisibleCount = 0;
        block.m_Block.store(b, std::memory_order_relaxed);
        block.m_Untaken.store(PackUntaken(first, first + static_cast<int32_t>(jobs.m_Ranges[b].rangeSize)),
                              std::memory_order_relaxed);
        block.m_Started.store(false, std::memory_order_relaxed);
        // Held by the thread that will run it.
        block.m_Holders.store(1, std::memory_order_relaxed);
    }
    for (RendererCullingShare& part : shares.m_Parts)
    {
        part.m_Block.store(-1, std::memory_order_relaxed);
        part.m_Untaken.store(0, std::memory_order_relaxed);
    }
    // All published to the job threads by the scheduling.
    shares.m_PartCount.store(0, std::memory_order_relaxed);
}

// One list's camera blocks as the threads of its jobs share them out.
class RendererBlockRunner
{
public:
    RendererBlockRunner(CullingJobSet& jobs)
        : m_Jobs(jobs), m_Results(*static_cast<RendererCullResults*>(jobs.m_Owner)),
          m_Shares(m_Results.m_Shares[jobs.m_ListIndex]), m_List(m_Results.m_Lists[jobs.m_ListIndex]),
          m_Output(m_Results.m_Visible[jobs.m_ListIndex].data())
    {
    }

    // The job's own block unless another thread started it, then the blocks whose jobs have not begun
    // (their threads may be held up elsewhere), then the backs of the others', so that no thread
    // waits long for the last one.
    void Run(unsigned block)
    {
        if (!m_Shares.m_Blocks[block].m_Started.exchange(true))
            RunShare(m_Shares.m_Blocks[block]);
        while (StartIdleBlock() || TakeOverRemainder())
        {
        }
    }

private:
    // Culls a share's nodes a stretch at a time, each taken from the front of what is left, until
    // nothing is (the back may go to another thread meanwhile); then lets go of its block. A stretch
    // writes its indices behind the share's earlier ones, which never reach past the stretch's end:
    // the rest of the list is left to whoever takes it.
    void RunShare(RendererCullingShare& share)
    {
        const RendererCullingParameters& parameters = *m_Results.m_Parameters;
        const bool cullingFlagMode = m_Jobs.m_ListIndex == kRendererListWithCullingFlag;
        int32_t first = 0;
        int32_t stop = 0;
        while (TakeUntakenFront(share.m_Untaken, kRenderersPerCullingStretch, first, stop))
        {
            share.m_VisibleCount += CullRendererRange(parameters, m_List.m_Nodes, m_List.m_Bounds, first, stop,
                                                      cullingFlagMode, m_Output + share.m_First + share.m_VisibleCount);
            if (m_Results.m_StretchCulled != nullptr)
                m_Results.m_StretchCulled(m_Jobs.m_ListIndex, first, stop, m_Results.m_StretchCulledUserData);
        }
        LetGoOfBlock(share.m_Block.load(std::memory_order_relaxed));
    }

    // False when every holder has let go of the block, which is then finished.
    bool HoldUnfinishedBlock(int32_t block)
    {
        std::atomic<int32_t>& holders = m_Shares.m_Blocks[block].m_Holders;
        int32_t count = holders.load();
        while (count > 0)
            if (holders.compare_exchange_weak(count, count + 1))
                return true;
        return false;
    }

    void LetGoOfBlock(int32_t block)
    {
        if (m_Shares.m_Blocks[block].m_Holders.fetch_sub(1) == 1)
            FinishSharedBlock(block);
    }

    // Starts a block whose job has not begun (its job finds it started and leaves it); false when every
    // block has begun.
    bool StartIdleBlock()
    {
        for (int b = 0; b < m_Jobs.m_BlockCount; ++b)
        {
            RendererCullingShares::Block& block = m_Shares.m_Blocks[b];
            if (block.m_Started.load(std::memory_order_relaxed) || block.m_Started.exchange(true))
                continue;
            RunShare(block);
            return true;
        }
        return false;
    }

    // Cuts the back half off the largest remainder of a running share and runs it as a part of the
    // same block; false when no remainder would leave both halves a minimum block, or no part is left.
    bool TakeOverRemainder()
    {
        int32_t slot = -1;
        for (;;)
        {
            LargestUntaken<RendererCullingShare> largest(2 * kMinRenderersPerCullingBlock);
            for (int b = 0; b < m_Jobs.m_BlockCount; ++b)
                largest.Consider(m_Shares.m_Blocks[b]);
            const int32_t used = std::min<int32_t>(m_Shares.m_PartCount.load(), kMaxTakenOverCullingParts);
            for (int32_t p = 0; p < used; ++p)
                largest.Consider(m_Shares.m_Parts[p]);
            // A part claimed for a cut that then found nothing stays unset: the block's finish passes it over.
            if (largest.victim == nullptr)
                return false;
            if (slot < 0)
            {
                slot = m_Shares.m_PartCount.fetch_add(1);
                if (slot >= kMaxTakenOverCullingParts)
                    return false;
            }
            // The part holds its block before the cut shows, so that the block cannot finish without it.
            // A block already finished (its holders let go after the remainder read above was taken)
            // has nothing left to cut and must not be held, or letting go again would finish it twice.
            const int32_t block = largest.victim->m_Block.load();
            if (m_Results.m_RemainderFound != nullptr)
                m_Results.m_RemainderFound(m_Jobs.m_ListIndex, block, m_Results.m_RemainderFoundUserData);
            if (!HoldUnfinishedBlock(block))
                continue;
            int32_t cut = 0;
            int32_t end = 0;
            if (!largest.CutBackHalf(cut, end))
            {
                LetGoOfBlock(block);
                continue;
            }
            RendererCullingShare& part = m_Shares.m_Parts[slot];
            part.m_First = cut;
            part.m_VisibleCount = 0;
            part.m_Block.store(block);
            part.m_Untaken.store(PackUntaken(cut, end));
            RunShare(part);
            return true;
        }
    }

    // Run by the thread that lets go of a block last: the parts' indices follow the block's own in the
    // order of their nodes, and the block goes on as one block culled by one thread would.
    void FinishSharedBlock(int32_t block)
    {
        const RendererCullingShares::Block& own = m_Shares.m_Blocks[block];
        const RendererCullingShare* parts[kMaxTakenOverCullingParts];
        int partCount = 0;
        const int32_t used = std::min<int32_t>(m_Shares.m_PartCount.load(), kMaxTakenOverCullingParts);
        for (int32_t p = 0; p < used; ++p)
            if (m_Shares.m_Parts[p].m_Block.load() == block)
                parts[partCount++] = &m_Shares.m_Parts[p];
        std::sort(parts, parts + partCount,
                  [](const RendererCullingShare* a, const RendererCullingShare* b) { return a->m_First < b->m_First; });
        IndexList visible{m_Output + own.m_First, own.m_VisibleCount};
        for (int p = 0; p < partCount; ++p)
        {
            const int32_t count = parts[p]->m_VisibleCount;
            if (count > 0)
                std::memmove(visible.m_Indices + visible.m_Count, m_Output + parts[p]->m_First,
                             static_cast<size_t>(count) * sizeof(int32_t));
            visible.m_Count += count;
        }
        if (m_Results.m_CustomCulling != nullptr)
            m_Results.m_CustomCulling(m_List, visible, m_Results.m_CustomCullingUserData);
        if (m_Results.m_BlockCulled != nullptr)
            m_Results.m_BlockCulled(m_Jobs.m_ListIndex, static_cast<unsigned>(block), visible,
                                    m_Results.m_BlockCulledUserData);
        m_Jobs.m_VisibleCounts[block] = visible.m_Count;
        FinishBlock(m_Jobs, static_cast<unsigned>(block));
    }

    CullingJobSet& m_Jobs;
    RendererCullResults& m_Results;
    RendererCullingShares& m_Shares;
    const RendererCullingList& m_List;
    int32_t* m_Output;
};

void CullRendererBlock(void* userData, unsigned block)
{
    RendererBlockRunner(*static_cast<CullingJobSet*>(userData)).Run(block);
}
// One job set per non-empty list, each block writing into its own range of the list's output.
void ScheduleListJobSets(CullingJobSet* jobSets, dynamic_array<int32_t>* outputs, int* visibleCounts,
                         const RendererCullingList* lists, int minimumPerBlock, BlockSplit split, void* owner,
                         RendererCullingShares* shares, JobForEachFunc* block, const JobFence& dependsOn)
{
    for (int l = 0; l < kRendererListCount; ++l)
    {
        visibleCounts[l] = 0;
        CullingJobSet& jobs = jobSets[l];
        if (!PrepareJobSet(jobs, outputs[l], &visibleCounts[l], lists[l].m_Count, minimumPerBlock, split, owner, l))
            continue;
        if (shares != nullptr)
            PrepareShares(shares[l], jobs);
        ScheduleJobForEachDepends(jobs.m_Fence, block, &jobs, jobs.m_BlockCount, dependsOn);
    }
}

void CompleteJobSets(CullingJobSet* jobSets)
{
    for (int l = 0; l < kRendererListCount; ++l)
        if (jobSets[l].m_Fence.IsSet())
            jobSets[l].m_Fence.Complete();
}

} // namespace

void ScheduleRendererCulling(const JobFence& dependsOn, RendererCullResults& results,
                             const RendererCullingParameters& parameters)
{
    results.m_Parameters = &parameters;
    ScheduleListJobSets(results.m_Jobs, results.m_Visible, results.m_VisibleCount, results.m_Lists,
                        kMinRenderersPerCullingBlock, kSplitFine, &results, results.m_Shares, &CullRendererBlock,
                        dependsOn);
}

void WaitForRendererCulling(RendererCullResults& results)
{
    CompleteJobSets(results.m_Jobs);
}

bool IsLightBakedForCasters(const ShadowCasterLightInfo& light, bool shadowMaskMode)
{
    return light.m_BakeType != 0 || (shadowMaskMode && light.m_OcclusionMaskChannel != -1);
}

void PrepareLightCasterCulling(const ShadowCullData& data, const ShadowCasterLightInfo& light, bool shadowMaskMode,
                               const CasterRendererHooks& hooks, LightCasterCulling& out)
{
    out.m_CullData = data;
    out.m_LightType = light.m_Type;
    out.m_CascadeCount = 0;
    CasterCullingRecord& record = out.m_Record;
    record.m_CullData = &out.m_CullData;
    record.m_ExcludeLightmapped = IsLightBakedForCasters(light, shadowMaskMode);
    record.m_LightCullingMask = light.m_CullingMask;
    record.m_LightSphere = Sphere(light.m_Position, light.m_Range);
    record.m_Hooks = hooks;

    ShadowCasterLight casterLight;
    casterLight.m_Directional = light.m_Type == kShadowLightDirectional;
    casterLight.m_DirectionOrPosition = casterLight.m_Directional ? light.m_Direction : light.m_Position;
    const uint8_t skipNone[kCullingPlaneCount] = {};
    record.m_CasterPlaneCount =
        CalculateShadowCasterPlanes(data.m_Orthographic, data.m_FrustumPlanes, data.m_ClipToWorld, data.m_EyePosition,
                                    casterLight, record.m_CasterPlanes, skipNone, 1.0f, data.m_ShadowDistanceRatio);

    if (light.m_Type == kShadowLightSpot)
    {
        // The cone's frustum in light space looks along +z, where the projection looks along -z.
        Matrix4x4f projection;
        projection.SetPerspectiveCotan(light.m_CotanHalfSpotAngle, 0.0001f, light.m_Range);
        Matrix4x4f mirror;
        mirror.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        record.m_LightWorldToClip = projection * mirror * light.m_WorldToLocal;
        ExtractProjectionPlanes(record.m_LightWorldToClip, record.m_LightPlanes);
    }
    // A spot's cone joins the caster planes so that one four-wide pass tests both.
    Plane planes[kMaxShadowCasterPlanes + kCullingPlaneCount];
    std::copy(record.m_CasterPlanes, record.m_CasterPlanes + record.m_CasterPlaneCount, planes);
    int planeCount = record.m_CasterPlaneCount;
    if (light.m_Type == kShadowLightSpot)
    {
        std::copy(record.m_LightPlanes, record.m_LightPlanes + kCullingPlaneCount, planes + planeCount);
        planeCount += kCullingPlaneCount;
    }
    SetRendererCullingPlanes(out.m_Planes, planes, planeCount);
}

void SetCasterCascadeSplits(LightCasterCulling& culling, const float* splitDistances, int count)
{
    culling.m_CascadeCount = std::clamp(count, 0, kMaxShadowCascades);
    for (int k = 0; k < culling.m_CascadeCount; ++k)
        std::fill(culling.m_CascadeSplitSqrDistances[k], culling.m_CascadeSplitSqrDistances[k] + 4,
                  splitDistances[k] * splitDistances[k]);
}

namespace
{
// Directional casters whose bounding sphere lies wholly past the last split draw into no cascade.
void DropCastersBeyondLastSplit(const LightCasterCulling& light, const AABB* bounds, IndexList& casters)
{
    if (casters.m_Count == 0)
        return;
    ENGINE_ALLOC_TEMP(spheres, float, static_cast<size_t>(casters.m_Count) * 4);
    ENGINE_ALLOC_TEMP(bytes, uint8_t, static_cast<size_t>(casters.m_Count));
    for (int i = 0; i < casters.m_Count; ++i)
    {
        const AABB& box = bounds[casters.m_Indices[i]];
        float* sphere = spheres + static_cast<ptrdiff_t>(i) * 4;
        sphere[0] = box.m_Center.x;
        sphere[1] = box.m_Center.y;
        sphere[2] = box.m_Center.z;
        sphere[3] = Magnitude(box.m_Extent);
    }
    CasterCullingItem item;
    item.m_Spheres = spheres;
    item.m_ReferencePoint = light.m_CullData.m_EyePosition;
    item.m_SplitSqrDistances = light.m_CascadeSplitSqrDistances;
    item.m_SplitCount = light.m_CascadeCount;
    item.m_Output = bytes;
    // No planes: every caster starts inside, and only the split test takes it out.
    item.m_CullingType = kCasterCullingCascadesAndPlanes;
    item.m_CascadeCount = light.m_CascadeCount;
    item.m_DropBeyondLastCascade = true;
    CullShadowCasters(item, 0, casters.m_Count, CasterCullingPlanes());
    int kept = 0;
    for (int i = 0; i < casters.m_Count; ++i)
        if ((bytes[i] & kCasterInsidePlanesBit) != 0)
            casters.m_Indices[kept++] = casters.m_Indices[i];
    casters.m_Count = kept;
}

void CullCasterBlock(void* userData, unsigned block)
{
    CullingJobSet& jobs = *static_cast<CullingJobSet*>(userData);
    LightCasterCulling& light = *static_cast<LightCasterCulling*>(jobs.m_Owner);
    const RendererCullingList& list = light.m_Lists[jobs.m_ListIndex];
    const int first = static_cast<int>(jobs.m_Ranges[block].startIndex);
    const int end = first + static_cast<int>(jobs.m_Ranges[block].rangeSize);
    const CasterCullingRecord& record = light.m_Record;

    IndexList casters{light.m_Visible[jobs.m_ListIndex].data() + first, 0};
    casters.m_Count = CullBoundsRangeByPlanes(casters.m_Indices, light.m_Planes, list.m_Bounds, first, end);
    switch (light.m_LightType)
    {
    case kShadowLightSpot:
        FilterCastersByLightFrustum(record, list.m_Nodes, list.m_Bounds, casters);
        break;
    case kShadowLightPoint:
        FilterCastersBySphere(record, list.m_Nodes, list.m_Bounds, casters);
        break;
    default:
        FilterCasters(record, list.m_Nodes, list.m_Bounds, casters);
        if (light.m_CustomCulling != nullptr)
            light.m_CustomCulling(list, casters, light.m_CustomCullingUserData);
        if (light.m_CascadeCount > 0)
            DropCastersBeyondLastSplit(light, list.m_Bounds, casters);
        break;
    }
    if (light.m_WantBounds)
        jobs.m_Bounds[block] = UnionListedBounds(list.m_Bounds, casters);
    jobs.m_VisibleCounts[block] = casters.m_Count;
    // Every list has its own bounds accumulators; the light's union is taken once all lists are done.
    FinishBlock(jobs, block);
}
} // namespace

void ScheduleLightCasterCulling(LightCasterCulling* lights, int lightCount, const RendererCullingList* lists,
                                const JobFence& dependsOn)
{
    for (int i = 0; i < lightCount; ++i)
    {
        LightCasterCulling& light = lights[i];
        light.m_Lists = lists;
        light.m_CasterBounds = MinMaxAABB();
        ScheduleListJobSets(light.m_Jobs, light.m_Visible, light.m_VisibleCount, lists, kMinCastersPerCullingBlock,
                            kSplitPerWorker, &light, nullptr, &CullCasterBlock, dependsOn);
    }
}

void WaitForCasterCulling(LightCasterCulling& light)
{
    CompleteJobSets(light.m_Jobs);
    if (light.m_WantBounds)
        for (const CullingJobSet& jobs : light.m_Jobs)
            for (int b = 0; b < jobs.m_BlockCount; ++b)
                light.m_CasterBounds.Encapsulate(jobs.m_Bounds[b]);
}
