// The scene render loop: the camera's sort set-up, the render-object lists, the rendering path and
// the fixed tail of a camera's frame.
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/ReplacementSubShader.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"

namespace
{
// The optional steps of the frame, shared by all cameras. A null entry means the step is skipped
// or has a fallback, so each use here tests its pointer first. Nothing guards the table against
// being replaced while a loop runs.
SceneRenderLoopSteps s_Steps;

// Both shadow-casting bits set: the renderer draws into shadow maps and nowhere else.
constexpr uint32_t kShadowCastingShift = 6;
constexpr uint32_t kShadowsOnly = 3;
// The sorting group ID is the high 20 bits of a node's m_SortingGroup; this value is what
// kNoSortingGroupWord gives when shifted down by 12.
constexpr uint32_t kNoSortingGroupID = 0xFFFFFu;
// The queue of a material whose shader is null or has no runtime shader.
constexpr int32_t kDefaultShaderQueue = 2000;
// Fewer nodes than this per job cost more in scheduling than they save.
constexpr int32_t kMinNodesPerRenderObjectBlock = 1024;
// Also the fixed size of the block array in RenderObjectListsJob, so the block count must never
// exceed it.
constexpr int32_t kMaxRenderObjectBlocks = 16;

// Puts the device's wireframe switch back however the loop ends.
class WireframeScope
{
public:
    // Without a device both ends of the scope do nothing.
    WireframeScope() : m_Device(IsGfxDevicePresent() ? &GetGfxDevice() : nullptr)
    {
        if (m_Device != nullptr)
            m_Saved = m_Device->GetWireframe();
    }
    ~WireframeScope()
    {
        if (m_Device != nullptr)
            m_Device->SetWireframe(m_Saved);
    }
    // A copy would write the saved switch a second time, at the end of its own life.
    WireframeScope(const WireframeScope&) = delete;
    WireframeScope& operator=(const WireframeScope&) = delete;

private:
    GfxDevice* m_Device;
    bool m_Saved = false;
};

// Zero counts as positive. The result is never 0, so multiplying by it cannot wipe out a sorting
// offset.
float SignOf(float value)
{
    return value < 0.0f ? -1.0f : 1.0f;
}

// The high 12 bits of a render object's sort key: the material, so that its objects sort together.
uint32_t MaterialSortIdentity(const RenderNodeMaterial& material)
{
    // The whole ID is returned; the caller's shift by 20 keeps its low 12 bits. IDs 1 and 4097
    // therefore give the same sort bits: the key groups objects but does not identify a material.
    return material.m_Material != nullptr ? uint32_t(material.m_Material->GetInstanceID()) : 0u;
}

int32_t ShaderQueue(const Shader* shader, int subShaderIndex)
{
    const RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return kDefaultShaderQueue;
    // An index outside the shader's sub-shaders, such as the -1 passed when nothing is replaced,
    // falls through to the queue of the shader as a whole.
    if (subShaderIndex >= 0 && subShaderIndex < runtime->GetSubShaderCount())
        return runtime->GetSubShaderQueue(subShaderIndex);
    return runtime->GetQueue();
}

void FireCameraEvent(Camera& camera, int32_t event)
{
    if (s_Steps.fireCameraEvent == nullptr)
        return;
    // The command buffers' renderers draw from a queue of their own, empty at the start.
    RenderNodeQueue queue(kMemTempAlloc);
    s_Steps.fireCameraEvent(camera, event, queue);
}

void RunForwardDepthTexturesStep(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects,
                                 CullResults& results, bool depthTargetWhole, RenderTexture* depthTexture,
                                 RenderTexture* depthNormalsTexture, uint32_t options, bool fromDeferredPath)
{
    if (s_Steps.depthTexturesForForwardObjects != nullptr)
        s_Steps.depthTexturesForForwardObjects(context, objects, results, depthTargetWhole, depthTexture,
                                               depthNormalsTexture, options, fromDeferredPath);
}

void RenderHalos(const RenderLoopContext& context, CullResults& results)
{
    // Both pointers are tested before hasHalos is called through one of them, so that call has to
    // stay last in the condition.
    if (context.m_HasReplacementShader != 0 || s_Steps.hasHalos == nullptr || s_Steps.renderHalos == nullptr ||
        !s_Steps.hasHalos(results))
        return;
    const Camera& camera = *context.m_Camera;
    if (camera.IsStereoEnabled() && IsGfxDevicePresent())
    {
        GfxDevice& device = GetGfxDevice();
        const int previousEye = device.GetStereoActiveEye();
        for (int eye = 0; eye < 2; ++eye)
        {
            // The device takes a bit per eye (1 for eye 0, 2 for eye 1), while the camera's view
            // matrix below is chosen by the plain index.
            device.SetStereoActiveEye(1 << eye);
            s_Steps.renderHalos(results, camera.GetStereoViewMatrix(eye));
        }
        // Later steps draw with whatever eye is active, so the one found at the start is put back.
        device.SetStereoActiveEye(previousEye);
        return;
    }
    s_Steps.renderHalos(results, camera.GetWorldToCameraMatrix());
}

// The opaque objects of a deferred path; without the path's loop they draw forward.
void RenderDeferredOpaque(DeferredOpaqueLoop* loop, int32_t renderingPath, RenderLoopContext& context,
                          CullResults& results, DeferredPathOutput& output)
{
    // Output keeps its initial values here, and the caller still passes them to the depth-texture
    // step after the transparent objects.
    if (loop == nullptr)
    {
        DoForwardShaderRenderLoop(context, context.m_OpaqueObjects, results, true, false, true, 0);
        return;
    }
    dynamic_array<RenderObjectData> leftovers(kMemTempJobAlloc);
    // The loop fills both leftovers and output, so the fields of output may be read only after it
    // returns.
    loop(context, context.m_OpaqueObjects, results, leftovers, output);
    RenderForwardLeftovers(renderingPath, context, results, output.depthTargetWhole, output.depthTexture,
                           output.depthNormalsTexture, leftovers);
}
} // namespace

SceneRenderLoopSteps& GetSceneRenderLoopSteps()
{
    return s_Steps;
}

SceneRenderLoopSteps SetSceneRenderLoopSteps(const SceneRenderLoopSteps& steps)
{
    // The old table is copied before it is overwritten and handed back, so a caller can install
    // its own steps for a while and then restore these.
    const SceneRenderLoopSteps previous = s_Steps;
    s_Steps = steps;
    return previous;
}

// Has to run before BuildRenderObjectLists, which reads the view matrix, camera position, sort
// mode and replacement flag stored here.
void SetupTransparencySort(RenderLoopContext& context, uint8_t options, bool hasReplacementShader)
{
    const Camera& camera = *context.m_Camera;
    context.m_CallerOptions = options;
    context.m_HasReplacementShader = hasReplacementShader ? 1 : 0;
    context.m_WorldToCamera = camera.GetWorldToCameraMatrix();
    context.m_CameraPosition = camera.GetPosition();
    context.m_CameraRect = camera.GetRenderRectInTarget();
    int32_t mode;
    Vector3f axis;
    if (camera.GetUseGraphicsSettingsSort())
        GetCameraHooks().GetTransparencySort(mode, axis);
    else
    {
        mode = camera.GetTransparencySortMode();
        axis = camera.GetTransparencySortAxis();
    }
    // Mode 0 leaves the choice to the camera's projection. It is resolved here because the
    // distance function has no case for 0 and would leave its outputs unwritten.
    if (mode == 0)
        mode = camera.GetOrthographic() ? kTransparencySortOrthographic : kTransparencySortPerspective;
    context.m_TransparencySortMode = mode;
    context.m_TransparencySortAxis = axis;
}

namespace
{
// Inlined into the list building, which calls it for every node.
inline void TransparencySortDistance(const RenderLoopContext& context, const Vector3f& center, float sortingOffset,
                                     float& distance, float& viewZ)
{
    const Matrix4x4f& m = context.m_WorldToCamera;
    // The matrix is stored by columns, so elements 2, 6, 10 and 14 are its third row and z is the
    // centre's view-space depth, negative in front of the camera.
    const float z = m[2] * center.x + m[6] * center.y + m[10] * center.z + m[14];
    switch (context.m_TransparencySortMode)
    {
    case kTransparencySortPerspective:
    {
        const Vector3f d = center - context.m_CameraPosition;
        // The square orders objects as the distance does, so the root is taken only when an offset
        // has to be added in plain units.
        float squared = d.x * d.x + d.y * d.y + d.z * d.z;
        if (sortingOffset != 0.0f)
        {
            const float s = std::sqrt(squared) + sortingOffset;
            // The sign survives the squaring. At distance 5 an offset of 2 gives 49 and a sort
            // distance of -49; an offset of -6 gives s = -1 and a sort distance of 1, nearer than
            // anything without an offset.
            squared = s * s * SignOf(s);
        }
        distance = -squared;
        viewZ = z;
        break;
    }
    case kTransparencySortOrthographic:
        // View-space z already grows toward the camera, so it is not negated. A positive offset
        // moves the object away, as in perspective: z -10 with offset 2 sorts at -12.
        distance = z - sortingOffset;
        viewZ = z;
        break;
    case kTransparencySortCustomAxis:
    {
        const Vector3f& a = context.m_TransparencySortAxis;
        // The projection on the axis takes the place of the distance. Without an offset, a centre
        // at 3 along the axis gets -3, so objects farther along it count as farther away.
        float e = center.x * a.x + center.y * a.y + center.z * a.z;
        if (sortingOffset != 0.0f)
        {
            const float s = SignOf(e) * sortingOffset + std::sqrt(std::fabs(e));
            e = s * s * SignOf(s);
        }
        distance = -e;
        viewZ = z;
        break;
    }
    // An unknown mode writes neither output, so callers must initialise both.
    default:
        break;
    }
}
} // namespace

void ComputeTransparencySortDistance(const RenderLoopContext& context, const Vector3f& center, float sortingOffset,
                                     float& distance, float& viewZ)
{
    // Callers outside this file get the same formula as the list building, so their distances
    // compare with those in the lists.
    TransparencySortDistance(context, center, sortingOffset, distance, viewZ);
}

namespace
{
// The render objects of nodes [first, end) of the context's queue, appended in node order.
void AppendRenderObjects(const RenderLoopContext& context, int32_t first, int32_t end,
                         dynamic_array<RenderObjectData>& opaque, dynamic_array<RenderObjectData>& transparent)
{
    const RenderNodeQueue& queue = *context.m_NodeQueue;
    // Without shared data there are no group records, and nodes are sorted by their own centre and
    // key.
    const dynamic_array<SortingGroupRecord>* groups =
        context.m_SharedData != nullptr ? &context.m_SharedData->m_SortingGroups : nullptr;
    const ReplacementShaderInfo& replacement = context.m_Replacement;
    const bool replacing = context.m_HasReplacementShader != 0 && replacement.shader != nullptr;
    // Most nodes draw one opaque material: growing the list from empty would copy it over and again.
    opaque.reserve(opaque.size() + size_t(end - first));
    for (int32_t nodeIndex = first; nodeIndex < end; ++nodeIndex)
    {
        const RenderNode& node = queue.GetNode(nodeIndex);
        // The bound is the end of this block, not of the queue, so a job does not prefetch nodes
        // that belong to the next one.
        if (nodeIndex + 4 < end)
        {
            // The fields read here are the node's list range; the next ones are on their way meanwhile.
            PrefetchRenderNodeBytes(queue.GetNode(nodeIndex + 4), kRenderNodeListBytesBegin, kRenderNodeListBytesEnd);
        }
        if (((node.m_RendererFlags >> kShadowCastingShift) & 3u) == kShadowsOnly)
            continue;
        Vector3f center = node.m_WorldBounds.GetCenter();
        uint32_t sortingKey = node.m_SortKey;
        const uint32_t groupID = node.m_SortingGroup >> 12;
        // A node with no group, or with an ID beyond the records, keeps its own centre and key. A
        // word of 0x00005003 gives ID 5 and so the sixth record.
        if (groupID != kNoSortingGroupID && groups != nullptr && groupID < groups->size())
        {
            // All members of a group are measured from one centre and share one key, so they stay
            // together; the node's own m_CustomSortValue can still separate their distances.
            center = (*groups)[groupID].center;
            sortingKey = (*groups)[groupID].sortingKey;
        }
        float distance = 0.0f, viewZ = 0.0f;
        TransparencySortDistance(context, center, node.m_CustomSortValue, distance, viewZ);

        for (int32_t materialIndex = 0; materialIndex < node.m_MaterialCount; ++materialIndex)
        {
            const RenderNodeMaterial& material = node.m_Materials[materialIndex];
            if (material.m_Shader == nullptr)
                continue; // an empty slot without the default material draws nothing
            int subShaderIndex = -1;
            if (replacing)
            {
                // The sub-shader is chosen before the queue because the queue may come from it. A
                // material without a match is left out of both lists.
                subShaderIndex = FindReplacementSubShader(material.m_Shader, replacement, material.m_MaterialData);
                if (subShaderIndex < 0)
                    continue;
            }
            int32_t renderQueue = material.m_CustomRenderQueue;
            // A queue of 0 or more set on the material wins, even over the replacement shader's; a
            // negative one means take it from the shader that will draw.
            if (renderQueue < 0)
                renderQueue =
                    replacing ? ShaderQueue(replacement.shader, subShaderIndex) : ShaderQueue(material.m_Shader, -1);
            // Instanced materials leave the property hash out of the key, so nodes with different
            // property blocks still sort next to each other.
            const bool instanced = material.m_MaterialData != nullptr &&
                                   (material.m_MaterialData->flags & SharedMaterialData::kFlagInstancingVariants) != 0;
            int32_t subMeshOffset = materialIndex;
            // Materials beyond the last sub-mesh draw that one again: three materials on two
            // sub-meshes starting at 4 give 4, 5, 5. With a count of 0 nothing is clamped.
            if (node.m_SubMeshCount != 0 && subMeshOffset > int32_t(node.m_SubMeshCount) - 1)
                subMeshOffset = int32_t(node.m_SubMeshCount) - 1;
            const uint16_t subMeshIndex = uint16_t(node.m_SubMeshStart + subMeshOffset);

            // Filled in place: a record built on the stack and copied in is read back before its
            // narrow stores have landed, which stalls every copy.
            dynamic_array<RenderObjectData>& list = renderQueue <= kLastOpaqueRenderQueue ? opaque : transparent;
            RenderObjectData& object = *list.emplace_back();
            object.shader = replacing ? replacement.shader : material.m_Shader;
            // The two parts cannot overlap. Material ID 5 and hash 0x12345678 give 0x00500000 +
            // 0x45678 = 0x00545678; drawn instanced, the key is 0x00500000.
            object.sortKey =
                (MaterialSortIdentity(material) << 20) + (instanced ? 0u : (node.m_CustomPropertiesHash & 0xFFFFFu));
            object.nodeIndex = uint32_t(nodeIndex);
            object.renderQueue = int16_t(renderQueue);
            object.subMeshIndex = subMeshIndex;
            object.subShaderIndex = int16_t(subShaderIndex);
            object.materialIndex = uint16_t(materialIndex);
            object.sortDistance = distance;
            // Negated because view space has negative z in front of the camera, while this field
            // is positive there.
            object.viewDepth = -viewZ;
            // Group key 3 and sub-mesh 2 give 0x00030002, so sorting by this word keeps a batch
            // group together and orders its sub-meshes within it.
            object.groupWord = (uint32_t(node.m_BatchGroupKey) << 16) | subMeshIndex;
            object.sortingKey = sortingKey;
            object.sortingGroupWord = node.m_SortingGroup;
        }
    }
}

// A job's share of the nodes; the blocks are joined in node order, so the lists are the same on
// any number of workers.
struct RenderObjectBlock
{
    // The range is half open: end is the first node of the next block.
    int32_t first = 0;
    int32_t end = 0;
    dynamic_array<RenderObjectData> opaque{kMemTempJobAlloc};
    dynamic_array<RenderObjectData> transparent{kMemTempJobAlloc};
};

// Lives on the stack of BuildRenderObjectLists, which must wait for the jobs before it returns.
struct RenderObjectListsJob
{
    RenderLoopContext* context;
    RenderObjectBlock blocks[kMaxRenderObjectBlocks];
    int32_t blockCount;
};

// Each index writes only the lists of its own block and reads the context as const, so the jobs
// need no lock.
void AppendBlockJob(void* userData, unsigned index)
{
    RenderObjectListsJob& job = *static_cast<RenderObjectListsJob*>(userData);
    RenderObjectBlock& block = job.blocks[index];
    AppendRenderObjects(*job.context, block.first, block.end, block.opaque, block.transparent);
}

// Reads the lists of every block, so it may run only after all block jobs are done.
void JoinBlocksJob(void* userData)
{
    RenderObjectListsJob& job = *static_cast<RenderObjectListsJob*>(userData);
    // The totals are counted first so that each list is allocated once, not regrown for every
    // block.
    size_t opaque = 0, transparent = 0;
    for (int32_t b = 0; b < job.blockCount; ++b)
    {
        opaque += job.blocks[b].opaque.size();
        transparent += job.blocks[b].transparent.size();
    }
    RenderLoopContext& context = *job.context;
    context.m_OpaqueObjects.reserve(opaque);
    context.m_TransparentObjects.reserve(transparent);
    for (int32_t b = 0; b < job.blockCount; ++b)
    {
        const RenderObjectBlock& block = job.blocks[b];
        context.m_OpaqueObjects.insert(context.m_OpaqueObjects.end(), block.opaque.begin(), block.opaque.end());
        context.m_TransparentObjects.insert(context.m_TransparentObjects.end(), block.transparent.begin(),
                                            block.transparent.end());
    }
}
} // namespace

void BuildRenderObjectLists(RenderLoopContext& context)
{
    // Cleared before the queue is tested, so a context without a queue ends with empty lists and
    // not the previous ones.
    context.m_OpaqueObjects.clear();
    context.m_TransparentObjects.clear();
    if (context.m_NodeQueue == nullptr)
        return;
    const int32_t nodeCount = context.m_NodeQueue->GetNodeCount();
    const int32_t workers = IsJobSystemCreated() ? GetJobQueueWorkerCount() : 0;
    // The smallest of the three limits decides: 5000 nodes on 7 workers give min(8, 4, 16) = 4
    // blocks. Below 2048 nodes the count is under 2 and the lists are built on this thread.
    int32_t blocks =
        std::min({workers + 1, nodeCount / kMinNodesPerRenderObjectBlock, int32_t(kMaxRenderObjectBlocks)});
    if (workers == 0 || blocks < 2)
    {
        AppendRenderObjects(context, 0, nodeCount, context.m_OpaqueObjects, context.m_TransparentObjects);
        return;
    }
    RenderObjectListsJob job;
    job.context = &context;
    job.blockCount = blocks;
    for (int32_t b = 0; b < blocks; ++b)
    {
        // Each block's end is computed as the next one's first, so no node is lost or taken twice:
        // 5000 nodes in 3 blocks split at 1666 and 3333. The product is 64-bit so that it cannot
        // overflow before the division.
        job.blocks[b].first = int32_t(int64_t(nodeCount) * b / blocks);
        job.blocks[b].end = int32_t(int64_t(nodeCount) * (b + 1) / blocks);
    }
    JobFence fence;
    ScheduleJobForEach(fence, &AppendBlockJob, &job, blocks, &JoinBlocksJob);
    // The jobs point into the local job record and the caller reads the lists at once, so this
    // wait cannot be dropped.
    WaitForJobFence(fence);
}

void SetCameraMatricesForLoop(const Camera& camera, bool useJitteredProjection)
{
    if (!IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    // In stereo both eyes' matrices are set and the function returns, so useJitteredProjection has
    // no effect there.
    if (camera.IsStereoEnabled() && device.IsStereoEnabled())
    {
        for (int eye = 0; eye < 2; ++eye)
        {
            device.SetStereoMatrix(eye, kStereoMatrixProjection, camera.GetEyeProjectionMatrix(eye));
            device.SetStereoMatrix(eye, kStereoMatrixView, camera.GetStereoViewMatrix(eye));
        }
        return;
    }
    // The projection without jitter is the one the camera keeps for motion vectors.
    device.SetProjectionMatrix(useJitteredProjection ? camera.GetProjectionMatrix()
                                                     : camera.GetMotionVectorProjection());
    device.SetViewMatrix(camera.GetRenderState().worldToCamera);
}

// The two camera events enclose the filters, and the second fires only after the target and
// viewport have been switched, so its commands draw into the filters' result.
void RenderImageEffectsForLoop(ImageFilterLists& holder, bool opaqueOnly)
{
    if (holder.m_Camera == nullptr)
        return;
    Camera& camera = *holder.m_Camera;
    FireCameraEvent(camera, opaqueOnly ? kCameraEventBeforeImageEffectsOpaque : kCameraEventBeforeImageEffects);
    RenderTexture* (*run)(ImageFilterLists&) =
        opaqueOnly ? s_Steps.runOpaqueImageFilters : s_Steps.runFinalImageFilters;
    // Without effects to run the camera keeps drawing where it drew.
    RenderTexture* target = run != nullptr ? run(holder) : camera.GetCurrentTargetTexture();
    // The target is set before SetupRenderState, which sets up the viewport for the camera's
    // current target.
    camera.SetCurrentTargetTexture(target);
    if (PassContext* passContext = GetGlobalPassContext())
        camera.SetupRenderState(*passContext, Camera::kRenderFlagSetViewport);
    FireCameraEvent(camera, opaqueOnly ? kCameraEventAfterImageEffectsOpaque : kCameraEventAfterImageEffects);
}

void RenderForwardLeftovers(int32_t renderingPath, RenderLoopContext& context, CullResults& results,
                            bool depthTargetWhole, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                            dynamic_array<RenderObjectData>& leftovers)
{
    if (leftovers.empty())
        return;
    // Deferred shading has applied its fog to the whole screen already.
    RenderSettings* settings = renderingPath == kRenderingPathDeferred ? GetRenderSettings() : nullptr;
    // The fog switch is remembered because the settings outlive this call; on other paths settings
    // stays null and the leftovers are drawn with fog as it is set.
    const bool fog = settings != nullptr && settings->m_Fog;
    if (settings != nullptr)
        settings->SetUseFog(false);
    DoForwardShaderRenderLoop(context, leftovers, results, true, true, false, kForwardLoopDeferredLeftovers);
    RunForwardDepthTexturesStep(context, leftovers, results, depthTargetWhole, depthTexture, depthNormalsTexture, 1,
                                true);
    // Restored only after the depth-texture step, so both passes over the leftovers run with fog
    // off.
    if (settings != nullptr)
        settings->SetUseFog(fog);
}

// The order is fixed: context and sorting first, then lists, opaque objects, skybox, motion
// vectors, halos, opaque image effects and last the transparent objects. Each step relies on the
// context or the target left by those before it.
void RenderSceneLoop(ImageFilterLists& holder, int32_t renderingPath, CullResults& results, ShadowMapCache* shadowMaps,
                     uint8_t options)
{
    if (holder.m_Camera == nullptr)
        return;
    Camera& camera = *holder.m_Camera;
    RenderLoopContext* context = holder.m_Context;
    // A context already in the holder is reused; otherwise one is made from a node queue built out
    // of the cull results.
    if (context == nullptr)
        context = CreateRenderLoopContext(camera, results.BuildRenderNodeQueue(), holder);
    context->m_CullingParameters = results.m_SceneCullingParameters;
    context->m_ShadowMapCache = shadowMaps;
    // The replacement must be in the context before the lists are built, since it decides each
    // material's shader, sub-shader and queue.
    context->m_Replacement.shader = results.m_ReplacementShader;
    context->m_Replacement.tagID = results.m_ReplacementTagID;
    // Declared before anything is drawn, so the switch is restored after the last step.
    const WireframeScope wireframe;

    SetupTransparencySort(*context, options, results.m_ReplacementShader != nullptr);
    BuildRenderObjectLists(*context);
    if (IsGfxDevicePresent())
        GetGfxDevice().SetSRGBWrite(TextureHookActiveColorSpace() == 1);

    // Only a deferred loop fills this; on the forward path the depth-texture step below gets the
    // initial values.
    DeferredPathOutput deferred;
    switch (renderingPath)
    {
    case kRenderingPathDeferred:
        RenderDeferredOpaque(s_Steps.deferredShading, renderingPath, *context, results, deferred);
        break;
    case kRenderingPathLegacyDeferred:
        RenderDeferredOpaque(s_Steps.legacyDeferredLighting, renderingPath, *context, results, deferred);
        break;
    // Any path value other than the two deferred ones draws forward.
    default:
        DoForwardShaderRenderLoop(*context, context->m_OpaqueObjects, results, true, false, true, 0);
        break;
    }

    // Drawn after the opaque objects and before the transparent ones, which blend over it.
    camera.RenderSkybox();
    if (s_Steps.motionVectors != nullptr)
        s_Steps.motionVectors(*context, results);
    RenderHalos(*context, results);
    // No temporaries are made per eye here: without stereo the pool's stereo mode stays 0.
    RenderImageEffectsForLoop(holder, true);

    // The camera decides whether transparent objects see the jitter; the call at the end puts the
    // jittered projection back for whatever is drawn next.
    SetCameraMatricesForLoop(camera, camera.GetTransparentUsesJitteredProjection());
    DoForwardShaderRenderLoop(*context, context->m_TransparentObjects, results, false, false, false, 0);
    // Runs on every path, after the transparent objects are drawn, with the depth textures a
    // deferred loop reported.
    RunForwardDepthTexturesStep(*context, context->m_TransparentObjects, results, deferred.depthTargetWhole,
                                deferred.depthTexture, deferred.depthNormalsTexture, 0, false);
    SetCameraMatricesForLoop(camera, true);
}
