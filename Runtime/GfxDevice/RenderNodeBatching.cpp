// Render-node runs: which nodes may be batched, how batches split into jobs
// and chunks, and the jobs that write each mesh into its part of the chunk.
#include "Runtime/GfxDevice/RenderNodeBatching.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/RenderNodeInstancing.h"

// The limits apply together, and the product counts the channels asked for in the mask, not those
// the mesh has. With three channels a mesh may have the full 300 vertices (3 * 300 = 900); with
// four it may have at most 225.
bool CanDynamicBatchMesh(const VertexData& vertices, uint32_t channels, int vertexCount)
{
    if (vertexCount > kDynamicBatchMaxMeshVertices || !vertices.IsBatchable())
        return false;
    return vertexCount * __builtin_popcount(channels) <= kDynamicBatchMaxVertexChannelProduct;
}

bool AreLayoutsCompatible(const VertexData& vertices, uint32_t channels, const ChannelLayout& other)
{
    // Only the channels from colour to the fourth texture coordinate are compared; a difference in
    // a channel below colour does not make the layouts incompatible. Channels outside the mask are
    // ignored.
    for (int c = kShaderChannelColor; c <= kShaderChannelTexCoord3; ++c)
    {
        if (!(channels & (1u << c)))
            continue;
        const VertexChannel& a = vertices.GetChannel(c);
        const VertexChannel& b = other.channels[c];
        if (a.format != b.format || a.dimension != b.dimension)
            return false;
    }
    return true;
}

// Makes the channels between the lowest and the highest one set within 2 to 6 contiguous and
// leaves the others as they are. For 0x29 (bits 0, 3 and 5) the middle part is 0x28, low is 0x08
// and high is 0x20, so 0x40 - 0x08 = 0x38 is merged in and the result is 0x39, with bit 4 filled.
uint32_t FillChannelGaps(uint32_t channels)
{
    uint32_t middle = channels & 0x7C; // channels 2 to 6
    // This test must come before __builtin_clz, whose result is undefined for zero.
    if (middle == 0)
        return channels;
    // Unsigned negation isolates the lowest set bit.
    uint32_t low = middle & (0u - middle);
    uint32_t high = 1u << (31 - __builtin_clz(middle));
    return channels | ((high << 1) - low);
}

uint32_t GetDynamicBatchAddableChannels()
{
    return 1u << kShaderChannelColor;
}

namespace
{
// One mesh's place in the chunk. The offsets count vertices and indices from the chunk's start,
// not bytes, and the pointers refer to the caller's nodes and sub-meshes, which must outlive the
// draw.
struct BatchMesh
{
    const RenderNodeView* node;
    const RenderNodeSubMesh* subMesh;
    uint32_t vertexOffset;
    uint32_t indexOffset;
};

// Everything the jobs of one batch read. Each entry of jobs is a half-open range of positions in
// meshes, and chunk has to be filled in by GetChunk before a job runs.
struct BatchJobs
{
    const std::vector<BatchMesh>* meshes;
    std::vector<std::pair<size_t, size_t>> jobs; // mesh ranges
    GfxPrimitiveType topology;
    uint32_t channels;
    ChannelLayout layout;
    uint32_t stride;
    DynamicVBOChunkHandle chunk;
};

// Writes one range of meshes. Jobs need no locking among themselves because each mesh has its own
// vertex and index offsets, handed out while the batch was gathered.
void WriteBatchJob(void* userData, unsigned jobIndex)
{
    const BatchJobs& batch = *static_cast<const BatchJobs*>(userData);
    const auto& range = batch.jobs[jobIndex];
    for (size_t m = range.first; m < range.second; ++m)
    {
        const BatchMesh& mesh = (*batch.meshes)[m];
        const RenderNodeMesh& source = *mesh.node->mesh;
        const RenderNodeSubMesh& sub = *mesh.subMesh;
        // Source indices count from the mesh's vertex 0, but the chunk holds only the sub-mesh's
        // vertices, starting at vertexOffset. The shift is therefore signed: with firstVertex 100
        // and vertexOffset 40 it is -60, and index 100 becomes 40.
        AppendBatchIndices(batch.topology, source.indices + sub.firstIndex, sub.indexCount,
                           int32_t(mesh.vertexOffset) - int32_t(sub.firstVertex),
                           batch.chunk.indices + mesh.indexOffset, mesh.indexOffset);
        DynamicBatchVertexInput input;
        MakeBatchVertexInput(*source.vertices, input, 0);
        TransformBatchVertices(mesh.node->world, input, int(sub.firstVertex), int(sub.vertexCount), batch.channels,
                               batch.layout, batch.stride,
                               batch.chunk.vertices + size_t(mesh.vertexOffset) * batch.stride);
    }
}

// Draws items that DrawRenderNodeRun has already matched in topology, offered channels and
// formats. The layout is built once from the first mesh, and the items are then cut into as many
// chunks as the limits require.
void DrawDynamicBatch(GfxDevice& device, const RenderNodeView* nodes, const RenderNodeRunItem* items, int count,
                      uint32_t channels, GfxPrimitiveType topology)
{
    device.SetBatchDrawingMode(2);
    const VertexData& first = *nodes[items[0].node].mesh->vertices;
    uint32_t meshChannels = first.GetChannelMask() & channels;
    // A channel is added only if it was asked for, the first mesh lacks it and it is addable. It
    // takes the default format, since no mesh supplies one.
    uint32_t added = channels & ~first.GetChannelMask() & GetDynamicBatchAddableChannels();
    VertexChannelFormat formats[kShaderChannelCount];
    first.GetChannelFormats(formats);
    ChannelLayout layout{};
    uint32_t stride =
        BuildSingleStreamChannelsMerged(meshChannels, formats, added, GetDefaultChannelFormats(), layout.channels);
    uint32_t drawChannels = meshChannels | added;
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    if (stride == 0)
    {
        // A zero stride leaves no vertex to write, so nothing is drawn, but the batching mode must
        // still be reset.
        device.SetBatchDrawingMode(0);
        return;
    }

    int workers = IsJobSystemCreated() ? std::max(GetJobQueueWorkerCount(), 1) : 1;
    // More workers mean smaller jobs, down to a floor of 4000 indices: 4 workers give 8000, while
    // 16 would give 2000 and get 4000.
    uint32_t jobCloseIndices = std::max<uint32_t>(kDynamicBatchMaxIndices / uint32_t(workers), 4000);
    // Quads reach the chunk as a triangle list, so the chunk is requested with that topology,
    // while gathering and index writing still use the source topology.
    GfxPrimitiveType chunkTopology = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;

    // Kept per thread (render jobs draw runs in parallel), so that a steady frame's batches allocate
    // nothing; the jobs that write a batch only read them.
    thread_local std::vector<BatchMesh> meshes;
    thread_local BatchJobs batch;
    int next = 0;
    while (next < count)
    {
        // Gather one batch: one chunk below 32000 indices and within 65535 vertices.
        meshes.clear();
        batch.jobs.clear();
        batch.meshes = &meshes;
        batch.topology = topology;
        batch.channels = drawChannels;
        batch.layout = layout;
        batch.stride = stride;
        uint32_t vertices = 0, indices = 0, jobIndices = 0;
        size_t jobStart = 0;
        for (; next < count; ++next)
        {
            const RenderNodeView& node = nodes[items[next].node];
            const RenderNodeSubMesh& sub = node.mesh->subMeshes[items[next].subMesh];
            // The count depends on whether the mesh opens the batch. A mesh that breaks the loop
            // below is therefore counted again, as the first one, in the next batch.
            uint32_t n = GetBatchIndexCount(topology, sub.indexCount, meshes.empty());
            // The limits are tested only once the batch holds a mesh. An empty batch takes its
            // first mesh unconditionally, otherwise next would never advance and the outer loop
            // would not end.
            if (!meshes.empty() &&
                (indices + n >= kDynamicBatchMaxIndices || vertices + sub.vertexCount > kDynamicBatchMaxVertices))
                break;
            // A job is closed before the mesh that would follow it: 100 small meshes give the
            // ranges 0 to 64 and 64 to 100. Strips are never split, so a single job writes their
            // meshes in order.
            bool closeJob = topology != kPrimitiveTriangleStrip &&
                            (meshes.size() - jobStart == kDynamicBatchMeshesPerJob || jobIndices >= jobCloseIndices);
            if (closeJob)
            {
                batch.jobs.push_back({jobStart, meshes.size()});
                jobStart = meshes.size();
                jobIndices = 0;
            }
            meshes.push_back({&node, &sub, vertices, indices});
            vertices += sub.vertexCount;
            indices += n;
            jobIndices += n;
        }
        // The last range is still open here and cannot be empty, because a mesh is pushed after
        // every close.
        batch.jobs.push_back({jobStart, meshes.size()});
        // When no chunk is available this batch is skipped; next already points past its meshes,
        // so the loop goes on with the following batch.
        if (!device.GetDynamicVBO().GetChunk(stride, vertices, indices, chunkTopology, batch.chunk))
            continue;
        if (IsJobSystemCreated())
        {
            JobFence fence;
            // Workers must get this thread's batch by address, since the thread_local name would
            // mean a different object on their own threads. The wait has to come before the chunk
            // is released and before the lists are cleared for the next batch, as the jobs use
            // both.
            ScheduleJobForEach(fence, &WriteBatchJob, &batch, int32_t(batch.jobs.size()));
            WaitForJobFence(fence);
        }
        else
        {
            for (size_t j = 0; j < batch.jobs.size(); ++j)
                WriteBatchJob(&batch, unsigned(j));
        }
        DynamicVBO& vbo = device.GetDynamicVBO();
        vbo.ReleaseChunk(batch.chunk, vertices, indices);
        if (const ShaderPropertySheet* properties = nodes[items[0].node].customProperties)
            device.SetShaderPropertiesShared(*properties);
        // The vertices were transformed by each node's world matrix as they were written, so the
        // draw itself must use the identity or they would be transformed twice.
        device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
        vbo.DrawChunk(batch.chunk, drawChannels, declaration);
    }
    device.SetBatchDrawingMode(0);
}

// The three extra indices per strip only count towards the batch limit; static batches are drawn
// from existing index buffers and no indices are written.
uint32_t StaticBatchIndexCount(const RenderNodeSubMesh& sub)
{
    return sub.indexCount + (sub.topology == kPrimitiveTriangleStrip ? 3 : 0);
}

// Meshes without vertex data get an empty mask, so two of them compare as equal.
uint32_t ChannelMaskOf(const RenderNodeMesh& mesh)
{
    return mesh.vertices ? mesh.vertices->GetChannelMask() : 0;
}

// Following items that join a static batch drawn from the same buffers.
int ExtendStaticBatch(const RenderNodeView* nodes, const RenderNodeRun& run, int first)
{
    // The first item sets the terms: static batch index, first stream's buffer, channel mask and
    // topology must all match. The result is the exclusive end and is at least first + 1, which
    // lets the caller's loop advance.
    const RenderNodeView& node = nodes[run.items[first].node];
    const RenderNodeMesh& mesh = *node.mesh;
    const GfxPrimitiveType topology = mesh.subMeshes[run.items[first].subMesh].topology;
    uint64_t indices = StaticBatchIndexCount(mesh.subMeshes[run.items[first].subMesh]);
    int end = first + 1;
    for (; end < run.count; ++end)
    {
        const RenderNodeView& other = nodes[run.items[end].node];
        if (!other.mesh || !other.staticBatch || other.staticBatchIndex != node.staticBatchIndex)
            break;
        const RenderNodeMesh& otherMesh = *other.mesh;
        // If either mesh has no streams, the comparison of counts holds only when both have none.
        const bool sameBuffer = otherMesh.streamCount > 0 && mesh.streamCount > 0
                                    ? otherMesh.streams[0].buffer == mesh.streams[0].buffer
                                    : otherMesh.streamCount == mesh.streamCount;
        if (!sameBuffer || ChannelMaskOf(otherMesh) != ChannelMaskOf(mesh))
            break;
        const RenderNodeSubMesh& sub = otherMesh.subMeshes[run.items[end].subMesh];
        if (sub.topology != topology || indices + StaticBatchIndexCount(sub) > kStaticBatchMaxIndices)
            break;
        indices += StaticBatchIndexCount(sub);
    }
    return end;
}

// Tells whether a node may enter a dynamic batch. Mirrored nodes are left out because their
// winding differs and a batch is drawn with a single setting. The caller must have checked
// node.mesh before it can form the sub-mesh reference.
bool IsCandidate(const RenderNodeView& node, const RenderNodeSubMesh& sub, uint32_t channels)
{
    if (!node.mesh || node.staticBatch || (node.transformType & kTransformTypeNoDynamicBatching))
        return false;
    const RenderNodeMesh& mesh = *node.mesh;
    uint32_t indexCount = sub.indexCount + (sub.topology == kPrimitiveTriangleStrip ? 1 : 0);
    // The order matters: mesh.vertices is tested first because the last condition dereferences it.
    return mesh.vertices && mesh.hasVertexBuffer && !mesh.hasExtraStreams && sub.topology != kPrimitiveLineStrip &&
           indexCount < kDynamicBatchMaxIndices && CanDynamicBatchMesh(*mesh.vertices, channels, int(sub.vertexCount));
}

// The matrix is set here and the draw itself is left to the node's callback; a node without one
// only changes the matrix.
void DrawAlone(GfxDevice& device, const RenderNodeView& node, int subMesh)
{
    device.SetWorldMatrixAndType(node.world, node.transformType);
    if (node.draw)
        node.draw(node, subMesh, node.userData);
}
} // namespace

DrawBuffersRange MakeSubMeshRange(const RenderNodeSubMesh& sub)
{
    DrawBuffersRange range;
    range.topology = sub.topology;
    // Indices are 16-bit, so index 300 starts at byte 600.
    range.firstIndexByte = sub.firstIndex * 2;
    range.indexCount = sub.indexCount;
    range.firstVertex = sub.firstVertex;
    range.vertexCount = sub.vertexCount;
    return range;
}

void DrawStaticBatch(GfxDevice& device, const RenderNodeView* nodes, const RenderNodeRunItem* items, int count,
                     int instanceFactor)
{
    if (count <= 0)
        return;
    const RenderNodeView& first = nodes[items[0].node];
    const RenderNodeMesh& mesh = *first.mesh;
    device.SetBatchDrawingMode(1);
    // One world matrix, the first node's, serves all ranges, so the batch's vertices must already
    // share one space.
    device.SetWorldMatrixAndType(first.world, 0);
    const bool tessellated = device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);
    // Kept per thread, as the dynamic batches' lists are.
    thread_local std::vector<DrawBuffersRange> ranges;
    ranges.clear();
    ranges.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        const RenderNodeSubMesh& sub = nodes[items[i].node].mesh->subMeshes[items[i].subMesh];
        DrawBuffersRange range = MakeSubMeshRange(sub);
        // Tessellated draws replace strips by the triangle list and keep quads; other draws
        // replace quads and keep strips.
        const bool viaTriangles =
            tessellated ? sub.topology == kPrimitiveTriangleStrip : sub.topology == kPrimitiveQuads;
        if (viaTriangles)
        {
            range.topology = kPrimitiveTriangles;
            range.firstIndexByte = sub.triangleFirstIndex * 2;
            range.indexCount = sub.triangleIndexCount;
        }
        if (!ranges.empty())
        {
            DrawBuffersRange& previous = ranges.back();
            const bool listLike = range.topology == kPrimitiveTriangles || range.topology == kPrimitiveQuads;
            // Ranges merge only when the new one starts at the byte where the previous one ends.
            // Strips are excluded because running two together would form triangles across the
            // seam. With 36 indices at byte 0 and 36 more at byte 72, a single range of 72 indices
            // results.
            if (range.firstIndexByte == previous.firstIndexByte + previous.indexCount * 2 && listLike &&
                range.topology == previous.topology)
            {
                // The end must be computed before firstVertex is lowered, as it depends on the old
                // value. Vertices 24 to 48 joined with 0 to 24 give first 0 and count 48.
                const uint32_t end =
                    std::max(previous.firstVertex + previous.vertexCount, range.firstVertex + range.vertexCount);
                previous.firstVertex = std::min(previous.firstVertex, range.firstVertex);
                previous.vertexCount = end - previous.firstVertex;
                previous.indexCount += range.indexCount;
                continue;
            }
        }
        ranges.push_back(range);
    }
    // The first mesh's buffers and declaration are used for every range, so the items passed in
    // must share them.
    device.DrawBuffers(mesh.indexBuffer, mesh.streams, mesh.streamCount, ranges.data(), int(ranges.size()),
                       mesh.declaration, instanceFactor);
    device.SetBatchDrawingMode(0);
}

// Walks the run once in order, taking the longest static or dynamic batch that starts at each item
// and drawing the rest alone. Items are never reordered, so a single item that doesn't match ends
// a batch.
void DrawRenderNodeRun(GfxDevice& device, const RenderNodeView* nodes, const RenderNodeRun& run, uint32_t channels)
{
    if (run.count <= 0)
        return;
    // Without device support the run is drawn as if no instancing were asked for.
    if (run.instancing && IsInstancingSupported())
    {
        DrawRenderNodeRunInstanced(device, nodes, run);
        return;
    }
    // Only the first node's properties are applied here, so the run's nodes are expected to share
    // them.
    if (const ShaderPropertySheet* properties = nodes[run.items[0].node].customProperties)
        device.SetShaderPropertiesShared(*properties);
    // The filled mask must be used for all the tests below as well as for the draw, so that they
    // judge the same channels.
    channels = FillChannelGaps(channels);
    int i = 0;
    while (i < run.count)
    {
        const RenderNodeView& node = nodes[run.items[i].node];
        if (!node.mesh)
        {
            ++i;
            continue;
        }
        if (node.staticBatch)
        {
            const int end = ExtendStaticBatch(nodes, run, i);
            DrawStaticBatch(device, nodes, run.items + i, end - i, run.instanceFactor);
            i = end;
            continue;
        }
        const RenderNodeSubMesh& sub = node.mesh->subMeshes[run.items[i].subMesh];
        if (run.dynamicBatchingAllowed && IsCandidate(node, sub, channels))
        {
            const VertexData& firstVertices = *node.mesh->vertices;
            // DrawDynamicBatch derives its layout from the first mesh alone, so every mesh that
            // joins must offer exactly these channels.
            uint32_t offered = channels & firstVertices.GetChannelMask();
            uint32_t vertices = sub.vertexCount;
            uint32_t indices = sub.indexCount + (sub.topology == kPrimitiveTriangleStrip ? 3 : 0);
            int end = i + 1;
            for (; end < run.count; ++end)
            {
                const RenderNodeView& other = nodes[run.items[end].node];
                if (!other.mesh)
                    break;
                const RenderNodeSubMesh& otherSub = other.mesh->subMeshes[run.items[end].subMesh];
                uint32_t otherIndices = otherSub.indexCount + (otherSub.topology == kPrimitiveTriangleStrip ? 3 : 0);
                // IsCandidate has to precede the layout and mask tests, since it rules out meshes
                // with null vertices, which those tests dereference.
                if (otherSub.topology != sub.topology || !IsCandidate(other, otherSub, channels) ||
                    vertices + otherSub.vertexCount > kDynamicBatchMaxVertices ||
                    indices + otherIndices > kDynamicBatchMaxIndices ||
                    !AreLayoutsCompatible(*other.mesh->vertices, channels, firstVertices.GetChannels()) ||
                    (channels & other.mesh->vertices->GetChannelMask()) != offered)
                    break;
                vertices += otherSub.vertexCount;
                indices += otherIndices;
            }
            // A batch needs at least two items; a lone candidate falls through to DrawAlone.
            if (end - i >= 2)
            {
                DrawDynamicBatch(device, nodes, run.items + i, end - i, channels, sub.topology);
                i = end;
                continue;
            }
        }
        DrawAlone(device, node, run.items[i].subMesh);
        ++i;
    }
}
