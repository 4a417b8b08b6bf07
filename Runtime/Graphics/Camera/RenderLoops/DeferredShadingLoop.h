#pragma once
// The deferred shading path of a camera's opaque objects: classified (G-buffer or forward), sorted,
// drawn into a G-buffer of four or five colour targets sharing the camera's depth, lit by the
// reflection and light passes into the light buffer and copied into the camera target by a final
// pass unless the light buffer is the camera target itself. The objects the G-buffer cannot take
// are handed back for the forward loop.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceRecords.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredLightList.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardLightHooks.h"
#include "Runtime/Graphics/Camera/RenderLoops/GeometryPassOrder.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Graphics/Shaders/PassContext.h"

class RenderTexture;
struct ActiveLights;
struct CullResults;
struct DeferredPathOutput;
struct RenderLoopContext;
struct RenderNode;

enum DeferredObjectClass : uint8_t
{
    kDeferredWithinShadowDistance = 1u << 0,
    kDeferredDrawnForward = 1u << 1,
};

enum DeferredLoopFlags : uint8_t
{
    kDeferredLoopReflections = 1u << 0,
    kDeferredLoopDynamicBatching = 1u << 1,
};

// The G-buffer targets and their built-in kinds; target 3 is the light buffer, target 4 the
// shadow-mask buffer.
enum : int
{
    kDeferredGBufferCount = 5,
    kDeferredLightBufferIndex = 3,
    kDeferredShadowMaskIndex = 4,
};

// What the lighting system gives the loop. Unset members: no lights, no shadow fading.
// Not installed in the player yet: the lighting side has no deferred answers, so a camera on the
// deferred shading path (a device with four colour targets and a deferred tier or camera setting)
// fills its G-buffer and draws no lights. No camera of the demo takes the deferred path.
struct DeferredShadingHooks
{
    const ActiveLights* (*activeLights)(const CullResults& results) = nullptr;
    Vector4f (*shadowFade)(const RenderLoopContext& context) = nullptr;
};
DeferredShadingHooks& GetDeferredShadingHooks();
// Returns the previous hooks so that tests can put them back.
DeferredShadingHooks SetDeferredShadingHooks(const DeferredShadingHooks& hooks);

// The loop's data, shared by its jobs, which only read it (the classification job alone writes
// what it classifies). Counted; the device releases it.
struct DeferredRenderLoop : GfxDeviceAsyncCommandArg
{
    DeferredRenderLoop();

    RenderLoopContext* context = nullptr;
    dynamic_array<RenderObjectData> objects;
    dynamic_array<uint32_t> indices;
    dynamic_array<uint8_t> classes; // DeferredObjectClass per object
    dynamic_array<GeometryPassNodeKeys> nodeKeys;
    Vector3f receiverMin;
    Vector3f receiverMax;
    std::atomic<int> forwardReceivers{0};
    dynamic_array<RenderObjectData>* leftovers = nullptr;
    DeferredLayerStencilTable layers;
    LightingEnvironment environment;
    uint8_t flags = 0; // DeferredLoopFlags
    int32_t shadowMaskMode = 0;
    bool mainLightMixed = false;
    bool frontToBack = false;
    uint32_t unlitLayers = 0;
    float shadowDistance = 0.0f;
    Vector3f cameraPosition;
    Vector3f cameraForward;
    uint32_t gbufferLayers = 0;
};

// One job's share of the G-buffer draws.
struct DeferredRenderLoopScratch : GfxDeviceAsyncCommandScratch
{
    explicit DeferredRenderLoopScratch(RenderLoopContext* context);
    ~DeferredRenderLoopScratch() override;

    PassContext passContext{kMemTempJobAlloc};
    RenderLoopContext* context = nullptr; // counted
    const DeviceStencilState* stencilState = nullptr;
    uint32_t first = 0;
    uint32_t end = 0;
    int32_t shadowMaskMode = 0;
    bool mainLightMixed = false;
};

// The scene loop's deferred shading step.
void DoDeferredShadingLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& opaque, CullResults& results,
                           dynamic_array<RenderObjectData>& leftovers, DeferredPathOutput& output);

// Sorting then classifying the loop's objects; the G-buffer jobs and the light preparation wait
// for it.
void ClassifyDeferredObjects(DeferredRenderLoop& loop);
// The G-buffer stencil value of a classified object (before the device's reserved bits).
uint32_t GetDeferredStencilValue(const RenderNode& node, uint8_t objectClass, bool bakedProbeLit,
                                 const DeferredLayerStencilTable& layers);
// 0 without shadow-mask users; 1 with at least 5 render targets, else 2.
int32_t GetDeferredShadowMaskMode(bool shadowMaskUsers, int32_t maxRenderTargets);

// What a G-buffer draw shares with the previous one for the pass to stay applied.
struct DeferredDrawState
{
    const void* material = nullptr;
    const void* pass = nullptr;
    uint32_t state = 0; // sub-shader index, winding bit 15, LOD fade bits 16-17
    uint32_t lightmapIndices = 0;
    uint32_t stencil = 0;
};
// 0 when equal; else 3 material, 4 pass, 5 winding, 6 shadow bit, 1 another state bit, 15 lightmap
// indices; then 8 when bit 0x20 of the stencil differs, 9 bits 0-3, 1 any other stencil bit.
int CompareDeferredState(const DeferredDrawState& a, const DeferredDrawState& b);

// The body of one G-buffer job.
void ExecuteDeferredGBufferJob(GfxDeviceAsyncCommandScratch* scratch, const GfxDeviceAsyncCommandArg* loop);

// Tests: forget the cached materials.
void ResetDeferredShadingMaterials();
// Puts the loop in the scene loop's deferred shading step; the clean-up takes it out.
void InstallDeferredShadingStep();
void RemoveDeferredShadingStep();
