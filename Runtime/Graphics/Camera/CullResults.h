// One camera cull: the renderer lists it culls, their visible indices, the will-render and per-type
// visible lists derived from them, the fences of the jobs that fill all of these, and the render data
// the camera's render loops share, built from the visible renderers once.
#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/ThreadSharedObject.h"
#include "Runtime/GfxDevice/CameraCulling.h"
#include "Runtime/Graphics/Lighting/Culling/RendererCullingJobs.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbeManager.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"

#include <cstdint>

class ISceneRenderer;
class RendererRegistry;
class Shader;

enum
{
    // Renderer types that can have visibility callbacks; higher types never have a visible list.
    kVisibleRendererTypeCount = 12,
    // Fewer visible renderers than this in a visibility block cost more in scheduling than they save.
    kMinVisibilityIndicesPerBlock = 500,
};

enum RenderingPath : int32_t
{
    kRenderingPathVertexLit = 0,
    kRenderingPathForward = 1,
    kRenderingPathLegacyDeferred = 2,
    kRenderingPathDeferred = 3,
};

// A sorting group as the render loops order its members: by the group's bounds and sorting key
// instead of their own.
struct SortingGroupRecord
{
    Vector3f center;
    Vector3f extent;
    uint32_t sortingKey;
};

// What every render loop of one camera draws from. Counted: the culling results hold one reference
// and each loop that keeps it beyond the camera's render another; the last release frees it.
class CullResultsSharedData : public ThreadSharedObject<CullResultsSharedData>
{
public:
    CullResultsSharedData();
    ~CullResultsSharedData();

    // The visible renderers' nodes.
    RenderNodeQueue m_NodeQueue;
    // What command buffers run at the camera's events draw into.
    RenderNodeQueue m_CommandBufferQueue;
    // Indexed by sorting-group ID; no component fills it yet.
    dynamic_array<SortingGroupRecord> m_SortingGroups;
    // The reflection probes culled for the frame, copied when the nodes are built (on the main
    // thread) so that the render jobs read this copy and never the manager's live arrays. Set only
    // with a probe manager.
    ReflectionProbeCullResults m_ReflectionProbes;
    bool m_HasReflectionProbes = false;
};

struct VisibilityListsJobData;

// Which visible renderers the visibility lists take: those that want the will-render message, and those
// of a type with visibility callbacks.
struct VisibilityListFilter
{
    bool m_TypeHasCallbacks[kVisibleRendererTypeCount] = {};
    // Without any type's callbacks the renderer is not asked its type: that is a call per visible node.
    bool m_AnyTypeHasCallbacks = false;

    // From the callbacks registered now, on the thread that owns them.
    void Setup();
    bool IsWanted(const SceneNode& node) const;
    bool operator==(const VisibilityListFilter&) const = default;
};

struct CullResults
{
public:
    CullResults();
    // Waits for every job of the cull before anything they write is freed.
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    // Waits for the outstanding culling jobs and unlocks the renderer registry.
    void Cleanup();
    // The registry's nodes are culled and flattened in place: it stays locked until the cleanup.
    void LockRegistry(RendererRegistry& registry);

    // Culls the renderer lists against the scene culling parameters (set both first), on jobs.
    void ScheduleSceneCulling();
    // The will-render and per-type lists of the visible renderers, on jobs after the scene culling.
    void ScheduleVisibilityLists();
    void CompleteSceneCulling();
    void CompleteVisibilityLists();
    // Hands the visible static and dynamic lists to the visible-lists callbacks once the scene culling is
    // completed. With the registry locked by these results, the culling blocks have marked its visible
    // nodes themselves, and the registry is told so.
    void InvokeVisibleListsCallbacks();

    // The shared render data, built (the visible renderers flattened) on the first call only.
    // The scene culling must have been completed.
    CullResultsSharedData* BuildRenderNodeQueue();
    CullResultsSharedData* GetSharedData() const { return m_SharedData; }
    void ReleaseSharedData();

    // The visible node indices of a renderer list, valid once the scene culling is completed.
    const int32_t* GetVisibleIndices(int list) const { return m_Scene.m_Visible[list].data(); }
    int32_t GetVisibleCount(int list) const { return m_Scene.m_VisibleCount[list]; }
    // How many blocks the last visibility jobs split a list into (for tests and diagnostics).
    int GetVisibilityBlockCount(int list) const { return m_VisibilityBlockCounts[list]; }

    // Set last by a successful cull.
    bool m_IsValid;
    int32_t m_RenderingPath;
    bool m_NeedsLighting;
    bool m_Stereo;
    bool m_ShadowMask;
    Shader* m_ReplacementShader;
    int32_t m_ReplacementTagID;
    void* m_CustomCullingData;
    int32_t m_CustomCullingValue;

    CameraCullingParameters m_SceneCullingParameters;
    RendererCullingParameters m_RendererCullingParameters;
    // The camera's LOD masks and fades from every collected LOD manager, in collection order (a
    // missing manager gives an empty entry), copied so that another camera's computation cannot
    // change them while this cull's jobs read them; the renderer culling parameters point here.
    struct LODData
    {
        dynamic_array<uint8_t> maskBytes{kMemTempJobAlloc};
        dynamic_array<float> fadeValues{kMemTempJobAlloc};
        dynamic_array<const uint8_t*> masks{kMemTempJobAlloc};
        dynamic_array<const float*> fades{kMemTempJobAlloc};
        dynamic_array<int32_t> counts{kMemTempJobAlloc};
    } m_LOD;
    // The renderer lists (static, dynamic, the intermediate renderers of every camera and of this
    // one, and a list no module fills here) and their visible indices.
    RendererCullResults m_Scene;

    // Renderers that asked to hear that they will render, and per renderer type the visible renderers
    // of the types that have visibility callbacks; valid once the visibility lists are completed.
    dynamic_array<ISceneRenderer*> m_WillRenderList;
    dynamic_array<ISceneRenderer*> m_VisibleByType[kVisibleRendererTypeCount];

private:
    friend struct VisibilityListsJobData;

    // Run by each culling block on its final visible list, while the nodes are in its cache.
    static void FinishCullingBlock(int listIndex, unsigned block, const IndexList& visible, void* userData);

    JobFence m_SceneCullingFence;
    JobFence m_VisibilityFence;
    int m_VisibilityBlockCounts[kRendererListCount];
    CullResultsSharedData* m_SharedData;
    RendererRegistry* m_LockedRegistry;
    // What the culling blocks do besides culling, set when the scene culling is scheduled: mark the
    // registry's visible nodes (the lists are the registry's own, which these results keep locked), and
    // pick the renderers the visibility lists take by the filter.
    bool m_BlocksMarkRegistry;
    bool m_BlocksPickVisibility;
    VisibilityListFilter m_BlockFilter;
    // Per culling block of the static and the dynamic list, how many of its nodes the registry saw
    // first; per culling block of every list, the positions in the block's own visible indices of the
    // renderers the filter takes. Written by the block's job.
    int32_t m_FirstSeenCounts[2][kMaxJobBlockCount];
    dynamic_array<int32_t> m_PickedInBlock[kRendererListCount][kMaxJobBlockCount];
};

// The probe manager's culled probes into the shared data (none without a manager), each with its
// visible flag for the scene culling parameters' planes and mask; main thread.
void CopyReflectionProbes(CullResultsSharedData& shared, const CameraCullingParameters& scene);

// Sends each renderer its will-render message with the renderer registry locked for scripts, so that
// renderers the scripts add or remove meanwhile join or leave the registry afterwards.
void SendWillRenderObject(const dynamic_array<ISceneRenderer*>& renderers);
