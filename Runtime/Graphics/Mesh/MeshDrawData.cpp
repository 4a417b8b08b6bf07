// Mesh draw data: taking and dropping the node's references, and the draw record and range built
// from the referenced buffers alone (the mesh object may be gone by then).
#include "Runtime/Graphics/Mesh/MeshDrawData.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"

// Takes one counted reference per pointer and overwrites the record without releasing what it
// held, so pass an empty or released record.
void MeshDrawData::Create(MeshDrawData& record, Mesh& mesh, Mesh* additionalStreams, int32_t ownerInstanceID)
{
    record.geometry = mesh.AcquireSharedData();
    record.buffers = mesh.AcquireMeshBuffers();
    record.additionalGeometry = additionalStreams != nullptr ? additionalStreams->AcquireSharedData() : nullptr;
    record.additionalBuffers = additionalStreams != nullptr ? additionalStreams->AcquireMeshBuffers() : nullptr;
    record.ownerInstanceID = ownerInstanceID;
}

// May run on any thread, as the buffer record defers device deletions itself.
void MeshDrawData::Release(MeshDrawData& record)
{
    if (record.geometry != nullptr)
        record.geometry->Release();
    if (record.additionalGeometry != nullptr)
        record.additionalGeometry->Release();
    if (record.buffers != nullptr)
        record.buffers->Release();
    if (record.additionalBuffers != nullptr)
        record.additionalBuffers->Release();
    // Clearing the pointers makes a second Release harmless instead of dropping references twice.
    record = MeshDrawData();
}

// With append false this builds a complete draw record. With append true it only adds streams,
// keeping the index buffer and declaration already there, and adds no defaults.
bool MeshDrawData::GetMeshBuffers(const MeshDrawData& record, uint32_t requestedChannels, MeshDrawBuffers& buffers,
                                  bool append)
{
    if (record.buffers == nullptr || record.geometry == nullptr || record.buffers->vertexFormat == nullptr ||
        record.geometry->m_VertexData.GetVertexCount() == 0)
    {
        // This clears the record in append mode as well, so streams gathered by earlier calls are
        // lost.
        buffers = MeshDrawBuffers();
        return false;
    }
    if (!append)
    {
        buffers.indexBuffer = record.buffers->indexBuffer;
        buffers.streamCount = 0;
    }
    uint32_t present = record.geometry->m_VertexData.GetChannelMask();
    const MeshVertexFormat* extra = nullptr;
    AppendMeshStreams(buffers, *record.buffers);
    // The additional mesh's channels count as present only if at least one of its streams was
    // bound; otherwise the default streams for them would be wrongly skipped.
    if (record.additionalBuffers != nullptr && AppendMeshStreams(buffers, *record.additionalBuffers) > 0)
    {
        if (record.additionalGeometry != nullptr)
            present |= record.additionalGeometry->m_VertexData.GetChannelMask();
        extra = record.additionalBuffers->vertexFormat;
    }
    if (!append)
    {
        // Defaults go after both meshes' streams, since the declaration numbers streams in that
        // order.
        AddDefaultStreams(GetGfxDevice(), buffers, record.geometry->m_VertexData.GetVertexCount(), requestedChannels,
                          present);
        buffers.declaration = record.buffers->vertexFormat->GetVertexDeclaration(requestedChannels, extra, 0);
    }
    return buffers.indexBuffer != nullptr || buffers.streamCount > 0;
}

// False can also mean there are no sub-meshes; the buffers are then already filled but the range
// is untouched.
bool MeshDrawData::GetSubMeshDrawRange(const MeshDrawData& record, uint32_t requestedChannels, int32_t subMesh,
                                       MeshDrawBuffers& buffers, MeshDrawRange& range, bool append)
{
    if (!GetMeshBuffers(record, requestedChannels, buffers, append))
        return false;
    const size_t count = record.geometry->m_SubMeshes.size();
    if (count == 0)
        return false;
    // The cast turns -1 into 4294967295, so one comparison catches negative and too large indices:
    // with 3 sub-meshes, -1 and 7 both give 2.
    const size_t index = uint32_t(subMesh) >= count ? count - 1 : size_t(subMesh);
    const SubMesh& source = record.geometry->m_SubMeshes[index];
    GfxDevice& device = GetGfxDevice();
    const bool tessellating = device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);
    const bool useList = tessellating ? source.topology == kPrimitiveTriangleStrip : source.topology == kPrimitiveQuads;
    range = MeshDrawRange();
    range.topology = useList ? int32_t(kPrimitiveTriangles) : source.topology;
    // Start and count must come from the same choice as the topology, as the converted list is a
    // separate run of indices.
    range.firstByte = useList ? source.triangleListFirstByte : source.firstByte;
    range.indexCount = useList ? source.triangleListIndexCount : source.indexCount;
    range.baseVertex = 0;
    range.firstVertex = source.firstVertex;
    range.vertexCount = source.vertexCount;
    return true;
}

DrawBuffersRange MakeDrawBuffersRange(const MeshDrawRange& range)
{
    DrawBuffersRange out;
    AssertMsg(IsValidPrimitiveType(range.topology), "A mesh range with an unknown topology reached the draw");
    // Where the assertion does not stop execution, an unknown topology is drawn as triangles.
    out.topology = IsValidPrimitiveType(range.topology) ? GfxPrimitiveType(range.topology) : kPrimitiveTriangles;
    out.firstIndexByte = range.firstByte;
    out.indexCount = range.indexCount;
    out.baseVertex = range.baseVertex;
    out.firstVertex = range.firstVertex;
    out.vertexCount = range.vertexCount;
    return out;
}

const uint8_t* GetChannelPointerChecked(const VertexData& vertices, int channel, uint32_t vertex, uint32_t& stride)
{
    // Set before the checks so that each null return still carries a stride of 1.
    stride = 1;
    // The channel range is tested first because GetChannel is called with it further along the
    // same condition.
    if (channel < 0 || channel >= kShaderChannelCount || vertices.GetDataPtr() == nullptr ||
        vertices.GetChannel(channel).dimension == 0 || vertex >= vertices.GetVertexCount())
        return nullptr;
    const VertexChannel& record = vertices.GetChannel(channel);
    const VertexStream& stream = vertices.GetStream(record.stream);
    stride = stream.stride;
    // With stride 32, stream offset 0 and channel offset 12, vertex 2 lies at 2 * 32 + 0 + 12 =
    // 76. Widening to size_t keeps the product from overflowing 32 bits.
    return vertices.GetDataPtr() + size_t(vertex) * stream.stride + stream.offset + record.offset;
}
