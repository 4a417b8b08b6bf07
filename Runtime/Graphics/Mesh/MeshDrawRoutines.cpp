// The shared mesh, procedural and line draws; each ends in one device draw.
#include "Runtime/Graphics/Mesh/MeshDrawRoutines.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/TempAllocation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Mesh/MeshDrawData.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// Turns meshes, procedural draws without vertex buffers and line geometry into device draws. For a
// mesh, DrawMesh gets a buffer record from Mesh::GetMeshBuffers, and DrawMeshBuffers picks the
// sub-mesh's range and issues the draw; DrawMeshNow wraps this in a temporary world matrix.
// DrawMeshWithDynamicVBO copies the mesh into a dynamic chunk on certain renderers and falls back
// to DrawMesh elsewhere or when the layout differs. The line draws read chunks filled beforehand
// and describe their parts by byte offset and counts, taking declarations from the two formats
// below.
StaticVertexFormat s_LineFormat(kLineChannels);
StaticVertexFormat s_LineFormatWithNormals(kLineChannelsWithNormalsAndTangents);

// Renderer codes whose devices draw meshes from the dynamic vertex buffer.
bool DrawsMeshesThroughDynamicVBO(int renderer)
{
    return renderer == 16 || renderer == 18;
}

// The mesh keeps the format's channels, with the default formats, interleaved in stream 0 alone.
bool HasSingleStreamLayout(const VertexData& vertices, uint32_t channelMask, uint32_t stride)
{
    if (vertices.GetChannelMask() != channelMask || vertices.GetStream(0).channelMask != channelMask ||
        vertices.GetStream(0).stride != stride)
        return false;
    for (int s = 1; s < kMaxVertexStreams; ++s)
        if (vertices.GetStream(s).channelMask != 0)
            return false;
    // Equal masks and stride are not enough, since the same channels could sit at other offsets or
    // in other formats. The expected layout is built with the function the caller uses for its
    // stride, then compared channel by channel.
    ChannelLayout expected{};
    BuildSingleStreamChannels(channelMask, GetDefaultChannelFormats(), expected.channels);
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        // Absent channels are skipped; whatever their records hold does not affect the result.
        if ((channelMask & (1u << c)) == 0)
            continue;
        const VertexChannel& have = vertices.GetChannel(c);
        const VertexChannel& want = expected.channels[c];
        if (have.stream != 0 || have.offset != want.offset || have.format != want.format ||
            have.dimension != want.dimension)
            return false;
    }
    return true;
}

// One draw call and batch; the geometry counters grow by the vertices drawn.
void CountProceduralDraw(GfxDevice& device, int64_t vertices)
{
    GfxDeviceCounters& counters = device.GetFrameStats().draws;
    counters.drawCalls += 1;
    counters.batches += 1;
    counters.vertices += vertices;
    counters.triangles += vertices;
}

// Null when the format yields no vertex format; the callers hand that null on to DrawChunk.
VertexDeclaration* LineDeclaration(bool hasNormalsAndTangents)
{
    const StaticVertexFormat& format = hasNormalsAndTangents ? s_LineFormatWithNormals : s_LineFormat;
    MeshVertexFormat* vertexFormat = format.GetVertexFormat();
    return vertexFormat != nullptr ? vertexFormat->GetVertexDeclaration(format.GetChannelMask()) : nullptr;
}
} // namespace

bool DrawMeshBuffers(const MeshDrawBuffers& buffers, Mesh& mesh, int instanceCount, int subMesh)
{
    const int count = int(mesh.GetSubMeshCount());
    // Clamps to a valid sub-mesh: with 3 sub-meshes, -1 gives 0 and 5 gives 2. With none it gives
    // 0, which GetSubMeshDrawRange answers with a default range.
    const int index = subMesh < 0 ? 0 : (subMesh >= count ? (count > 0 ? count - 1 : 0) : subMesh);
    GfxDevice& device = GetGfxDevice();
    // An active hull or domain shader changes which index list the range points at: strips then
    // use their converted triangle list, and quads keep their own indices.
    const bool tessellating = device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);
    const MeshDrawRange range = mesh.GetSubMeshDrawRange(size_t(index), tessellating);
    if (range.indexCount == 0)
        return false;
    const DrawBuffersRange deviceRange = MakeDrawBuffersRange(range);
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &deviceRange, 1, buffers.declaration,
                       instanceCount);
    return true;
}

bool DrawMesh(uint32_t channels, Mesh& mesh, int subMesh)
{
    MeshDrawBuffers buffers;
    // This call may upload changed data first. It fails for a mesh without vertices or without an
    // uploaded vertex format, and then nothing is drawn.
    if (!mesh.GetMeshBuffers(buffers, channels))
        return false;
    return DrawMeshBuffers(buffers, mesh, 1, subMesh);
}

// The copied path sends the whole index buffer as one triangle list, while the fallbacks draw
// sub-mesh 0, so both give the same picture for a mesh with a single triangle sub-mesh.
void DrawMeshWithDynamicVBO(uint32_t channels, Mesh& mesh, const StaticVertexFormat& format)
{
    const dynamic_array<uint8_t>& indexBytes = mesh.GetIndexBuffer();
    if (indexBytes.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    if (!DrawsMeshesThroughDynamicVBO(device.GetRenderer()))
    {
        DrawMesh(channels, mesh, 0);
        return;
    }
    ChannelLayout layout{};
    const uint32_t stride =
        BuildSingleStreamChannels(format.GetChannelMask(), GetDefaultChannelFormats(), layout.channels);
    const VertexData& vertices = mesh.GetVertexData();
    // The copy needs the vertex bytes in main memory as well as the matching layout; without
    // either, the mesh's own buffers are drawn.
    if (vertices.GetDataPtr() == nullptr || !HasSingleStreamLayout(vertices, format.GetChannelMask(), stride))
    {
        DrawMesh(channels, mesh, 0);
        return;
    }
    const uint32_t vertexCount = vertices.GetVertexCount();
    // Indices are 16-bit, so 12 bytes make 6 indices.
    const uint32_t indexCount = uint32_t(indexBytes.size() / 2);
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, chunk))
        return;
    // One block copy suffices because the layout check proved that stream 0 holds every channel at
    // this stride: 4 vertices of 24 bytes copy 96 bytes.
    std::memcpy(chunk.vertices, vertices.GetDataPtr() + vertices.GetStream(0).offset, size_t(vertexCount) * stride);
    std::memcpy(chunk.indices, indexBytes.data(), size_t(indexCount) * 2);
    // The chunk is written completely before its release and drawn only after it, with the counts
    // that were really filled.
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    MeshVertexFormat* vertexFormat = format.GetVertexFormat();
    VertexDeclaration* declaration =
        vertexFormat != nullptr ? vertexFormat->GetVertexDeclaration(format.GetChannelMask()) : nullptr;
    vbo.DrawChunk(chunk, channels, declaration);
}

void DrawMeshNow(uint32_t channels, Mesh& mesh, int subMesh, const Matrix4x4f& matrix, int transformType)
{
    GfxDevice& device = GetGfxDevice();
    // Held by value, so setting the new matrix cannot change what is restored at the end.
    const Matrix4x4f saved = device.GetWorldMatrix();
    device.SetWorldMatrixAndType(matrix, transformType);
    // Only -1 means all sub-meshes; other negative values reach DrawMeshBuffers and are clamped to
    // sub-mesh 0.
    if (subMesh == -1)
    {
        for (size_t s = 0; s < mesh.GetSubMeshCount(); ++s)
            DrawMesh(channels, mesh, int(s));
    }
    else
    {
        DrawMesh(channels, mesh, subMesh);
    }
    device.SetWorldMatrix(saved);
}

void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    // A single instance needs no capability, so only counts of 2 or more are tested.
    if (instanceCount >= 2 && (GetGraphicsCaps().shaderCaps & kShaderCapsInstancing) == 0)
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometry(topology, vertexCount, instanceCount);
    // Widened before multiplying: 100000 vertices times 50000 instances is 5000000000, which would
    // overflow 32 bits.
    CountProceduralDraw(device, int64_t(vertexCount) * instanceCount);
}

void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t byteOffset)
{
    const uint32_t needed = kShaderCapsInstancing | kShaderCapsCompute;
    // Compared with the full mask, since a nonzero result would also accept a device that has just
    // one of the two capabilities.
    if ((GetGraphicsCaps().shaderCaps & needed) != needed)
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    if (buffer == 0)
    {
        ErrorString("Graphics.DrawProceduralIndirect with invalid buffer");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometryIndirect(topology, buffer, byteOffset);
    // The counts live in the buffer: the geometry counters note one each.
    CountProceduralDraw(device, 1);
}

uint32_t GetLineVertexStride(bool hasNormalsAndTangents)
{
    // The normal and tangent account for the 28 extra bytes. These sizes must match the two line
    // channel masks, because the draws below turn vertex numbers into byte offsets with them.
    return hasNormalsAndTangents ? 52u : 24u;
}

void DrawLineGeometry(const LineDrawGeometry* geometry, const ShaderPropertySheet* properties, uint32_t channels)
{
    if (geometry == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    if (properties != nullptr)
        device.SetShaderPropertiesShared(*properties);
    DynamicVBODrawRange range;
    range.stride = GetLineVertexStride(geometry->hasNormalsAndTangents);
    // The offset is in bytes from the start of the chunk: first vertex 10 at stride 24 gives 240.
    range.vertexOffset = geometry->firstVertex * range.stride;
    range.vertexCount = geometry->vertexCount;
    range.indexCount = geometry->indexCount;
    const uint32_t present = geometry->hasNormalsAndTangents ? kLineChannelsWithNormalsAndTangents : kLineChannels;
    device.GetDynamicVBO().DrawChunk(geometry->chunk, channels, present,
                                     LineDeclaration(geometry->hasNormalsAndTangents), &range, 1);
}

bool DrawLineGeometryBatch(const LineDrawGeometry* const* geometries, const ShaderPropertySheet* const* properties,
                           int count, uint32_t channels)
{
    // The first node supplies the chunk and the layout for the whole batch, so it may not be null;
    // later null nodes are merely skipped.
    if (geometries == nullptr || count <= 0 || geometries[0] == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    // Every record below uses this one stride and the first node's chunk, so callers must batch
    // only nodes that share both.
    const bool withNormals = geometries[0]->hasNormalsAndTangents;
    const uint32_t stride = GetLineVertexStride(withNormals);
    ENGINE_ALLOC_TEMP(records, DynamicVBODrawRange, size_t(count));
    if (records == nullptr)
        return true;
    int recordCount = 0;
    for (int i = 0; i < count; ++i)
    {
        // A node's sheet is applied even when its geometry is null. The draw follows the loop, so
        // it runs with the state left after the last sheet.
        if (properties != nullptr && properties[i] != nullptr)
            device.SetShaderPropertiesShared(*properties[i]);
        const LineDrawGeometry* geometry = geometries[i];
        if (geometry == nullptr)
            continue;
        // Records are packed without gaps: for nodes A, null, B they land in slots 0 and 1 and the
        // count is 2.
        DynamicVBODrawRange& range = records[recordCount++];
        // Resets the slot in the temporary array, so fields not assigned below hold their
        // defaults.
        range = DynamicVBODrawRange();
        range.stride = stride;
        range.vertexOffset = geometry->firstVertex * stride;
        range.vertexCount = geometry->vertexCount;
        range.indexCount = geometry->indexCount;
    }
    const uint32_t present = withNormals ? kLineChannelsWithNormalsAndTangents : kLineChannels;
    device.GetDynamicVBO().DrawChunk(geometries[0]->chunk, channels, present, LineDeclaration(withNormals), records,
                                     recordCount);
    return recordsTempAllocation.label == kMemTempAlloc;
}
