// Trail renderers' per-frame work: the bounds and matrices kept from the points and the transform,
// the geometry jobs that build every visible trail into one dynamic-buffer chunk, and the render
// nodes that carry the chunk to the line draw callbacks.
#include <algorithm>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/AABBUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicGeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Renderer/LineGeometry.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Graphics/Renderer/TrailGeometry.h"
#include "Runtime/Graphics/Renderer/TrailRenderer.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
// One trail of one preparation; the two records carry a reference each for the job.
struct TrailGeometryJobData
{
    // PrepareGeometryJobs takes both references and BuildGeometryJob gives them back, once each
    // per job.
    TrailPointList* points;
    SharedLineParameters* parameters;
    // The transform's position, the first position of the strip.
    Vector3f currentPosition;
    // The points' ring as it was when the job was made.
    int32_t pointCount;
    // Copied together with the count because the trail goes on moving its own indices while the
    // job runs. The ring's size is read from the retained list.
    int32_t oldestIndex;
    // Points into the frame the builder extrudes in, and that frame back to world space.
    Matrix4x4f toFrame;
    Matrix4x4f fromFrame;
};

// Positions of a job up to this many bytes sit on the stack.
const size_t kStackPositionBytes = 2000;

// Returns null for a missing renderer or one of another type; the type check is what makes the
// downcast valid.
TrailRenderer* TrailOf(ISceneRenderer* renderer)
{
    if (renderer == nullptr || renderer->GetRendererType() != kRendererTypeTrail)
        return nullptr;
    return static_cast<TrailRenderer*>(static_cast<BaseRenderer*>(renderer));
}

// The frame that faces along the renderer's z axis: its world axes, placed 1 + the largest half size
// of the point bounds along z.
Matrix4x4f TrailFacingFrame(const Matrix4x4f& world, const MinMaxAABB& pointBounds)
{
    const Vector3f z = world.GetAxisZ();
    float largest = 0.0f;
    if (pointBounds.IsValid())
    {
        const Vector3f extent = pointBounds.GetExtent();
        largest = std::max(extent.x, std::max(extent.y, extent.z));
    }
    Matrix4x4f frame = world;
    // With a unit z axis and half sizes (2, 5, 1), the frame sits 6 units along z. Bounds that are
    // not valid, as for a trail without points, leave the distance at 1.
    const Vector3f position = z * (1.0f + largest);
    frame.SetColumn(3, Vector4f(position.x, position.y, position.z, 1.0f));
    return frame;
}
} // namespace

void TrailRenderer::UpdateRendererTransforms(RendererUpdateContext* context, const TransformElement* transforms,
                                             const uint64_t* /*masks*/, uint32_t count)
{
    const ObjectTypeInfo* type = TrailRenderer::GetClassTypeRecord();
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = transforms[i].hierarchy->m_Transforms[transforms[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        TrailRenderer* trail =
            gameObject != nullptr ? static_cast<TrailRenderer*>(gameObject->FindComponentOfExactType(type)) : nullptr;
        // The scene handle indexes the context's bounds below, so a renderer outside the scene
        // must not get that far.
        if (trail == nullptr || !trail->IsInScene())
            continue;
        Matrix4x4f world;
        const int32_t transformType = int32_t(transform->GetLocalToWorldMatrixAndType(world));
        const AABB worldBounds = trail->m_Points.ComputeWorldBounds(world.GetPosition(), trail->GetWidthMultiplier());
        BaseRendererData& data = trail->m_Data;
        // The previous matrix advances at most once per frame: a second update in the same frame
        // keeps the matrix from the frame's start. On the first update, marked by -1, it equals
        // the current one, so no motion appears. This has to happen before m_WorldMatrix is
        // overwritten.
        if (trail->m_LastTransformUpdateFrame != context->frameCounter)
        {
            data.m_PreviousWorldMatrix = trail->m_LastTransformUpdateFrame == -1 ? world : data.m_WorldMatrix;
            trail->m_LastTransformUpdateFrame = context->frameCounter;
        }
        data.m_WorldMatrix = world;
        data.m_WorldBounds = worldBounds;
        // The points are in world space, so the local bounds are derived backwards from the world
        // bounds.
        TransformAABB(worldBounds, InvertFrameRobust(world), data.m_LocalBounds);
        data.m_TransformType = transformType;
        context->bounds[trail->m_SceneHandle] = worldBounds;
    }
}

// Expires each visible trail, places its vertices behind those of the trails before it, fills a
// job record and then schedules all jobs in one call. Trails without points or without room are
// skipped, and jobCount advances only for accepted ones, so jobs, records and trails stay packed
// and share an index.
void TrailRenderer::PrepareGeometryJobs(ISceneRenderer* const* renderers, int32_t count,
                                        const CameraCullingParameters& /*parameters*/, const Matrix4x4f& worldToCamera)
{
    if (count <= 0 || renderers == nullptr)
        return;
    TrailRenderer* stackTrails[kLineStackHandleCount];
    std::vector<TrailRenderer*> heapTrails;
    TrailRenderer** trails = stackTrails;
    // The array remembers which trails got a job, because the chunk handle is known only after
    // scheduling. It has room for every renderer, so jobCount cannot run past it.
    if (count > kLineStackHandleCount)
    {
        heapTrails.resize(size_t(count));
        trails = heapTrails.data();
    }
    void* recordMemory = nullptr;
    // Jobs and records come from one allocation, and freeing jobs releases both.
    DynamicGeometryJobData* jobs = AllocateStripJobBlock(count, sizeof(TrailGeometryJobData), recordMemory);
    if (jobs == nullptr)
        return;
    TrailGeometryJobData* records = static_cast<TrailGeometryJobData*>(recordMemory);
    Matrix4x4f cameraToWorld;
    worldToCamera.InvertAffine(cameraToWorld);
    const float time = float(GetFrameClock().GetCurTime());

    int64_t running = 0;
    int32_t jobCount = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        TrailRenderer* trail = TrailOf(renderers[i]);
        if (trail == nullptr)
            continue;
        // Expiry comes before the count is read, so vertices are reserved only for points that
        // will be drawn. This is also the call that may schedule the game object's destruction.
        trail->RemoveExpiredPoints(time, true);
        const int32_t points = trail->m_Points.GetCount();
        if (points < 1)
            continue;
        const LineParameters& parameters = trail->GetParameters();
        const int64_t vertices = TrailVertexCount(parameters, points);
        const int64_t stride = TrailVertexStride(parameters);
        // A negative offset means the strip does not fit. Only this trail is dropped; the loop
        // goes on, and a shorter one may still find room.
        const int64_t offset = PlaceStripVertices(running, vertices, stride);
        if (offset < 0)
        {
            ErrorStringObject("TrailRenderer: the trail's vertices do not fit in the dynamic vertex buffer; it is "
                              "not drawn this frame",
                              trail->GetInstanceID());
            continue;
        }
        TrailGeometryJobData& record = records[jobCount];
        record.points = trail->m_Points.GetList();
        record.parameters = trail->GetSharedParameters();
        // The references must be held before the jobs are scheduled. They also make the trail's
        // next recorded point go into a private copy, so the job's list does not change under it.
        record.points->Retain();
        record.parameters->Retain();
        record.pointCount = points;
        record.oldestIndex = trail->m_Points.GetOldestIndex();
        record.currentPosition = trail->m_Data.m_WorldMatrix.GetPosition();
        // View alignment extrudes in camera space, so the camera's matrix and its inverse serve
        // every such trail. Other trails get a frame of their own, built from their world matrix
        // and point bounds.
        if (parameters.alignment == kLineAlignView)
        {
            record.toFrame = worldToCamera;
            record.fromFrame = cameraToWorld;
        }
        else
        {
            record.fromFrame = TrailFacingFrame(trail->m_Data.m_WorldMatrix, trail->m_Points.GetBounds());
            record.toFrame = InvertFrameRobust(record.fromFrame);
        }

        DynamicGeometryJobData& job = jobs[jobCount];
        job = DynamicGeometryJobData();
        job.vertexCount = uint32_t(vertices);
        job.indexCount = 0;
        job.vertexStride = uint32_t(stride);
        // The job points into the shared block, so the block must outlive the jobs.
        job.userData = &record;
        trail->m_VertexByteOffset = int32_t(offset);
        trail->m_NodeFlags = parameters.generateLightingData ? 1 : 0;
        trails[jobCount] = trail;
        ++jobCount;
    }
    if (jobCount == 0)
    {
        // Nothing was handed to the device, so the block is freed here. No references are
        // outstanding, since a record is filled only for an accepted trail.
        FreeGeometryJobData(jobs);
        return;
    }
    DynamicVBOChunkHandle chunk;
    GetGfxDevice().ScheduleDynamicGeometryJobs(&TrailRenderer::BuildGeometryJob, &TrailRenderer::FreeGeometryJobData,
                                               nullptr, jobs, jobCount, kPrimitiveTriangleStrip, chunk);
    // All these trails share one chunk; each finds its strip by its own byte offset.
    for (int32_t j = 0; j < jobCount; ++j)
        trails[j]->m_Chunk = chunk;
}

void TrailRenderer::BuildGeometryJob(void* entry)
{
    DynamicGeometryJobData& job = *static_cast<DynamicGeometryJobData*>(entry);
    TrailGeometryJobData& trail = *static_cast<TrailGeometryJobData*>(job.userData);
    // Without vertex memory the strip is not built, but the references below are still released.
    if (job.vertices != nullptr)
    {
        // One more than the recorded points, for the transform's current position: 3 points give 4
        // positions.
        const int32_t positionCount = trail.pointCount + 1;
        const size_t bytes = sizeof(Vector3f) * size_t(positionCount);
        Vector3f stackPositions[kStackPositionBytes / sizeof(Vector3f)];
        Vector3f* positions = stackPositions;
        // With a 12-byte Vector3f the stack array holds 166 positions, 1992 bytes. The 167th makes
        // 2004 bytes and moves the array to the heap.
        if (bytes >= kStackPositionBytes)
            positions = static_cast<Vector3f*>(ENGINE_MALLOC(kMemTempAlloc, bytes));
        const dynamic_array<TrailPoint>& ring = trail.points->points;
        // Unrolls the ring into a plain array, since BuildLine takes consecutive positions.
        FillTrailPositions(positions, trail.currentPosition, ring.data(), int(ring.size()), trail.oldestIndex,
                           trail.pointCount);
        uint8_t* cursor = static_cast<uint8_t*>(job.vertices);
        LineBuilder::BuildLine(cursor, trail.parameters->parameters, trail.toFrame, trail.fromFrame, positions,
                               positionCount, false);
        if (positions != stackPositions)
            ENGINE_FREE(kMemTempAlloc, positions);
    }
    // These may be the last references, if the trail has since moved on to a private copy or is
    // gone, so the records must not be touched afterwards.
    trail.points->Release();
    trail.parameters->Release();
    trail.points = nullptr;
    trail.parameters = nullptr;
}

// Used by the device after scheduled jobs and directly when none were made. It releases no
// references; each job has already done that.
void TrailRenderer::FreeGeometryJobData(void* block)
{
    ENGINE_FREE(kMemTempJobAlloc, block);
}

void TrailRenderer::FillRenderNodePayload(LineRenderNodePayload& payload) const
{
    payload.chunk = m_Chunk;
    payload.vertexByteOffset = m_VertexByteOffset;
    payload.hasLightingData = m_NodeFlags;
    // Computed from the present points and settings, so it matches the built strip only while
    // neither has changed since the preparation.
    payload.vertexCount = TrailVertexCount(GetParameters(), m_Points.GetCount());
}

void TrailRenderer::AttachPayload(RenderNode& node, void* memory) const
{
    // Constructed in place in the queue's scratch memory, so the payload is not deleted here.
    LineRenderNodePayload* payload = new (memory) LineRenderNodePayload();
    FillRenderNodePayload(*payload);
    SetLineRenderNodeCallbacks(node, payload);
}

int32_t TrailRenderer::AddAsRenderNode(RenderNodeQueue& queue, float lodFade)
{
    // Tested before the base class appends a node, so an empty trail leaves the queue unchanged.
    if (m_Points.GetCount() < 1)
        return -1;
    // The qualified call is essential: the virtual FlattenToRenderNode leads back here and would
    // recurse without end.
    const int32_t index = Renderer::FlattenToRenderNode(queue, lodFade);
    if (index < 0)
        return -1;
    void* memory = queue.GetMainThreadScratch().Allocate(int32_t(sizeof(LineRenderNodePayload)));
    if (memory != nullptr)
        AttachPayload(queue.GetNode(index), memory);
    return index;
}

int32_t TrailRenderer::FlattenToRenderNode(RenderNodeQueue& queue, float lodFade)
{
    return AddAsRenderNode(queue, lodFade);
}
