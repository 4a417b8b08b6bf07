// Camera renderer culling and per-light shadow caster culling as job sets: each block filters its own
// range into its own output range, and the blocks' results are packed together in block order as the
// blocks finish.
#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobBlockRanges.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Graphics/Lighting/Culling/CascadeAssignment.h"
#include "Runtime/Graphics/Lighting/Culling/RendererCullingFilters.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCullData.h"

#include <atomic>
#include <cstdint>

constexpr int kRendererListCount = 5;
// Renderers of this list whose culling flag is clear are culled by their own code and kept here.
constexpr int kRendererListWithCullingFlag = 1;
constexpr int kMinRenderersPerCullingBlock = 256;
// A camera block's thread takes its renderers this many at a time (whole runs of the box kernel).
constexpr int kRenderersPerCullingStretch = 512;
// Parts cut off the back of camera blocks, at most, per list: each is cut off the largest remainder
// left when a thread has run out of blocks, so a few per thread end the job set.
constexpr int kMaxTakenOverCullingParts = 32;
constexpr int kMinCastersPerCullingBlock = 4096;

// One list of renderers to cull: their nodes and world bounds.
struct RendererCullingList
{
    const SceneNode* m_Nodes = nullptr;
    const AABB* m_Bounds = nullptr;
    int m_Count = 0;
};

// Runs in the block job after the filters; it may shorten the block's visible list.
typedef void CustomRendererCullingFunc(const RendererCullingList& list, IndexList& visible, void* userData);
// Runs in the block job once the block's visible list is final, before the block's indices are moved; the
// blocks of a list hold disjoint ranges of its nodes, ascending with the block number.
typedef void RendererCullingBlockFunc(int listIndex, unsigned block, const IndexList& visible, void* userData);
// Runs on the thread that culled nodes [first, end) of a list, as it takes them (tests hold a thread here).
typedef void RendererCullingStretchFunc(int listIndex, int first, int end, void* userData);
// Runs on a thread out of blocks that found a block's remainder to cut, before it holds the block (tests
// hold a thread here).
typedef void RendererCullingRemainderFunc(int listIndex, int block, void* userData);

// Renderers of a camera block, or of a part cut off one, that no thread has taken yet, and the
// visible indices found in those taken. Each has its cache line: the untaken word changes with
// every stretch, and the other threads read it when they look for work.
struct alignas(64) RendererCullingShare
{
    // [low word, high word) of the list: the thread running the share takes them from the front a
    // stretch at a time, and another thread may cut the back off; both are one exchange of the word.
    std::atomic<uint64_t> m_Untaken{0};
    // The block whose visible list this share's indices join; -1 for a part not yet set up.
    std::atomic<int32_t> m_Block{-1};
    // The share's indices go to the list's output from its first node on (written by its thread).
    int32_t m_First = 0;
    int32_t m_VisibleCount = 0;
};

// The shares of one list's camera blocks. A block is done when its own thread and the threads of
// every part cut from it have let go of it: the last moves the parts' indices behind the block's,
// so each block's visible list is the one a single thread would have found.
struct RendererCullingShares
{
    struct alignas(64) Block : RendererCullingShare
    {
        // Whether a thread runs the block; another thread may start one whose job has not begun.
        std::atomic<bool> m_Started{false};
        // The block's own thread and those of its parts that have not let go of it.
        std::atomic<int32_t> m_Holders{0};
    };
    Block m_Blocks[kMaxJobBlockCount];
    RendererCullingShare m_Parts[kMaxTakenOverCullingParts];
    // May pass the capacity: the claims beyond it are dropped.
    std::atomic<int32_t> m_PartCount{0};
};

// The state of one list's job set; kept by the cull results until the fence is done.
struct CullingJobSet
{
    CullingJobSet() = default;
    CullingJobSet(const CullingJobSet&) = delete;
    CullingJobSet& operator=(const CullingJobSet&) = delete;

    BlockRange m_Ranges[kMaxJobBlockCount];
    int m_VisibleCounts[kMaxJobBlockCount];
    MinMaxAABB m_Bounds[kMaxJobBlockCount];
    int m_BlockCount = 0;
    int m_ListIndex = 0;
    void* m_Owner = nullptr;
    JobFence m_Fence;

    // The blocks' indices are moved behind each other in block order as the blocks finish, by the thread
    // of a block whose predecessors have all been moved: most blocks move their own output while it is
    // still in their cache, and no thread moves the whole list on its own after the last block.
    int32_t* m_Output = nullptr;
    int* m_TotalOut = nullptr;
    // Touched only by the thread that holds the packing.
    int m_PackedTotal = 0;
    std::atomic<uint8_t> m_Finished[kMaxJobBlockCount];
    // The next block to move, and kPackingHeld while a thread is moving blocks.
    std::atomic<uint32_t> m_PackState{0};
};

// The jobs point at the results: they stay in place until the culling is waited for.
struct RendererCullResults
{
    RendererCullResults() = default;
    RendererCullResults(const RendererCullResults&) = delete;
    RendererCullResults& operator=(const RendererCullResults&) = delete;

    RendererCullingList m_Lists[kRendererListCount];
    // Visible node indices of each list, ascending.
    dynamic_array<int32_t> m_Visible[kRendererListCount];
    int m_VisibleCount[kRendererListCount] = {};
    CustomRendererCullingFunc* m_CustomCulling = nullptr;
    void* m_CustomCullingUserData = nullptr;
    RendererCullingBlockFunc* m_BlockCulled = nullptr;
    void* m_BlockCulledUserData = nullptr;
    RendererCullingStretchFunc* m_StretchCulled = nullptr;
    void* m_StretchCulledUserData = nullptr;
    RendererCullingRemainderFunc* m_RemainderFound = nullptr;
    void* m_RemainderFoundUserData = nullptr;

    // Filled by ScheduleRendererCulling for its jobs.
    const RendererCullingParameters* m_Parameters = nullptr;
    CullingJobSet m_Jobs[kRendererListCount];
    RendererCullingShares m_Shares[kRendererListCount];
};

// One job set per non-empty list. The parameters and the lists must stay until WaitForRendererCulling.
void ScheduleRendererCulling(const JobFence& dependsOn, RendererCullResults& results,
                             const RendererCullingParameters& parameters);
void WaitForRendererCulling(RendererCullResults& results);

enum ShadowLightType
{
    kShadowLightSpot = 0,
    kShadowLightDirectional = 1,
    kShadowLightPoint = 2,
};

// What caster culling reads of a shadow-casting light.
struct ShadowCasterLightInfo
{
    int m_Type = kShadowLightPoint;
    Vector3f m_Position;
    // The way the light shines, for directional lights.
    Vector3f m_Direction = Vector3f(0, 0, 1);
    float m_Range = 10.0f;
    float m_CotanHalfSpotAngle = 1.0f;
    Matrix4x4f m_WorldToLocal = Matrix4x4f::identity;
    uint32_t m_CullingMask = ~0u;
    int m_BakeType = 0;
    int m_OcclusionMaskChannel = -1;
};

// True when the light's shadows of lightmapped casters come from the lightmaps.
bool IsLightBakedForCasters(const ShadowCasterLightInfo& light, bool shadowMaskMode);

typedef void CustomCasterCullingFunc(const RendererCullingList& list, IndexList& casters, void* userData);

// The record points at its own copy of the camera values, and the jobs at the record: it stays in place.
struct LightCasterCulling
{
    LightCasterCulling() = default;
    LightCasterCulling(const LightCasterCulling&) = delete;
    LightCasterCulling& operator=(const LightCasterCulling&) = delete;

    ShadowCullData m_CullData;
    CasterCullingRecord m_Record;
    // The planes every caster box is tested against first: the caster planes, and a spot light's cone.
    RendererCullingParameters m_Planes;
    int m_LightType = kShadowLightPoint;
    // Directional lights: casters whose bounding sphere lies wholly past the last split are dropped.
    float m_CascadeSplitSqrDistances[kMaxShadowCascades][4] = {};
    int m_CascadeCount = 0;
    bool m_WantBounds = false;
    CustomCasterCullingFunc* m_CustomCulling = nullptr;
    void* m_CustomCullingUserData = nullptr;

    const RendererCullingList* m_Lists = nullptr;
    dynamic_array<int32_t> m_Visible[kRendererListCount];
    int m_VisibleCount[kRendererListCount] = {};
    // The union of the visible casters' bounds, when asked for.
    MinMaxAABB m_CasterBounds;
    CullingJobSet m_Jobs[kRendererListCount];
};

// Copies the camera's record, builds the light's caster planes and the light's own volume.
void PrepareLightCasterCulling(const ShadowCullData& data, const ShadowCasterLightInfo& light, bool shadowMaskMode,
                               const CasterRendererHooks& hooks, LightCasterCulling& out);
// Directional lights: the cascades' far distances, nearest first.
void SetCasterCascadeSplits(LightCasterCulling& culling, const float* splitDistances, int count);
// Per light, one job set per non-empty list; the lists must stay until WaitForCasterCulling.
void ScheduleLightCasterCulling(LightCasterCulling* lights, int lightCount, const RendererCullingList* lists,
                                const JobFence& dependsOn);
void WaitForCasterCulling(LightCasterCulling& light);
