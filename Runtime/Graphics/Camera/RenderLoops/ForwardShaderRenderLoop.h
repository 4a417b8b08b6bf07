#pragma once
// The forward loop: one list of a camera's render objects into draw calls. Preparation picks the
// forward sub-shader and passes per object, assigns lights and sorts the draw items; the rendering
// half runs them as one asynchronous device command, split into jobs of consecutive items.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/GfxDevice/GfxDeviceRecords.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardDrawItem.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardLightHooks.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardQueueCallbacks.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardShadows.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardSortOrder.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Graphics/Shaders/PassContext.h"

class Shader;
class SharedMaterialData;
class RuntimePass;
struct CullResults;
struct ReflectionProbeCullResults;
struct RenderLoopContext;

enum : uint32_t
{
    // Extra render-state flag of the deferred paths' forward leftovers.
    kForwardLoopDeferredLeftovers = 128,
};

enum ForwardLoopFlags : uint8_t
{
    kForwardLoopShadowedLights = 1u << 0,
    kForwardLoopDynamicBatching = 1u << 1,
    kForwardLoopInstancing = 1u << 2,
    kForwardLoopSoftShadows = 1u << 3,
    kForwardLoopGrabPass = 1u << 4,
};

// The loop's data, shared by its jobs, which only read it. Counted; the last release frees it.
struct ForwardShaderRenderLoop : GfxDeviceAsyncCommandArg
{
    ForwardShaderRenderLoop();

    RenderLoopContext* context = nullptr; // not counted here: each scratch holds a reference
    const ActiveLight* mainShadowLight = nullptr;
    dynamic_array<RenderObjectData> objects;
    dynamic_array<uint32_t> lightOffsets; // per object into lightData; kNoLightsBlock without one
    ForwardLightData lightData;
    dynamic_array<ForwardDrawItem> items;
    LightingEnvironment environment;
    int32_t shadowProjection = 0;
    ForwardShadowData shadows; // filled by an opaque call's preparation, read by the jobs
    uint8_t flags = 0;         // ForwardLoopFlags
    ForwardSortJobData sortData;
    // The queue's callback nodes by render queue; empty when the caller allows no queue callbacks.
    dynamic_array<ForwardQueueCallback> queueCallbacks;
    // The camera's copy of the culled reflection probes, taken on the main thread before the loop
    // and only read by the jobs; null without a probe manager (every object keeps the default
    // probe values then).
    const ReflectionProbeCullResults* reflectionProbes = nullptr;

    enum : uint32_t
    {
        kNoLightsBlock = 0xFFFFFFFFu,
    };
    const ForwardLightsBlock* GetLightsBlock(uint32_t objectIndex) const;
};

// One job's share: its items, queue range and copy of the pass context.
struct ForwardShaderRenderLoopScratch : GfxDeviceAsyncCommandScratch
{
    explicit ForwardShaderRenderLoopScratch(RenderLoopContext* context);
    ~ForwardShaderRenderLoopScratch() override;

    PassContext passContext{kMemTempJobAlloc};
    RenderLoopContext* context = nullptr; // counted
    uint32_t firstItem = 0;
    uint32_t endItem = 0;
    int32_t currentQueue = 0;
    int32_t firstQueue = 0; // 0 for opaque, 2501 for transparent
    int32_t endQueue = 0;   // 2501 for opaque, 5000 for transparent
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    bool lastJob = false;
    bool shadowMaskOff = false;
};

// Draws objects into the current render target; writes each object's chosen sub-shader back.
// clearCamera clears the camera's target by its clear flags once the shadow maps are rendered.
void DoForwardShaderRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects,
                               CullResults& results, bool opaque, bool disableDynamicBatching, bool clearCamera,
                               uint32_t extraFlags);

// The halves of the loop, for the deferred paths and tests.
// Builds the loop (draw items, light blocks) and schedules its sort; the fence is the sort's.
ForwardShaderRenderLoop* PrepareForwardShaderRenderLoop(RenderLoopContext& context,
                                                        dynamic_array<RenderObjectData>& objects, CullResults* results,
                                                        bool opaque, JobFence& sortFence);
// Fires the camera events around the loop's jobs and releases the loop.
void RenderForwardObjects(ForwardShaderRenderLoop& loop, const JobFence& sortFence, bool opaque,
                          bool disableDynamicBatching, bool clearCamera, uint32_t extraFlags);
// Splits the sorted items into jobs and runs them through the device. Returns the job count.
int ScheduleForwardShaderRenderLoop(ForwardShaderRenderLoop& loop, const JobFence& sortFence, bool opaque,
                                    bool shadowMaskOff, const PassContext& passContext);
// The body of one job, called by the device for each scratch in order.
void ExecuteForwardShaderRenderLoopJob(GfxDeviceAsyncCommandScratch* scratch, const GfxDeviceAsyncCommandArg* loop);

// The pass filter of the loop. rgbm: lightmaps are RGBM encoded; additionalLights: the object has
// additional per-pixel lights; material may be null.
bool IsForwardPassUsable(bool softVegetation, const RuntimePass& pass, bool lightmapped, bool rgbm, bool vertexLit,
                         bool additionalLights, const SharedMaterialData* material);

// What a draw needs to share with the previous one for the pass to stay applied.
struct ForwardDrawState
{
    const SharedMaterialData* material = nullptr;
    const RuntimePass* pass = nullptr;
    // Sub-shader index in bits 0-14; bit 15 winding flipped; bit 16 LOD fading, bit 17 negative
    // fade; bit 18 receives shadows inside the receiver volume.
    uint32_t state = 0;
    uint32_t lightmapIndices = 0;
    const ForwardLightsBlock* lights = nullptr;
};
enum ForwardDrawStateBits : uint32_t
{
    kForwardStateSubShaderMask = 0x7FFFu,
    kForwardStateFlipped = 1u << 15,
    kForwardStateLODFade = 1u << 16,
    kForwardStateLODFadeNegative = 1u << 17,
    kForwardStateShadowReceiver = 1u << 18,
};
// 0 when equal; else the cause: 3 material, 4 pass, 5 winding, 6 shadow receiving, 1 another
// state bit, 15 lightmap indices, 7 lights. A block is equal to itself unread: the preparation
// shares only blocks that compare equal to themselves.
int CompareForwardState(const ForwardDrawState& a, const ForwardDrawState& b);
