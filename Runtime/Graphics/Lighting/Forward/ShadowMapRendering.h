#pragma once
// Drawing a light's shadow map from its set-up record: a pool temporary cleared and drawn into per
// cascade, cube face or spot view, each split's casters shared out among jobs that sort their draw
// items and draw them with the shadow-caster passes; then a directional light's map resolved
// against the camera's depth into a screen-space shadow texture.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceRecords.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowCasterSort.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowMapJob.h"
#include "Runtime/Graphics/Shaders/PassContext.h"

class Camera;
class GfxDevice;
class RenderNodeQueue;
class RenderTexture;
class SharedLightData;

// The map, or null when no texture could be had. Completes the header's job first. Each split's
// casters (a cascade, cube face or the spot view) are drawn by device render jobs, one per chunk
// of at most 128 parts, as many as the device's job count allows.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, PassContext& passContext, uint32_t targetFlags);

// One render job of a split: its chunk of the header's caster parts and its own pass context.
struct ShadowMapJobHeaderScratch : GfxDeviceAsyncCommandScratch
{
    ShadowMapJobHeaderScratch();

    PassContext passContext{kMemTempJobAlloc};
    dynamic_array<ShadowCasterPart> parts{kMemTempJobAlloc};
    uint8_t dynamicBatching = 0;
    int32_t splitIndex = 0;
    Vector4f bias;
};
// The device's render-job callback: draws the scratch's chunk into its split (a point light's
// parts first tested against the face's side planes). `arg` is the ShadowMapJobHeader.
void RenderShadowCasterJob(GfxDeviceAsyncCommandScratch* scratch, const GfxDeviceAsyncCommandArg* arg);

// One job's draw: the parts whose mask (the per-part masks when given, else the parts' split masks)
// has the split's bit, one item per caster entry, sorted and drawn. bias: the light's shadow bias
// vector; renderers of the trail, line and particle kinds draw without its normal-bias part.
// Returns the number of items drawn.
int32_t DrawShadowCasters(GfxDevice& device, int32_t splitIndex, const ShadowMapJobHeader& header, PassContext& passContext,
                          const ShadowCasterPart* parts, int32_t partCount, bool dynamicBatching,
                          const uint8_t* partMasks, const Vector4f& bias);
// The items of one job before their sort, in part order.
void BuildShadowDrawItems(int32_t splitIndex, const ShadowMapJobHeader& header, const ShadowCasterPart* parts,
                          int32_t partCount, const uint8_t* partMasks, dynamic_array<ShadowDrawItem>& items);

// The screen-space collection of a directional light's map; null (the map given back to the pool
// unless the camera renders in stereo) without the built-in collector shader. The light's buffers
// of the events before and after the collection run when it is given, drawing into `queue` (none:
// an empty queue).
RenderTexture* RenderScreenSpaceShadows(Camera& camera, RenderTexture* shadowMap, int32_t lightShadowType,
                                        int32_t splitSpheresMode, PassContext& passContext, uint32_t targetFlags,
                                        SharedLightData* light = nullptr, RenderNodeQueue* queue = nullptr);
// Which of the collector's sub-shaders is wanted: its "ShadowmapFilter" tag value, or null for the
// first sub-shader.
const char* ChooseScreenSpaceShadowFilter(bool soft, bool inverseProjection);

// Fills ForwardShadowHooks and the camera depth texture's shadow questions (done once at start-up;
// tests call it again after swapping hooks).
void InstallForwardShadowHooks();
