// Culling results: scene culling as the lighting library's job sets joined behind one fence, the
// shared render data built once from the visible renderers, and a teardown that waits for every job
// before it frees what the jobs write.
#include "Runtime/Graphics/Camera/CullResults.h"

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeExtraction.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Renderer/LODSelection.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"

#include <algorithm>

CullResultsSharedData::CullResultsSharedData()
    : ThreadSharedObject<CullResultsSharedData>(kMemTempJobAlloc), m_NodeQueue(kMemTempJobAlloc),
      m_CommandBufferQueue(kMemTempJobAlloc), m_SortingGroups(kMemTempJobAlloc)
{
}

// The queues' destructors run their nodes' clean-up callbacks and drop the nodes' references.
CullResultsSharedData::~CullResultsSharedData() = default;

CullResults::CullResults()
    : m_IsValid(false), m_RenderingPath(kRenderingPathForward), m_NeedsLighting(false), m_Stereo(false),
      m_ShadowMask(false), m_ReplacementShader(nullptr), m_ReplacementTagID(0), m_CustomCullingData(nullptr),
      m_CustomCullingValue(0), m_WillRenderList(kMemTempJobAlloc), m_VisibilityBlockCounts(), m_SharedData(nullptr),
      m_LockedRegistry(nullptr), m_BlocksMarkRegistry(false), m_BlocksPickVisibility(false), m_FirstSeenCounts()
{
    for (dynamic_array<ISceneRenderer*>& list : m_VisibleByType)
        list = dynamic_array<ISceneRenderer*>(kMemTempJobAlloc);
    for (dynamic_array<int32_t>& visible : m_Scene.m_Visible)
        visible = dynamic_array<int32_t>(kMemTempJobAlloc);
}

CullResults::~CullResults()
{
    Cleanup();
    ReleaseSharedData();
}

void CullResults::Cleanup()
{
    // The visibility jobs read the scene culling's output: they go first, then the culling itself.
    CompleteVisibilityLists();
    CompleteSceneCulling();
    if (m_LockedRegistry != nullptr)
        m_LockedRegistry->Lock(false);
    m_LockedRegistry = nullptr;
}

void CullResults::LockRegistry(RendererRegistry& registry)
{
    if (m_LockedRegistry == &registry)
        return;
    if (m_LockedRegistry != nullptr)
        m_LockedRegistry->Lock(false);
    registry.Lock(true);
    m_LockedRegistry = &registry;
}

void CullResults::ScheduleSceneCulling()
{
    CompleteSceneCulling();
    // Each block marks the registry's nodes it found visible and picks the renderers for the visibility
    // lists while the nodes are in its cache, in parallel with the others, instead of a main-thread pass
    // and visibility jobs reading every visible node again afterwards.
    const RendererRegistry* registry = m_LockedRegistry;
    m_BlocksMarkRegistry = registry != nullptr && m_Scene.m_Lists[0].m_Nodes == registry->GetNodes() &&
                           m_Scene.m_Lists[0].m_Count == int(registry->GetStaticCount()) &&
                           m_Scene.m_Lists[1].m_Nodes == registry->GetDynamicNodes() &&
                           m_Scene.m_Lists[1].m_Count == int(registry->GetDynamicCount());
    if (m_BlocksMarkRegistry)
        for (int32_t(&counts)[kMaxJobBlockCount] : m_FirstSeenCounts)
            std::fill(counts, counts + kMaxJobBlockCount, 0);
    m_BlockFilter.Setup();
    m_BlocksPickVisibility = true;
    m_Scene.m_BlockCulled = &FinishCullingBlock;
    m_Scene.m_BlockCulledUserData = this;
    ScheduleRendererCulling(JobFence(), m_Scene, m_RendererCullingParameters);

    JobFence fences[kRendererListCount];
    uint32_t count = 0;
    for (const CullingJobSet& jobs : m_Scene.m_Jobs)
        if (jobs.m_Fence.IsSet())
            fences[count++] = jobs.m_Fence;
    // Without a job system the culling has already run. One job set is its own fence: a join would put
    // one more hand-over between the culling and the jobs that wait for it.
    JobQueue* queue = GetJobQueue();
    if (count == 1)
        m_SceneCullingFence = fences[0];
    else if (queue != nullptr && count > 1)
        m_SceneCullingFence = queue->ScheduleJoin(fences, count, nullptr, nullptr);
}

void CullResults::CompleteSceneCulling()
{
    m_SceneCullingFence.Complete();
    WaitForRendererCulling(m_Scene);
}

void CullResults::CompleteVisibilityLists()
{
    m_VisibilityFence.Complete();
}

void CullResults::InvokeVisibleListsCallbacks()
{
    CompleteSceneCulling();
    const int32_t* staticIndices = GetVisibleIndices(0);
    const int32_t* dynamicIndices = GetVisibleIndices(1);
    if (m_BlocksMarkRegistry)
    {
        int32_t firstSeen = 0;
        for (int l = 0; l < 2; ++l)
            for (int b = 0; b < m_Scene.m_Jobs[l].m_BlockCount; ++b)
                firstSeen += m_FirstSeenCounts[l][b];
        m_LockedRegistry->ExpectMarkedLists(staticIndices, GetVisibleCount(0), dynamicIndices, GetVisibleCount(1),
                                            firstSeen);
    }
    GetGlobalCallbackRegistry().visibleLists.Invoke(staticIndices, GetVisibleCount(0), dynamicIndices,
                                                    GetVisibleCount(1));
    if (m_LockedRegistry != nullptr)
        m_LockedRegistry->ForgetMarkedLists();
}

void CopyReflectionProbes(CullResultsSharedData& shared, const CameraCullingParameters& scene)
{
    const ReflectionProbeManager* manager = GetReflectionProbeManager();
    shared.m_HasReflectionProbes = manager != nullptr;
    if (manager == nullptr)
        return;
    manager->CopyCullResults(shared.m_ReflectionProbes);
    ComputeProbeVisibility(shared.m_ReflectionProbes, scene.cullingPlanes, kCullingPlaneCount, scene.sceneMask);
}

namespace
{
// A node's LOD fade from the camera's copies of its LOD manager's masks and fades; an entry the
// copies do not hold fades nothing.
float CameraLODFade(const SceneNode& node, const void* data)
{
    const CullResults::LODData& lod = *static_cast<const CullResults::LODData*>(data);
    const size_t manager = node.m_LODGroupIndex;
    const uint32_t entry = node.GetLODEntry();
    if (manager >= lod.counts.size() || int64_t(entry) >= lod.counts[manager] || lod.fades[manager] == nullptr)
        return 0.0f;
    return CalculateLODFade(node.m_LODMask, lod.masks[manager][entry], lod.fades[manager][entry]);
}
} // namespace

CullResultsSharedData* CullResults::BuildRenderNodeQueue()
{
    if (m_SharedData != nullptr)
        return m_SharedData;
    CompleteSceneCulling();

    m_SharedData = EngineNew<CullResultsSharedData>(kMemTempJobAlloc);
    RenderNodeExtractionSource source;
    source.lodFade = &CameraLODFade;
    source.lodData = &m_LOD;
    for (int l = 0; l < kRendererListCount; ++l)
    {
        source.lists[l].indices = m_Scene.m_Visible[l].data();
        source.lists[l].count = m_Scene.m_VisibleCount[l];
        source.lists[l].nodes = m_Scene.m_Lists[l].m_Nodes;
    }
    ExtractRenderNodes(source, kRenderNodeExtractionAddProjectors, m_SharedData->m_NodeQueue);
    CopyReflectionProbes(*m_SharedData, m_SceneCullingParameters);
    return m_SharedData;
}

void CullResults::ReleaseSharedData()
{
    if (m_SharedData == nullptr)
        return;
    CullResultsSharedData* shared = m_SharedData;
    m_SharedData = nullptr;
    shared->Release();
}
