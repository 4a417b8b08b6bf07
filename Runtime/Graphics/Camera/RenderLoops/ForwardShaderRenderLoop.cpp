// The forward loop: preparation (sub-shaders, passes, light blocks, the sort job), the rendering
// half (camera events around the device command) and the body of its jobs.
#include "Runtime/Graphics/Camera/RenderLoops/ForwardShaderRenderLoop.h"

#include <algorithm>
#include <optional>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/LODFadeState.h"
#include "Runtime/Graphics/Camera/RenderLoops/LightmapScaleOffsetState.h"
#include "Runtime/Graphics/Camera/RenderLoops/ReflectionProbeState.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Graphics/Camera/RenderLoops/SHState.h"
#include "Runtime/Graphics/Camera/RenderLoops/WorldTransformSign.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbeHooks.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbeManager.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"

namespace
{
// Built-in keywords are registered first, in their fixed order.
constexpr int kInstancingOnKeyword = 25;
// Every combination of the object lighting flags is below this.
constexpr uint32_t kLightingFlagCombinations = kForwardObjectOnlyDirectional << 1;

enum
{
    kLightDataBytesPerObject = 168,
    kOpaqueFirstQueue = 0,
    kOpaqueEndQueue = 2501,
    kTransparentFirstQueue = 2501,
    kTransparentEndQueue = 5000,
    // Camera events around the loop.
    kEventBeforeForwardOpaque = 10,
    kEventAfterForwardOpaque = 11,
    kEventBeforeForwardAlpha = 16,
    kEventAfterForwardAlpha = 17,
};

// The active tier's cascaded-shadow switch.
bool UseCascadedShadowMaps()
{
    const GraphicsSettings* settings = TryGetGraphicsSettings();
    if (settings == nullptr)
        return false;
    const int tier = std::clamp(int(GetGraphicsCaps().activeTier), 0, int(GraphicsSettings::kTierCount) - 1);
    return settings->m_TierSettings[tier].useCascadedShadowMaps;
}

bool IsLightmapped(const RenderNode& node)
{
    return (node.m_LightmapIndices & 0xFFFFu) < 0xFFFEu;
}

const RenderNodeQueue* NodeQueueOf(const RenderLoopContext* context)
{
    return context != nullptr ? context->m_NodeQueue : nullptr;
}

// The sub-shader an object draws with: its own when already chosen, else the forward one, else
// the vertex-lit one for lightmapped or unlit objects. -1 when the shader has none.
int ChooseSubShader(const RuntimeShader& shader, int16_t chosen, bool lightmapped, bool forceVertexLit, bool& vertexLit)
{
    vertexLit = false;
    if (chosen != -1)
        return chosen < shader.GetSubShaderCount() ? chosen : -1;
    int index = forceVertexLit ? -1 : shader.GetRenderPathSubShader(kRenderPathForward);
    if (index == -1)
    {
        index = shader.GetRenderPathSubShader(lightmapped ? kRenderPathVertexLightmaps : kRenderPathVertex);
        vertexLit = true;
    }
    return index;
}

// The draw items the objects' passes gave, by what decides them: the sub-shader, the material and
// the lighting. Objects mostly share these with one drawn a little earlier (a run of sprites, or a
// few materials in turn), and then get the same items but for the object's index. Open addressing
// over a fixed table, which takes keys up to half its size and then no more: a loop of more kinds
// works them out per object as before.
struct DrawItemsKey
{
    const RuntimeSubShader* subShader = nullptr;
    const SharedMaterialData* material = nullptr;
    uint32_t lightingFlags = 0;
    bool additionalLights = false;

    bool operator==(const DrawItemsKey&) const = default;
};

struct DrawItemsEntry
{
    DrawItemsKey key;
    size_t first = 0;
    size_t count = 0;
};

class DrawItemsCache
{
public:
    enum
    {
        kSlotBits = 8,
        kSlots = 1 << kSlotBits,
        kMaxKeys = kSlots / 2,
    };
    // The key's entry, a free slot for it (key still empty), or null when the table takes no more.
    // Neighbouring objects mostly have the same key: the last entry found is tried first.
    DrawItemsEntry* Find(const DrawItemsKey& key)
    {
        if (m_Last != nullptr && m_Last->key == key)
            return m_Last;
        DrawItemsEntry* entry = Probe(key);
        if (entry != nullptr && entry->key == key)
            m_Last = entry;
        return entry;
    }
    void Claim(DrawItemsEntry& entry, const DrawItemsKey& key)
    {
        entry.key = key;
        ++m_Keys;
        m_Last = &entry;
    }

private:
    DrawItemsEntry* Probe(const DrawItemsKey& key)
    {
        const uint64_t mixed = (reinterpret_cast<uintptr_t>(key.subShader) ^ reinterpret_cast<uintptr_t>(key.material) ^
                                (uint64_t(key.lightingFlags) << 1 | (key.additionalLights ? 1u : 0u))) *
                               0x9E3779B97F4A7C15ull;
        for (size_t slot = size_t(mixed >> (64 - kSlotBits));; slot = (slot + 1) % kSlots)
        {
            DrawItemsEntry& entry = m_Entries[slot];
            if (entry.key.subShader == nullptr)
            {
                if (m_Keys == kMaxKeys)
                    return nullptr;
                return &entry;
            }
            if (entry.key == key)
                return &entry;
        }
    }

    DrawItemsEntry m_Entries[kSlots];
    DrawItemsEntry* m_Last = nullptr;
    int m_Keys = 0;
};

void AppendDrawItems(ForwardShaderRenderLoop& loop, uint32_t objectIndex, const RuntimeSubShader& subShader,
                     const SharedMaterialData* material, uint32_t lightingFlags, bool additionalLights,
                     bool softVegetation, DrawItemsCache& cache)
{
    // Which passes are usable depends on nothing but these (the loop's soft-vegetation setting is
    // the same for all its objects).
    DrawItemsKey key;
    key.subShader = &subShader;
    key.material = material;
    key.lightingFlags = lightingFlags;
    key.additionalLights = additionalLights;
    DrawItemsEntry* known = cache.Find(key);
    if (known != nullptr && known->key == key)
    {
        const size_t first = loop.items.size();
        for (size_t k = 0; k < known->count; ++k)
        {
            ForwardDrawItem item = loop.items[known->first + k];
            item.objectIndex = objectIndex;
            loop.items.push_back(item);
        }
        known->first = first;
        known->count = loop.items.size() - first; // short only when the array could not grow
        return;
    }
    DrawItemsEntry scratch;
    DrawItemsEntry& last = known != nullptr ? *known : scratch;
    if (known != nullptr)
        cache.Claim(*known, key);
    last.first = loop.items.size();
    const bool lightmapped = (lightingFlags & kForwardObjectLightmapped) != 0;
    const bool vertexLit = (lightingFlags & kForwardObjectVertexLit) != 0;
    const bool rgbm = false; // the device capabilities carry no RGBM lightmap encoding
    const int passCount = std::min(subShader.GetPassCount(), int(kForwardItemPassIndexMask) + 1);
    int usable = 0;
    for (int i = 0; i < passCount && usable < 2; ++i)
        if (IsForwardPassUsable(softVegetation, *subShader.GetPass(i), lightmapped, rgbm, vertexLit, additionalLights,
                                material))
            ++usable;
    bool first = true;
    for (int i = 0; i < passCount; ++i)
    {
        const RuntimePass& pass = *subShader.GetPass(i);
        if (!IsForwardPassUsable(softVegetation, pass, lightmapped, rgbm, vertexLit, additionalLights, material))
            continue;
        ForwardDrawItem item;
        item.pass = &pass;
        item.objectIndex = objectIndex;
        item.flags = uint32_t(i) | uint32_t(pass.GetLightMode()) << kForwardItemLightModeShift;
        if (first)
            item.flags |= kForwardItemFirstPass;
        if (usable >= 2)
            item.flags |= kForwardItemMultiPass;
        if ((lightingFlags & (kForwardObjectLightmapped | kForwardObjectBakedProbeLit)) != 0)
            item.flags |= kForwardItemBakedLit;
        if (pass.GetKind() == RuntimePass::kKindGrab)
            loop.flags |= kForwardLoopGrabPass; // its grab texture is not prepared: drawn without bit 26
        first = false;
        loop.items.push_back(item);
    }
    last.count = loop.items.size() - last.first;
}

bool CastsShadows(const ActiveLight* light)
{
    return light != nullptr && light->light != nullptr && light->light->m_Shadows.m_Type != 0;
}

// A receiving node's shadow-casting lights: the first main light met becomes the loop's main
// shadow light; other lights keep entries with the bounds of their receivers.
void CollectForwardShadowReceivers(ForwardShaderRenderLoop& loop, const RenderNode& node,
                                   const ForwardLightsBlock& block, float shadowDistance)
{
    if ((node.m_RendererFlags & kRendererReceiveShadows) == 0)
        return;
    const Matrix4x4f& view = loop.context->m_WorldToCamera;
    if (CastsShadows(block.mainLight))
    {
        if (loop.shadows.main.light == nullptr)
            loop.shadows.main.light = block.mainLight;
        CollectShadowReceiverBounds(loop.shadows, node.m_WorldBounds, *block.mainLight, view, shadowDistance);
    }
    for (int32_t i = 0; i < block.addLightCount; ++i)
    {
        const ActiveLight* light = block.GetLights()[i];
        if (CastsShadows(light) && light != loop.shadows.main.light)
            CollectShadowReceiverBounds(loop.shadows, node.m_WorldBounds, *light, view, shadowDistance);
    }
}

const SharedMaterialData* MaterialOf(const RenderNode& node, uint32_t materialIndex)
{
    if (node.m_Materials == nullptr || int32_t(materialIndex) >= node.m_MaterialCount)
        return nullptr;
    return node.m_Materials[materialIndex].m_MaterialData;
}
} // namespace

ForwardShaderRenderLoop::ForwardShaderRenderLoop()
    : GfxDeviceAsyncCommandArg(kMemTempJobAlloc), objects(kMemTempJobAlloc), lightOffsets(kMemTempJobAlloc),
      lightData(kMemTempJobAlloc), items(kMemTempJobAlloc)
{
}

const ForwardLightsBlock* ForwardShaderRenderLoop::GetLightsBlock(uint32_t objectIndex) const
{
    if (objectIndex >= lightOffsets.size() || lightOffsets[objectIndex] == kNoLightsBlock)
        return nullptr;
    return reinterpret_cast<const ForwardLightsBlock*>(lightData.data() + lightOffsets[objectIndex]);
}

ForwardShaderRenderLoopScratch::ForwardShaderRenderLoopScratch(RenderLoopContext* loopContext)
    : GfxDeviceAsyncCommandScratch(kMemTempJobAlloc), context(loopContext)
{
    // Held while the device may run the job: the camera's own reference may go first.
    if (context != nullptr)
        RetainRenderLoopContext(*context);
}

ForwardShaderRenderLoopScratch::~ForwardShaderRenderLoopScratch()
{
    ReleaseRenderLoopContext(context);
}

bool IsForwardPassUsable(bool softVegetation, const RuntimePass& pass, bool lightmapped, bool rgbm, bool vertexLit,
                         bool additionalLights, const SharedMaterialData* material)
{
    if (!softVegetation && (pass.GetFlags() & RuntimePass::kFlagSoftVegetation) != 0)
        return false;
    const int mode = pass.GetLightMode();
    if (vertexLit)
    {
        switch (mode)
        {
        case kPassLightModeAlways:
            break;
        case kPassLightModeVertex:
            if (lightmapped)
                return false;
            break;
        case kPassLightModeVertexLM:
            if (!lightmapped || rgbm)
                return false;
            break;
        case kPassLightModeVertexLMRGBM:
            if (!lightmapped || !rgbm)
                return false;
            break;
        default:
            return false;
        }
    }
    else
    {
        if (mode < 0 || mode > kPassLightModeForwardAdd || ((1 << mode) & 0x31) == 0)
            return false;
        if (mode == kPassLightModeForwardAdd && !additionalLights)
            return false;
    }
    if (material != nullptr && !material->disabledPasses.empty())
    {
        const ShaderTag tag = pass.GetTag(GetBuiltinShaderTags().lightMode);
        if (tag.IsValid() && material->IsPassDisabled(tag.id))
            return false;
    }
    return true;
}

int CompareForwardState(const ForwardDrawState& a, const ForwardDrawState& b)
{
    if (a.material != b.material)
        return 3;
    if (a.pass != b.pass)
        return 4;
    const uint32_t differing = a.state ^ b.state;
    if ((differing & kForwardStateFlipped) != 0)
        return 5;
    if ((differing & kForwardStateShadowReceiver) != 0)
        return 6;
    if (differing != 0)
        return 1;
    if (a.lightmapIndices != b.lightmapIndices)
        return 15;
    if (a.lights != b.lights &&
        (a.lights == nullptr || b.lights == nullptr || !CompareForwardLightsBlocks(*a.lights, *b.lights)))
        return 7;
    return 0;
}

ForwardShaderRenderLoop* PrepareForwardShaderRenderLoop(RenderLoopContext& context,
                                                        dynamic_array<RenderObjectData>& objects, CullResults* results,
                                                        bool opaque, JobFence& sortFence)
{
    ForwardShaderRenderLoop* loop = EngineNew<ForwardShaderRenderLoop>(kMemTempJobAlloc);
    if (loop == nullptr)
    {
        ErrorString("Forward rendering: out of memory for the render loop");
        return nullptr;
    }
    loop->context = &context;
    loop->objects.assign(objects.begin(), objects.end());
    const size_t count = objects.size();
    loop->lightOffsets.resize(count, true);
    loop->lightData.reserve(count * kLightDataBytesPerObject);
    loop->items.reserve(count);

    const ForwardQualityValues quality = GetForwardQualityValues();
    const bool forceVertexLit = results == nullptr || !results->m_NeedsLighting;
    const ForwardShadowQuality shadowQuality = GetForwardShadowQuality();
    // Only opaque calls collect shadows.
    const bool shadowsOn = opaque && !forceVertexLit && shadowQuality.shadowsOn;
    loop->shadowProjection = shadowQuality.shadowProjection;
    loop->shadows.shadowProjection = shadowQuality.shadowProjection;
    loop->shadows.cache = context.m_ShadowMapCache;
    loop->shadows.stereo = context.m_Camera != nullptr && context.m_Camera->IsStereoEnabled();
    const RenderNodeQueue* queue = NodeQueueOf(&context);
    if (queue != nullptr && context.m_CallerOptions == 0)
        CollectForwardQueueCallbacks(*queue, loop->queueCallbacks);
    if (context.m_SharedData != nullptr && context.m_SharedData->m_HasReflectionProbes)
        loop->reflectionProbes = &context.m_SharedData->m_ReflectionProbes;
    // Arrays that could not be had leave the objects past them undrawn.
    const size_t prepared = std::min(loop->objects.size(), loop->lightOffsets.size());
    DrawItemsCache drawItems;
    // Most objects of a scene with few lights are reached by none, and their blocks (the ambient and
    // no light) are the same bits for the same lighting flags: one is kept and shared by every such
    // object of those flags, so the walk compares them by address and reads one block from cache
    // instead of one per object. Only a block equal to itself is shared: objects with blocks of
    // their own that never compared equal (a NaN fade) must not start to.
    const ForwardLightHooks& lightHooks = GetForwardLightHooks();
    const auto reachedByNoLight = lightHooks.assignLights != nullptr ? lightHooks.reachedByNoLight : nullptr;
    // A frame without lights for any object (a 2D scene) answers for all of them at once.
    const bool noObjectLit =
        reachedByNoLight != nullptr && lightHooks.reachesNoObject != nullptr && lightHooks.reachesNoObject(results);
    uint32_t unlitOffsets[kLightingFlagCombinations];
    std::fill(unlitOffsets, unlitOffsets + kLightingFlagCombinations, ForwardShaderRenderLoop::kNoLightsBlock);
    if (prepared < count)
        ErrorString("Forward rendering: out of memory for the render objects; some objects are not drawn");
    for (size_t i = 0; i < prepared; ++i)
    {
        RenderObjectData& object = loop->objects[i];
        loop->lightOffsets[i] = ForwardShaderRenderLoop::kNoLightsBlock;
        if (queue == nullptr || int32_t(object.nodeIndex) >= queue->GetNodeCount())
            continue;
        const RenderNode& node = queue->GetNode(int32_t(object.nodeIndex));
        const RuntimeShader* shader = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
        if (shader == nullptr)
            continue;

        uint32_t lightingFlags = IsLightmapped(node) ? uint32_t(kForwardObjectLightmapped) : 0u;
        bool vertexLit = false;
        const int subShaderIndex =
            ChooseSubShader(*shader, object.subShaderIndex, (lightingFlags & kForwardObjectLightmapped) != 0,
                            forceVertexLit, vertexLit);
        if (subShaderIndex < 0 || subShaderIndex >= shader->GetSubShaderCount())
            continue;
        object.subShaderIndex = int16_t(subShaderIndex);
        objects[i].subShaderIndex = int16_t(subShaderIndex);
        const RuntimeSubShader& subShader = *shader->GetSubShader(subShaderIndex);
        if (vertexLit)
            lightingFlags |= kForwardObjectVertexLit;
        else
        {
            if (!subShader.HasForwardAdd())
                lightingFlags |= kForwardObjectNoForwardAdd;
            if (subShader.IsForwardBaseOnlyDirectional())
                lightingFlags |= kForwardObjectOnlyDirectional;
        }

        const size_t offset = loop->lightData.size();
        ForwardLightAssignment assignment;
        assignment.results = results;
        assignment.node = &node;
        assignment.objectIndex = uint32_t(i);
        assignment.lightingFlags = lightingFlags;
        assignment.environment = &loop->environment;
        assignment.pixelLightCount = forceVertexLit ? 0 : std::max(0, quality.pixelLightCount);
        const bool unlit = lightingFlags < kLightingFlagCombinations && reachedByNoLight != nullptr &&
                           (noObjectLit || reachedByNoLight(assignment));
        if (unlit && unlitOffsets[lightingFlags] != ForwardShaderRenderLoop::kNoLightsBlock)
            loop->lightOffsets[i] = unlitOffsets[lightingFlags];
        else
        {
            AssignForwardLights(assignment, loop->lightData);
            if (loop->lightData.size() > offset)
            {
                loop->lightOffsets[i] = uint32_t(offset);
                const ForwardLightsBlock& block = *loop->GetLightsBlock(uint32_t(i));
                if (unlit && CompareForwardLightsBlocks(block, block))
                    unlitOffsets[lightingFlags] = uint32_t(offset);
            }
        }
        bool additionalLights = false;
        if (loop->lightOffsets[i] != ForwardShaderRenderLoop::kNoLightsBlock)
            additionalLights = loop->GetLightsBlock(uint32_t(i))->addLightCount > 0;
        if (shadowsOn && loop->lightOffsets[i] != ForwardShaderRenderLoop::kNoLightsBlock)
            CollectForwardShadowReceivers(*loop, node, *loop->GetLightsBlock(uint32_t(i)),
                                          shadowQuality.shadowDistance);
        AppendDrawItems(*loop, uint32_t(i), subShader, MaterialOf(node, object.materialIndex), lightingFlags,
                        additionalLights, quality.softVegetation, drawItems);
    }
    if (shadowsOn)
        loop->mainShadowLight = PrepareShadowedLights(loop->shadows, context);

    // Front-to-back buckets: mode 1, or mode 0 (the default) on a device that does not remove
    // hidden surfaces itself, which is every device here.
    const int32_t sortMode = context.m_Camera != nullptr ? context.m_Camera->GetOpaqueSortMode() : 0;
    loop->sortData.source.objects = loop->objects.data();
    loop->sortData.source.nodes = queue != nullptr ? queue->GetNodes() : nullptr;
    loop->sortData.source.coarseDistance = sortMode == 0 || sortMode == 1;
    loop->sortData.items = loop->items.data();
    loop->sortData.count = queue != nullptr ? loop->items.size() : 0;
    if (opaque)
    {
        // The camera's items mostly come as they came the last time: its last order is tried first.
        loop->sortData.hint = context.m_Holder != nullptr ? &context.m_Holder->m_OpaqueSortHint : nullptr;
        ScheduleForwardOpaqueSort(sortFence, loop->sortData);
    }
    else
        ScheduleForwardTransparentSort(sortFence, loop->sortData);
    return loop;
}

int ScheduleForwardShaderRenderLoop(ForwardShaderRenderLoop& loop, const JobFence& sortFence, bool opaque,
                                    bool shadowMaskOff, const PassContext& passContext)
{
    GfxDevice& device = GetGfxDevice();
    const int itemCount = int(loop.items.size());
    const int jobs = (loop.flags & kForwardLoopGrabPass) != 0 ? 1 : std::max(1, device.GetRenderJobCount(itemCount));
    const int minimum = std::max(1, device.GetMinItemsPerRenderJob(itemCount));
    const int perJob = std::max(minimum, itemCount / jobs + 1);
    const int scratchCount = std::max(1, (itemCount + perJob - 1) / perJob);

    dynamic_array<GfxDeviceAsyncCommandScratch*> scratches(kMemTempJobAlloc);
    scratches.reserve(size_t(scratchCount));
    const int32_t width = device.GetCurrentTargetWidth();
    const int32_t height = device.GetCurrentTargetHeight();
    for (int job = 0; job < scratchCount; ++job)
    {
        ForwardShaderRenderLoopScratch* scratch =
            EngineNew<ForwardShaderRenderLoopScratch>(kMemTempJobAlloc, loop.context);
        if (scratch == nullptr)
            break;
        scratch->passContext.Copy(passContext);
        scratch->firstItem = uint32_t(std::min(itemCount, job * perJob));
        scratch->endItem = uint32_t(std::min(itemCount, (job + 1) * perJob));
        scratch->firstQueue = opaque ? kOpaqueFirstQueue : kTransparentFirstQueue;
        scratch->endQueue = opaque ? kOpaqueEndQueue : kTransparentEndQueue;
        scratch->currentQueue = scratch->firstQueue;
        scratch->targetWidth = width;
        scratch->targetHeight = height;
        scratch->shadowMaskOff = shadowMaskOff;
        scratch->lastJob = job == scratchCount - 1;
        // One reference for the device, which drops it after the job; ours goes below.
        scratch->AddRef();
        scratches.push_back(scratch);
    }
    if (int(scratches.size()) != scratchCount)
        ErrorString("Forward rendering: out of memory for the render jobs; some objects are not drawn");
    device.ExecuteAsync(int(scratches.size()), &ExecuteForwardShaderRenderLoopJob, scratches.data(), &loop, sortFence);
    for (GfxDeviceAsyncCommandScratch* scratch : scratches)
        scratch->Release();
    return int(scratches.size());
}

void ExecuteForwardShaderRenderLoopJob(GfxDeviceAsyncCommandScratch* baseScratch,
                                       const GfxDeviceAsyncCommandArg* baseLoop)
{
    ForwardShaderRenderLoopScratch& scratch = *static_cast<ForwardShaderRenderLoopScratch*>(baseScratch);
    const ForwardShaderRenderLoop& loop = *static_cast<const ForwardShaderRenderLoop*>(baseLoop);
    const RenderNodeQueue* queue = NodeQueueOf(loop.context);
    if (queue == nullptr)
        return;
    PassContext& context = scratch.passContext;

    // Where the earlier jobs' walk left the callbacks: past the highest queue their items reached.
    ForwardQueueCallbackWalk callbacks(*queue, loop.queueCallbacks);
    if (!loop.queueCallbacks.empty())
    {
        int32_t highest = scratch.firstQueue;
        for (uint32_t i = 0; i < scratch.firstItem && i < uint32_t(loop.items.size()); ++i)
            highest = std::max<int32_t>(highest, loop.objects[loop.items[i].objectIndex].renderQueue);
        scratch.currentQueue = callbacks.Start(scratch.firstQueue, highest);
    }
    if (scratch.firstItem >= scratch.endItem)
    {
        // An empty loop still draws its callbacks.
        if (scratch.lastJob)
            callbacks.DrawUpTo(scratch.endQueue, true, context);
        return;
    }
    GfxDevice& device = scratch.device != nullptr ? *scratch.device : GetGfxDevice();

    const bool scissorEnabled = device.IsScissorEnabled();
    const RectInt scissor = device.GetScissorRect();
    GfxDeviceState& builtins = device.GetBuiltinState();
    RenderNodeBatcher batcher(builtins, *queue, (loop.flags & kForwardLoopDynamicBatching) != 0,
                              (loop.flags & kForwardLoopInstancing) != 0, context.jobifiedRendering != 0);
    LightmapScaleOffsetState lightmapValues(batcher, builtins);
    LODFadeState lodFade(batcher, builtins);
    SHState sh(batcher, builtins);
    const ForwardLightHooks& lights = GetForwardLightHooks();
    // Only with probe values to give: a loop without them leaves the probe values as they are.
    std::optional<ReflectionProbeState> reflection;
    ReflectionProbeBlend defaultBlend;
    // The values of the default blend, which every node that blends no probe takes: made once.
    ReflectionProbePair defaultPair;
    // The per-object values last compared equal to what their states hold, compared no further while
    // the states keep them: the coefficients' source (the loop's ambient or a lights block, none of
    // which change during the walk) and whether the default pair is the probe state's.
    const SphericalHarmonicsL2* settledCoefficients = nullptr;
    bool defaultPairSettled = false;
    if (loop.reflectionProbes != nullptr)
    {
        reflection.emplace(batcher, builtins);
        defaultBlend = loop.reflectionProbes->defaultBlend;
        defaultPair = ToReflectionProbePair(defaultBlend);
    }

    ForwardDrawState previous;
    bool previousWasAdd = false;
    bool shadowsActive = false;
    const bool shadowedLights = (loop.flags & kForwardLoopShadowedLights) != 0;
    // The light's shadows for a receiving node, or none; active values not renewed are cleared.
    auto applyShadows = [&](const ActiveLight* light, bool receives)
    {
        const ShadowedLightEntry* entry = receives ? loop.shadows.Find(light) : nullptr;
        if (entry != nullptr && entry->shadowMap != nullptr)
            shadowsActive = ApplyLightShadows(loop.shadows, entry, device, context,
                                              light->light != nullptr && light->light->m_Type == kLightDirectional);
        else if (shadowsActive)
        {
            context.ClearShadowKeywords();
            shadowsActive = false;
        }
    };
    // The items are in draw order, their objects and nodes scattered: fetch them ahead of the
    // walk, the objects further ahead than the nodes that need them.
    // Each node's material entry lies apart from the node: it is fetched once the node is near.
    enum
    {
        kObjectsAhead = 16,
        kNodesAhead = 8,
        kMaterialsAhead = 4,
    };
    const ForwardLightsBlock* prefetchedBlock = nullptr;
    for (uint32_t itemIndex = scratch.firstItem; itemIndex < scratch.endItem; ++itemIndex)
    {
        if (itemIndex + kObjectsAhead < scratch.endItem)
            __builtin_prefetch(&loop.objects[loop.items[itemIndex + kObjectsAhead].objectIndex]);
        if (itemIndex + kMaterialsAhead < scratch.endItem)
        {
            const RenderObjectData& ahead = loop.objects[loop.items[itemIndex + kMaterialsAhead].objectIndex];
            const RenderNode& aheadNode = queue->GetNode(int32_t(ahead.nodeIndex));
            if (aheadNode.m_Materials != nullptr && int32_t(ahead.materialIndex) < aheadNode.m_MaterialCount)
                __builtin_prefetch(&aheadNode.m_Materials[ahead.materialIndex].m_MaterialData);
        }
        if (itemIndex + kNodesAhead < scratch.endItem)
        {
            const RenderObjectData& ahead = loop.objects[loop.items[itemIndex + kNodesAhead].objectIndex];
            // The walk and the draw read the node's draw range; lightmapped nodes and the probe
            // blend read on to its lightmap and probe words (the blend the bounds between).
            const RenderNode& aheadNode = queue->GetNode(int32_t(ahead.nodeIndex));
            PrefetchRenderNodeBytes(aheadNode, kRenderNodeDrawBytesBegin, kRenderNodeDrawBytesEnd);
            if ((loop.items[itemIndex + kNodesAhead].flags & kForwardItemBakedLit) != 0 || reflection.has_value())
                PrefetchRenderNodeBytes(aheadNode, kRenderNodeDrawBytesEnd, kRenderNodeBakedBytesEnd);
            // The block's coefficients fill its first lines and the state compared with the
            // previous item's (main light, counts, fades) comes after them: all of its lines.
            const ForwardLightsBlock* block = loop.GetLightsBlock(loop.items[itemIndex + kNodesAhead].objectIndex);
            if (block != nullptr && block != prefetchedBlock)
            {
                prefetchedBlock = block; // a shared block is fetched once for its run
                const char* bytes = reinterpret_cast<const char*>(block);
                for (size_t line = 0; line < sizeof(ForwardLightsBlock); line += 64)
                    __builtin_prefetch(bytes + line);
                __builtin_prefetch(bytes + sizeof(ForwardLightsBlock) - 1);
            }
        }
        const ForwardDrawItem& item = loop.items[itemIndex];
        const RenderObjectData& object = loop.objects[item.objectIndex];
        const RenderNode& node = queue->GetNode(int32_t(object.nodeIndex));
        const ForwardLightsBlock* block = loop.GetLightsBlock(item.objectIndex);
        const int lightMode = item.GetLightMode();

        if (object.renderQueue > scratch.currentQueue)
        {
            batcher.Flush(0);
            // The callbacks apply their own passes: the next item applies its pass again.
            if (callbacks.DrawUpTo(object.renderQueue, false, context))
            {
                previous = ForwardDrawState();
                previousWasAdd = false;
            }
            scratch.currentQueue = object.renderQueue;
        }

        ForwardDrawState current;
        current.material = MaterialOf(node, object.materialIndex);
        current.pass = item.pass;
        current.state = uint32_t(object.subShaderIndex) & kForwardStateSubShaderMask;
        if ((node.m_TransformType & kOddNegativeScaleTransform) != 0)
            current.state |= kForwardStateFlipped;
        if (node.m_LODFade != 0.0f)
            current.state |= kForwardStateLODFade | (node.m_LODFade < 0.0f ? kForwardStateLODFadeNegative : 0u);
        // A receiver and a non-receiver of one material apply the pass apart: their shadows differ.
        if (shadowedLights && (node.m_RendererFlags & kRendererReceiveShadows) != 0)
            current.state |= kForwardStateShadowReceiver;
        current.lightmapIndices = node.m_LightmapIndices;
        current.lights = block;
        uint32_t batchingKey = node.m_BatchingKey[0];
        if ((item.flags & kForwardItemBakedLit) != 0)
            batchingKey &= ~uint32_t(kRenderNodeKeyInstanceable);

        const bool isAdd = lightMode == kPassLightModeForwardAdd;
        int cause = isAdd || previousWasAdd ? 1 : CompareForwardState(current, previous);
        if (cause == 0)
            cause = batcher.GetBatchBreakCause(node, batchingKey);
        const bool applyPass = cause != 0;
        previousWasAdd = isAdd;
        if (applyPass)
        {
            batcher.Flush(cause);
            previous = current;
            const int fadeSign = (current.state & kForwardStateLODFade) == 0
                                     ? 0
                                     : ((current.state & kForwardStateLODFadeNegative) != 0 ? -1 : 1);
            SetLODFadeKeywords(context, fadeSign);
            SetWorldTransformSign(device, (current.state & kForwardStateFlipped) != 0);
        }

        lightmapValues.Set(node);
        if (lightMode == kPassLightModeVertexLM || lightMode == kPassLightModeVertexLMRGBM)
            SetVertexLitLightmapMatrix(builtins, node);
        lodFade.Set(node.m_LODFade);
        const SphericalHarmonicsL2& coefficients =
            lightMode == kPassLightModeForwardBase && block != nullptr ? block->sh : loop.environment.ambient;
        if (&coefficients != settledCoefficients)
        {
            if (coefficients != sh.GetLastCoefficients())
            {
                sh.Set(coefficients);
                settledCoefficients = nullptr;
            }
            else
                settledCoefficients = &coefficients;
        }
        if (reflection.has_value())
        {
            if (ReflectionProbeManager::GivesDefaultBlend(*loop.reflectionProbes, node))
            {
                if (!defaultPairSettled)
                {
                    if (defaultPair != reflection->GetLast())
                        reflection->Set(defaultPair);
                    else
                        defaultPairSettled = true;
                }
            }
            else
            {
                ReflectionProbeBlend blend;
                ReflectionProbeManager::GetRendererBlend(*loop.reflectionProbes, node, defaultBlend, blend);
                const ReflectionProbePair pair = ToReflectionProbePair(blend);
                if (pair != reflection->GetLast())
                {
                    reflection->Set(pair);
                    defaultPairSettled = false;
                }
            }
        }

        Shader* shader = object.shader;
        if (isAdd)
        {
            const RenderNodePassSelection selection =
                MakeRenderNodePassSelection(current.material, shader, item.pass, nullptr);
            const int32_t addCount = block != nullptr ? block->addLightCount : 0;
            for (int32_t light = 0; light < addCount; ++light)
            {
                float fade = block->GetLightFades()[light];
                if (light == addCount - 1)
                    fade *= block->lastAddLightFade;
                if (lights.setAdditionalLight != nullptr && block->GetLights()[light] != nullptr)
                    lights.setAdditionalLight(device, context, *block->GetLights()[light], fade, scratch.shadowMaskOff);
                if (shadowedLights)
                    applyShadows(block->GetLights()[light], (current.state & kForwardStateShadowReceiver) != 0);
                batcher.DrawSingleNode(context, selection, object.nodeIndex, object.subMeshIndex, false);
            }
            continue;
        }
        if (applyPass)
        {
            switch (lightMode)
            {
            case kPassLightModeForwardBase:
                if (block != nullptr && lights.setMainLight != nullptr)
                    lights.setMainLight(device, context, *block);
                if (shadowedLights)
                    applyShadows(block != nullptr ? block->mainLight : nullptr,
                                 (current.state & kForwardStateShadowReceiver) != 0);
                if (block == nullptr || block->mainLight == nullptr)
                    context.keywords.Disable(15); // SHADOWS_SHADOWMASK
                break;
            case kPassLightModeAlways:
                if (lights.setVertexLights != nullptr)
                    lights.setVertexLights(device, context, nullptr);
                break;
            case kPassLightModeVertex:
            case kPassLightModeVertexLM:
            case kPassLightModeVertexLMRGBM:
                device.SetWorldMatrix(Matrix4x4f::identity);
                if (lights.setVertexLights != nullptr)
                    lights.setVertexLights(device, context, block);
                break;
            default:
                break;
            }
            // Only a pass applied again needs its selection: a node that joins the run draws with the last one.
            const RenderNodePassSelection selection =
                MakeRenderNodePassSelection(current.material, shader, item.pass, nullptr);
            batcher.ApplyShaderPass(context, selection, int(item.GetPassIndex()), batchingKey,
                                    (item.flags & kForwardItemMultiPass) != 0);
        }
        batcher.Add(object.nodeIndex, object.subMeshIndex);
    }

    batcher.End();
    if (shadowsActive)
        context.ClearShadowKeywords();
    context.keywords.Disable(kInstancingOnKeyword);
    if (scissorEnabled)
        device.SetScissorRect(scissor);
    else
        device.DisableScissor();
    if (scratch.lastJob)
        callbacks.DrawUpTo(scratch.endQueue, true, context);
}

void RenderForwardObjects(ForwardShaderRenderLoop& loop, const JobFence& sortFence, bool opaque,
                          bool disableDynamicBatching, bool clearCamera, uint32_t extraFlags)
{
    GfxDevice& device = GetGfxDevice();
    RenderLoopContext& context = *loop.context;
    Camera* camera = context.m_Camera;
    PassContext* global = GetGlobalPassContext();
    PassContext fallback(kMemTempJobAlloc);
    PassContext& passContext = global != nullptr ? *global : fallback;

    if (loop.shadows.HasShadowedLights())
    {
        RenderForwardShadows(loop.shadows, context, passContext, UseCascadedShadowMaps());
        loop.flags |= kForwardLoopShadowedLights;
        if (loop.shadows.softShadows)
            loop.flags |= kForwardLoopSoftShadows;
        // The shadow maps left their own targets and matrices.
        if (camera != nullptr)
            camera->SetupRenderState(passContext, extraFlags + 4);
        passContext.ClearShadowKeywords();
    }

    device.SetViewMatrix(context.m_WorldToCamera);
    if (clearCamera && camera != nullptr)
        camera->Clear(false);
    if (camera != nullptr)
        camera->InvokeRenderEventCallbacks(opaque ? kEventBeforeForwardOpaque : kEventBeforeForwardAlpha);

    loop.flags |= kForwardLoopInstancing;
    if (!disableDynamicBatching && passContext.jobifiedRendering == 0)
        loop.flags |= kForwardLoopDynamicBatching;
    ScheduleForwardShaderRenderLoop(loop, sortFence, opaque, GetForwardQualityValues().shadowmaskMode == 0,
                                    passContext);

    device.SetViewMatrix(context.m_WorldToCamera);
    if (camera != nullptr)
        camera->InvokeRenderEventCallbacks(opaque ? kEventAfterForwardOpaque : kEventAfterForwardAlpha);
    ReleaseForwardShadows(loop.shadows);
    device.ReleaseAsyncCommandArg(&loop);
}

void DoForwardShaderRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects,
                               CullResults& results, bool opaque, bool disableDynamicBatching, bool clearCamera,
                               uint32_t extraFlags)
{
    // Nothing draws without a device (a camera rendered by a test or a tool without one).
    if (!IsGfxDevicePresent())
        return;
    JobFence sortFence;
    ForwardShaderRenderLoop* loop = PrepareForwardShaderRenderLoop(context, objects, &results, opaque, sortFence);
    if (loop == nullptr)
    {
        if (clearCamera && context.m_Camera != nullptr)
            context.m_Camera->Clear(false);
        return;
    }
    RenderForwardObjects(*loop, sortFence, opaque, disableDynamicBatching, clearCamera, extraFlags);
    // The device has waited for the sort before running the loop; waiting here as well keeps the
    // camera's sort hint out of any later render's way whatever the device does.
    sortFence.Complete();
}
