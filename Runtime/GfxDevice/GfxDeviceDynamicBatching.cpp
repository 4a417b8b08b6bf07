// Dynamic batching on the device: small meshes transformed on the CPU into one
// dynamic-VBO chunk and drawn with a single call.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"

// Collects small meshes into one dynamic vertex buffer chunk and draws them with a single call.
// Begin reserves the chunk and resets the state, DynamicBatchMesh appends one mesh at a time
// behind the previous ones, and End releases the chunk, draws it and updates the statistics. The
// running totals in m_DynamicBatch link the three, and calls to the latter two without an active
// batch do nothing.
void GfxDevice::BeginDynamicBatching(uint32_t channels, uint32_t drawChannels, uint32_t stride,
                                     VertexDeclaration* declaration, int maxVertices, int maxIndices,
                                     GfxPrimitiveType topology)
{
    if (!m_DynamicBatch)
        m_DynamicBatch = new GfxDynamicBatchState();
    GfxDynamicBatchState& b = *m_DynamicBatch;
    // The state object is reused between batches, so everything is reset, including the cached
    // layout, which depends on this batch's channels.
    b = GfxDynamicBatchState();
    b.startTime = GfxGetTimeSinceStartup();
    b.channels = channels;
    b.drawChannels = drawChannels;
    b.stride = stride;
    b.declaration = declaration;
    b.maxVertices = maxVertices > 0 ? uint32_t(maxVertices) : 0;
    b.topology = topology;
    // Quads are stored as triangles, so room for 400 quad indices becomes 400 / 4 * 6 = 600.
    int indices = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    b.maxIndices = indices > 0 ? uint32_t(indices) : 0;
    GfxPrimitiveType chunkTopology = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    // If no chunk can be had, the batch stays inactive and its meshes are dropped without an
    // error.
    b.active = GetDynamicVBO().GetChunk(stride, b.maxVertices, b.maxIndices, chunkTopology, b.chunk);
}

void GfxDevice::DynamicBatchMesh(const DynamicBatchMeshRequest& request)
{
    if (!m_DynamicBatch || !m_DynamicBatch->active)
        return;
    GfxDynamicBatchState& b = *m_DynamicBatch;
    // Checked before anything is written, so a rejected mesh leaves the batch intact and later
    // meshes can still be added.
    if (request.vertexCount < 0 || request.indexCount < 0 || request.firstVertex < 0 ||
        uint64_t(request.firstVertex) + uint64_t(request.vertexCount) > request.vertices.vertexCount)
    {
        ErrorString("Dynamic batching: the mesh's vertex range lies outside its vertex data");
        return;
    }
    uint32_t indexCount = GetBatchIndexCount(b.topology, uint32_t(request.indexCount), b.indices == 0);
    // The chunk was reserved for a fixed number of vertices and indices: a mesh
    // that does not fit would write past it.
    if (b.vertices + uint32_t(request.vertexCount) > b.maxVertices || b.indices + indexCount > b.maxIndices)
    {
        ErrorString("Dynamic batching: the mesh does not fit into the vertices and indices reserved for the batch");
        return;
    }
    if (b.stride == 0 && request.vertexCount > 0)
    {
        ErrorString("Dynamic batching: vertices cannot be written with stride 0");
        return;
    }
    // The offset moves indices from the mesh's numbering to the batch's: with 100 vertices stored
    // and firstVertex 20, index 25 becomes 25 + 80 = 105.
    uint32_t written = AppendBatchIndices(b.topology, request.indices, uint32_t(request.indexCount),
                                          int32_t(b.vertices) - request.firstVertex, b.chunk.indices + b.indices,
                                          b.indices);
    if (!b.haveLayout || !(b.sourceLayout == request.vertices.channels))
    {
        VertexChannelFormat formats[kShaderChannelCount];
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            const VertexChannel& source = request.vertices.channels.channels[c];
            // A channel the mesh lacks has dimension 0 and takes its default format, so the batch
            // layout can still hold it.
            formats[c] = source.dimension ? VertexChannelFormat{source.format, source.dimension}
                                          : GetDefaultChannelFormats()[c];
        }
        b.batchLayout = ChannelLayout{};
        BuildSingleStreamChannels(b.channels, formats, b.batchLayout.channels);
        b.sourceLayout = request.vertices.channels;
        b.haveLayout = true;
    }
    TransformBatchVertices(request.matrix, request.vertices, request.firstVertex, request.vertexCount, b.channels,
                           b.batchLayout, b.stride, b.chunk.vertices + size_t(b.vertices) * b.stride);
    // The totals advance only after both writes, because the index offset and the vertex address
    // are computed from the old values.
    b.indices += written;
    b.vertices += uint32_t(request.vertexCount);
    ++b.meshes;
}

void GfxDevice::EndDynamicBatching(int transformType)
{
    if (!m_DynamicBatch || !m_DynamicBatch->active)
        return;
    GfxDynamicBatchState& b = *m_DynamicBatch;
    DynamicVBO& vbo = GetDynamicVBO();
    // Passes the amounts really used, which may be less than was reserved, before the chunk is
    // drawn.
    vbo.ReleaseChunk(b.chunk, b.vertices, b.indices);
    // The vertices already carry each mesh's matrix, so any other world matrix would transform
    // them twice.
    SetWorldMatrixAndType(Matrix4x4f::identity, transformType);
    vbo.DrawChunk(b.chunk, b.drawChannels, b.declaration);
    // Quads were stored as triangles.
    GfxPrimitiveType counted = b.topology == kPrimitiveQuads ? kPrimitiveTriangles : b.topology;
    GfxDeviceCounters& stats = m_Stats.dynamicBatches;
    ++stats.drawCalls;
    stats.batches += b.meshes;
    // For strips this includes the linking triangles: two 4-index strips store 4 + 2 + 4 = 10
    // indices and count as 8.
    stats.triangles += GetPrimitiveCount(counted, b.indices);
    stats.vertices += b.vertices;
    stats.seconds += GfxGetTimeSinceStartup() - b.startTime;
    // A second End call now returns early; the state object itself is kept for the next batch.
    b.active = false;
}
