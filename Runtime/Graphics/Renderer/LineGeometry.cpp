// Line renderers' geometry: the per-frame jobs that build every visible line into one dynamic-buffer
// chunk, the bounds and matrices kept from the points and the transform, and the render nodes that
// carry the chunk to the draw.
#include "Runtime/Graphics/Renderer/LineGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/AABBUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicGeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeExtraction.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Mesh/MeshDrawRoutines.h"
#include "Runtime/Graphics/Renderer/LineRenderer.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"

// Turns line points into triangle strips and draws them. PrepareGeometryJobs sizes each line,
// gives it a slice of a shared vertex chunk and schedules one job per line; GeometryJob later
// fills the slice through LineBuilder. The chunk handle, byte offset and layout flag stay on the
// line until a render node is made, when they are copied into a payload that the draw callbacks
// read. Geometry therefore has to be scheduled before the nodes that draw it are made. Points and
// parameters are shared with the jobs by reference count, and UpdateTransformInfos keeps matrices
// and bounds in step with the transform.
int64_t CalculateLineVertexCount(const LineParameters& parameters, int64_t positionCount, bool loop)
{
    if (positionCount < 2)
        return 0;
    const int64_t closing = loop ? 1 : 0;
    const int64_t corners = std::max<int64_t>(parameters.numCornerVertices, 0);
    // Two vertices per point plus two per corner vertex at each joint. An open line has joints at
    // its inner points only, a loop at each point, and a loop repeats its first point to close.
    // Four points with 2 corner vertices give 8 + 8 = 16 when open and 10 + 16 = 26 as a loop.
    int64_t count = 2 * (positionCount + closing) + 2 * corners * (positionCount + closing - 2 + closing);
    // Both ends together: 3 cap vertices add 4 * 3 + 8 = 20. A loop has no ends.
    if (!loop && parameters.numCapVertices >= 1)
        count += 4 * int64_t(parameters.numCapVertices) + 8;
    return count;
}

namespace
{
typedef float Matrix3[3][3]; // [row][column]

float Determinant(const Matrix3& m)
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The transposed cofactors over the determinant. The caller has to rule out a determinant near
// zero, which it does by switching to PseudoInverse.
void AdjugateInverse(const Matrix3& m, float determinant, Matrix3& out)
{
    const float inverse = 1.0f / determinant;
    out[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inverse;
    out[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inverse;
    out[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inverse;
    out[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inverse;
    out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inverse;
    out[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inverse;
    out[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inverse;
    out[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inverse;
    out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inverse;
}

// One-sided Jacobi: the columns of a = m·v become orthogonal, so m = u·s·vᵀ with the singular values
// the column lengths. The pseudo-inverse is v·s⁺·uᵀ, the sum over kept values of v_i a_iᵀ / s_i².
void PseudoInverse(const Matrix3& m, Matrix3& out)
{
    float a[3][3], v[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            a[r][c] = m[r][c];
            v[r][c] = r == c ? 1.0f : 0.0f;
        }
    // A fixed five sweeps over the column pairs (0,1), (0,2) and (1,2), with no convergence test,
    // which bounds the cost.
    for (int sweep = 0; sweep < 5; ++sweep)
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q)
            {
                float alpha = 0.0f, beta = 0.0f, gamma = 0.0f;
                for (int r = 0; r < 3; ++r)
                {
                    alpha += a[r][p] * a[r][p];
                    beta += a[r][q] * a[r][q];
                    gamma += a[r][p] * a[r][q];
                }
                // These columns are already orthogonal, and the division by gamma below would
                // overflow or fail.
                if (std::fabs(gamma) <= 1e-30f)
                    continue;
                const float zeta = (beta - alpha) / (2.0f * gamma);
                // The smaller root of t² + 2·zeta·t - 1 = 0, which keeps the rotation within 45
                // degrees. Columns of equal length give zeta 0 and t 1, a turn of exactly 45
                // degrees.
                const float t = (zeta >= 0.0f ? 1.0f : -1.0f) / (std::fabs(zeta) + std::sqrt(1.0f + zeta * zeta));
                const float c = 1.0f / std::sqrt(1.0f + t * t);
                const float s = c * t;
                for (int r = 0; r < 3; ++r)
                {
                    // Both old values are read first because each new one needs the pair. The same
                    // rotation goes into v, which keeps a = m·v true.
                    const float ap = a[r][p], aq = a[r][q];
                    a[r][p] = c * ap - s * aq;
                    a[r][q] = s * ap + c * aq;
                    const float vp = v[r][p], vq = v[r][q];
                    v[r][p] = c * vp - s * vq;
                    v[r][q] = s * vp + c * vq;
                }
            }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r][c] = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float squared = a[0][i] * a[0][i] + a[1][i] * a[1][i] + a[2][i] * a[2][i];
        // Values below 1e-6 are taken as zero: their reciprocal would blow the frame up.
        if (!(std::sqrt(squared) >= 1e-6f))
            continue;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                out[r][c] += v[r][i] * a[c][i] / squared;
    }
}
} // namespace

// Inverts an affine frame and stays finite when its axes are flattened or zero. The axes are first
// brought to about unit length, inverted either exactly or by pseudo-inverse, and scaled back; the
// translation is worked out last from the finished rows.
Matrix4x4f InvertFrameRobust(const Matrix4x4f& frame)
{
    Matrix4x4f result;
    result.SetZero();
    result.Get(3, 3) = 1.0f;
    const Vector3f c0 = frame.GetAxisX(), c1 = frame.GetAxisY(), c2 = frame.GetAxisZ();
    const float s = (Dot(c0, c0) + Dot(c1, c1) + Dot(c2, c2)) / 3.0f;
    // With axes of no usable length, the result sends each point to the origin.
    if (!(s >= 1e-30f))
        return result;
    const float root = std::sqrt(s);
    Matrix3 n, inverse;
    // Dividing out the size makes the determinant test below measure flatness, not scale. A
    // uniform scale of 0.001 has determinant 1e-9, which would look singular, but normalised it is
    // 1.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            n[r][c] = frame.Get(r, c) / root;
    const float d = Determinant(n);
    if (std::fabs(d) > 1e-6f)
        AdjugateInverse(n, d, inverse);
    else
        PseudoInverse(n, inverse);
    const Vector3f p = frame.GetPosition();
    for (int r = 0; r < 3; ++r)
    {
        // The frame is root times n, so its inverse is the inverse of n divided by root once more.
        for (int c = 0; c < 3; ++c)
            result.Get(r, c) = inverse[r][c] / root;
        result.Get(r, 3) = -(result.Get(r, 0) * p.x + result.Get(r, 1) * p.y + result.Get(r, 2) * p.z);
    }
    return result;
}

// One block holds the job array followed by the records, so freeing the returned pointer frees
// both and the records must not be freed on their own. On failure both pointers are null.
DynamicGeometryJobData* AllocateStripJobBlock(int32_t count, size_t recordBytes, void*& records)
{
    const size_t jobBytes = sizeof(DynamicGeometryJobData) * size_t(count);
    void* block = ENGINE_MALLOC(kMemTempJobAlloc, jobBytes + recordBytes * size_t(count));
    records = block != nullptr ? static_cast<uint8_t*>(block) + jobBytes : nullptr;
    return static_cast<DynamicGeometryJobData*>(block);
}

int64_t PlaceStripVertices(int64_t& running, int64_t vertices, int64_t stride)
{
    // Rounds up to a whole multiple of the stride, because the draw addresses the slice by vertex
    // number. With running at 100 and a stride of 24 the slice starts at 120, and 10 vertices move
    // running to 360.
    const int64_t offset = (running + stride - 1) / stride * stride;
    // The first test divides, so the product in the second can't overflow on a huge count. A
    // refused line leaves running as it was, and a smaller one after it may still fit.
    if (vertices > kLineChunkByteLimit / stride || offset + vertices * stride > kLineChunkByteLimit)
        return -1;
    running = offset + stride * vertices;
    return offset;
}

namespace
{
LineRenderer* LineOf(ISceneRenderer* renderer)
{
    if (renderer == nullptr || renderer->GetRendererType() != kRendererTypeLine)
        return nullptr;
    return static_cast<LineRenderer*>(static_cast<BaseRenderer*>(renderer));
}

// The frame that faces along the transform's z axis: its axes, placed 1 + the largest half size of
// the world bounds along z.
Matrix4x4f TransformFacingFrame(const BaseRendererData& data)
{
    const Vector3f x = data.m_WorldMatrix.GetAxisX();
    const Vector3f y = data.m_WorldMatrix.GetAxisY();
    const Vector3f z = data.m_WorldMatrix.GetAxisZ();
    const Vector3f extent = data.m_WorldBounds.GetExtent();
    const float largest = std::max(extent.x, std::max(extent.y, extent.z));
    Matrix4x4f frame = Matrix4x4f::identity;
    frame.SetColumn(0, Vector4f(x.x, x.y, x.z, 0.0f));
    frame.SetColumn(1, Vector4f(y.x, y.y, y.z, 0.0f));
    frame.SetColumn(2, Vector4f(z.x, z.y, z.z, 0.0f));
    const Vector3f position = z * (1.0f + largest);
    frame.SetColumn(3, Vector4f(position.x, position.y, position.z, 1.0f));
    return frame;
}

// Gives back the two references that PrepareGeometryJobs took. Call it once per record, since it
// clears the pointers and would then dereference null.
void DropRecords(LineGeometryJobData& line)
{
    line.positions->Release();
    line.parameters->Release();
    line.positions = nullptr;
    line.parameters = nullptr;
}
} // namespace

void LineRenderer::PrepareGeometryJobs(ISceneRenderer* const* renderers, int32_t count,
                                       const CameraCullingParameters& /*parameters*/, const Matrix4x4f& worldToCamera)
{
    if (count <= 0 || renderers == nullptr)
        return;
    // Remembers which line each job belongs to, since the chunk handle is known only after
    // scheduling. Small batches avoid a heap allocation.
    LineRenderer* stackLines[kLineStackHandleCount];
    std::vector<LineRenderer*> heapLines;
    LineRenderer** lines = stackLines;
    if (count > kLineStackHandleCount)
    {
        heapLines.resize(size_t(count));
        lines = heapLines.data();
    }
    void* recordMemory = nullptr;
    DynamicGeometryJobData* jobs = AllocateStripJobBlock(count, sizeof(LineGeometryJobData), recordMemory);
    if (jobs == nullptr)
        return;
    LineGeometryJobData* records = static_cast<LineGeometryJobData*>(recordMemory);
    Matrix4x4f cameraToWorld;
    worldToCamera.InvertAffine(cameraToWorld);
    GfxDevice& device = GetGfxDevice();

    int64_t running = 0;
    int32_t jobCount = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        LineRenderer* line = LineOf(renderers[i]);
        // A strip needs two points; skipped entries take no job, so jobs, records and lines stay
        // dense and share the index jobCount.
        if (line == nullptr || line->m_Positions->points.size() < 2)
            continue;
        const LineParameters& parameters = line->m_Parameters->parameters;
        const int64_t positions = int64_t(line->m_Positions->points.size());
        const int64_t vertices = CalculateLineVertexCount(parameters, positions, line->m_Loop);
        const int64_t stride = parameters.generateLightingData ? kLineLitVertexStride : kLineVertexStride;
        const int64_t offset = PlaceStripVertices(running, vertices, stride);
        if (offset < 0)
        {
            ErrorStringObject("LineRenderer: the line's vertices do not fit in the dynamic vertex buffer; it is "
                              "not drawn this frame",
                              line->GetInstanceID());
            continue;
        }
        LineGeometryJobData& record = records[jobCount];
        // The job reads points and parameters after this function has returned, so it holds its
        // own references to them. GeometryJob drops them.
        line->m_Positions->Retain();
        line->m_Parameters->Retain();
        record.positions = line->m_Positions;
        record.parameters = line->m_Parameters;
        // For a loop this is one more than the points stored, the first point being counted again
        // as the closing one.
        record.pointCount = int32_t(positions + (line->m_Loop ? 1 : 0));
        record.loop = line->m_Loop;
        if (parameters.alignment == kLineAlignView)
        {
            record.toFrame = worldToCamera;
            record.fromFrame = cameraToWorld;
        }
        else
        {
            record.fromFrame = TransformFacingFrame(line->m_Data);
            // The transform may be scaled to zero along an axis, which a plain inverse wouldn't
            // survive.
            record.toFrame = InvertFrameRobust(record.fromFrame);
        }
        // Local points enter the frame directly; the output stays in world space.
        if (!line->m_UseWorldSpace)
            record.toFrame *= line->m_Data.m_WorldMatrix;

        DynamicGeometryJobData& job = jobs[jobCount];
        job = DynamicGeometryJobData();
        job.vertexCount = uint32_t(vertices);
        job.indexCount = 0;
        job.vertexStride = uint32_t(stride);
        job.userData = &record;
        // Kept on the line for the render node. The layout flag has to be the one the chunk is
        // built with, as it decides the stride that turns the byte offset back into a vertex
        // number.
        line->m_VertexByteOffset = int32_t(offset);
        line->m_ChunkHasLightingData = parameters.generateLightingData ? 1 : 0;
        lines[jobCount] = line;
        ++jobCount;
    }
    if (jobCount == 0)
    {
        // Nothing was scheduled, so the release callback won't run and the block has to be freed
        // here. No references are held, as they are taken only for lines that become jobs.
        ReleaseGeometryJobData(jobs);
        return;
    }
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicGeometryJobs(&LineRenderer::GeometryJob, &LineRenderer::ReleaseGeometryJobData, nullptr, jobs,
                                       jobCount, kPrimitiveTriangleStrip, chunk);
    for (int32_t j = 0; j < jobCount; ++j)
        lines[j]->m_Chunk = chunk;
}

// Works from the job entry and its record alone, without touching the line renderer, which may
// change in the meantime.
void LineRenderer::GeometryJob(void* entry)
{
    DynamicGeometryJobData& job = *static_cast<DynamicGeometryJobData*>(entry);
    LineGeometryJobData& line = *static_cast<LineGeometryJobData*>(job.userData);
    // Without vertex memory the build is skipped, but the references still have to be dropped or
    // the points and parameters would leak.
    if (job.vertices != nullptr)
    {
        uint8_t* cursor = static_cast<uint8_t*>(job.vertices);
        LineBuilder::BuildLine(cursor, line.parameters->parameters, line.toFrame, line.fromFrame,
                               line.positions->points.data(), line.pointCount, line.loop);
    }
    DropRecords(line);
}

// Frees jobs and records together but releases no references, so each GeometryJob has to be done
// by then.
void LineRenderer::ReleaseGeometryJobData(void* block)
{
    ENGINE_FREE(kMemTempJobAlloc, block);
}

// The box is in the space of the points, world or local. It is padded by half the width on each
// axis because the strip can face any way: points (0,0,0) and (4,0,0) with width 1 give centre
// (2,0,0) and extent (2.5,0.5,0.5). An empty line gets a point without padding.
AABB LineRenderer::ComputePointBounds(const Vector3f& emptyCentre) const
{
    const dynamic_array<Vector3f>& points = m_Positions->points;
    if (points.empty())
        return AABB(emptyCentre, Vector3f::zero);
    Vector3f lo = points[0], hi = points[0];
    for (const Vector3f& p : points)
    {
        lo = Min(lo, p);
        hi = Max(hi, p);
    }
    const float half = m_Parameters->parameters.widthMultiplier * 0.5f;
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f + Vector3f(half, half, half));
}

void LineRenderer::UpdateTransformInfos(RendererUpdateContext* context, const TransformElement* transforms,
                                        const uint64_t* /*masks*/, uint32_t count)
{
    const ObjectTypeInfo* type = LineRenderer::GetClassTypeRecord();
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = transforms[i].hierarchy->m_Transforms[transforms[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        LineRenderer* line =
            gameObject != nullptr ? static_cast<LineRenderer*>(gameObject->FindComponentOfExactType(type)) : nullptr;
        if (line == nullptr || !line->IsInScene())
            continue;
        Matrix4x4f world;
        const int32_t transformType = int32_t(transform->GetLocalToWorldMatrixAndType(world));
        if (!line->m_UseWorldSpace)
        {
            // An empty local-space line sits at its transform's origin.
            line->StoreTransformInfo(*context, world, line->ComputePointBounds(Vector3f::zero), transformType);
            continue;
        }
        // These points are in world space already, so the transform doesn't move them; its
        // position matters only when there are none.
        const AABB worldBounds = line->ComputePointBounds(world.GetPosition());
        BaseRendererData& data = line->m_Data;
        // The previous matrix moves on once per frame, before the new one overwrites it. A second
        // update in the same frame leaves it alone, so it still holds the last frame's pose. On
        // the first update (-1) both are equal and no motion appears.
        if (line->m_LastTransformUpdateFrame != context->frameCounter)
        {
            data.m_PreviousWorldMatrix = line->m_LastTransformUpdateFrame == -1 ? world : data.m_WorldMatrix;
            line->m_LastTransformUpdateFrame = context->frameCounter;
        }
        data.m_WorldMatrix = world;
        data.m_WorldBounds = worldBounds;
        // Local bounds are derived backwards from the world box here. The robust inverse keeps
        // them finite for a transform with zero scale.
        TransformAABB(worldBounds, InvertFrameRobust(world), data.m_LocalBounds);
        data.m_TransformType = transformType;
        // The scene's copy of the bounds has to follow the renderer's own.
        context->bounds[line->m_SceneHandle] = worldBounds;
    }
}

namespace
{
const LineRenderNodePayload& PayloadOf(const RenderNode& node)
{
    return *static_cast<const LineRenderNodePayload*>(node.m_CustomData);
}

LineDrawGeometry GeometryOf(const LineRenderNodePayload& payload)
{
    LineDrawGeometry geometry;
    geometry.chunk = payload.chunk;
    const uint32_t stride = payload.hasLightingData ? kLineLitVertexStride : kLineVertexStride;
    // Divides without remainder because PlaceStripVertices aligned the offset to this same stride.
    geometry.firstVertex = uint32_t(payload.vertexByteOffset) / stride;
    geometry.vertexCount = uint32_t(payload.vertexCount);
    geometry.hasNormalsAndTangents = payload.hasLightingData != 0;
    return geometry;
}

void DrawLineRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, int channels, int32_t /*subMesh*/)
{
    const RenderNode& node = queue.GetNode(int32_t(nodeIndex));
    if (node.m_CustomData == nullptr)
        return;
    const LineDrawGeometry geometry = GeometryOf(PayloadOf(node));
    DrawLineGeometry(&geometry, node.m_CustomProperties, uint32_t(channels));
}

// Runs of nodes whose vertices share a chunk go to the device as one draw of several ranges.
void DrawLineRenderNodes(const RenderNodeQueue& queue, const RenderNodeRun& run, int channels)
{
    if (run.count <= 0 || run.items == nullptr)
        return;
    std::vector<LineDrawGeometry> geometries;
    geometries.reserve(size_t(run.count));
    std::vector<const ShaderPropertySheet*> properties;
    properties.reserve(size_t(run.count));
    for (int i = 0; i < run.count; ++i)
    {
        const RenderNode& node = queue.GetNode(run.items[i].node);
        // Skipped in both lists, so geometries and properties keep matching indices.
        if (node.m_CustomData == nullptr)
            continue;
        geometries.push_back(GeometryOf(PayloadOf(node)));
        properties.push_back(node.m_CustomProperties);
    }
    // Pointers are taken only once geometries is complete, so its storage no longer moves.
    std::vector<const LineDrawGeometry*> pointers;
    size_t first = 0;
    while (first < geometries.size())
    {
        size_t end = first + 1;
        // Only neighbours are joined, which keeps the draw order: chunks A, A, B, A become three
        // draws.
        while (end < geometries.size() && geometries[end].chunk.id == geometries[first].chunk.id &&
               geometries[end].chunk.frame == geometries[first].chunk.frame)
            ++end;
        pointers.clear();
        for (size_t k = first; k < end; ++k)
            pointers.push_back(&geometries[k]);
        DrawLineGeometryBatch(pointers.data(), properties.data() + first, int(end - first), uint32_t(channels));
        first = end;
    }
}
} // namespace

void LineRenderer::FillRenderNodePayload(LineRenderNodePayload& payload) const
{
    payload.chunk = m_Chunk;
    payload.vertexByteOffset = m_VertexByteOffset;
    payload.hasLightingData = m_ChunkHasLightingData;
    const int64_t vertices =
        CalculateLineVertexCount(m_Parameters->parameters, int64_t(m_Positions->points.size()), m_Loop);
    // A count too large for the field becomes 0 instead of wrapping to a wrong or negative number.
    payload.vertexCount = vertices <= INT32_MAX ? int32_t(vertices) : 0;
}

void LineRenderer::AttachPayload(RenderNode& node, void* memory) const
{
    // Built in memory owned by the queue or block. No cleanup callback is set, so no destructor
    // runs and the payload must not own anything.
    LineRenderNodePayload* payload = new (memory) LineRenderNodePayload();
    FillRenderNodePayload(*payload);
    SetLineRenderNodeCallbacks(node, payload);
}

void SetLineRenderNodeCallbacks(RenderNode& node, LineRenderNodePayload* payload)
{
    node.m_CustomData = payload;
    node.m_RenderCallback = nullptr;
    node.m_DrawCallback = &DrawLineRenderNode;
    node.m_AlternativeDrawCallback = nullptr;
    node.m_BatchDrawCallback = &DrawLineRenderNodes;
    node.m_CleanupCallback = nullptr;
    // Batched with strips of the same vertex layout only; never instanced.
    node.m_BatchingKey[0] = 1;
    // 14 sets bits 1 to 3 and leaves bit 0 to the layout flag, giving 14 for plain and 15 for lit
    // vertices.
    node.m_BatchingKey[1] = uint32_t(payload->hasLightingData) | 14u;
}

int32_t LineRenderer::AddAsRenderNode(RenderNodeQueue& queue, float lodFade)
{
    if (m_Positions->points.size() < 2)
        return -1;
    // The qualified call is needed: FlattenToRenderNode of this class leads back here and would
    // recurse without end.
    const int32_t index = Renderer::FlattenToRenderNode(queue, lodFade);
    if (index < 0)
        return -1;
    // Comes from the main thread's scratch memory, so this path is for the main thread only. If
    // the allocation fails, the node is still returned but has no line payload.
    void* memory = queue.GetMainThreadScratch().Allocate(int32_t(sizeof(LineRenderNodePayload)));
    if (memory != nullptr)
        AttachPayload(queue.GetNode(index), memory);
    return index;
}

int32_t LineRenderer::FlattenToRenderNode(RenderNodeQueue& queue, float lodFade)
{
    return AddAsRenderNode(queue, lodFade);
}

// The counterpart of AddAsRenderNode for extraction blocks: node and payload memory come from the
// block instead of the main thread's scratch. Renderers of other types are passed on as pending
// items.
void LineRenderer::PrepareRenderNodesChecked(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource& source,
                                             const SceneNode* nodes, const int32_t* indices, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const SceneNode& entry = nodes[indices[i]];
        if (entry.IsPendingRemoval() || entry.m_Renderer == nullptr)
            continue;
        LineRenderer* line = LineOf(entry.m_Renderer);
        if (line == nullptr)
        {
            block.AddPendingItem(entry);
            continue;
        }
        if (line->m_Positions->points.size() < 2)
            continue;
        RenderNode* node = nullptr;
        void* memory = nullptr;
        const CheckedNodeResult made = AddCheckedRenderNode(*line, block, entry, source.GetLODFade(entry),
                                                            int32_t(sizeof(LineRenderNodePayload)), node, memory);
        // A full block ends the whole walk, leaving the remaining entries unvisited; any other
        // failure skips just this line.
        if (made == kCheckedNodeBlockFull)
            return;
        if (made != kCheckedNodeMade)
            continue;
        line->AttachPayload(*node, memory);
    }
}
