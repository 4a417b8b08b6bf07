// Culling job sets. A block writes its visible indices at its own range's start in the list's output, so
// blocks never share memory while they cull; the finished blocks are then moved down in block order,
// which keeps the result ascending and the same for any number of workers.
#include "Runtime/Graphics/Lighting/Culling/RendererCullingJobs.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Core/Memory/TempAllocation.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCasterKernels.h"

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

// One job set per non-empty list, each block writing into its own range of the list's output.
void ScheduleListJobSets(CullingJobSet* jobSets, dynamic_array<int32_t>* outputs, int* visibleCounts,
                         const RendererCullingList* lists, int minimumPerBlock, BlockSplit split, void* owner,
                         JobForEachFunc* block, const JobFence& dependsOn)
{
    for (int l = 0; l < kRendererListCount; ++l)
    {
        visibleCounts[l] = 0;
        CullingJobSet& jobs = jobSets[l];
        if (PrepareJobSet(jobs, outputs[l], &visibleCounts[l], lists[l].m_Count, minimumPerBlock, split, owner, l))
            ScheduleJobForEachDepends(jobs.m_Fence, block, &jobs, jobs.m_BlockCount, dependsOn);
    }
}

void CompleteJobSets(CullingJobSet* jobSets)
{
    for (int l = 0; l < kRendererListCount; ++l)
        if (jobSets[l].m_Fence.IsSet())
            jobSets[l].m_Fence.Complete();
}

void CullRendererBlock(void* userData, unsigned block)
{
    CullingJobSet& jobs = *static_cast<CullingJobSet*>(userData);
    RendererCullResults& results = *static_cast<RendererCullResults*>(jobs.m_Owner);
    const RendererCullingParameters& parameters = *results.m_Parameters;
    const RendererCullingList& list = results.m_Lists[jobs.m_ListIndex];
    const int first = static_cast<int>(jobs.m_Ranges[block].startIndex);
    const int end = first + static_cast<int>(jobs.m_Ranges[block].rangeSize);
    const bool cullingFlagMode = jobs.m_ListIndex == kRendererListWithCullingFlag;

    IndexList visible{results.m_Visible[jobs.m_ListIndex].data() + first, 0};
    visible.m_Count = CullRendererRange(parameters, list.m_Nodes, list.m_Bounds, first, end, cullingFlagMode,
                                        visible.m_Indices);
    if (results.m_CustomCulling != nullptr)
        results.m_CustomCulling(list, visible, results.m_CustomCullingUserData);
    if (results.m_BlockCulled != nullptr)
        results.m_BlockCulled(jobs.m_ListIndex, block, visible, results.m_BlockCulledUserData);
    jobs.m_VisibleCounts[block] = visible.m_Count;
    FinishBlock(jobs, block);
}
} // namespace

void ScheduleRendererCulling(const JobFence& dependsOn, RendererCullResults& results,
                             const RendererCullingParameters& parameters)
{
    results.m_Parameters = &parameters;
    ScheduleListJobSets(results.m_Jobs, results.m_Visible, results.m_VisibleCount, results.m_Lists,
                        kMinRenderersPerCullingBlock, kSplitFine, &results, &CullRendererBlock, dependsOn);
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
                            kSplitPerWorker, &light, &CullCasterBlock, dependsOn);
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
