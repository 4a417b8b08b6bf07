// The motion vector pass: the camera-motion quad, the records of the objects that draw their own
// motion, their order and the bodies of their jobs.
#include "Runtime/Graphics/Camera/RenderLoops/MotionVectorRenderLoop.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Introsort.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraStack.h"
#include "Runtime/Graphics/Camera/RenderLoops/DepthReplacementPass.h"
#include "Runtime/Graphics/Camera/RenderLoops/LODFadeState.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Graphics/Camera/RenderLoops/WorldTransformSign.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
constexpr int kMotionVectorsSetting = 5;
// The camera quad uses pass 1 or pass 2 by index, so a sub-shader with fewer than three passes
// cannot serve.
constexpr int kMinimumPasses = 3;
// Keeps short lists from being split into many tiny jobs, each of which would carry its own pass
// context copy.
constexpr uint32_t kMinRecordsPerJob = 128;
constexpr float kStaticTolerance = 0.00001f;

// Kept between frames: RenderMotionVectors passes it to GetBuiltinShaderMaterial, and
// CleanupMotionVectorMaterial destroys it.
Material* s_Material = nullptr;

struct MotionVectorProperties
{
    int hasLastPositionData = GetPropertyNameID("_HasLastPositionData");
    int forceNoMotion = GetPropertyNameID("_ForceNoMotion");
    int previousM = GetPropertyNameID("_PreviousM");
    int previousVP = GetPropertyNameID("_PreviousVP");
    int nonJitteredVP = GetPropertyNameID("_NonJitteredVP");
    int depthBias = GetPropertyNameID("_MotionVectorDepthBias");
};

const BuiltinShaderSettings* Setting()
{
    GraphicsSettings* settings = TryGetGraphicsSettings();
    return settings != nullptr ? settings->GetBuiltinShaderSettings(kMotionVectorsSetting) : nullptr;
}

Shader* MotionVectorShader()
{
    // Mode 0 switches the feature off. It gives null just as missing settings do, so callers have
    // one case to test.
    const BuiltinShaderSettings* setting = Setting();
    return setting != nullptr && setting->m_Mode != 0 ? static_cast<Shader*>(setting->m_Shader) : nullptr;
}

// The first pass of the shader's active sub-shader with the motion-vector light mode, or -1.
int FindMotionVectorPass(const Shader* shader, const RuntimePass** pass)
{
    // A missing shader, runtime shader or active sub-shader all end as -1, so callers may pass an
    // object's shader without checking it first.
    const RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    const RuntimeSubShader* active = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    if (active == nullptr)
        return -1;
    for (int i = 0; i < active->GetPassCount(); ++i)
        if (active->GetPass(i)->GetLightMode() == kPassLightModeMotionVectors)
        {
            // Written only on success; on -1 the caller's pointer keeps its initial value.
            if (pass != nullptr)
                *pass = active->GetPass(i);
            return i;
        }
    return -1;
}

uint32_t MotionMode(const RenderNode& node)
{
    // Two bits above the last-position flag. Flags of 0xA00 give mode 2 with last position data
    // set. The unnamed value 3 is handled like per-object motion, since the code only tests for
    // modes 0 and 2.
    return (node.m_RendererFlags >> kMotionVectorModeShift) & 3u;
}

// The projection as the backend device applies it, in its clip space.
Matrix4x4f DeviceProjection(const Matrix4x4f& projection)
{
    Matrix4x4f adjusted = projection;
    // Without a device there is no clip space to convert to, and the projection is returned
    // unchanged.
    if (!IsGfxDevicePresent())
        return adjusted;
    GfxDevice* backend = GetBackendGfxDevicePointer();
    (backend != nullptr ? backend : &GetGfxDevice())
        ->CalculateDeviceProjectionMatrix(adjusted, GetGraphicsCaps().usesOpenGLClipSpace, false);
    return adjusted;
}

void DrawCameraMotionQuad(GfxDevice& device, float depth)
{
    // A unit square in x and y. The depth is a positive distance, negated because the view looks
    // down negative z; the caller passes the near distance, which lies within the 0 to far range
    // of its orthographic projection.
    device.ImmediateBegin(kPrimitiveQuads, 1u);
    device.ImmediateVertex(0.0f, 0.0f, -depth);
    device.ImmediateVertex(0.0f, 1.0f, -depth);
    device.ImmediateVertex(1.0f, 1.0f, -depth);
    device.ImmediateVertex(1.0f, 0.0f, -depth);
    device.ImmediateEnd();
}

void SortJob(void* userData)
{
    // Reorders the records in place on a worker, so their order must not be read until the sort
    // fence has completed.
    SortMotionVectorRecords(*static_cast<MotionVectorRenderLoop*>(userData));
}

void RenderJob(GfxDeviceAsyncCommandScratch* baseScratch, const GfxDeviceAsyncCommandArg* baseLoop)
{
    // The casts rely on ExecuteMotionVectorRenderLoop, which passes exactly these two types to
    // ExecuteAsync. The loop is shared by all the jobs and stays const, while the scratch belongs
    // to this job and may be written.
    MotionVectorRenderLoopScratch& scratch = *static_cast<MotionVectorRenderLoopScratch*>(baseScratch);
    const MotionVectorRenderLoop& loop = *static_cast<const MotionVectorRenderLoop*>(baseLoop);
    const RenderNodeQueue* queue = loop.context != nullptr ? loop.context->m_NodeQueue : nullptr;
    // An empty range is a normal case: a loop without records still gets one scratch.
    if (queue == nullptr || scratch.firstRecord >= scratch.endRecord)
        return;
    GfxDevice& device = scratch.device != nullptr ? *scratch.device : GetGfxDevice();
    PassContext& context = scratch.passContext;
    RenderNodeBatcher batcher(device.GetBuiltinState(), *queue, false, false, context.jobifiedRendering != 0);
    // Looked up per job rather than kept: the name registry may be rebuilt between frames.
    const MotionVectorProperties names;
    const float depthBias = IsDynamicBatchingSettingOn() ? -0.001f : 0.0f;
    for (uint32_t index = scratch.firstRecord; index < scratch.endRecord && index < loop.records.size(); ++index)
    {
        const MotionVectorRecord& record = loop.records[index];
        const RenderObjectData& object = loop.objects[record.objectIndex];
        const RenderNode& node = queue->GetNode(int32_t(object.nodeIndex));
        // The LOD fade and transform sign below are set on the device directly, so draws still
        // held by the batcher must go out first or they would pick up this record's state.
        batcher.Flush(1);
        // Only the direction of the fade is passed on: 0.3 becomes 1, -0.3 becomes -1, and 0 stays
        // 0.
        SetLODFadeOnDevice(device, context, node.m_LODFade > 0.0f ? 1.0f : (node.m_LODFade < 0.0f ? -1.0f : 0.0f));
        // An odd number of negative scale axes mirrors the mesh and reverses its winding, so the
        // device has to know before the draw.
        SetWorldTransformSign(device, (node.m_TransformType & kOddNegativeScaleTransform) != 0);
        const bool lastPosition = (node.m_RendererFlags & kMotionVectorHasLastPosition) != 0;
        // The values go in the per-draw block, and in the job's own pass context as well: the pass
        // is applied again for every record and writes every value of its programs from what it
        // finds, the block's coming only after it. Single-pass stereo would set the two per-eye
        // arrays instead of the matrices; no device here renders it.
        const float forceNoMotion = MotionMode(node) == kMotionVectorForceNoMotion ? 1.0f : 0.0f;
        ShaderPropertySheet* sheets[] = {&batcher.GetPerDrawBlock(), &context.GetProperties()};
        for (ShaderPropertySheet* sheet : sheets)
        {
            sheet->SetFloat(names.hasLastPositionData, 0, lastPosition ? 1.0f : 0.0f);
            sheet->SetFloat(names.forceNoMotion, 0, forceNoMotion);
            sheet->SetFloat(names.depthBias, 0, depthBias);
            sheet->SetMatrix(names.nonJitteredVP, record.nonJitteredViewProjection, 0);
            sheet->SetMatrix(names.previousVP, record.previousViewProjection, 0);
            sheet->SetMatrix(names.previousM, record.previousLocalToWorld, 0);
        }
        // The values were written straight into the sheet, so the batcher has to be told that they
        // changed since the previous record.
        batcher.MarkPropertiesDirty();
        const RenderNodePassSelection selection =
            MakeRenderNodePassSelection(record.material, record.shader, record.pass, nullptr);
        // The node and sub-mesh come from the render object, while the material, shader and pass
        // come from the record, which may hold the built-in ones instead of the object's own.
        batcher.DrawSingleNode(context, selection, object.nodeIndex, object.subMeshIndex, lastPosition);
    }
    // Sends out what the last record left in the batcher; the loop only flushes before a record.
    batcher.Flush(0);
}
} // namespace

MotionVectorRenderLoop::MotionVectorRenderLoop(RenderLoopContext& loopContext)
    : GfxDeviceAsyncCommandArg(kMemTempJobAlloc), context(&loopContext), objects(kMemTempJobAlloc),
      records(kMemTempJobAlloc)
{
}

MotionVectorRenderLoop::~MotionVectorRenderLoop()
{
    // The sort job writes into the records array, so it must have finished before the members are
    // destroyed.
    if (sortFence.IsSet())
        WaitForJobFence(sortFence);
    // Gives back the reference that RenderMotionVectors acquired and handed to the loop.
    if (materialData != nullptr)
        materialData->Release();
}

MotionVectorRenderLoopScratch::MotionVectorRenderLoopScratch(RenderLoopContext* loopContext)
    : GfxDeviceAsyncCommandScratch(kMemTempJobAlloc), context(loopContext)
{
    // Each scratch holds its own reference, so the context lives until the last job's scratch is
    // gone, whatever order the jobs finish in.
    if (context != nullptr)
        RetainRenderLoopContext(*context);
}

MotionVectorRenderLoopScratch::~MotionVectorRenderLoopScratch()
{
    ReleaseRenderLoopContext(context);
}

bool IsMotionVectorRenderingSupported()
{
    const Shader* shader = MotionVectorShader();
    return shader != nullptr && shader->IsSupported() &&
           GetGraphicsCaps().supportsRenderTextureFormat[kMotionVectorTextureFormat] != 0;
}

bool MotionVectorsNeedOwnDepth(const RenderTexture* target)
{
    // Null must keep giving true: RenderMotionVectors dereferences the target for its depth
    // surface whenever this returns false. A sample count of 1 can lend its depth; 2 and above
    // cannot.
    return target == nullptr || target->GetDesc().antiAliasing >= 2;
}

void ComputeMotionVectorMatrices(const Camera& camera, MotionVectorRecord& record)
{
    // Cameras here render mono: the stereo branch of each matrix is never taken.
    record.previousViewProjection = camera.GetPreviousViewProjection();
    // World to camera is applied first, then the projection already adjusted for the device.
    // StoreMotionVectorViewProjection later hands the camera this same product, with the
    // adjustment included.
    record.nonJitteredViewProjection =
        DeviceProjection(camera.GetMotionVectorProjection()) * camera.GetWorldToCameraMatrix();
}

void StoreMotionVectorViewProjection(Camera& camera, const MotionVectorRecord& record)
{
    camera.SetCurrentViewProjection(record.nonJitteredViewProjection);
}

bool NeedsMotionVectorRecord(const RenderNode& node, bool shaderHasMotionPass)
{
    // Mode 0 is tested before everything else, so it wins even over last position data and a
    // motion pass of the shader's own.
    const uint32_t mode = MotionMode(node);
    if (mode == kMotionVectorCameraOnly)
        return false;
    if ((node.m_RendererFlags & kMotionVectorHasLastPosition) != 0 || shaderHasMotionPass)
        return true;
    // An object forced to no motion still has to be drawn, even when it stands still: its record
    // is what replaces the camera motion the quad left in its pixels.
    if (mode == kMotionVectorForceNoMotion)
        return true;
    // One element is enough. A translation going from 5.0 to 5.00002 makes a record, while one
    // going to 5.000005 counts as standing still and keeps the camera motion.
    for (int i = 0; i < 16; ++i)
        if (std::fabs(node.m_WorldMatrix[i] - node.m_PreviousWorldMatrix[i]) > kStaticTolerance)
            return true;
    return false;
}

bool MotionVectorRecordLess(const dynamic_array<RenderObjectData>& objects, const MotionVectorRecord& ra,
                            const MotionVectorRecord& rb)
{
    const RenderObjectData& a = objects[ra.objectIndex];
    const RenderObjectData& b = objects[rb.objectIndex];
    if (a.sortingKey != b.sortingKey)
        return a.sortingKey < b.sortingKey;
    if (a.renderQueue != b.renderQueue)
        return a.renderQueue < b.renderQueue;
    // The top byte of the float holds the sign and the upper seven exponent bits, so a bucket
    // spans a factor of four in distance: 8 up to just under 32 share 0x41, and 32 starts 0x42.
    // Negative values have the sign bit set and land at 0x80 or above, growing with magnitude.
    const uint32_t bucketA = std::bit_cast<uint32_t>(a.sortDistance) >> 24;
    const uint32_t bucketB = std::bit_cast<uint32_t>(b.sortDistance) >> 24;
    if (bucketA != bucketB)
        return bucketA < bucketB;
    // Compared before the exact distance, so objects at roughly the same distance are grouped by
    // this word, larger values first.
    if (a.groupWord != b.groupWord)
        return a.groupWord > b.groupWord;
    // NaN distances tie with every distance here; the object index still orders them.
    if (a.sortDistance > b.sortDistance)
        return true;
    if (b.sortDistance > a.sortDistance)
        return false;
    // Each record has a different object index, so no two compare equal and the result does not
    // depend on how the sort treats ties.
    return ra.objectIndex < rb.objectIndex;
}

void SortMotionVectorRecords(MotionVectorRenderLoop& loop)
{
    // Only the records move. The objects must keep their places because objectIndex points into
    // them.
    const dynamic_array<RenderObjectData>& objects = loop.objects;
    Introsort(loop.records.data(), loop.records.size(),
              [&objects](const MotionVectorRecord& a, const MotionVectorRecord& b)
              { return MotionVectorRecordLess(objects, a, b); });
}

uint32_t MotionVectorRecordsPerJob(uint32_t records, int workers)
{
    // Adding 1 keeps the jobs from outnumbering the workers: 1003 records on 4 workers give 251
    // per job and 4 jobs, where 250 would leave 3 records for a fifth. With 200 records the
    // quotient gives 51, the minimum raises it to 128, and two jobs take 128 and 72.
    return std::max(kMinRecordsPerJob, records / uint32_t(std::max(1, workers)) + 1u);
}

int ExecuteMotionVectorRenderLoop(MotionVectorRenderLoop& loop, const PassContext& passContext)
{
    // The sort may run while the scratches are set up below, since that code reads only the record
    // count, which sorting does not change. The loop must stay alive until the fence completes.
    ScheduleJob(loop.sortFence, &SortJob, &loop);
    GfxDevice& device = GetGfxDevice();
    const int workers = IsJobSystemCreated() ? GetJobQueueWorkerCount() : 1;
    const uint32_t count = uint32_t(loop.records.size());
    const uint32_t perJob = MotionVectorRecordsPerJob(count, workers);
    dynamic_array<GfxDeviceAsyncCommandScratch*> scratches(kMemTempJobAlloc);
    uint32_t first = 0;
    // Runs at least once, so with no records there is still one scratch, with the range 0 to 0.
    do
    {
        MotionVectorRenderLoopScratch* scratch =
            EngineNew<MotionVectorRenderLoopScratch>(kMemTempJobAlloc, loop.context);
        if (scratch == nullptr)
        {
            ErrorString("Motion vectors: out of memory for the render jobs; some objects are not drawn");
            // The scratches made so far are still executed; the records from first onwards are
            // dropped.
            break;
        }
        // Each job needs its own copy, because RenderJob writes every record's values into its
        // pass context while other jobs are running.
        scratch->passContext.Copy(passContext);
        scratch->firstRecord = first;
        scratch->endRecord = std::min(count, first + perJob);
        first = scratch->endRecord;
        // Matched by the Release after ExecuteAsync, so this function holds a reference for as
        // long as it uses the array.
        scratch->AddRef();
        scratches.push_back(scratch);
    } while (first < count);
    // The sort fence is passed as the dependency of the jobs: their ranges index the sorted order,
    // so none may start before sorting is done.
    device.ExecuteAsync(int(scratches.size()), &RenderJob, scratches.data(), &loop, loop.sortFence);
    for (GfxDeviceAsyncCommandScratch* scratch : scratches)
        scratch->Release();
    return int(scratches.size());
}

void CleanupMotionVectorMaterial()
{
    if (s_Material != nullptr)
        DestroyObjectImmediate(s_Material, true);
    // Cleared so the next pass asks for a new material rather than using the destroyed one.
    s_Material = nullptr;
}

void RenderMotionVectors(RenderLoopContext& context, CullResults&)
{
    Camera* camera = context.m_Camera;
    if (camera == nullptr || !IsGfxDevicePresent())
        return;
    const int32_t wanted = Camera::kDepthTextureDepth | Camera::kDepthTextureMotionVectors;
    // Both bits are required; a camera that asks only for depth or only for motion vectors is
    // skipped. The support test also establishes that the shader used below is not null.
    if ((camera->GetDepthTextureMode() & wanted) != wanted || !IsMotionVectorRenderingSupported())
        return;
    Shader* shader = MotionVectorShader();
    const RuntimeSubShader* active = shader->GetRuntimeShader()->GetActiveSubShader();
    if (active == nullptr || active->GetPassCount() < kMinimumPasses)
        return;
    Material* material = GetBuiltinShaderMaterial(*Setting(), s_Material, kMinimumPasses);
    if (material == nullptr)
        return;

    MotionVectorRecord templateRecord;
    // The template holds what all records share. Each record starts as a copy of it, so the
    // matrices are computed once per camera.
    ComputeMotionVectorMatrices(*camera, templateRecord);
    const RuntimePass* objectPass = nullptr;
    const int objectPassIndex = FindMotionVectorPass(shader, &objectPass);
    // The built-in shader needs a motion-vector pass too, because objects whose own shader lacks
    // one are drawn with it.
    if (objectPassIndex < 0)
        return;
    // From here on the reference must either be released or be handed to the loop, on each way
    // out.
    SharedMaterialData* materialData = material->AcquireSharedMaterialData();
    if (materialData == nullptr)
        return;
    templateRecord.material = materialData;
    templateRecord.shader = shader;
    templateRecord.pass = objectPass;
    templateRecord.passIndex = objectPassIndex;

    // The texture: a built-in temporary of the camera's stack, which owns it for the frame.
    CameraStackRenderingState* stack = GetCurrentCameraStack();
    RenderTexture* target = camera->GetCurrentTargetTexture();
    const bool ownDepth = MotionVectorsNeedOwnDepth(target);
    RenderTexture* texture = stack != nullptr
                                 ? stack->GetTemporaryBuiltin(kMotionVectorBuiltinTexture, -1, -1, ownDepth ? 2 : 0,
                                                              kMotionVectorTextureFormat, 0, 1, 0u)
                                 : nullptr;
    // No texture means nothing to draw into. The material reference has no other owner yet, so it
    // is given back here.
    if (texture == nullptr || !texture->EnsureCreated())
    {
        materialData->Release();
        return;
    }
    RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
    // The target can be dereferenced here because a null target makes ownDepth true.
    const RenderSurfaceHandle depth = ownDepth ? texture->GetDepthSurfaceHandle() : target->GetDepthSurfaceHandle();
    RenderTexture::ActivateSurfaces(1, &color, depth, &texture, 0, -1, 0, 0);

    GfxDevice& device = GetGfxDevice();
    PassContext* global = GetGlobalPassContext();
    PassContext fallback(kMemTempJobAlloc);
    // The fallback is a local, which is enough because each job works on its own copy of the
    // context.
    PassContext& passContext = global != nullptr ? *global : fallback;
    {
        // The inner scope limits the orthographic setup to the camera quad; the object records are
        // executed after it closes.
        const SavedDeviceMatrices saved(device);
        SetupOrthoProjection(device, 0.0f, camera->GetProjectionFar());
        // The camera pass reads them from the material; the records carry their own per draw.
        FastPropertyName previous, nonJittered;
        previous.Init("_PreviousVP");
        nonJittered.Init("_NonJitteredVP");
        // Both matrices have to be in the material before SetPass applies it.
        material->SetMatrix(previous, templateRecord.previousViewProjection);
        material->SetMatrix(nonJittered, templateRecord.nonJitteredViewProjection);
        const int subShader = shader->GetActiveSubShaderIndex();
        // A result of -1 means the pass could not be set, and the quad is left out; the objects
        // are still processed.
        if (material->SetPass(ownDepth ? 2 : 1, passContext, subShader) != -1)
            DrawCameraMotionQuad(device, camera->GetProjectionNear());
    }

    MotionVectorRenderLoop* loop = EngineNew<MotionVectorRenderLoop>(kMemTempJobAlloc, context);
    if (loop == nullptr)
    {
        ErrorString("Motion vectors: out of memory for the render loop");
        // With no loop to take over the reference it is released here. The function carries on, so
        // the texture with the camera motion is still published below.
        materialData->Release();
    }
    else
    {
        // Ownership passes to the loop, whose destructor releases it.
        loop->materialData = materialData;
        // A copy, because the jobs read the objects on their own time and objectIndex refers to
        // positions in this list.
        loop->objects.assign(context.m_OpaqueObjects.begin(), context.m_OpaqueObjects.end());
        // An object makes at most one record, so this is the upper bound and the array does not
        // grow in the loop.
        loop->records.reserve(loop->objects.size());
        const RenderNodeQueue* queue = context.m_NodeQueue;
        for (size_t i = 0; queue != nullptr && i < loop->objects.size(); ++i)
        {
            const RenderObjectData& object = loop->objects[i];
            // Objects whose node lies beyond the queue's count are skipped, since GetNode would be
            // asked for a node that is not there.
            if (int32_t(object.nodeIndex) >= queue->GetNodeCount())
                continue;
            const RenderNode& node = queue->GetNode(int32_t(object.nodeIndex));
            const RuntimePass* ownPass = nullptr;
            const int ownPassIndex = FindMotionVectorPass(object.shader, &ownPass);
            if (!NeedsMotionVectorRecord(node, ownPassIndex >= 0))
                continue;
            MotionVectorRecord record = templateRecord;
            record.objectIndex = uint32_t(i);
            record.previousLocalToWorld = node.m_PreviousWorldMatrix;
            // The object's own pass is used only together with its own material. If the node has
            // no materials or the index is out of range, the record keeps the template's built-in
            // material, shader and pass, which still belong together.
            if (ownPassIndex >= 0 && node.m_Materials != nullptr && object.materialIndex < node.m_MaterialCount)
            {
                record.material = node.m_Materials[object.materialIndex].m_MaterialData;
                record.shader = object.shader;
                record.pass = ownPass;
                record.passIndex = ownPassIndex;
            }
            loop->records.push_back(record);
        }
        ExecuteMotionVectorRenderLoop(*loop, passContext);
        // Gives up this function's hold on the loop, so it must not be touched afterwards.
        device.ReleaseAsyncCommandArg(loop);
    }

    // Puts the camera's target back after the motion vector texture was made active above.
    RenderTexture::ActivateAsTarget(target);
    FastTexturePropertyName names(GetPropertyNameID("_CameraMotionVectorsTexture"));
    passContext.GetProperties().SetTexture(names, texture);
    // Comes last: the template took the previous matrix from the camera before this call replaces
    // the current one.
    StoreMotionVectorViewProjection(*camera, templateRecord);
}
