// Shadow map drawing, the casters' draw jobs, the screen-space collection and the loop hooks over them.
#include "Runtime/Graphics/Lighting/Forward/ShadowMapRendering.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Memory/TempAllocation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraCommandBuffers.h"
#include "Runtime/Graphics/Camera/CameraDepthTextures.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/DepthReplacementPass.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardShadows.h"
#include "Runtime/Graphics/Camera/RenderLoops/LODFadeState.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Graphics/Camera/RenderLoops/WorldTransformSign.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCullData.h"
#include "Runtime/Graphics/Lighting/Forward/ForwardLighting.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowMapJob.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"

namespace
{
// The keyword values are handed straight to the pass context's keyword set, beside indices that
// GetOrAddShaderKeyword returns, so they have to agree with the registry's numbering.
enum
{
    kKeywordShadowsDepth = 5,
    kKeywordShadowsScreen = 6,
    kKeywordShadowsCube = 7,
    kKeywordShadowsSoft = 8,
    kKeywordShadowsSplitSpheres = 9,
    kKeywordInstancingOn = 25,
    kScreenSpaceShadowsSetting = 3,
    // Renderer types drawn without normal bias: trails, lines and particles.
    kFirstUnbiasedRendererType = 5,
    // Both ends belong to the range: types 5, 6, 7 and 8 are drawn without normal bias.
    kLastUnbiasedRendererType = 8,
    // Immediate channels: position, first and second texture coordinates.
    kCollectorQuadChannels = (1u << 0) | (1u << 3) | (1u << 4),
};

// Devices whose depth buffers may be 24-bit for shadow maps.
bool KeepsDeepShadowDepth(int renderer)
{
    // For a renderer not listed here, RenderShadowMap ignores the header's depth kind and takes
    // kind 1.
    return renderer == 2 || renderer == 13 || renderer == 18 || renderer == 22;
}

// Decides whether the directional normal bias is widened by 3.65 in RenderShadowMap. One failed
// condition, such as a shadow distance of 0, leaves the factor at 1.
bool SoftFilteringApplies(const ShadowMapJobHeader& header)
{
    return header.light.shadowType == 2 && header.useCascadedShadowMaps && header.hasShadows &&
           header.hasSoftShadows && header.qualityShadows > 1 && header.qualityShadowDistance > 0.0f;
}

// The keyword of a single-pass stereo mode (1 to 3); -1 for none (or without a keyword registry).
int StereoModeKeyword(int mode)
{
    // The mode is the index into this table; slot 0 only fills the place of "no stereo" and is
    // kept from the lookup by the range test below.
    static const char* const kNames[4] = {nullptr, "ORVIX_SINGLE_PASS_STEREO", "STEREO_INSTANCING_ON",
                                          "STEREO_MULTIVIEW_ON"};
    return mode >= 1 && mode <= 3 ? GetOrAddShaderKeyword(kNames[mode]) : -1;
}

// Scratch pointers kept on the stack up to this many (about 2000 bytes).
constexpr int kStackScratches = 1999 / int(sizeof(void*));

// The split's parts cut into the plan's chunks (the last one taking the rest), one scratch each,
// handed to the device as one batch of render jobs.
void RunShadowCasterJobs(GfxDevice& device, ShadowMapJobHeader& header, const ShadowCasterJobPlan& plan,
                         int32_t splitIndex, const PassContext& passContext, bool dynamicBatching,
                         const Vector4f& bias)
{
    const int32_t partCount = int32_t(header.parts.size());
    const int32_t jobs = plan.jobsPerSplit;
    // With no parts the split gets no jobs, and its area of the map keeps the cleared value plus
    // whatever the light's command buffers drew.
    if (jobs <= 0 || partCount <= 0)
        return;
    // Left uninitialised on purpose of cost: just the first `made` slots are read later. With
    // 8-byte pointers it holds 249 of them, 1992 bytes.
    GfxDeviceAsyncCommandScratch* onStack[kStackScratches];
    dynamic_array<GfxDeviceAsyncCommandScratch*> onHeap(kMemTempJobAlloc);
    GfxDeviceAsyncCommandScratch** scratches = onStack;
    if (jobs > kStackScratches)
    {
        onHeap.resize_initialized(size_t(jobs), nullptr);
        scratches = onHeap.data();
    }
    // Rounds down, and the last job takes what is left over: 10 parts in 4 jobs give 2, 2, 2 and
    // 4.
    const int32_t perJob = partCount / jobs;
    // The shadow map is drawn once, for no eye in particular.
    const int stereoKeywords[2] = {StereoModeKeyword(2), StereoModeKeyword(3)};
    int made = 0;
    for (int32_t job = 0; job < jobs; ++job)
    {
        // When an allocation fails the loop stops, and the scratches made so far are still run, so
        // a shortage costs some casters and not the whole split.
        ShadowMapJobHeaderScratch* scratch = EngineNew<ShadowMapJobHeaderScratch>(kMemTempJobAlloc);
        if (scratch == nullptr)
            break;
        // Each job needs a pass context of its own, because DrawShadowCasters switches keywords in
        // it while other jobs may be running.
        scratch->passContext.Copy(passContext);
        for (int keyword : stereoKeywords)
            if (keyword >= 0)
                scratch->passContext.keywords.Disable(keyword);
        scratch->dynamicBatching = dynamicBatching ? 1 : 0;
        scratch->splitIndex = splitIndex;
        scratch->bias = bias;
        const int32_t first = job * perJob;
        const int32_t count = job == jobs - 1 ? partCount - first : perJob;
        // The parts are copied, but the job still reads entries, nodes and face matrices through
        // the header, so the header has to outlive the jobs.
        scratch->parts.assign(header.parts.begin() + first, header.parts.begin() + first + count);
        // One reference for the device, which drops it after the job; ours goes below.
        scratch->AddRef();
        scratches[made++] = scratch;
    }
    if (made != jobs)
        ErrorString("Shadow map: out of memory for the casters' render jobs; some casters are not drawn");
    // The header is the one argument shared by all jobs of the batch; RenderShadowCasterJob takes
    // it as const. What differs per job travels in its scratch.
    if (made > 0)
        device.ExecuteAsync(made, &RenderShadowCasterJob, scratches, &header, JobFence());
    // Drops the reference each scratch was created with. From here on the device's reference alone
    // keeps it alive, which is why AddRef has to come before ExecuteAsync.
    for (int i = 0; i < made; ++i)
        scratches[i]->Release();
}

// Packs the value for orvix_LightShadowBias: x is the depth bias and z the normal bias, the
// component DrawShadowCasters zeroes for unbiased renderers. The directional light passes 1 in y,
// the other types 0.
Vector4f LightBias(float x, float y, float z)
{
    return Vector4f(x, y, z, 0.0f);
}

// Returns a map that belongs to the temporary pool, or null. The caller has to release it there;
// for maps collected on screen, RenderScreenSpaceShadows does so when the camera is not stereo.
RenderTexture* TakeShadowMap(const ShadowMapJobHeader& header, int depthKind)
{
    RenderTextureDesc desc;
    desc.width = header.width;
    desc.height = header.height;
    desc.colorFormat = header.format;
    desc.depthFormat = depthKind;
    desc.dimension = header.cube ? kRTDimensionCube : kRTDimension2D;
    desc.antiAliasing = 1;
    desc.flags = 0;
    desc.shadowSamplingMode = header.format == kShadowFormatNative ? 0 : 2;
    RenderTexture* map = GetTemporaryRenderTexturePool().GetTemporary(desc);
    if (map == nullptr)
        return nullptr;
    map->SetName("Shadowmap");
    // Bilinear filtering is chosen for the native shadow format alone, and there for cascaded maps
    // or soft lights. Averaging neighbours in another format would blend stored depths rather than
    // comparison results.
    const bool bilinear = header.format == kShadowFormatNative &&
                          (header.useCascadedShadowMaps || header.light.shadowType == 2);
    map->SetFilterMode(bilinear ? 1 : 0);
    // A map whose surfaces can't be created goes back to the pool here, so a null result leaves
    // the caller nothing to release.
    if (!map->EnsureCreated())
    {
        GetTemporaryRenderTexturePool().Release(map);
        return nullptr;
    }
    map->ApplySettings();
    return map;
}

// Must run after the map is bound and before the first event or caster draws into it. Cascades
// share one clear, while a cube map needs one for each face.
void ClearShadowTarget(GfxDevice& device)
{
    device.Clear(kClearTargetColor | kClearTargetDepth | kClearTargetStencil, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 1.0f,
                 0);
}

// The light's buffers of a shadow event whose masks share a bit with `mask`; they draw into the
// light's caster nodes.
void FireShadowEvent(ShadowMapJobHeader& header, int32_t event, int32_t mask, PassContext& passContext)
{
    // A light without an ActiveLight or without shared data simply has no buffers to fire, so
    // callers need no test of their own.
    SharedLightData* light = header.activeLight != nullptr ? header.activeLight->light : nullptr;
    if (light != nullptr)
        FireLightCommandBuffers(*light, event, mask, passContext, header.nodes);
}

// The mask of the whole map (events 0 and 1): spot and any other type share the spot light's.
int32_t WholeMapEventMask(int32_t lightType)
{
    return LightShadowMapEventMask(lightType == kLightDirectional || lightType == kLightPoint ? lightType : kLightSpot);
}

// The device's built-in values are marked dirty so that the next draw picks up the new matrices.
// The directional branch reads the device's projection back right after this call, so the two must
// stay in that order.
void SetShadowView(GfxDevice& device, const Matrix4x4f& projection, const Matrix4x4f& view)
{
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.GetBuiltinState().builtinsDirty = 1;
}

// Each part's box against the first four planes of the view-projection: 1 when it may be seen.
void FaceMasks(const ShadowCasterPart* parts, size_t count, const Matrix4x4f& viewProjection, uint8_t* masks)
{
    // Six planes are extracted but four are tested, so a caster is kept wherever it lies relative
    // to the last two. The masks stay parallel to `parts`, one byte per part.
    Plane planes[6];
    ExtractProjectionPlanes(viewProjection, planes);
    for (size_t i = 0; i < count; ++i)
        masks[i] = IsBoxOutsidePlanes(parts[i].bounds, planes, 4) ? 0 : 1;
}

// --- The loop hooks ---------------------------------------------------------------------------------

const ForwardLightingFrame* FrameOf(const RenderLoopContext& context)
{
    // Gives the current lighting frame only if it has cull results and fits this loop. A different
    // node queue marks the frame as another loop's; when either queue is null there is nothing to
    // compare and the frame is accepted.
    const ForwardLightingFrame* frame = GetForwardLightingFrame();
    if (frame == nullptr || frame->results == nullptr)
        return nullptr;
    if (context.m_NodeQueue != nullptr && frame->queue != nullptr && frame->queue != context.m_NodeQueue)
        return nullptr;
    return frame;
}

// The pointer returned here is the opaque data that RenderMap and ReleaseCasters later cast back
// to ShadowMapJobHeader, so the three hooks have to agree on that type. Null means no job was
// started.
void* CullCasters(RenderLoopContext& context, const ActiveLight& light, const AABB& receivers)
{
    const ForwardLightingFrame* frame = FrameOf(context);
    if (frame == nullptr)
        return nullptr;
    return StartShadowMapJob(context, light, receivers, frame->results->m_Scene.m_Lists, GetShadowMapJobSettings());
}

void ReleaseCasters(void* data)
{
    ReleaseShadowMapJob(static_cast<ShadowMapJobHeader*>(data));
}

// Draws the map and copies the job's matrices, spheres and distances into `values` for the later
// lighting hooks. On the early return `values` is left untouched; when only the map fails, the
// numbers are still filled in and shadowMap is null.
RenderTexture* RenderMap(RenderLoopContext&, const ActiveLight&, void* data, CachedShadowMap& values)
{
    if (data == nullptr || !IsGfxDevicePresent())
        return nullptr;
    ShadowMapJobHeader& header = *static_cast<ShadowMapJobHeader*>(data);
    // The culling job may still be writing the header, so it has to finish before anything in it
    // is read.
    SyncShadowMapJob(header);
    PassContext* global = GetGlobalPassContext();
    // Stands in when there is no global pass context, so the casters are then drawn with a freshly
    // built one.
    PassContext fallback(kMemTempJobAlloc);
    RenderTexture* map = RenderShadowMap(header, global != nullptr ? *global : fallback, 0);
    for (int i = 0; i < kMaxCascades; ++i)
    {
        values.worldToShadow[i] = header.atlasMatrices[i];
        values.splitSpheres[i] = header.splitSpheres[i];
    }
    // Runs one step further than the loop above: n cascades are bounded by n + 1 distances, the
    // start of the first and the end of each.
    for (int i = 0; i <= kMaxCascades; ++i)
        values.splitDistances[i] = header.splits.distances[i];
    values.cascadeValue = header.splits.cascadeCount;
    values.shadowMap = map;
    return map;
}

RenderTexture* CollectOnScreen(RenderLoopContext& context, const ActiveLight& light, const ShadowedLightEntry& entry,
                               int32_t shadowProjection, PassContext& passContext)
{
    if (context.m_Camera == nullptr)
        return nullptr;
    // A missing light counts as type 1, which the collection treats as hard shadows, since soft
    // filtering asks for type 2.
    const int32_t shadowType = light.light != nullptr ? light.light->m_Shadows.m_Type : 1;
    // The entry's map is handed over here: unless the camera is stereo, the call returns it to the
    // pool on success and on failure alike, so it must not be used afterwards.
    return RenderScreenSpaceShadows(*context.m_Camera, entry.shadowMap, shadowType,
                                    shadowProjection == kShadowProjectionStableFit ? 1 : 0, passContext, 0, light.light,
                                    context.m_NodeQueue);
}

// Feeds the values RenderMap stored back to the shaders. The two trailing integers are unused and
// are there to fit the hook's signature.
void SetCollectionValues(GfxDevice& device, PassContext& passContext, const ActiveLight& light,
                         const CachedShadowMap& values, int32_t, int32_t)
{
    SetCascadedShadowShaderParams(device, values.worldToShadow, values.cascadeValue, values.splitDistances,
                                  values.splitSpheres, passContext);
    // Without a current frame the light is set with default textures instead of being skipped.
    const ForwardLightingFrame* frame = GetForwardLightingFrame();
    SetLightColorAndTexture(device, light, passContext, frame != nullptr ? frame->textures : ForwardLightTextures(),
                            light.fade);
}

// An empty list of quality levels is tested before GetCurrent, as there would be no level to
// return. Levels 0 and 1 of the shadow setting rule out soft shadows.
bool SoftShadowsAllowed()
{
    const QualitySettings* quality = TryGetQualitySettings();
    return quality != nullptr && !quality->m_QualitySettings.empty() && quality->GetCurrent().shadows > 1;
}

// Both fade hooks build their data here, so the scale and bias from one and the far-clip ratio
// from the other rest on the same quality settings.
ShadowCullData CullDataOf(const RenderLoopContext& context)
{
    const ForwardShadowQuality quality = GetForwardShadowQuality();
    return MakeShadowCullData(context, quality.shadowProjection, quality.shadowDistance);
}

void ShadowFadeValues(const RenderLoopContext& context, float& scale, float& bias, Vector4f& centerAndType)
{
    const ShadowCullData data = CullDataOf(context);
    float distance = 0.0f;
    float radius = 0.0f;
    GetShadowFadeCenterAndType(data, centerAndType, distance, radius);
    // Just z and w of the result are passed on, as scale and bias. ShadowFade later puts them back
    // into the same components of its own vector.
    const Vector4f fade = ComputeShadowFadeParams(data.m_FarClip, 1.0f, distance, radius);
    scale = fade.z;
    bias = fade.w;
}

Vector4f ShadowFade(const RenderLoopContext& context, float scale, float bias)
{
    const ShadowCullData data = CullDataOf(context);
    // A far clip of 1000 with a shadow distance of 50 gives 20. A distance of 0, shadows off,
    // gives 0 rather than a division by zero.
    const float farOverDistance = data.m_ShadowDistance > 0.0f ? data.m_FarClip / data.m_ShadowDistance : 0.0f;
    return Vector4f(0.0f, farOverDistance, scale, bias);
}

bool TierWantsScreenSpaceShadows()
{
    const GraphicsSettings* settings = TryGetGraphicsSettings();
    if (settings == nullptr)
        return false;
    // The tier is clamped because it indexes m_TierSettings directly.
    const int tier = std::clamp(int(GetGraphicsCaps().activeTier), 0, int(GraphicsSettings::kTierCount) - 1);
    return settings->m_TierSettings[tier].useCascadedShadowMaps;
}

// Answers for the frame's own cull results; asked about others it says false, as the light list
// would not belong to them. Spot and point lights don't count, whatever their shadow type.
bool HasVisibleShadowedLight(const CullResults& results)
{
    const ForwardLightingFrame* frame = GetForwardLightingFrame();
    if (frame == nullptr || frame->results != &results || frame->lights == nullptr)
        return false;
    for (const ActiveLight& light : frame->lights->lights)
        if (light.light != nullptr && light.light->m_Shadows.m_Type != 0 && light.type == kLightDirectional)
            return true;
    return false;
}

bool ShadowsAllowed()
{
    return GetForwardShadowQuality().shadowsOn;
}

void InstallAtStart(void*)
{
    InstallForwardShadowHooks();
}

// Registers InstallAtStart during static construction, so the hooks need no explicit call
// elsewhere. No cleanup callback is given.
RegisterRuntimeInitializeAndCleanup s_ForwardShadowHooksAtStart(&InstallAtStart, nullptr, 1);
} // namespace

// Appends one item for each material entry of each part the split draws; `items` is neither
// cleared nor sorted here. With partMasks given, bit 0 of a part's byte decides and splitIndex
// plays no role; otherwise the part's own splitMask does.
void BuildShadowDrawItems(int32_t splitIndex, const ShadowMapJobHeader& header, const ShadowCasterPart* parts,
                          int32_t partCount, const uint8_t* partMasks, dynamic_array<ShadowDrawItem>& items)
{
    if (partCount <= 0)
        return;
    // Split 2 gives bit 4, so a part with splitMask 5 is drawn in splits 0 and 2 but not in 1. The
    // index has to stay below 32 for the shift.
    const uint32_t bit = 1u << uint32_t(splitIndex);
    // The parts this split draws, and the depth part of their keys (one per part, shared by its
    // entries) four parts at a time.
    ENGINE_ALLOC_TEMP(drawn, int32_t, size_t(partCount));
    ENGINE_ALLOC_TEMP(centers, Vector3f, size_t(partCount));
    ENGINE_ALLOC_TEMP(depthKeys, uint32_t, size_t(partCount));
    if (drawn == nullptr || centers == nullptr || depthKeys == nullptr)
    {
        // All three buffers are needed, so a single failure leaves `items` as it was and the split
        // empty.
        ErrorString("No memory for the shadow casters' draw order; the split draws no casters");
        return;
    }
    size_t drawnCount = 0;
    for (int32_t p = 0; p < partCount; ++p)
    {
        const uint32_t mask = partMasks != nullptr ? partMasks[p] : uint32_t(parts[p].splitMask);
        if ((mask & (partMasks != nullptr ? 1u : bit)) == 0)
            continue;
        // `drawn` and `centers` are packed without gaps, so slot k in both, and later in
        // depthKeys, means the same part. Parts 0 and 3 drawn out of four land in slots 0 and 1.
        drawn[drawnCount] = p;
        centers[drawnCount] = parts[p].bounds.GetCenter();
        ++drawnCount;
    }
    ShadowCasterDepthKeys(header.cullData.m_WorldToClip, centers, drawnCount, depthKeys);
    for (size_t k = 0; k < drawnCount; ++k)
    {
        const int32_t p = drawn[k];
        const ShadowCasterPart& part = parts[p];
        const RenderNode& node = header.nodes.GetNode(part.nodeIndex);
        // The entry range is half open and indexes the header's shared entry array. A part with
        // firstEntry equal to endEntry adds nothing.
        for (size_t e = part.firstEntry; e < part.endEntry; ++e)
        {
            const ShadowCasterEntry& entry = header.entries[e];
            const RenderNodeMaterial& material = node.m_Materials[entry.materialIndex];
            ShadowSortKeyInput input;
            input.mirrored = (node.m_TransformType & kOddNegativeScaleTransform) != 0;
            // A material slot without data sorts with state key 0 instead of being dropped.
            input.materialSortValue = material.m_MaterialData != nullptr ? material.m_MaterialData->stateKey : 0u;
            input.sortingValue = node.m_SortingValue;
            input.subMeshIndex = entry.subMeshIndex;
            input.customSortFlag = node.m_HasCustomSortValue;
            input.customSortValue = uint16_t(node.m_CustomSortValue);
            ShadowDrawItem item;
            item.key = ComposeShadowCasterSortKey(input, depthKeys[k]);
            // This index counts within the `parts` passed in, which may be one job's chunk, while
            // entryIndex below counts within the whole header. DrawShadowCasters must therefore
            // look items up in the very same `parts` array.
            item.partIndex = uint32_t(p);
            item.entryIndex = uint32_t(e);
            items.push_back(item);
        }
    }
}

// Draws one split's casters by sorting them and then walking the list, adding nodes to a batch
// until some state differs. Returns the number of items built, which includes those skipped for
// want of a shadow caster pass.
int32_t DrawShadowCasters(GfxDevice& device, int32_t splitIndex, const ShadowMapJobHeader& header,
                          PassContext& passContext, const ShadowCasterPart* parts, int32_t partCount,
                          bool dynamicBatching, const uint8_t* partMasks, const Vector4f& bias)
{
    // View and world matrices are put back at the end, so that batching work done here doesn't
    // leak into the caller's device state.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    dynamic_array<ShadowDrawItem> items(kMemTempJobAlloc);
    BuildShadowDrawItems(splitIndex, header, parts, partCount, partMasks, items);
    SortShadowDrawItems(items.data(), items.data() + items.size());
    // Render jobs of one map may run side by side.
    std::atomic_ref<int64_t>(device.GetFrameStats().frameCounters[kGfxFrameCounterShadowCasters])
        .fetch_add(int64_t(items.size()), std::memory_order_relaxed);
    if (!items.empty())
    {
        GfxDeviceState& builtins = device.GetBuiltinState();
        RenderNodeBatcher batcher(builtins, header.nodes, dynamicBatching, true, passContext.jobifiedRendering != 0);
        LODFadeState lodFade(batcher, builtins);
        const Vector4f withoutNormalBias(bias.x, bias.y, 0.0f, bias.w);
        // The previous* values describe the state of the open batch. They are updated only when a
        // new batch begins, which is enough because an item that joins a batch has equal values.
        bool first = true;
        uint64_t previousKeyBits = 0;
        int previousSign = 0;
        bool previousUnbiased = false;
        bool passApplied = false;
        for (const ShadowDrawItem& item : items)
        {
            const ShadowCasterPart& part = parts[item.partIndex];
            const ShadowCasterEntry& entry = header.entries[item.entryIndex];
            const RenderNode& node = header.nodes.GetNode(part.nodeIndex);
            // The fade is set for each node, even inside a batch, while the keywords further down
            // depend only on its sign.
            lodFade.Set(node.m_LODFade);
            const int sign = node.m_LODFade > 0.0f ? 1 : (node.m_LODFade < 0.0f ? -1 : 0);
            const uint32_t type = node.m_TypeByte & 0x3Fu;
            const bool unbiased = type >= kFirstUnbiasedRendererType && type <= kLastUnbiasedRendererType;
            // The upper 24 bits of the key separate draw states; the lower 40 affect the order but
            // never break a batch by themselves.
            const uint64_t keyBits = item.key >> 40;
            // Zero means the node may join the open batch. If the key bits differ, the topmost one
            // selects the cause: 0x800001 against 0x000001 gives 10, 0x000002 against 0x000001
            // gives 11. The batcher is asked only once key, fade sign and bias kind all match.
            int cause = 0;
            if (first)
                cause = 1;
            else if (keyBits != previousKeyBits)
                cause = ((keyBits ^ previousKeyBits) >> 23) != 0 ? 10 : 11;
            else if (sign == previousSign && unbiased == previousUnbiased)
                cause = batcher.GetBatchBreakCause(node, node.m_BatchingKey[0]);
            else
                cause = 1;
            if (cause != 0)
            {
                // Pending nodes have to be drawn before the bias, keywords and pass below change,
                // or they would be drawn with the next batch's state.
                batcher.Flush(cause);
                // The bias is written for the first item in any case, so a job doesn't depend on
                // what its device held before. After that it changes only between biased and
                // unbiased renderers.
                if (first || unbiased != previousUnbiased)
                {
                    WriteBuiltinVector(device, "orvix_LightShadowBias", unbiased ? withoutNormalBias : bias);
                    builtins.builtinsDirty = 1;
                }
                SetLODFadeKeywords(passContext, sign);
                SetWorldTransformSign(device, (node.m_TransformType & kOddNegativeScaleTransform) != 0);
                int passIndex = 0;
                const RuntimePass* pass = entry.shader->GetShadowCasterPassForSubShader(entry.subShaderIndex, passIndex);
                // Stays in force for the items that follow with the same state: if the subshader
                // has no shadow caster pass, they are skipped too, until a new cause brings
                // another lookup.
                passApplied = pass != nullptr;
                if (passApplied)
                {
                    const RenderNodeMaterial& material = node.m_Materials[entry.materialIndex];
                    const RenderNodePassSelection selection =
                        MakeRenderNodePassSelection(material.m_MaterialData, entry.shader, pass, nullptr);
                    batcher.ApplyShaderPass(passContext, selection, passIndex, node.m_BatchingKey[0], false);
                }
                previousKeyBits = keyBits;
                previousSign = sign;
                previousUnbiased = unbiased;
                first = false;
            }
            if (passApplied)
                batcher.Add(uint32_t(part.nodeIndex), entry.subMeshIndex);
        }
        // Draws the last open batch, so it must come before the matrices are restored below.
        batcher.End();
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    // The sign and the instancing keyword are reset to off rather than to saved values, so the
    // caller gets them off whatever they were before.
    SetWorldTransformSign(device, false);
    passContext.keywords.Disable(kKeywordInstancingOn);
    return int32_t(items.size());
}

// The base class gets the same memory label that RunShadowCasterJobs allocates the scratch with.
ShadowMapJobHeaderScratch::ShadowMapJobHeaderScratch() : GfxDeviceAsyncCommandScratch(kMemTempJobAlloc) {}

// Runs once for each scratch, possibly beside other jobs of the same map. It draws the scratch's
// own parts and treats the shared header as read-only.
void RenderShadowCasterJob(GfxDeviceAsyncCommandScratch* baseScratch, const GfxDeviceAsyncCommandArg* arg)
{
    ShadowMapJobHeaderScratch& scratch = *static_cast<ShadowMapJobHeaderScratch*>(baseScratch);
    const ShadowMapJobHeader& header = *static_cast<const ShadowMapJobHeader*>(arg);
    // The device gives the scratch a device of its own when the job runs elsewhere; without one
    // the job draws on the main device.
    GfxDevice& device = scratch.device != nullptr ? *scratch.device : GetGfxDevice();
    const ShadowCasterPart* parts = scratch.parts.data();
    const int32_t count = int32_t(scratch.parts.size());
    const bool batching = scratch.dynamicBatching != 0;
    if (header.light.type != kLightPoint)
    {
        // A spot light has a single split, so its casters are tested against bit 0 of their masks.
        const int32_t split = header.light.type == kLightDirectional ? scratch.splitIndex : 0;
        DrawShadowCasters(device, split, header, scratch.passContext, parts, count, batching, nullptr, scratch.bias);
        return;
    }
    const int face = std::clamp(int(scratch.splitIndex), 0, int(kShadowCubeFaceCount) - 1);
    // Parts have no per-face mask, so each job tests its own chunk against the face's frustum
    // before drawing.
    ENGINE_ALLOC_TEMP(masks, uint8_t, size_t(count));
    if (masks == nullptr)
    {
        ErrorString("Shadow map: no memory for a cube face's caster tests; the face draws no casters");
        return;
    }
    FaceMasks(parts, size_t(count), header.faceProjections[face] * header.faceViews[face], masks);
    // Split 0 is passed merely to fill the parameter, because the masks take the place of the
    // parts' split bits.
    DrawShadowCasters(device, 0, header, scratch.passContext, parts, count, batching, masks, scratch.bias);
}

// Takes a map, waits for the culling job, then draws the casters split by split, firing the
// light's command buffers around the map and around each pass. Returns a pooled map the caller
// owns, or null if there is no device, no size or no map. The map is still the active target on
// return, so the caller must bind its own.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, PassContext& passContext, uint32_t targetFlags)
{
    if (!IsGfxDevicePresent() || header.width <= 0 || header.height <= 0)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    const int depthKind = KeepsDeepShadowDepth(device.GetRenderer()) ? header.depthKind : 1;
    RenderTexture* map = TakeShadowMap(header, depthKind);
    if (map == nullptr)
        return nullptr;
    // The parts, cascades and face matrices read below come from the job, so it has to be finished
    // here even for a caller that did not wait for it.
    SyncShadowMapJob(header);

    const ShadowLightValues& light = header.light;
    // OpenGL clip space spans -1 to 1 in depth, twice the 0 to 1 of the others, so a bias added in
    // clip space has to double to move the stored depth as far.
    const float clipScale = GetGraphicsCaps().usesOpenGLClipSpace ? 2.0f : 1.0f;
    // A directional light is written as the direction towards it with w 0, the other types as a
    // position with w 1, so shaders can tell them apart by w.
    if (light.type == kLightDirectional)
        WriteBuiltinVector(device, "_WorldSpaceLightPos0",
                           Vector4f(-light.direction.x, -light.direction.y, -light.direction.z, 0.0f));
    else
        WriteBuiltinVector(device, "_WorldSpaceLightPos0",
                           Vector4f(light.position.x, light.position.y, light.position.z, 1.0f));
    if (light.type == kLightPoint)
    {
        // w holds the reciprocal of the range, so a range of 10 gives 0.1 and depth can be scaled
        // by a multiplication. A range of 0 gives 0 instead of infinity.
        WriteBuiltinVector(device, "_LightPositionRange",
                           Vector4f(light.position.x, light.position.y, light.position.z,
                                    light.range > 0.0f ? 1.0f / light.range : 0.0f));
        WriteBuiltinVector(device, "orvix_LightShadowBias", LightBias(light.bias * clipScale, 0.0f, 0.0f));
    }

    const int32_t partCount = int32_t(header.parts.size());
    // One split for each finished cascade, six cube faces, or one for spot and any other type. The
    // plan cuts the parts into jobs for this many rounds.
    const int32_t splits = light.type == kLightDirectional ? header.cascadesDone
                           : light.type == kLightPoint     ? int32_t(kShadowCubeFaceCount)
                                                           : 1;
    const ShadowCasterJobPlan plan = PlanShadowCasterJobs(partCount, device.GetRenderJobCount(partCount), splits);
    // Dynamic batching is left out when the pass context renders through jobs, whatever the
    // setting says.
    const bool dynamicBatching = IsDynamicBatchingSettingOn() && passContext.jobifiedRendering == 0;
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    targetFlags |= 0xCu;
    // No stereo output into the map: the device's single-pass mode and its keyword are off until the end.
    const int stereoMode = device.GetBuiltinState().singlePassStereo;
    const int stereoKeyword = StereoModeKeyword(stereoMode);
    // The keyword's own state is remembered, as it need not match the device's mode; both are
    // restored separately after the last pass.
    const bool stereoKeywordOn = stereoKeyword >= 0 && passContext.keywords.IsEnabled(stereoKeyword);
    if (stereoKeyword >= 0)
    {
        device.SetSinglePassStereo(0);
        passContext.keywords.Disable(stereoKeyword);
    }

    if (light.type == kLightDirectional)
    {
        RenderTexture::ActivateAsTarget(map, 0, -1, 0, targetFlags);
        ClearShadowTarget(device);
        FireShadowEvent(header, kLightEventBeforeShadowMap, WholeMapEventMask(light.type), passContext);
        const bool soft = SoftFilteringApplies(header);
        // Cascades lie row by row in one atlas: with two columns, row 1 column 0 is cascade 2. An
        // invalid cascade is skipped and its tile stays cleared, which reads as no shadow.
        for (int32_t r = 0; r < header.layout.rows; ++r)
            for (int32_t k = 0; k < header.layout.columns; ++k)
            {
                const int32_t n = r * header.layout.columns + k;
                const ShadowCascade& cascade = header.cascades[n];
                if (!cascade.valid)
                    continue;
                SetShadowView(device, cascade.projection, cascade.view);
                // Has to follow SetShadowView, since it reads the depth scale of the projection
                // just set, in the form the device really uses. The sign and size of the depth
                // bias thus follow the device's depth convention.
                const float p22 = device.GetDeviceProjectionMatrix().Get(2, 2);
                const float nb = soft ? 3.65f : 1.0f;
                // The normal bias is scaled by the larger texel side, so it grows with coarser
                // cascades. A normal bias of 0.4 with 0.05 texels gives 0.02, or 0.073 with soft
                // filtering.
                const Vector4f bias = LightBias(-(light.bias * p22), 1.0f,
                                                light.normalBias * nb * std::max(cascade.texelSizeX, cascade.texelSizeY));
                // Written here for the command buffers fired before the casters; the caster jobs
                // get the same value through their scratch and write it themselves.
                WriteBuiltinVector(device, "orvix_LightShadowBias", bias);
                // Cascade 3 of a two by two atlas with 1024 tiles starts at (1024, 1024).
                const RectInt tile(k * header.tileWidth, r * header.tileHeight, header.tileWidth, header.tileHeight);
                device.SetViewport(tile);
                // A lone cascade keeps a border of one texel at the cleared value, so lookups
                // clamped to the edge find no caster. A 1024 tile is drawn as 1022 by 1022 from
                // (1, 1). The scissor also covers the pass's command buffers and is lifted after
                // them.
                if (header.splits.cascadeCount == 1)
                    device.SetScissorRect(RectInt(tile.x + 1, tile.y + 1, tile.width - 2, tile.height - 2));
                const int32_t passMask = LightShadowPassEventMask(kLightDirectional, n);
                FireShadowEvent(header, kLightEventBeforeShadowMapPass, passMask, passContext);
                RunShadowCasterJobs(device, header, plan, n, passContext, dynamicBatching, bias);
                FireShadowEvent(header, kLightEventAfterShadowMapPass, passMask, passContext);
                if (header.splits.cascadeCount == 1)
                    device.DisableScissor();
            }
    }
    else if (light.type == kLightPoint)
    {
        // The faces are drawn with inverted winding. The earlier setting is kept, as it may
        // already be inverted, and comes back after the last face.
        const bool windingInverted = device.GetBuiltinState().userInvertWinding != 0;
        device.SetUserInvertWinding(true);
        const Vector4f bias = LightBias(light.bias * clipScale, 0.0f, 0.0f);
        for (int face = 0; face < kShadowCubeFaceCount; ++face)
        {
            RenderTexture::ActivateAsTarget(map, 0, face, 0, targetFlags);
            ClearShadowTarget(device);
            // The event for the whole map fires once, but it needs a bound and cleared target, so
            // it waits for the first face.
            if (face == 0)
                FireShadowEvent(header, kLightEventBeforeShadowMap, WholeMapEventMask(light.type), passContext);
            SetShadowView(device, header.faceProjections[face], header.faceViews[face]);
            const int32_t passMask = LightShadowPassEventMask(kLightPoint, face);
            FireShadowEvent(header, kLightEventBeforeShadowMapPass, passMask, passContext);
            RunShadowCasterJobs(device, header, plan, face, passContext, dynamicBatching, bias);
            FireShadowEvent(header, kLightEventAfterShadowMapPass, passMask, passContext);
        }
        device.SetUserInvertWinding(windingInverted);
    }
    else
    {
        RenderTexture::ActivateAsTarget(map, 0, -1, 0, targetFlags);
        ClearShadowTarget(device);
        // A spot map has a single pass, so the map's mask serves the pass events as well.
        const int32_t passMask = WholeMapEventMask(light.type);
        FireShadowEvent(header, kLightEventBeforeShadowMap, passMask, passContext);
        SetShadowView(device, header.spotProjection, header.spotView);
        // With reversed depth, larger values are nearer, so pushing a caster away from the light
        // takes the opposite sign: 0.05 becomes -0.05 at clip scale 1.
        const Vector4f bias = LightBias(light.bias * clipScale * (header.reversedDepth ? -1.0f : 1.0f), 0.0f, 0.0f);
        WriteBuiltinVector(device, "orvix_LightShadowBias", bias);
        FireShadowEvent(header, kLightEventBeforeShadowMapPass, passMask, passContext);
        RunShadowCasterJobs(device, header, plan, 0, passContext, dynamicBatching, bias);
        FireShadowEvent(header, kLightEventAfterShadowMapPass, passMask, passContext);
    }
    // Stereo returns before the final event, so the buffers fired there run with the caller's
    // mode, though still with the last split's matrices.
    if (stereoKeyword >= 0)
    {
        device.SetSinglePassStereo(stereoMode);
        passContext.keywords.Set(stereoKeyword, stereoKeywordOn);
    }
    FireShadowEvent(header, kLightEventAfterShadowMap, WholeMapEventMask(light.type), passContext);
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    return map;
}

// Names the subshader tag value to look for. Null means plain hard shadows with an ordinary
// projection, for which the first subshader is used without a search.
const char* ChooseScreenSpaceShadowFilter(bool soft, bool inverseProjection)
{
    if (soft)
        return inverseProjection ? "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS" : "PCF_SOFT";
    return inverseProjection ? "HardShadow_FORCE_INV_PROJECTION_IN_PS" : nullptr;
}

// Turns a cascaded map into a screen-space mask by drawing one full-screen quad, and returns the
// mask, which the caller has to release. The shadow map is consumed unless the camera is stereo,
// in which case the caller keeps it, also on failure.
RenderTexture* RenderScreenSpaceShadows(Camera& camera, RenderTexture* shadowMap, int32_t lightShadowType,
                                        int32_t splitSpheresMode, PassContext& passContext, uint32_t targetFlags,
                                        SharedLightData* light, RenderNodeQueue* queue)
{
    const bool stereo = camera.IsStereoEnabled();
    GraphicsSettings* settings = TryGetGraphicsSettings();
    const BuiltinShaderSettings* setting =
        settings != nullptr ? settings->GetBuiltinShaderSettings(kScreenSpaceShadowsSetting) : nullptr;
    Shader* shader = setting != nullptr && setting->m_Mode != 0 ? static_cast<Shader*>(setting->m_Shader) : nullptr;
    // Kept by reference: whoever destroys objects (a scene change, a test) may take it with them.
    static PPtr<Material> s_MaterialRef;
    // Reads as null once the material has been destroyed, and a new one is then created below.
    Material* material = s_MaterialRef;
    if (shader != nullptr)
    {
        // A shader without a usable first subshader is treated like a disabled setting, since
        // SetPass below needs pass 0 to exist.
        const RuntimeShader* runtime = shader->GetRuntimeShader();
        if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || runtime->GetSubShader(0)->GetPassCount() < 1)
        {
            ErrorString("This custom render path shader needs to have at least 1 passes.");
            shader = nullptr;
        }
        else if (material == nullptr)
        {
            // The material is created once and kept for later calls; if the setting names another
            // shader afterwards, the same material is switched to it.
            material = Material::CreateMaterial(shader, 0x3Du);
            s_MaterialRef = material;
        }
        else if (material->GetShader() != shader)
            material->SetShader(shader);
    }
    if (shader == nullptr || material == nullptr || !IsGfxDevicePresent())
    {
        static bool s_Reported = false;
        // This path can be reached for each light in each frame, so the message is printed once
        // while the clean-up below it runs every time.
        if (!s_Reported)
            ErrorString("Screenspace cascaded shadow map support is disabled in graphics settings");
        s_Reported = true;
        if (!stereo && shadowMap != nullptr)
            GetTemporaryRenderTexturePool().Release(shadowMap);
        return nullptr;
    }

    // All five are cleared first so that a keyword left from an earlier light can't select another
    // variant. The quad itself reads the cascaded depth map, hence the depth keyword.
    for (int keyword : {kKeywordShadowsDepth, kKeywordShadowsScreen, kKeywordShadowsCube, kKeywordShadowsSoft,
                        kKeywordShadowsSplitSpheres})
        passContext.keywords.Disable(keyword);
    passContext.keywords.Enable(kKeywordShadowsDepth);
    const bool splitSpheres = splitSpheresMode == 1 && lightShadowType != 0;
    passContext.keywords.Set(kKeywordShadowsSplitSpheres, splitSpheres);

    GfxDevice& device = GetGfxDevice();
    RenderTexture* screen = GetTemporaryRenderTexturePool().GetTemporary(-1, -1, 0, 0, 0, 0, 1, 0u);
    if (screen == nullptr)
    {
        if (!stereo && shadowMap != nullptr)
            GetTemporaryRenderTexturePool().Release(shadowMap);
        return nullptr;
    }
    screen->SetName("Screenspace ShadowMap");
    RenderTexture::ActivateAsTarget(screen, 0, -1, 0, targetFlags);
    // White means fully lit, which is what remains wherever the quad's shader finds no shadow.
    device.Clear(kClearTargetColor, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);

    // Saves the matrices that the unit-square projection replaces; PopTransformState after the
    // quad brings them back.
    PushTransformState();
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    SetOrthoProjectionAndIdentityView(device, ortho);
    FastPropertyName mapName;
    mapName.Init("_ShadowMapTexture");
    material->SetTexture(mapName, shadowMap);
    // Command buffers need a queue to draw nodes into, so an empty one stands in when the caller
    // has none. It has to live until the second event and is cleaned up after it.
    RenderNodeQueue noNodes(kMemTempJobAlloc);
    RenderNodeQueue& eventQueue = queue != nullptr ? *queue : noNodes;
    // A mask of -1 has all bits set, so no buffer with a non-empty mask is left out.
    if (light != nullptr)
        FireLightCommandBuffers(*light, kLightEventBeforeScreenspaceMask, -1, passContext, eventQueue);

    const QualitySettings* quality = TryGetQualitySettings();
    const bool qualitySoft = quality != nullptr && !quality->m_QualitySettings.empty() &&
                             quality->GetCurrent().shadowDistance > 0.0f && quality->GetCurrent().shadows > 1;
    const bool soft = lightShadowType == 2 && qualitySoft;
    const Matrix4x4f& projection = camera.GetProjectionMatrix();
    // Set for a custom projection whose bottom row is not (0, 0, 0, 1). A perspective matrix with
    // (0, 0, -1, 0) qualifies, a custom orthographic one does not, and neither does a projection
    // the camera derives itself.
    const bool inverseProjection = !camera.IsProjectionImplicit() &&
                                   !(projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f &&
                                     projection.Get(3, 2) == 0.0f && projection.Get(3, 3) == 1.0f);
    const ShaderTag filterTag = GetShaderTagID("ShadowmapFilter");
    int subShader = -1;
    if (const char* wanted = ChooseScreenSpaceShadowFilter(soft, inverseProjection))
    {
        subShader = shader->FindSubShaderWithTag(filterTag, GetShaderTagID(wanted));
        // A shader without the combined variant falls back to plain soft filtering. If that or the
        // hard variant is missing as well, subshader 0 is used, so the draw never goes without
        // one.
        if (subShader < 0 && soft && inverseProjection)
            subShader = shader->FindSubShaderWithTag(filterTag, GetShaderTagID("PCF_SOFT"));
    }
    if (subShader < 0)
        subShader = 0;
    // Comes after the texture and keywords are set, as it applies both, and directly before the
    // quad that uses them.
    material->SetPass(0, passContext, subShader);

    // The far-plane corners in the camera's space, looking along +z.
    static const float kCorners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    const Matrix4x4f worldToCamera = camera.GetWorldToCameraMatrix();
    Vector3f rays[4];
    for (int i = 0; i < 4; ++i)
    {
        // The corner goes through the world and back so that the camera's real projection is
        // respected, custom or not. With a 90 degree square view and far plane 100, corner (0, 0)
        // becomes (-100, -100, -100) and, once z is flipped, the ray (-100, -100, 100).
        const Vector3f world = camera.ViewportToWorldPoint(Vector3f(kCorners[i][0], kCorners[i][1], camera.GetFar()));
        rays[i] = worldToCamera.MultiplyPoint3(world);
        rays[i].z = -rays[i].z;
    }
    device.ImmediateBegin(kPrimitiveQuads, kCollectorQuadChannels);
    for (int i = 0; i < 4; ++i)
    {
        // Texture coordinates come before the vertex, which takes the current ones with it. The
        // rays are interpolated over the quad, so each pixel gets its own far-plane point to scale
        // by its depth.
        device.ImmediateTexCoord(0, kCorners[i][0], kCorners[i][1], 0.0f);
        device.ImmediateTexCoord(1, rays[i].x, rays[i].y, rays[i].z);
        // Depth 0.1 only has to lie within the ortho range of -1 to 100 set above.
        device.ImmediateVertex(kCorners[i][0], kCorners[i][1], 0.1f);
    }
    device.ImmediateEnd();
    PopTransformState();

    // The quad was the last reader of the map, so it can go back to the pool here, before the
    // second event.
    if (!stereo && shadowMap != nullptr)
        GetTemporaryRenderTexturePool().Release(shadowMap);
    // The keywords now describe the result for the passes that follow: shadows are sampled from
    // the screen mask, no longer from the depth map. This precedes the event below, so its buffers
    // already see the new state.
    passContext.keywords.Set(kKeywordShadowsSoft, lightShadowType == 2);
    passContext.keywords.Set(kKeywordShadowsSplitSpheres, splitSpheres);
    passContext.keywords.Disable(kKeywordShadowsDepth);
    passContext.keywords.Disable(kKeywordShadowsCube);
    passContext.keywords.Enable(kKeywordShadowsScreen);
    if (light != nullptr)
        FireLightCommandBuffers(*light, kLightEventAfterScreenspaceMask, -1, passContext, eventQueue);
    noNodes.Cleanup();
    return screen;
}

void InstallForwardShadowHooks()
{
    // This table replaces the forward hooks as a whole, so a member not assigned here keeps the
    // default of the struct and not an earlier installed hook.
    ForwardShadowHooks hooks;
    hooks.cullShadowCasters = &CullCasters;
    hooks.releaseCullingData = &ReleaseCasters;
    hooks.renderShadowMap = &RenderMap;
    hooks.renderScreenSpaceShadowMap = &CollectOnScreen;
    hooks.setCollectionLightValues = &SetCollectionValues;
    hooks.isSoftShadowsAllowed = &SoftShadowsAllowed;
    hooks.getShadowFadeValues = &ShadowFadeValues;
    hooks.computeShadowFade = &ShadowFade;
    SetForwardShadowHooks(hooks);

    // Starts from the installed table, unlike the forward hooks above, so that depth texture hooks
    // set by others survive.
    CameraDepthTextureHooks depth = GetCameraDepthTextureHooks();
    depth.tierWantsScreenSpaceShadows = &TierWantsScreenSpaceShadows;
    depth.hasVisibleShadowedLight = &HasVisibleShadowedLight;
    depth.areShadowsAllowed = &ShadowsAllowed;
    SetCameraDepthTextureHooks(depth);
}
