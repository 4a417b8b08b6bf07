// The deferred shading loop: classification and sort job, the G-buffer and its jobs, the light
// passes and the final pass, and the scene loop's registration of the path.
#include "Runtime/Graphics/Camera/RenderLoops/DeferredShadingLoop.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraStack.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/ImageEffects.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredFrameTextures.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredLightPasses.h"
#include "Runtime/Graphics/Camera/RenderLoops/DepthReplacementPass.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardShadows.h"
#include "Runtime/Graphics/Camera/RenderLoops/LODFadeState.h"
#include "Runtime/Graphics/Camera/RenderLoops/LightmapScaleOffsetState.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Graphics/Camera/RenderLoops/SHState.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Camera/RenderLoops/WorldTransformSign.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/References/PPtr.h"

namespace
{
// Written with no lock, so install hooks while no loop is running. Both members this loop uses may
// stay unset: without activeLights the frame is drawn with no lights, and without shadowFade the
// fade vector is all zero.
DeferredShadingHooks s_Hooks;

// Built-in keywords are registered first, in their fixed order.
constexpr int kInstancingOnKeyword = 25;
constexpr int kShadowMaskKeyword = 15;

// Values from several unrelated engine enumerations gathered in one place, so equal numbers do not
// mean the same thing: the 4 of the camera event, of the clear mode and of the set-up flag belong
// to three different calls.
enum
{
    kDeferredShadingSetting = 0,
    kDeferredReflectionsSetting = 1,
    kEventBeforeGBuffer = 4,
    kEventAfterGBuffer = 5,
    kEventBeforeFinalPass = 8,
    kEventAfterFinalPass = 9,
    // Render-texture formats.
    kFormatARGB32 = 0,
    kFormatDepth = 1,
    kFormatARGB2101010 = 8,
    kClearNothing = 4,
    kSetupViewport = 4,
};

// Both limits apply to the low 16 bits of the lightmap indices. An index such as 3 is a real
// lightmap, 0xFFFF means none, and 0xFFFE is reserved: IsLightmapped rejects it, yet it still
// differs from "none", which matters to the shadow-mask test in ClassifyDeferredObjects.
constexpr uint32_t kLightmapNone = 0xFFFFu;
constexpr uint32_t kLightmapFirstReserved = 0xFFFEu;

// Materials made once; an object destroyed meanwhile (tests, unloading) is made again.
struct MaterialSlot
{
    Material* material = nullptr;
    int32_t instanceID = 0;

    // Returns null without settings or an entry for the setting, and callers treat that as the
    // feature being off. The material stays cached in the slot, so callers do not own it.
    Material* Get(int setting, int minimumPasses)
    {
        GraphicsSettings* settings = TryGetGraphicsSettings();
        BuiltinShaderSettings* entry = settings != nullptr ? settings->GetBuiltinShaderSettings(setting) : nullptr;
        if (entry == nullptr)
            return nullptr;
        // The stored pointer is compared with what its instance ID resolves to now. When the
        // object has been destroyed the two differ, and the stale pointer is dropped before it can
        // be handed on as the existing material.
        if (material != nullptr && PPtrResolveInstanceID(instanceID) != material)
            material = nullptr;
        material = GetBuiltinShaderMaterial(*entry, material, minimumPasses);
        instanceID = material != nullptr ? material->GetInstanceID() : 0;
        return material;
    }
};
MaterialSlot s_ShadingMaterial;
MaterialSlot s_ReflectionsMaterial;

bool IsLightmapped(const RenderNode& node)
{
    return (node.m_LightmapIndices & 0xFFFFu) < kLightmapFirstReserved;
}

// A lightmap takes precedence over probes: a node that has one is never probe lit, whatever its
// renderer flags say. The classification and the G-buffer job both call this with the loop's
// environment, so they agree on each object.
bool IsBakedProbeLit(const RenderNode& node, const LightingEnvironment& environment)
{
    return environment.hasProbes && !IsLightmapped(node) && (node.m_RendererFlags & kRendererLightProbeMask) != 0;
}

// The object's sub-shader for the G-buffer: its own, else the shader's deferred one; -1 for none.
int DeferredSubShader(const RenderObjectData& object)
{
    const RuntimeShader* runtime = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return -1;
    // An explicit index is used as it is, and just -1 asks the shader for its deferred sub-shader.
    // An explicit index out of range therefore gives -1 without trying that fallback, and the
    // object is drawn forward.
    int index = object.subShaderIndex;
    if (index == -1)
        index = runtime->GetRenderPathSubShader(kRenderPathDeferred);
    return index >= 0 && index < runtime->GetSubShaderCount() ? index : -1;
}

// Does not check the shader itself, so the index must come from DeferredSubShader for the same
// object; a value of zero or more proves that the runtime shader exists.
const RuntimeSubShader* SubShaderOf(const RenderObjectData& object, int index)
{
    return index >= 0 ? object.shader->GetRuntimeShader()->GetSubShader(index) : nullptr;
}

// Null for a node without materials or an index past its count. The G-buffer job accepts a null
// material: it skips the disabled-pass test and passes the null on to the pass selection.
const SharedMaterialData* MaterialOf(const RenderNode& node, uint32_t materialIndex)
{
    if (node.m_Materials == nullptr || int32_t(materialIndex) >= node.m_MaterialCount)
        return nullptr;
    return node.m_Materials[materialIndex].m_MaterialData;
}

// Grows the box in place with no synchronisation. That holds because just the classification job
// calls it, and the loop's thread reads the result after waiting for that job's fence.
void MergeBounds(DeferredRenderLoop& loop, const AABB& bounds)
{
    const Vector3f min = bounds.GetMin();
    const Vector3f max = bounds.GetMax();
    loop.receiverMin = Vector3f(std::min(loop.receiverMin.x, min.x), std::min(loop.receiverMin.y, min.y),
                                std::min(loop.receiverMin.z, min.z));
    loop.receiverMax = Vector3f(std::max(loop.receiverMax.x, max.x), std::max(loop.receiverMax.y, max.y),
                                std::max(loop.receiverMax.z, max.z));
}

// The constructor starts the box inverted, with its minimum at plus infinity and its maximum at
// minus infinity, so this stays false until a first receiver is merged. A flat or single-point box
// still counts, because the comparison allows equality.
bool HasReceiverBounds(const DeferredRenderLoop& loop)
{
    return loop.receiverMin.x <= loop.receiverMax.x && loop.receiverMin.y <= loop.receiverMax.y &&
           loop.receiverMin.z <= loop.receiverMax.z;
}

void SortAndClassifyJob(void* userData)
{
    ClassifyDeferredObjects(*static_cast<DeferredRenderLoop*>(userData));
}

// The value goes straight into the device's built-in storage, and the dirty flag is raised with it
// so that the change is noticed. Use this rather than a bare write for vectors set outside a draw.
void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    WriteBuiltinVector(device, name, value);
    device.GetBuiltinState().builtinsDirty = 1;
}

void SetGlobalTexture(PassContext& context, const char* name, Texture* texture)
{
    FastTexturePropertyName names(GetPropertyNameID(name));
    context.GetProperties().SetTexture(names, texture);
}

// The G-buffer targets of one frame.
struct GBuffer
{
    RenderTexture* targets[kDeferredGBufferCount] = {};
    RenderSurfaceHandle depth = nullptr;
};

// Explicit target buffers set on the camera win over the depth of its target texture. The result
// is null when there is neither, as when drawing to the back buffer.
RenderSurfaceHandle CameraDepthSurface(const Camera& camera, RenderTexture* cameraTarget)
{
    if (camera.GetTargetBufferCount() > 0 && camera.GetTargetDepthBuffer() != nullptr)
        return camera.GetTargetDepthBuffer();
    return cameraTarget != nullptr ? cameraTarget->GetDepthSurfaceHandle() : nullptr;
}

// A null texture keeps its slot with a null surface, so later targets do not move to a lower
// index. The count must not exceed kDeferredGBufferCount, the size of the local array.
void BindTargets(int count, RenderTexture* const* textures, RenderSurfaceHandle depth, uint32_t flags)
{
    RenderSurfaceHandle colors[kDeferredGBufferCount] = {};
    for (int i = 0; i < count; ++i)
        colors[i] = textures[i] != nullptr ? textures[i]->GetColorSurfaceHandle() : nullptr;
    RenderTexture::ActivateSurfaces(count, colors, depth, textures, 0, -1, 0, flags);
}

// Splits the sorted objects into consecutive ranges, one scratch for each job. The jobs depend on
// the fence, so they may be scheduled before classification ends; this function reads just the
// object count and two settings, none of which the classification changes.
int ScheduleGBufferJobs(DeferredRenderLoop& loop, const JobFence& fence, const PassContext& passContext,
                        const DeviceStencilState* stencil)
{
    GfxDevice& device = GetGfxDevice();
    const int count = int(loop.objects.size());
    const int jobs = std::max(1, device.GetRenderJobCount(count));
    const int minimum = std::max(1, device.GetMinItemsPerRenderJob(count));
    // Adding one rounds the share up, so there are never more ranges than jobs asked for. With 100
    // objects, 4 jobs and a minimum of 10, each takes 26 and the ranges are 0-26, 26-52, 52-78 and
    // 78-100. With no objects there is still one scratch, with the empty range 0-0, and its job
    // returns at once.
    const int perJob = std::max(minimum, count / jobs + 1);
    const int scratchCount = std::max(1, (count + perJob - 1) / perJob);
    dynamic_array<GfxDeviceAsyncCommandScratch*> scratches(kMemTempJobAlloc);
    scratches.reserve(size_t(scratchCount));
    for (int job = 0; job < scratchCount; ++job)
    {
        DeferredRenderLoopScratch* scratch = EngineNew<DeferredRenderLoopScratch>(kMemTempJobAlloc, loop.context);
        if (scratch == nullptr)
            break;
        // Each job gets its own copy of the pass context, so the keywords it switches do not reach
        // the other jobs or the global context.
        scratch->passContext.Copy(passContext);
        scratch->stencilState = stencil;
        scratch->first = uint32_t(std::min(count, job * perJob));
        scratch->end = uint32_t(std::min(count, (job + 1) * perJob));
        scratch->shadowMaskMode = loop.shadowMaskMode;
        scratch->mainLightMixed = loop.mainLightMixed;
        // This reference belongs to the loop below, which gives it back after ExecuteAsync.
        // Without it a scratch could be gone before this function has finished with it.
        scratch->AddRef();
        scratches.push_back(scratch);
    }
    if (int(scratches.size()) != scratchCount)
        ErrorString("Deferred rendering: out of memory for the render jobs; some objects are not drawn");
    device.ExecuteAsync(int(scratches.size()), &ExecuteDeferredGBufferJob, scratches.data(), &loop, fence);
    for (GfxDeviceAsyncCommandScratch* scratch : scratches)
        scratch->Release();
    return int(scratches.size());
}

// Creates, clears and binds the G-buffer, then runs the G-buffer jobs between camera events 4 and 5.
GBuffer RenderDeferredGBuffer(DeferredRenderLoop& loop, Camera& camera, RenderTexture* cameraTarget, bool hdr,
                              const JobFence& classified, PassContext& passContext)
{
    GfxDevice& device = GetGfxDevice();
    device.SetUserInvertWinding(false);
    GfxStencilState stencilDescription;
    stencilDescription.stencilEnable = 1;
    stencilDescription.readMask = 0xFF;
    // 0xEF leaves out bit 0x10, kDeferredStencilVolumeMark. Geometry therefore never changes the
    // scratch bit that the light passes set and clear around their volumes.
    stencilDescription.writeMask = 0xEF;
    for (uint8_t* face : {stencilDescription.front, stencilDescription.back})
    {
        face[0] = 8; // always
        face[1] = 2; // replace
        face[2] = 0;
        face[3] = 0;
    }
    const DeviceStencilState* stencil = device.CreateStencilState(stencilDescription);

    GBuffer gbuffer;
    const int width = cameraTarget != nullptr ? cameraTarget->GetDataWidth() : -1;
    const int height = cameraTarget != nullptr ? cameraTarget->GetDataHeight() : -1;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int wide = caps.supportsRenderTextureFormat[kFormatARGB2101010] != 0 ? kFormatARGB2101010 : kFormatARGB32;
    static const char* const kName = "Deferred GBuffer";
    gbuffer.targets[0] = GetDeferredFrameTexture(kDeferredGBufferTexture0, width, height, 0, kFormatARGB32, 0, kName);
    gbuffer.targets[1] = GetDeferredFrameTexture(kDeferredGBufferTexture1, width, height, 0, kFormatARGB32, 0, kName);
    gbuffer.targets[2] = GetDeferredFrameTexture(kDeferredGBufferTexture2, width, height, 0, wide, 1, kName);
    // In HDR the light buffer is the camera target itself, so lighting adds up directly in the
    // final image. Otherwise it is a temporary that RenderDeferredFinalPass later turns into the
    // camera's image.
    gbuffer.targets[3] =
        hdr ? cameraTarget : GetDeferredFrameTexture(kDeferredGBufferTexture3, width, height, 0, wide, 1, kName);
    // Only mode 1 has room for the fifth target. In the other modes the slot stays null, and the
    // null checks below leave it out of the clears and the bindings.
    if (loop.shadowMaskMode == 1)
        gbuffer.targets[4] =
            GetDeferredFrameTexture(kDeferredGBufferTexture4, width, height, 0, kFormatARGB32, 1, kName);
    gbuffer.depth = CameraDepthSurface(camera, cameraTarget);

    // The clear binding leaves out the camera target (HDR: the camera clears it) and target 4.
    RenderTexture* clearTargets[kDeferredGBufferCount] = {};
    int clearCount = 0;
    for (int i = 0; i < kDeferredLightBufferIndex + 1; ++i)
        if (gbuffer.targets[i] != nullptr && !(hdr && i == kDeferredLightBufferIndex))
            clearTargets[clearCount++] = gbuffer.targets[i];
    const int fullCount = gbuffer.targets[4] != nullptr ? kDeferredGBufferCount : kDeferredGBufferCount - 1;

    if (hdr)
    {
        BindTargets(1, &cameraTarget, gbuffer.depth, 0);
        camera.Clear(true);
    }
    // A camera that clears nothing keeps the depth and stencil already there, and just the colours
    // of the G-buffer are cleared.
    const bool clears = camera.GetClearFlags() != kClearNothing;
    const uint32_t clearFlags =
        clears ? kClearTargetColor | kClearTargetDepth | kClearTargetStencil : kClearTargetColor;
    const uint32_t bindFlags = clears ? 13u : 5u;
    // The shadow-mask target starts white while the others start at zero. One clear call carries a
    // single colour, so this target needs its own binding and its own clear.
    if (gbuffer.targets[4] != nullptr)
    {
        BindTargets(1, &gbuffer.targets[4], gbuffer.depth, bindFlags);
        device.Clear(clearFlags, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    }
    BindTargets(clearCount, clearTargets, gbuffer.depth, bindFlags);
    device.Clear(clearFlags, ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    // The clear set can be smaller than the drawing set. In HDR without a shadow mask 3 targets
    // are cleared and 4 are drawn to, so they are bound again; without HDR or a mask both counts
    // are 4 and the binding already fits.
    if (fullCount != clearCount)
        BindTargets(fullCount, gbuffer.targets, gbuffer.depth, bindFlags);

    device.SetViewMatrix(loop.context->m_WorldToCamera);
    FireDeferredCameraEvent(&camera, loop.context, kEventBeforeGBuffer);
    // Dynamic batching is turned on first and taken back when rendering is jobified. The flag must
    // be settled before the jobs are scheduled, since each one reads it when it builds its
    // batcher.
    loop.flags |= kDeferredLoopDynamicBatching;
    if (passContext.jobifiedRendering != 0)
        loop.flags &= uint8_t(~kDeferredLoopDynamicBatching);
    ScheduleGBufferJobs(loop, classified, passContext, stencil);
    FireDeferredCameraEvent(&camera, loop.context, kEventAfterGBuffer);
    return gbuffer;
}

// Turns the light buffer into the camera's image with pass 1 of the shading material, which is why
// that material is requested with at least two passes. It is for targets without HDR; in HDR the
// light buffer already is the camera target.
void RenderDeferredFinalPass(Camera& camera, RenderLoopContext& context, Material& shading, RenderTexture* cameraTarget,
                             RenderTexture* lightBuffer, RenderSurfaceHandle depth)
{
    GfxDevice& device = GetGfxDevice();
    PassContext& passContext = *GetGlobalPassContext();
    device.SetUserInvertWinding(false);
    if (depth == nullptr && cameraTarget != nullptr)
        depth = cameraTarget->GetDepthSurfaceHandle();
    BindTargets(1, &cameraTarget, depth, 0);
    const bool wireframe = device.GetWireframe();
    // A full-screen draw in wireframe would give just the edges of its triangles, so the mode is
    // turned off here and the caller's setting is put back at the end.
    device.SetWireframe(false);
    // 128 is 0x80, the kDeferredStencilGeometry bit that GetDeferredStencilValue sets for every
    // G-buffer object, so the shader can tell drawn pixels from background.
    passContext.GetProperties().SetFloat(GetPropertyNameID("_StencilNonBackground"), 0, 128.0f);
    camera.Clear(true);
    Texture* source = lightBuffer;
    if (source == nullptr)
        source = GetBuiltinWhiteTexture();
    SetGlobalTexture(passContext, "_LightBuffer", source);
    FireDeferredCameraEvent(&camera, &context, kEventBeforeFinalPass);
    BlitTextureWithMaterial(nullptr, cameraTarget, shading, 1, 0);
    FireDeferredCameraEvent(&camera, &context, kEventAfterFinalPass);
    device.SetWireframe(wireframe);
}

// The leftover objects' depth into the camera depth, for shadows and the depth texture.
void RenderLeftoverDepth(RenderLoopContext& context, const dynamic_array<RenderObjectData>& leftovers,
                         RenderTexture* colorTarget, RenderSurfaceHandle depth, bool depthTextureWanted,
                         PassContext& passContext)
{
    if (context.m_SharedData == nullptr || context.m_NodeQueue == nullptr)
        return;
    dynamic_array<RenderObjectData> kept(kMemTempAlloc);
    for (const RenderObjectData& object : leftovers)
    {
        // When the camera wants a depth texture, every leftover has to be in it. Otherwise depth
        // matters here just for receiving shadows, so an object is kept if it receives them and
        // its shader has a forward sub-shader to draw it with later.
        if (depthTextureWanted)
        {
            kept.push_back(object);
            continue;
        }
        const RenderNode& node = context.m_NodeQueue->GetNode(int32_t(object.nodeIndex));
        const RuntimeShader* runtime = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
        if ((node.m_RendererFlags & kRendererReceiveShadows) != 0 && runtime != nullptr &&
            runtime->GetRenderPathSubShader(kRenderPathForward) >= 0)
            kept.push_back(object);
    }
    if (kept.empty())
        return;
    BindTargets(1, &colorTarget, depth, 0);
    RenderObjectListDepthPass(kept, *context.m_SharedData, context.m_Replacement, 0, passContext);
}

// Turns the active lights into pass entries. Each entry keeps a pointer into the active list, so
// that list must stay alive and unchanged until the light passes are done. Call it after the
// classification fence, since the receiver box comes from that job.
void PrepareDeferredLights(DeferredLightList& list, const ActiveLights* active, const DeferredRenderLoop& loop,
                           const Vector3f& receiverMin, const Vector3f& receiverMax, bool hasReceivers)
{
    list.additional.clear();
    list.hasMainLight = false;
    if (active == nullptr)
        return;
    const QualitySettings* quality = TryGetQualitySettings();
    const bool shadowsOn =
        quality != nullptr && !quality->m_QualitySettings.empty() && quality->GetCurrent().shadows != 0;
    AABB receivers;
    if (hasReceivers)
        receivers = AABB((receiverMin + receiverMax) * 0.5f, (receiverMax - receiverMin) * 0.5f);
    for (size_t i = 0; i < active->lights.size(); ++i)
    {
        const ActiveLight& light = active->lights[i];
        // The main light can only be the first one. It is kept even when its visible flag is zero,
        // while additional lights with that flag at zero are dropped.
        const bool main = i == 0 && active->hasMainLight != 0;
        if (!main && light.visible == 0)
            continue;
        DeferredLightEntry entry;
        entry.light = &light;
        // Mixed lights in a frame without a shadow-mask buffer light only what the lightmaps leave out.
        const bool mixed = (light.bakingOutput.m_LightmappingMask & kLightBakeMixedBit) != 0;
        // A mixed light gets mode 1 just when the frame has no shadow-mask users. Under
        // shadow-mask mode 1 or 2 the same light keeps mode 0, as does every light that is not
        // mixed.
        entry.passMode = mixed && loop.shadowMaskMode == 0 ? 1 : 0;
        // A shadow map needs a light with shadows, a quality level that allows them and at least
        // one receiver in range. Missing or empty quality settings count as shadows off.
        entry.hasShadowCasters =
            light.light != nullptr && light.light->m_Shadows.m_Type != 0 && shadowsOn && hasReceivers;
        entry.receiverBounds = receivers;
        if (main)
        {
            list.mainLight = entry;
            list.hasMainLight = true;
        }
        else
            list.additional.push_back(entry);
    }
}
} // namespace

DeferredShadingHooks& GetDeferredShadingHooks()
{
    return s_Hooks;
}

DeferredShadingHooks SetDeferredShadingHooks(const DeferredShadingHooks& hooks)
{
    const DeferredShadingHooks previous = s_Hooks;
    s_Hooks = hooks;
    return previous;
}

// The infinite bounds are the empty box for MergeBounds: the first real box replaces both corners,
// since any finite number is below plus infinity and above minus infinity.
DeferredRenderLoop::DeferredRenderLoop()
    : GfxDeviceAsyncCommandArg(kMemTempJobAlloc), objects(kMemTempJobAlloc), indices(kMemTempJobAlloc),
      classes(kMemTempJobAlloc), nodeKeys(kMemTempJobAlloc), receiverMin(INFINITY, INFINITY, INFINITY),
      receiverMax(-INFINITY, -INFINITY, -INFINITY)
{
}

// Holds a reference on the render loop context for as long as the scratch lives, so a job that
// runs late still finds it. The destructor gives that reference back.
DeferredRenderLoopScratch::DeferredRenderLoopScratch(RenderLoopContext* loopContext)
    : GfxDeviceAsyncCommandScratch(kMemTempJobAlloc), context(loopContext)
{
    if (context != nullptr)
        RetainRenderLoopContext(*context);
}

DeferredRenderLoopScratch::~DeferredRenderLoopScratch()
{
    ReleaseRenderLoopContext(context);
}

// Mode 0 means that nothing uses shadow masks, 1 that they go into a fifth G-buffer target, and 2
// that the device has too few targets. In mode 2 ClassifyDeferredObjects sends the objects with
// lightmap indices to the forward path instead.
int32_t GetDeferredShadowMaskMode(bool shadowMaskUsers, int32_t maxRenderTargets)
{
    if (!shadowMaskUsers)
        return 0;
    return maxRenderTargets >= 5 ? 1 : 2;
}

// Builds the value that the G-buffer draw writes and the light passes test. An object with neither
// lightmap nor probes inside the shadow distance gets 0x80 | 0x40 = 0xC0; beyond that distance it
// gets 0xE0; a lightmapped one nearby gets 0x80. A layer whose stencil bit is 2 adds 4, so 0xC0
// becomes 0xC4. A negative table entry or a layer out of range adds nothing.
uint32_t GetDeferredStencilValue(const RenderNode& node, uint8_t objectClass, bool bakedProbeLit,
                                 const DeferredLayerStencilTable& layers)
{
    uint32_t value = kDeferredStencilGeometry;
    if (!IsLightmapped(node) && !bakedProbeLit)
        value |= kDeferredStencilNotLightmapped;
    if ((objectClass & kDeferredWithinShadowDistance) == 0)
        value |= kDeferredStencilBeyondShadows;
    if (node.m_Layer >= 0 && node.m_Layer < kDeferredLayerCount && layers.stencilBit[node.m_Layer] >= 0)
        value |= 1u << layers.stencilBit[node.m_Layer];
    return value;
}

// Runs as a job before the G-buffer jobs. It sorts the objects, decides for each whether it goes
// into the G-buffer or to the leftovers, gathers the bounds of shadow receivers and builds the
// layer stencil table. The classes are stored by sorted position, so the object array must not be
// reordered afterwards.
void ClassifyDeferredObjects(DeferredRenderLoop& loop)
{
    const RenderNodeQueue* queue = loop.context != nullptr ? loop.context->m_NodeQueue : nullptr;
    const size_t count = loop.objects.size();
    loop.forwardReceivers.store(0);
    loop.classes.resize_initialized(count, 0);
    loop.gbufferLayers = 0;
    if (queue == nullptr)
        return;
    // One key for each node of the queue, addressed by node index, so the sort can look up an
    // object's lightmap without touching the node itself. The keys have to be filled before the
    // sort starts.
    loop.nodeKeys.resize_initialized(size_t(queue->GetNodeCount()), GeometryPassNodeKeys());
    for (int32_t i = 0; i < queue->GetNodeCount(); ++i)
    {
        const RenderNode& node = queue->GetNode(i);
        GeometryPassNodeKeys& keys = loop.nodeKeys[size_t(i)];
        keys = GeometryPassNodeKeys();
        keys.lightmapIndices = node.m_LightmapIndices;
    }
    GeometryPassSortSettings settings;
    settings.frontToBack = loop.frontToBack;
    settings.nodes = loop.nodeKeys.data();
    SortGeometryPassOrder(settings, loop.objects.data(), count);

    const float d = loop.shadowDistance;
    for (size_t k = 0; k < loop.indices.size(); ++k)
    {
        const uint32_t i = loop.indices[k];
        const RenderObjectData& object = loop.objects[i];
        const RenderNode& node = queue->GetNode(int32_t(object.nodeIndex));
        const int subShader = DeferredSubShader(object);
        // Beyond the shadow distance: the centre and the nearest point of the bounds along the view.
        const Vector3f extent = node.m_WorldBounds.GetExtent();
        const Vector3f& f = loop.cameraForward;
        // Half the size of the bounding box measured along the view direction. The absolute values
        // make it the same whichever way the camera faces along each axis.
        const float projected = std::fabs(extent.x * f.x) + std::fabs(extent.y * f.y) + std::fabs(extent.z * f.z);
        // Both tests are needed. With a distance of 50, a centre at 60 and a half size of 5 the
        // near side is at 55, so the object is beyond; with a half size of 15 it is at 45 and the
        // object still counts. With the centre at 10 and a half size of 100 the second value is
        // 90, and just the first test keeps the object in range.
        const bool beyond = std::fabs(object.viewDepth) > d && std::fabs(object.viewDepth - projected) > d;
        const bool receives = (node.m_RendererFlags & kRendererReceiveShadows) != 0;
        uint8_t objectClass = 0;
        if (!beyond)
        {
            objectClass |= kDeferredWithinShadowDistance;
            if (receives)
                MergeBounds(loop, node.m_WorldBounds);
        }
        bool forward = subShader < 0;
        if (!forward)
        {
            const bool lightmapped = IsLightmapped(node);
            const bool probeLit = IsBakedProbeLit(node, loop.environment);
            // Baked objects leave the G-buffer when the main light is mixed, and so do objects
            // with any lightmap index other than "none" when the device has no room for the
            // shadow-mask target. The second test compares with 0xFFFF, so the reserved index
            // 0xFFFE goes forward too.
            forward = ((lightmapped || probeLit) && loop.mainLightMixed) ||
                      ((node.m_LightmapIndices & 0xFFFFu) != kLightmapNone && loop.shadowMaskMode == 2);
            if (forward)
            {
                objectClass |= kDeferredDrawnForward;
                if (receives && !beyond)
                    MergeBounds(loop, node.m_WorldBounds);
            }
            else
                loop.gbufferLayers |= 1u << (uint32_t(node.m_Layer) & 31u);
        }
        if (forward)
        {
            // Leftovers are added in sorted order, because this loop runs over the objects after
            // the sort.
            if (loop.leftovers != nullptr)
                loop.leftovers->push_back(object);
            // Tells the light passes that a forward object will still need shadows, so
            // DoDeferredShadingLoop asks them to keep the shadow maps they render.
            if (receives && !beyond)
                loop.forwardReceivers.store(1);
        }
        loop.classes[i] = objectClass;
    }
    // A layer needs a stencil bit just when it is both present in the G-buffer and in the unlit
    // set collected from the lights' culling masks. This runs after the loop because gbufferLayers
    // is complete only then.
    loop.layers = BuildLayerStencilTable(loop.gbufferLayers & loop.unlitLayers);
}

// Zero means that both draws can share a batch; any other value is the cause given to the
// batcher's flush. The order of the tests decides which cause is reported when several things
// differ.
int CompareDeferredState(const DeferredDrawState& a, const DeferredDrawState& b)
{
    if (a.material != b.material)
        return 3;
    if (a.pass != b.pass)
        return 4;
    if (a.state != b.state)
    {
        const uint32_t differ = a.state ^ b.state;
        if ((differ & (1u << 15)) != 0)
            return 5;
        if ((differ & (1u << 18)) != 0)
            return 6;
        return 1;
    }
    if (a.lightmapIndices != b.lightmapIndices)
        return 15;
    if (a.stencil == b.stencil)
        return 0;
    // The differing bits pick the cause. 0xC0 against 0xE0 differs in 0x20 and gives 8; 0xC0
    // against 0xC4 differs in the low four bits, which the fixed stencil flags leave free, and
    // gives 9; 0xC0 against 0x80 differs just in 0x40 and gives 1.
    const uint32_t differ = a.stencil ^ b.stencil;
    if ((differ & kDeferredStencilBeyondShadows) != 0)
        return 8;
    if ((differ & 0x0Fu) != 0)
        return 9;
    return 1;
}

// Draws one range of the sorted objects. The loop is shared by the jobs and read only; whatever
// changes while drawing lives in the scratch or in locals, which is what lets several ranges run
// at the same time.
void ExecuteDeferredGBufferJob(GfxDeviceAsyncCommandScratch* baseScratch, const GfxDeviceAsyncCommandArg* baseLoop)
{
    DeferredRenderLoopScratch& scratch = *static_cast<DeferredRenderLoopScratch*>(baseScratch);
    const DeferredRenderLoop& loop = *static_cast<const DeferredRenderLoop*>(baseLoop);
    const RenderNodeQueue* queue = loop.context != nullptr ? loop.context->m_NodeQueue : nullptr;
    if (queue == nullptr || scratch.first >= scratch.end)
        return;
    GfxDevice& device = scratch.device != nullptr ? *scratch.device : GetGfxDevice();
    PassContext& context = scratch.passContext;
    GfxDeviceState& builtins = device.GetBuiltinState();
    RenderNodeBatcher batcher(builtins, *queue, (loop.flags & kDeferredLoopDynamicBatching) != 0, true,
                              context.jobifiedRendering != 0);
    LightmapScaleOffsetState lightmapValues(batcher, builtins);
    LODFadeState lodFade(batcher, builtins);
    SHState sh(batcher, builtins);
    const ShaderTag lightModeTag = GetBuiltinShaderTags().lightMode;

    DeferredDrawState previous;
    for (uint32_t i = scratch.first; i < scratch.end && i < loop.objects.size(); ++i)
    {
        const RenderObjectData& object = loop.objects[i];
        if ((loop.classes[i] & kDeferredDrawnForward) != 0)
            continue;
        const int subShaderIndex = DeferredSubShader(object);
        const RuntimeSubShader* subShader = SubShaderOf(object, subShaderIndex);
        if (subShader == nullptr)
            continue;
        const RenderNode& node = queue->GetNode(int32_t(object.nodeIndex));
        const SharedMaterialData* material = MaterialOf(node, object.materialIndex);
        const bool probeLit = IsBakedProbeLit(node, loop.environment);

        DeferredDrawState current;
        current.material = material;
        // The state packs what breaks a batch: the sub-shader index in bits 0 to 14, mirrored
        // scale in bit 15, an active LOD fade in bit 16 and a negative fade in bit 17. Sub-shader
        // 2, mirrored and fading at -0.5, gives 0x38002.
        current.state = uint32_t(subShaderIndex) & 0x7FFFu;
        if ((node.m_TransformType & kOddNegativeScaleTransform) != 0)
            current.state |= 1u << 15;
        if (node.m_LODFade != 0.0f)
            current.state |= (1u << 16) | (node.m_LODFade < 0.0f ? 1u << 17 : 0u);
        current.lightmapIndices = node.m_LightmapIndices;
        current.stencil = GetDeferredStencilValue(node, loop.classes[i], probeLit, loop.layers);

        lightmapValues.Set(node);
        lodFade.Set(node.m_LODFade);
        if (loop.environment.ambient != sh.GetLastCoefficients())
            sh.Set(loop.environment.ambient);
        // Lightmapped and probe-lit nodes lose the instancing bit, so they are not drawn as
        // instances. The reduced key must be used for both the break test and ApplyShaderPass, or
        // the two would disagree.
        uint32_t batchingKey = node.m_BatchingKey[0];
        if (IsLightmapped(node) || probeLit)
            batchingKey &= ~uint32_t(kRenderNodeKeyInstanceable);

        for (int p = 0; p < subShader->GetPassCount(); ++p)
        {
            const RuntimePass& pass = *subShader->GetPass(p);
            if (pass.GetLightMode() != kPassLightModeDeferred)
                continue;
            // A material can switch off a pass by the name in its LightMode tag. A pass without a
            // valid tag cannot be matched and is drawn.
            if (material != nullptr && !material->disabledPasses.empty())
            {
                const ShaderTag tag = pass.GetTag(lightModeTag);
                if (tag.IsValid() && material->IsPassDisabled(tag.id))
                    continue;
            }
            current.pass = &pass;
            int cause = CompareDeferredState(current, previous);
            if (cause == 0)
                cause = batcher.GetBatchBreakCause(node, batchingKey);
            if (cause != 0)
            {
                // The flush must come first: the nodes already collected belong to the previous
                // keywords, winding and stencil reference, and would otherwise be drawn with those
                // of the new object.
                batcher.Flush(cause);
                previous = current;
                const int fadeSign =
                    (current.state & (1u << 16)) == 0 ? 0 : ((current.state & (1u << 17)) != 0 ? -1 : 1);
                SetLODFadeKeywords(context, fadeSign);
                SetWorldTransformSign(device, (current.state & (1u << 15)) != 0);
                if (scratch.shadowMaskMode == 1)
                    context.keywords.Enable(kShadowMaskKeyword);
                else
                    context.keywords.Disable(kShadowMaskKeyword);
                // Selected after the keywords above are set, since they take part in choosing the
                // shader variant that ApplyShaderPass binds.
                const RenderNodePassSelection selection =
                    MakeRenderNodePassSelection(material, object.shader, &pass, nullptr);
                batcher.ApplyShaderPass(context, selection, p, batchingKey, false);
                device.SetStencilState(scratch.stencilState, int(current.stencil));
            }
            batcher.Add(object.nodeIndex, object.subMeshIndex);
        }
    }
    // Sends out the last batch, which no later state change would flush. The instancing keyword is
    // turned off after that, because the batch may still depend on it.
    batcher.End();
    context.keywords.Disable(kInstancingOnKeyword);
}

// Runs the whole deferred frame for one camera: classification job, G-buffer, leftover depth,
// reflections, lights and final pass. Objects it cannot draw are returned in leftovers for the
// forward path. Without a device, camera, pass context or shading material it returns early with
// an empty output and has drawn nothing.
void DoDeferredShadingLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& opaque, CullResults& results,
                           dynamic_array<RenderObjectData>& leftovers, DeferredPathOutput& output)
{
    output = DeferredPathOutput();
    PassContext* global = GetGlobalPassContext();
    if (!IsGfxDevicePresent() || context.m_Camera == nullptr || global == nullptr)
        return;
    Material* shading = s_ShadingMaterial.Get(kDeferredShadingSetting, 2);
    if (shading == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *context.m_Camera;
    PassContext& passContext = *global;
    // The passes below switch keywords in the global context. The copy is put back at the end, so
    // they do not leak into whatever is drawn next.
    const ShaderKeywordSet savedKeywords = passContext.keywords;

    DeferredRenderLoop* loop = EngineNew<DeferredRenderLoop>(kMemTempJobAlloc);
    if (loop == nullptr)
        return;
    loop->context = &context;
    // The loop sorts its own copy, so the caller's list keeps its order and the jobs do not depend
    // on its lifetime.
    loop->objects.assign(opaque.begin(), opaque.end());
    loop->indices.resize_initialized(opaque.size(), 0u);
    for (size_t i = 0; i < opaque.size(); ++i)
        loop->indices[i] = uint32_t(i);
    const int32_t sortMode = camera.GetOpaqueSortMode();
    loop->frontToBack = sortMode == 0 || sortMode == 1;
    loop->leftovers = &leftovers;
    loop->shadowDistance = GetForwardShadowQuality().shadowDistance;
    loop->cameraPosition = context.m_CameraPosition;
    const Matrix4x4f& view = context.m_WorldToCamera;
    // Elements 2, 6 and 10 are the camera's z axis in world space. They are negated because view
    // space looks down negative z.
    loop->cameraForward = Vector3f(-view[2], -view[6], -view[10]);

    const ActiveLights* active = s_Hooks.activeLights != nullptr ? s_Hooks.activeLights(results) : nullptr;
    if (active != nullptr && active->hasMainLight != 0 && !active->lights.empty())
        loop->mainLightMixed = (active->lights[0].bakingOutput.m_LightmappingMask & kLightBakeMixedBit) != 0;
    loop->shadowMaskMode = GetDeferredShadowMaskMode(results.m_ShadowMask, GetGraphicsCaps().maxRenderTargets);
    if (active != nullptr)
    {
        dynamic_array<uint32_t> masks(kMemTempAlloc);
        for (const ActiveLight& light : active->lights)
            masks.push_back(light.cullingMask);
        loop->unlitLayers = CollectUnlitLayers(masks.data(), int(masks.size()));
    }
    // From here until WaitForJobFence the job owns the sorted objects, classes, bounds, layer
    // table and leftovers. This thread must not touch their contents in between; the flags it sets
    // meanwhile are not used by the job.
    JobFence classified;
    ScheduleJob(classified, &SortAndClassifyJob, loop);

    const Vector4f fade = s_Hooks.shadowFade != nullptr ? s_Hooks.shadowFade(context) : Vector4f(0, 0, 0, 0);
    SetBuiltinVector(device, "orvix_LightmapFade", fade);
    if (const RenderSettings* settings = GetRenderSettings())
    {
        ColorRGBA sky = settings->GetAmbientSkyColor();
        // In linear colour space the sky colour has to be converted before shaders use it. Alpha
        // is not a colour and is passed through unchanged.
        if (TextureHookActiveColorSpace() == 1)
            sky = ColorRGBA(GammaToLinearSpaceForDecode(sky.r), GammaToLinearSpaceForDecode(sky.g),
                            GammaToLinearSpaceForDecode(sky.b), sky.a);
        SetBuiltinVector(device, "orvix_AmbientSky", Vector4f(sky.r, sky.g, sky.b, sky.a));
    }

    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    // The target has to exist before its size and surfaces are read for the G-buffer.
    if (cameraTarget != nullptr)
        cameraTarget->Create();
    const bool hdr = camera.GetTargetIsHDR();
    Material* reflections = nullptr;
    if (GraphicsSettings* settings = TryGetGraphicsSettings())
        if (settings->GetBuiltinShaderSettings(kDeferredReflectionsSetting)->m_Mode != 0)
            reflections = s_ReflectionsMaterial.Get(kDeferredReflectionsSetting, 1);
    if (reflections != nullptr)
        loop->flags |= kDeferredLoopReflections;
    passContext.renderLoopValue = 0;

    const GBuffer gbuffer = RenderDeferredGBuffer(*loop, camera, cameraTarget, hdr, classified, passContext);
    // The G-buffer jobs wait on the fence by themselves, but the code below reads the bounds,
    // leftovers, layer table and receiver flag on this thread, so it must wait here.
    WaitForJobFence(classified);
    const bool hasReceivers = HasReceiverBounds(*loop);
    Vector3f receiverMin = loop->receiverMin, receiverMax = loop->receiverMax;
    if (hasReceivers)
    {
        // Widens the box by 0.01 on each side, so a flat receiver such as a level ground plane
        // becomes 0.02 thick instead of having no volume. An empty box is left alone.
        receiverMin = receiverMin - Vector3f(0.01f, 0.01f, 0.01f);
        receiverMax = receiverMax + Vector3f(0.01f, 0.01f, 0.01f);
    }
    DeferredLightList lights;
    PrepareDeferredLights(lights, active, *loop, receiverMin, receiverMax, hasReceivers);

    const RenderSurfaceHandle depth = gbuffer.depth;
    const bool depthTextures = GetGraphicsCaps().supportsRenderTextureFormat[kFormatDepth] != 0;
    const bool mainShadows = lights.hasMainLight && lights.mainLight.light->light != nullptr &&
                             lights.mainLight.light->light->m_Type == kLightDirectional &&
                             lights.mainLight.light->light->m_Shadows.m_Type != 0;
    const bool depthTextureWanted = (camera.GetDepthTextureMode() & Camera::kDepthTextureDepth) != 0;
    // Leftovers are missing from the G-buffer depth. They are added before the lights run when a
    // directional main light casts shadows or the camera asked for a depth texture.
    if (depthTextures && (mainShadows || depthTextureWanted))
    {
        RenderLeftoverDepth(context, leftovers, gbuffer.targets[0], depth, depthTextureWanted, passContext);
        if (hdr)
            BindTargets(1, &cameraTarget, depth, 0);
    }
    output.depthTexture = gbuffer.targets[0];
    const int renderer = device.GetRenderer();
    // On these renderers the depth is copied into a texture of its own. depthTargetWhole is set
    // just when that copy could be made, and the global depth texture names below are published
    // only then.
    if (renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLESAny)
    {
        const int width = cameraTarget != nullptr ? cameraTarget->GetDataWidth() : -1;
        const int height = cameraTarget != nullptr ? cameraTarget->GetDataHeight() : -1;
        if (RenderTexture* copy =
                GetDeferredFrameTexture(kDeferredDepthCopyTexture, width, height, 2, 1, 1, "Deferred Depth", 4))
        {
            device.ResolveDepthIntoTexture(copy->GetDepthSurfaceHandle(), depth);
            output.depthTexture = copy;
            output.depthTargetWhole = true;
        }
    }
    if (depthTextures && output.depthTargetWhole)
    {
        SetGlobalTexture(passContext, "_CameraDepthTexture", output.depthTexture);
        SetGlobalTexture(passContext, "_LastCameraDepthTexture", output.depthTexture);
    }
    static const char* const kGBufferNames[kDeferredGBufferCount] = {"_CameraGBufferTexture0", "_CameraGBufferTexture1",
                                                                     "_CameraGBufferTexture2", "_CameraGBufferTexture3",
                                                                     "_CameraGBufferTexture4"};
    for (int i = 0; i < kDeferredGBufferCount; ++i)
        if (gbuffer.targets[i] != nullptr)
            SetGlobalTexture(passContext, kGBufferNames[i], gbuffer.targets[i]);

    DeferredPassTargets targets;
    targets.camera = &camera;
    targets.context = &context;
    targets.passContext = &passContext;
    targets.cameraTarget = cameraTarget;
    targets.lightBuffer = gbuffer.targets[kDeferredLightBufferIndex];
    targets.normals = gbuffer.targets[2];
    targets.depth = depth;
    targets.hdr = hdr;
    if (reflections != nullptr)
    {
        RenderTexture* reflected = RenderDeferredReflections(targets, *reflections);
        if (reflected != nullptr)
            CompositeDeferredReflections(targets, reflections, reflected);
    }
    SetBuiltinVector(device, "orvix_LightmapFade", fade);
    DeferredLightPassInputs inputs;
    inputs.shading = shading;
    inputs.lights = &lights;
    // Points into the loop, so the loop must not be released before RenderDeferredLights returns.
    inputs.layers = &loop->layers;
    inputs.shadowFade = fade;
    inputs.keepShadows = loop->forwardReceivers.load() != 0;
    RenderDeferredLights(targets, inputs);
    passContext.renderLoopValue = 1;

    // HDR needs no final pass, since the lights already went into the camera target. The two
    // events still fire, so callbacks and command buffers attached to them run in both cases.
    if (hdr)
    {
        FireDeferredCameraEvent(&camera, &context, kEventBeforeFinalPass);
        FireDeferredCameraEvent(&camera, &context, kEventAfterFinalPass);
    }
    else
        RenderDeferredFinalPass(camera, context, *shading, cameraTarget, gbuffer.targets[kDeferredLightBufferIndex],
                                CameraDepthSurface(camera, cameraTarget));

    // Puts back the camera's target, view matrix, winding and viewport for whatever draws next,
    // because the passes above changed them.
    BindTargets(1, &cameraTarget, CameraDepthSurface(camera, cameraTarget), 0);
    device.SetViewMatrix(context.m_WorldToCamera);
    device.SetUserInvertWinding(false);
    SetWorldTransformSign(device, false);
    camera.SetupRenderState(passContext, kSetupViewport);
    // The last use of the loop: the light inputs pointed into it until here, and nothing below may
    // read it.
    device.ReleaseAsyncCommandArg(loop);
    passContext.keywords = savedKeywords;
    // Outside a camera stack nothing else hands the frame's temporaries back.
    if (GetCurrentCameraStack() == nullptr)
    {
        // The output is cleared before the textures are released, so the caller cannot be left
        // with a pointer to one that has gone back. Inside a camera stack both stay valid for the
        // later steps.
        output.depthTexture = nullptr;
        output.depthTargetWhole = false;
        ReleaseDeferredFrameTextures();
    }
}

// Just forgets the cached pointers and IDs; nothing is destroyed here. The next Get starts from a
// null material.
void ResetDeferredShadingMaterials()
{
    s_ShadingMaterial = MaterialSlot();
    s_ReflectionsMaterial = MaterialSlot();
}

namespace
{
void InstallAtStart(void*)
{
    InstallDeferredShadingStep();
}

// The step is taken out first, so the scene loop can no longer start a frame that would fill the
// material slots again.
void RemoveAtCleanup(void*)
{
    RemoveDeferredShadingStep();
    ResetDeferredShadingMaterials();
}

// After the scene loop's other steps are installed (order 1).
RegisterRuntimeInitializeAndCleanup s_DeferredShadingStep(&InstallAtStart, &RemoveAtCleanup, 2);
} // namespace

void InstallDeferredShadingStep()
{
    GetSceneRenderLoopSteps().deferredShading = &DoDeferredShadingLoop;
}

// Clears the slot only while it still holds this loop, so a step that someone else installed in
// the meantime stays in place. Calling it twice does no harm.
void RemoveDeferredShadingStep()
{
    SceneRenderLoopSteps& steps = GetSceneRenderLoopSteps();
    if (steps.deferredShading == &DoDeferredShadingLoop)
        steps.deferredShading = nullptr;
}
