#pragma once
// The reflection probe manager: the enabled probes, their per-frame culled arrays (bounds and probe
// data) that the render loops read through a per-camera copy, the blend of at most two probes for
// each renderer, the realtime refreshes spread over frames, and the pooled render targets they use.
#include <cstdint>
#include <deque>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Lighting/Scene/SceneNode.h"
#include "Runtime/Objects/References/PPtr.h"

class Camera;
class RenderTexture;
class ReflectionProbe;
class Texture;
class Transform;
struct RenderNode;

struct ProbeRefreshRequest
{
    enum Step : int32_t
    {
        kRenderFaces = 0,
        kFirstFilterPass = 1,
        kSecondFilterPassAndFinish = 2,
        kEverything = 3,
    };
    int32_t step = kRenderFaces;
    int32_t faceMask = 63;
    ReflectionProbe* probe = nullptr;
};

struct ProbeCullBounds
{
    Vector3f center;
    Vector3f extents;
};

// One culled cube probe.
struct ProbeCullData
{
    int32_t textureID = 0;
    Vector4f decodeValues;
    Vector3f boxOffset;
    float blendDistance = 0.0f;
    Matrix4x4f localToWorld;
    int32_t importance = 0;
    int32_t textureInstanceID = 0;
    uint8_t boxProjection = 0;
    int32_t probeInstanceID = 0;
    uint8_t valid = 1;
    const void* gameObject = nullptr;
    // The scene mask a camera's scene culling mask must share; every probe is in the default scene.
    uint64_t sceneMask = kSceneNodeDefaultSceneMask;
    // Set in a camera's copy (ComputeProbeVisibility): whether the probe lies in that camera's view.
    uint8_t visible = 0;
};

struct ProbeBlendEntry
{
    Vector3f center;
    Vector3f extents;
    int32_t textureID = 0;
    Vector4f decodeValues;
    Vector3f position;
    float boxProjection = 0.0f; // 1 or 0
};

struct ReflectionProbeBlend
{
    ProbeBlendEntry entries[2];
    float weight = 0.0f; // of the first entry
};

// What a camera's render jobs read: a copy of the culled arrays taken before they run.
struct ReflectionProbeCullResults
{
    dynamic_array<ProbeCullBounds> bounds{kMemRenderer};
    dynamic_array<ProbeCullData> data{kMemRenderer};
    ReflectionProbeBlend defaultBlend;
};

// Each probe's visible flag in a camera's copy: visible when its scene mask shares a bit with the
// camera's scene culling mask and its box lies inside every culling plane carried into the probe's
// frame (the matrix's rotation columns c0 to c2 and translation t take plane (n, d) to (k n', k (d +
// n.t - n'.t)) with n' = (n.c0, n.c1, n.c2) and k = 1 / |n'|). Without a shared mask bit no plane is
// tested.
void ComputeProbeVisibility(ReflectionProbeCullResults& results, const Plane* planes, int planeCount,
                            uint64_t sceneCullingMask);

// Render targets a refresh renders and filters into, pooled by what makes them interchangeable.
struct alignas(16) ProbeRenderData
{
    Hash128 key;
    bool free = true;
    RenderTexture* textureA = nullptr; // the faces render here
    RenderTexture* textureB = nullptr; // the filter passes' second target
    bool ownsTextures = true;
};

enum ReflectionProbeUsage : uint32_t
{
    kReflectionProbeUsageOff = 0,
    kReflectionProbeUsageBlendProbes = 1,
    kReflectionProbeUsageBlendProbesAndSkybox = 2,
    kReflectionProbeUsageSimple = 3,
};

// What the manager needs of higher layers; unset entries answer as noted.
struct ReflectionProbeManagerHooks
{
    // Whether the realtime GI outputs are ready (unset: ready).
    bool (*areGIOutputsReady)() = nullptr;
    // The bounds, index and importance that a component of the optional render module on the
    // anchor's game object gives (unset: the module is absent).
    bool (*moduleAnchorOverride)(const Transform& anchor, const AABB& bounds, AABB& outBounds, int32_t& outIndex,
                                 int32_t& outImportance) = nullptr;
    // Renders the masked faces of the cube with the probe camera (unset: the camera's cubemap render).
    bool (*renderCubeFaces)(Camera& camera, RenderTexture& cube, uint32_t faceMask) = nullptr;
    // Renders a card probe's one view into its target, set as the camera's (unset: a standalone render).
    bool (*renderCardView)(Camera& camera) = nullptr;
};
ReflectionProbeManagerHooks& GetReflectionProbeManagerHooks();

class ReflectionProbeManager
{
public:
    static constexpr int32_t kMinResolution = 16;
    static constexpr int32_t kMaxResolution = 2048;

    ReflectionProbeManager();
    ~ReflectionProbeManager();
    ReflectionProbeManager(const ReflectionProbeManager&) = delete;
    ReflectionProbeManager& operator=(const ReflectionProbeManager&) = delete;

    // The enabled probes: each cube or card probe enters once; removal also drops its requests.
    void AddProbe(ReflectionProbe& probe);
    void RemoveProbe(ReflectionProbe& probe);
    bool IsEnabledProbe(const ReflectionProbe& probe) const;
    const dynamic_array<ReflectionProbe*>& GetProbes() const { return m_Probes; }

    void SetDefaultReflection(Texture* texture, float intensity);
    void Cull();
    int32_t RequestRefresh(ReflectionProbe& probe, int32_t timeSlicing, Texture* target, bool force);
    void Update();
    void ScheduleEveryFrameProbes();
    void RefreshAllNow();
    Camera* GetProbesCamera();

    void CopyCullResults(ReflectionProbeCullResults& destination) const;
    static void ComputeBlend(const ReflectionProbeCullResults& snapshot, const AABB& rendererBounds,
                             int32_t anchorIndex, int32_t anchorImportance, uint32_t usage, ReflectionProbeBlend& out);
    static void GetRendererBlend(const ReflectionProbeCullResults& snapshot, const RenderNode& node,
                                 const ReflectionProbeBlend& defaultBlend, ReflectionProbeBlend& out);
    // True when GetRendererBlend gives the node a default blend whatever its bounds and anchor: the
    // node uses no probes (the default given) or none was culled (the snapshot's own default).
    static bool GivesDefaultBlend(const ReflectionProbeCullResults& snapshot, const RenderNode& node);
    // Index and importance start at -1; true when a probe or the render module gave them.
    bool GetAnchorOverride(const Transform* anchor, const AABB& bounds, AABB& outBounds, int32_t& outIndex,
                           int32_t& outImportance) const;

    // The render target for the probe's current refresh (resolution clamped to 16..2048 with a
    // warning); the caller owns it.
    RenderTexture* CreateProbeTexture(const ReflectionProbe& probe) const;
    int32_t GetProbeResolution(const ReflectionProbe& probe) const;
    ProbeRenderData* AcquireRenderData(const ReflectionProbe& probe);
    void ReleaseRenderData(ProbeRenderData* data);
    // Removes every free entry; its textures are destroyed when asked and owned.
    void ReleaseUnusedRenderData(bool destroyTextures);

    const dynamic_array<ProbeCullBounds>& GetCulledBounds() const { return m_CulledBounds; }
    const dynamic_array<ProbeCullData>& GetCulledData() const { return m_CulledData; }
    const ReflectionProbeBlend& GetDefaultBlend() const { return m_DefaultBlend; }
    const dynamic_array<ProbeRefreshRequest>& GetImmediateRequests() const { return m_Immediate; }
    const std::deque<ProbeRefreshRequest>& GetFrameSpreadRequests() const { return m_FrameSpread; }
    const dynamic_array<ProbeRenderData*>& GetRenderDataPool() const { return m_RenderDataPool; }
    bool IsSchedulingAllowed() const { return m_SchedulingAllowed; }
    // Raised while a cube probe's faces render.
    static bool IsRenderingProbe();

private:
    void Queue(const ProbeRefreshRequest& request);
    void Run(const ProbeRefreshRequest& request);
    void RenderProbe(ReflectionProbe& probe, int32_t faceMask);
    void Finish(ReflectionProbe& probe);
    void FillProbeData(const ReflectionProbe& probe, ProbeCullData& data) const;
    void PointProbesAtDefault();
    Hash128 RenderDataKey(const ReflectionProbe& probe) const;

    PPtr<Object> m_DefaultReflection;
    float m_ReflectionIntensity = 1.0f;
    PPtr<Object> m_ProbesCamera;
    dynamic_array<ReflectionProbe*> m_Probes{kMemDynamicArray};
    int32_t m_RealtimeProbesQuality = -1;
    dynamic_array<ProbeRenderData*> m_RenderDataPool{kMemDynamicArray};
    dynamic_array<ProbeRefreshRequest> m_Immediate{kMemDynamicArray};
    std::deque<ProbeRefreshRequest> m_FrameSpread;
    dynamic_array<ProbeCullBounds> m_CulledBounds{kMemRenderer};
    dynamic_array<ProbeCullData> m_CulledData{kMemRenderer};
    ReflectionProbeBlend m_DefaultBlend;
    bool m_SchedulingAllowed = true;
};

// Null outside the lighting class's initialisation and clean-up.
ReflectionProbeManager* GetReflectionProbeManager();
// Creating twice keeps the first manager; both also make and drop the scene callbacks.
void InitializeReflectionProbeManager();
void CleanupReflectionProbeManager();
// The render manager's per-frame work after the target-texture cameras.
void UpdateReflectionProbesForFrame();

// A node without lightmaps whose light-probe usage bits are set while probes are in use, or whose
// proxy bit is set while proxies are.
bool NodeUsesLightProbes(const RenderNode& node, bool probes, bool proxy);
