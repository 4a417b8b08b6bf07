// The visibility lists of a cull: per renderer list a group job splits the visible indices into blocks,
// each block job picks the positions whose renderer wants the will-render message or whose type has
// visibility callbacks, and one combine job appends the picked renderers in list and block order, so
// the lists come out the same on any number of workers. The culling blocks pick their own renderers
// while they cull, and mark the registry's visible nodes; the block jobs then only gather those picks.
#include "Runtime/Core/Jobs/JobBlockRanges.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodePreparation.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Lighting/Scene/SceneRenderer.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"

struct VisibilityListsJobData;

namespace
{
// One renderer list's blocks; each block job writes only its own positions.
struct VisibilityGroup
{
    VisibilityListsJobData* m_Data = nullptr;
    int m_List = 0;
    int m_BlockCount = 0;
    BlockRange m_Ranges[kMaxJobBlockCount];
    dynamic_array<int32_t> m_Positions[kMaxJobBlockCount];
    JobFence m_Fence;
};

uint32_t RendererTypeOf(const SceneNode& node)
{
    return node.m_Renderer->GetRendererType() & kRenderNodeTypeMask;
}
} // namespace

void VisibilityListFilter::Setup()
{
    GlobalCallbackRegistry& callbacks = GetGlobalCallbackRegistry();
    m_AnyTypeHasCallbacks = false;
    for (int type = 0; type < kVisibleRendererTypeCount; ++type)
    {
        m_TypeHasCallbacks[type] = callbacks.rendererVisibility[type].GetNumRegistered() > 0;
        m_AnyTypeHasCallbacks = m_AnyTypeHasCallbacks || m_TypeHasCallbacks[type];
    }
}

bool VisibilityListFilter::IsWanted(const SceneNode& node) const
{
    if (node.m_Renderer == nullptr)
        return false;
    if (node.WantsWillRenderObject())
        return true;
    if (!m_AnyTypeHasCallbacks)
        return false;
    const uint32_t type = RendererTypeOf(node);
    return type < kVisibleRendererTypeCount && m_TypeHasCallbacks[type];
}

// Lives from the scheduling until the combine job, which frees it.
struct VisibilityListsJobData
{
    CullResults* m_Results = nullptr;
    VisibilityGroup m_Groups[kRendererListCount];
    VisibilityListFilter m_Filter;
    // The culling blocks picked by the same filter: the block jobs gather their picks.
    bool m_PickedByCulling = false;

    static void ScheduleGroup(void* userData, unsigned list);
    static void CollectBlock(void* userData, unsigned block);
    static void Combine(void* userData);
};

void CullResults::FinishCullingBlock(int listIndex, unsigned block, const IndexList& visible, void* userData)
{
    CullResults& results = *static_cast<CullResults*>(userData);
    if (results.m_BlocksMarkRegistry && listIndex < 2)
        results.m_FirstSeenCounts[listIndex][block] =
            results.m_LockedRegistry->MarkVisibleFromJob(visible.m_Indices, visible.m_Count, listIndex == 1);
    if (!results.m_BlocksPickVisibility)
        return;
    dynamic_array<int32_t>& picked = results.m_PickedInBlock[listIndex][block];
    picked.clear();
    const SceneNode* nodes = results.m_Scene.m_Lists[listIndex].m_Nodes;
    const VisibilityListFilter& filter = results.m_BlockFilter;
    for (int k = 0; k < visible.m_Count; ++k)
        if (filter.IsWanted(nodes[visible.m_Indices[k]]))
            picked.push_back(k);
}

void VisibilityListsJobData::ScheduleGroup(void* userData, unsigned list)
{
    VisibilityListsJobData& data = *static_cast<VisibilityListsJobData*>(userData);
    VisibilityGroup& group = data.m_Groups[list];
    group.m_Data = &data;
    group.m_List = static_cast<int>(list);
    const int count = data.m_Results->m_Scene.m_VisibleCount[list];
    if (count <= 0)
        return;
    group.m_BlockCount = SplitIntoJobBlocks(group.m_Ranges, count, kMinVisibilityIndicesPerBlock);
    ScheduleJobForEach(group.m_Fence, &CollectBlock, &group, group.m_BlockCount);
}

void VisibilityListsJobData::CollectBlock(void* userData, unsigned block)
{
    VisibilityGroup& group = *static_cast<VisibilityGroup*>(userData);
    const VisibilityListsJobData& data = *group.m_Data;
    const RendererCullResults& scene = data.m_Results->m_Scene;
    const int first = static_cast<int>(group.m_Ranges[block].startIndex);
    const int end = first + static_cast<int>(group.m_Ranges[block].rangeSize);
    dynamic_array<int32_t>& positions = group.m_Positions[block];
    if (data.m_PickedByCulling)
    {
        // The culling blocks' visible indices lie behind each other in block order: a culling block's
        // picks are offset by the visible counts of the blocks before it.
        const CullingJobSet& culling = scene.m_Jobs[group.m_List];
        int offset = 0;
        for (int b = 0; b < culling.m_BlockCount && offset < end; ++b)
        {
            if (offset + culling.m_VisibleCounts[b] > first)
                for (int32_t picked : data.m_Results->m_PickedInBlock[group.m_List][b])
                {
                    const int position = offset + picked;
                    if (position >= first && position < end)
                        positions.push_back(position);
                }
            offset += culling.m_VisibleCounts[b];
        }
        return;
    }

    const SceneNode* nodes = scene.m_Lists[group.m_List].m_Nodes;
    const int32_t* visible = scene.m_Visible[group.m_List].data();
    // The visible nodes lie apart in the list, and asking a renderer its type reads the renderer: the
    // nodes some places ahead are fetched meanwhile, and the renderers of the nodes half as far ahead,
    // whose nodes have arrived by then. (Written out: the compiler drops a prefetch inlined from a helper.)
    constexpr int kNodePrefetchDistance = 16;
    constexpr int kRendererPrefetchDistance = 8;
    for (int i = first; i < end; ++i)
    {
        if (i + kNodePrefetchDistance < end)
            __builtin_prefetch(&nodes[visible[i + kNodePrefetchDistance]]);
        if (data.m_Filter.m_AnyTypeHasCallbacks && i + kRendererPrefetchDistance < end)
            __builtin_prefetch(nodes[visible[i + kRendererPrefetchDistance]].m_Renderer);
        if (data.m_Filter.IsWanted(nodes[visible[i]]))
            positions.push_back(i);
    }
}

void VisibilityListsJobData::Combine(void* userData)
{
    VisibilityListsJobData* data = static_cast<VisibilityListsJobData*>(userData);
    CullResults& results = *data->m_Results;
    for (int list = 0; list < kRendererListCount; ++list)
    {
        VisibilityGroup& group = data->m_Groups[list];
        group.m_Fence.Complete();
        results.m_VisibilityBlockCounts[list] = group.m_BlockCount;
        const SceneNode* nodes = results.m_Scene.m_Lists[list].m_Nodes;
        const int32_t* visible = results.m_Scene.m_Visible[list].data();
        for (int block = 0; block < group.m_BlockCount; ++block)
        {
            for (int32_t position : group.m_Positions[block])
            {
                const SceneNode& node = nodes[visible[position]];
                if (node.WantsWillRenderObject())
                    results.m_WillRenderList.push_back(node.m_Renderer);
                if (!data->m_Filter.m_AnyTypeHasCallbacks)
                    continue;
                const uint32_t type = RendererTypeOf(node);
                if (type < kVisibleRendererTypeCount && data->m_Filter.m_TypeHasCallbacks[type])
                    results.m_VisibleByType[type].push_back(node.m_Renderer);
            }
        }
    }
    EngineDelete(data, kMemTempJobAlloc);
}

void CullResults::ScheduleVisibilityLists()
{
    CompleteVisibilityLists();
    m_WillRenderList.clear();
    for (dynamic_array<ISceneRenderer*>& list : m_VisibleByType)
        list.clear();
    for (int& count : m_VisibilityBlockCounts)
        count = 0;

    VisibilityListsJobData* data = EngineNew<VisibilityListsJobData>(kMemTempJobAlloc);
    data->m_Results = this;
    // Once per cull rather than once per renderer, on the scheduling thread, which owns the callbacks.
    data->m_Filter.Setup();
    data->m_PickedByCulling = m_BlocksPickVisibility && data->m_Filter == m_BlockFilter;
    ScheduleJobForEachDepends(m_VisibilityFence, &VisibilityListsJobData::ScheduleGroup, data, kRendererListCount,
                              m_SceneCullingFence, &VisibilityListsJobData::Combine);
}

void SendWillRenderObject(const dynamic_array<ISceneRenderer*>& renderers)
{
    if (renderers.empty())
        return;
    RendererRegistry* registry = GetRendererRegistry();
    if (registry != nullptr)
        registry->Lock(true);
    for (ISceneRenderer* renderer : renderers)
        renderer->WillRenderObject();
    if (registry != nullptr)
        registry->Lock(false);
}
