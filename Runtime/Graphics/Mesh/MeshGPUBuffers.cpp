// A mesh's device side: the lazy upload (bounds check, strip and quad lists),
// the draw record with additional and default streams, and sub-mesh draw ranges.
#include <cmath>
#include <cstdio>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/StripTriangles.h"

namespace
{
// Moves a mesh's geometry to the device and describes it for drawing. Changes set dirty flags;
// GetMeshBuffers sees them and calls UpdateGPUBuffers, which uploads the changed parts and clears
// the flags. When the indices changed and strips or quads exist, their triangle lists are appended
// behind the original indices in the same index buffer. The sub-mesh records remember where each
// list starts, and GetSubMeshDrawRange later chooses between the list and the original indices, so
// the conversion and that choice must stay in step.
bool HasStripsOrQuads(const SharedGeometry& geometry)
{
    for (const SubMesh& subMesh : geometry.m_SubMeshes)
        if (subMesh.topology == kPrimitiveTriangleStrip || subMesh.topology == kPrimitiveQuads)
            return true;
    return false;
}

// Index buffers pass a stride of 0, vertex streams their own stride.
GfxBufferDesc MakeBufferDesc(uint64_t size, uint32_t target, bool bufferHint, uint32_t stride)
{
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = target;
    desc.usage = 0; // mesh buffers are written once per upload
    desc.flags = bufferHint ? 1 : 0;
    desc.stride = stride;
    return desc;
}
} // namespace

// Setting both flags makes the next GetMeshBuffers upload everything again, provided the mesh is
// readable or keeps its vertices.
void Mesh::ReleaseGPUResources()
{
    UnshareMeshBuffers();
    m_MeshBuffers->ReleaseBuffers();
    m_StateFlags |= kVertexDataChanged | kIndexDataChanged;
}

// Expects the scratch array to hold a copy of the original indices already, and appends to it.
// Offsets therefore count from the start of the final buffer, and the records' own first bytes
// stay valid.
void Mesh::ConvertStripsAndQuads(dynamic_array<uint16_t>& scratch)
{
    SharedGeometry& geometry = GetWritableSharedData();
    for (size_t s = 0; s < geometry.m_SubMeshes.size(); ++s)
    {
        SubMesh& subMesh = geometry.m_SubMeshes[s];
        // Example: after 10 original indices a quad sub-mesh starts its list at byte 20. One quad
        // adds 6 indices, the array ends at byte 32, and the count below becomes (32 - 20) / 2 =
        // 6.
        subMesh.triangleListFirstByte = uint32_t(scratch.size() * 2);
        subMesh.triangleListIndexCount = 0;
        const uint16_t* indices = geometry.GetSubMeshIndexPointer(s);
        // The record may claim more indices than the buffer holds, so the count is clipped to what
        // lies behind its first byte; a null pointer leaves zero.
        const size_t available = indices ? (geometry.m_IndexBuffer.size() - subMesh.firstByte) / 2 : 0;
        const size_t n = subMesh.indexCount < available ? subMesh.indexCount : available;
        if (subMesh.topology == kPrimitiveTriangleStrip && n >= 3)
        {
            const size_t start = scratch.size();
            scratch.resize(start + 3 * CountStripTriangles(indices, n));
            StripToTriangles(indices, n, scratch.data() + start);
        }
        else if (subMesh.topology == kPrimitiveQuads && n >= 4)
        {
            // Each quad a, b, c, d is split along its a-c diagonal into two triangles of the same
            // winding. Leftover indices that do not fill a quad are dropped: 6 indices give one
            // quad.
            for (size_t q = 0; q + 3 < n; q += 4)
            {
                const uint16_t a = indices[q], b = indices[q + 1], c = indices[q + 2], d = indices[q + 3];
                for (uint16_t index : {a, b, c, a, c, d})
                    scratch.push_back(index);
            }
        }
        subMesh.triangleListIndexCount = uint32_t(scratch.size() * 2 - subMesh.triangleListFirstByte) / 2;
    }
}

void Mesh::UploadVertexStreams()
{
    GfxDevice& device = GetGfxDevice();
    const VertexData& vertices = GetVertexData();
    const uint32_t count = vertices.GetVertexCount();
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const VertexStream& stream = vertices.GetStream(s);
        // Released before the skip below, so a stream that has become empty does not keep its old
        // buffer.
        m_MeshBuffers->ReleaseVertexBuffer(s);
        if (stream.channelMask == 0 || count == 0)
            continue;
        // The size is computed in 64 bits, so a large stride times count does not wrap.
        const GfxBufferDesc desc = MakeBufferDesc(uint64_t(stream.stride) * count, kGfxBufferTargetVertex,
                                                  (m_StateFlags & kBufferHint) != 0, stream.stride);
        const uint8_t* bytes = vertices.GetDataPtr() ? vertices.GetDataPtr() + stream.offset : nullptr;
        GfxBuffer* buffer = device.CreateBuffer(desc, bytes, 0);
        device.SetBufferName(buffer, GetName());
        m_MeshBuffers->vertexStreams[s] = {buffer, stream.stride};
    }
    // GetMeshBuffers takes a null vertex format as not uploaded yet, so setting it here is what
    // makes the mesh drawable.
    m_MeshBuffers->vertexFormat = GetMeshVertexFormatManager().GetVertexFormat(vertices.GetChannels());
}

void Mesh::UpdateGPUBuffers()
{
    const Vector3f& center = m_LocalAABB.GetCenter();
    // Any NaN or infinite component spreads into the squared length, so one number tests all
    // three. A very large finite centre is caught too: 1e20 squared exceeds the float range.
    const float centerLength = SqrMagnitude(center);
    if (std::isinf(centerLength) || std::isnan(centerLength))
    {
        // The data stays: a script that fixes its vertices gets its mesh drawn again.
        if (!m_AbnormalBoundsReported)
        {
            const Vector3f lo = m_LocalAABB.GetMin(), hi = m_LocalAABB.GetMax();
            char message[512];
            std::snprintf(message, sizeof(message),
                          "Mesh '%s': abnormal mesh bounds - most likely it has some invalid vertices (+/-inifinity "
                          "or NANs) due to errors exporting.\nMesh bounds min=(%.2f, %.2f, %.2f), max=(%.2f, %.2f, "
                          "%.2f). Please make sure the mesh is exported without any errors.",
                          GetName(), lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
            ErrorStringObject(message, GetInstanceID());
            m_AbnormalBoundsReported = true;
        }
        // Returns with the dirty flags still set, so the next GetMeshBuffers tries again; the
        // message is not repeated while the reported flag holds.
        return;
    }
    // Without a device the flags also stay set, and the upload waits for a later call.
    if (GetGfxDevicePointer() == nullptr)
        return;

    dynamic_array<uint16_t> scratch(kMemTempAlloc);
    // Only changed indices need converting; a change of vertices alone leaves the index buffer and
    // the list offsets in the records as they are.
    const bool convert = (m_StateFlags & kIndexDataChanged) && HasStripsOrQuads(*m_SharedData);
    if (convert)
    {
        const dynamic_array<uint8_t>& bytes = m_SharedData->m_IndexBuffer;
        scratch.assign(reinterpret_cast<const uint16_t*>(bytes.data()),
                       reinterpret_cast<const uint16_t*>(bytes.data()) + bytes.size() / 2);
        // Runs before the shared data is acquired below, because it writes the list offsets
        // through GetWritableSharedData, and the upload should hold the block that came out of
        // that.
        ConvertStripsAndQuads(scratch);
    }

    // Held for the upload, so a threaded device may read the bytes after the main thread moved on.
    SharedGeometry* geometry = AcquireSharedData();
    UnshareMeshBuffers();
    if (m_StateFlags & kVertexDataChanged)
        UploadVertexStreams();
    if (m_StateFlags & kIndexDataChanged)
    {
        const dynamic_array<uint8_t>& bytes = geometry->m_IndexBuffer;
        if (bytes.empty())
            m_MeshBuffers->ReleaseIndexBuffer();
        else
        {
            // The converted array contains the original indices followed by the lists, so it
            // replaces the plain bytes as a whole.
            const size_t count = convert ? scratch.size() : bytes.size() / 2;
            const void* data = convert ? static_cast<const void*>(scratch.data()) : bytes.data();
            m_MeshBuffers->SetIndexBuffer(
                MakeBufferDesc(uint64_t(count) * 2, kGfxBufferTargetIndex, (m_StateFlags & kBufferHint) != 0, 0), data);
            if (m_MeshBuffers->indexBuffer)
                GetGfxDevice().SetBufferName(m_MeshBuffers->indexBuffer, GetName());
        }
    }
    // Ends the hold taken above; the geometry pointer and the index bytes reached through it must
    // not be used past this point.
    geometry->Release();
    m_StateFlags &= ~(kVertexDataChanged | kIndexDataChanged);
}

bool Mesh::GetMeshBuffers(MeshDrawBuffers& buffers, uint32_t requestedChannels, const Mesh* additionalStreams,
                          bool append)
{
    // A mesh that is neither readable nor keeps its vertices does not upload here and draws from
    // the buffers it already has.
    if ((m_IsReadable || m_KeepVertices) && (m_StateFlags & (kVertexDataChanged | kIndexDataChanged)))
        UpdateGPUBuffers();
    // Failure resets the whole record, in append mode too, so streams gathered earlier are gone.
    if (m_MeshBuffers->vertexFormat == nullptr || GetVertexCount() == 0)
    {
        buffers = MeshDrawBuffers();
        return false;
    }
    // When appending, the caller's index buffer and existing streams are kept and this mesh's
    // streams are added behind them.
    if (!append)
    {
        buffers.indexBuffer = m_MeshBuffers->indexBuffer;
        buffers.streamCount = 0;
    }
    uint32_t present = GetAvailableChannels();
    const MeshVertexFormat* extra = nullptr;
    AppendMeshStreams(buffers, *m_MeshBuffers);
    // The extra mesh counts only if it has a vertex format and really added a stream; otherwise
    // its channels must not be reported as present.
    if (additionalStreams && additionalStreams->m_MeshBuffers->vertexFormat &&
        AppendMeshStreams(buffers, *additionalStreams->m_MeshBuffers) > 0)
    {
        present |= additionalStreams->GetAvailableChannels();
        extra = additionalStreams->m_MeshBuffers->vertexFormat;
    }
    // Default streams and the declaration belong to the call that starts the record; an appending
    // call leaves both alone.
    if (!append)
    {
        AddDefaultStreams(GetGfxDevice(), buffers, GetVertexCount(), requestedChannels, present);
        buffers.declaration = m_MeshBuffers->vertexFormat->GetVertexDeclaration(requestedChannels, extra, 0);
    }
    return buffers.indexBuffer != nullptr || buffers.streamCount > 0;
}

MeshDrawRange Mesh::GetSubMeshDrawRange(size_t subMesh, bool tessellating) const
{
    MeshDrawRange range;
    if (subMesh >= GetSubMeshCount())
        return range;
    const SubMesh& record = GetSubMesh(subMesh);
    range.firstVertex = record.firstVertex;
    range.vertexCount = record.vertexCount;
    // Quads use their triangle list in ordinary draws, strips only under tessellation. In the
    // other cases the original indices and topology are drawn.
    const bool useList = tessellating ? record.topology == kPrimitiveTriangleStrip : record.topology == kPrimitiveQuads;
    if (useList)
    {
        range.topology = kPrimitiveTriangles;
        range.firstByte = record.triangleListFirstByte;
        range.indexCount = record.triangleListIndexCount;
        return range;
    }
    range.topology = record.topology;
    range.firstByte = record.firstByte;
    range.indexCount = record.indexCount;
    return range;
}
