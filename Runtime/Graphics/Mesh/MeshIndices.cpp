// Index access of a mesh: sub-mesh triangles and indices for scripts, checked
// index writes that keep sub-meshes contiguous, and the whole-mesh operations
// built on them (clear, normals).
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Mesh/StripTriangles.h"

namespace
{
// Reads and edits the 16-bit index buffer that all sub-meshes of a mesh share. Sub-meshes lie back
// to back in it, each record giving a first byte and an index count; SetIndices and
// SetSubMeshCount keep that order, and the shrinking code depends on it. Readers clip a record to
// the bytes that exist and can turn quads and strips into triangles, which the triangle getters
// and RecalculateNormals use. Writers first unshare the geometry, then mark it changed for a later
// upload or notify the mesh's users.
void SetVertexRange(SubMesh& subMesh, const uint16_t* indices)
{
    if (subMesh.indexCount == 0 || indices == nullptr)
    {
        subMesh.firstVertex = 0;
        subMesh.vertexCount = 0;
        return;
    }
    uint16_t lo = indices[0], hi = indices[0];
    for (uint32_t i = 1; i < subMesh.indexCount; ++i)
    {
        lo = indices[i] < lo ? indices[i] : lo;
        hi = indices[i] > hi ? indices[i] : hi;
    }
    subMesh.firstVertex = lo;
    subMesh.vertexCount = uint32_t(hi - lo) + 1;
}

// The sub-mesh's indices when they lie inside the index buffer, else none.
const uint16_t* SubMeshIndices(const SharedGeometry& geometry, size_t subMesh, uint32_t& count)
{
    const SubMesh& record = geometry.m_SubMeshes[subMesh];
    const uint16_t* indices = geometry.GetSubMeshIndexPointer(subMesh);
    // Clips a record that reaches past the buffer: 12 bytes with a first byte of 4 leave 4
    // indices, even if the record says 6. A null pointer always comes with a count of 0.
    const size_t available = indices ? (geometry.m_IndexBuffer.size() - record.firstByte) / 2 : 0;
    count = record.indexCount <= available ? record.indexCount : uint32_t(available);
    return indices;
}

// Adds to the output without clearing it, which lets GetAllTriangles join all sub-meshes into one
// list.
void AppendTriangles(const SharedGeometry& geometry, size_t subMesh, std::vector<int32_t>& output)
{
    const SubMesh& record = geometry.m_SubMeshes[subMesh];
    uint32_t count = 0;
    const uint16_t* indices = SubMeshIndices(geometry, subMesh, count);
    switch (record.topology)
    {
    case kPrimitiveTriangles:
        if (indices)
            output.insert(output.end(), indices, indices + count);
        break;
    case kPrimitiveQuads:
        // Quad 0, 1, 2, 3 becomes 0, 1, 2, 0, 2, 3, the same split as in the uploaded triangle
        // lists. An incomplete last quad is ignored.
        for (uint32_t q = 0; indices && q + 3 < count; q += 4)
        {
            const int32_t a = indices[q], b = indices[q + 1], c = indices[q + 2], d = indices[q + 3];
            output.insert(output.end(), {a, b, c, a, c, d});
        }
        break;
    case kPrimitiveTriangleStrip: {
        if (!indices)
            break;
        const size_t start = output.size();
        // The output is sized first because the conversion writes straight into it, behind the
        // triangles already there.
        output.resize(start + 3 * CountStripTriangles(indices, count));
        StripToTrianglesAs(indices, count, output.data() + start);
        break;
    }
    // Lines and points have no triangles, so they add nothing but this message; joining all
    // sub-meshes logs it once for each such sub-mesh.
    default:
        ErrorString("Failed getting triangles. Submesh topology is lines or points.");
        break;
    }
}
} // namespace

void Mesh::GetTriangles(int subMesh, std::vector<int32_t>& output) const
{
    output.clear();
    // The cast turns -1 into 4294967295, so one comparison rejects negative and too large indices.
    // The output was cleared before, so a failed call leaves it empty.
    if (uint32_t(subMesh) >= GetSubMeshCount())
    {
        ErrorString("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    AppendTriangles(*m_SharedData, size_t(subMesh), output);
}

void Mesh::GetAllTriangles(std::vector<int32_t>& output) const
{
    output.clear();
    for (size_t i = 0; i < GetSubMeshCount(); ++i)
        AppendTriangles(*m_SharedData, i, output);
}

// Gives the stored indices in the sub-mesh's own topology: a quad yields 4 values here and 6 from
// GetTriangles.
void Mesh::GetIndices(int subMesh, std::vector<int32_t>& output) const
{
    output.clear();
    if (uint32_t(subMesh) >= GetSubMeshCount())
    {
        ErrorString("Failed getting indices. Submesh index is out of bounds.");
        return;
    }
    uint32_t count = 0;
    const uint16_t* indices = SubMeshIndices(*m_SharedData, size_t(subMesh), count);
    if (indices)
        output.assign(indices, indices + count);
}

void Mesh::SetTriangles(int subMesh, const int32_t* indices, size_t count, bool calculateBounds)
{
    // -1 replaces the mesh's whole set of sub-meshes by a single one. Other negative values become
    // huge when cast below and are refused by SetIndices.
    if (subMesh == -1)
    {
        SetSubMeshCount(1);
        subMesh = 0;
    }
    SetIndices(indices, count, uint32_t(subMesh), kPrimitiveTriangles, calculateBounds ? 0u : uint32_t(kSkipSubMeshBounds));
}

// Everything is checked before the first byte is written, so a refused call leaves indices and
// records as they were. The new indices then replace the old range, and whatever follows is
// shifted.
bool Mesh::SetIndices(const void* indices, size_t count, uint32_t subMesh, int32_t topology, uint32_t flags)
{
    UnshareSharedData();
    const bool sixteenBit = (flags & kIndicesAre16Bit) != 0;
    char message[160];
    if (indices == nullptr && count != 0)
    {
        ErrorStringObject("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    // Only triangle lists have their count checked; other topologies are stored with any count.
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorStringObject("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
                          GetInstanceID());
        return false;
    }
    // Compared unsigned: a negative 32-bit index is far out of range, not vertex 65535.
    const uint32_t vertexCount = GetVertexCount();
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t index =
            sixteenBit ? static_cast<const uint16_t*>(indices)[i] : uint32_t(static_cast<const int32_t*>(indices)[i]);
        if (index >= vertexCount)
        {
            std::snprintf(message, sizeof(message),
                          "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: "
                          "%d, VertexCount: %d",
                          int(count), int(vertexCount));
            ErrorStringObject(message, GetInstanceID());
            return false;
        }
    }

    // Taken after the unsharing at the top, so the writes below go to this mesh's own block.
    SharedGeometry& geometry = *m_SharedData;
    SubMesh& record = geometry.m_SubMeshes[subMesh];
    dynamic_array<uint8_t>& bytes = geometry.m_IndexBuffer;
    // A sub-mesh whose range was cut off by a dropped or shorter buffer starts at the end.
    const size_t begin = record.firstByte <= bytes.size() ? record.firstByte : bytes.size();
    // The old end is clipped to the buffer as well, which keeps the size of the replaced range and
    // of the tail from going negative.
    const size_t oldEnd = begin + size_t(record.indexCount) * 2 <= bytes.size() ? begin + size_t(record.indexCount) * 2
                                                                                 : bytes.size();
    const size_t newSize = count * 2;
    if (newSize > oldEnd - begin)
    {
        // Example: two sub-meshes of 12 bytes each, the first growing to 9 indices. The new size
        // is 18, so the buffer grows by 6 to 30 bytes and the 12-byte tail moves from byte 12 to
        // byte 18.
        const size_t grow = newSize - (oldEnd - begin);
        const size_t tail = bytes.size() - oldEnd;
        bytes.resize_initialized(bytes.size() + grow, 0);
        // Source and destination can overlap, as in bytes 12 to 24 and 18 to 30, so memmove is
        // required here and memcpy would not do.
        std::memmove(bytes.data() + oldEnd + grow, bytes.data() + oldEnd, tail);
    }
    else if (newSize < oldEnd - begin)
        bytes.erase(bytes.data() + begin + newSize, bytes.data() + oldEnd);
    // Fetched only now, because resizing may have moved the buffer.
    uint16_t* destination = reinterpret_cast<uint16_t*>(bytes.data() + begin);
    for (size_t i = 0; i < count; ++i)
        destination[i] = sixteenBit ? static_cast<const uint16_t*>(indices)[i]
                                    : uint16_t(static_cast<const int32_t*>(indices)[i]);
    record.firstByte = uint32_t(begin);
    record.indexCount = uint32_t(count);
    record.topology = topology;
    // Must run in ascending order, since each start is derived from the predecessor's updated
    // start and count. In the example the second sub-mesh moves to 0 + 2 * 9 = 18.
    for (size_t k = subMesh + 1; k < geometry.m_SubMeshes.size(); ++k)
        geometry.m_SubMeshes[k].firstByte =
            geometry.m_SubMeshes[k - 1].firstByte + 2 * geometry.m_SubMeshes[k - 1].indexCount;
    // Needs the new index count in the record, so it follows the assignments above. Indices 5, 9,
    // 7 give first vertex 5 and a vertex count of 5; an empty sub-mesh gets 0 for both.
    SetVertexRange(record, count ? destination : nullptr);

    if ((flags & kSkipSubMeshBounds) == 0)
        RecalculateSubMeshBoundsAndNotify(subMesh);
    // The channel mask is 0 because no vertex data was touched, only indices.
    SetChannelsDirty(0, true);
    return true;
}

void Mesh::SetSubMeshCount(size_t count, bool recalculateBounds)
{
    SharedGeometry& geometry = GetWritableSharedData();
    const size_t old = geometry.m_SubMeshes.size();
    // Zero drops the indices along with the records.
    if (count == 0)
    {
        geometry.m_IndexBuffer.clear_dealloc();
        geometry.m_SubMeshes.clear();
        return;
    }
    if (count < old)
    {
        // The start of the first dropped sub-mesh is where the kept indices end: with starts 0, 12
        // and 30, a count of 1 cuts at byte 12. This holds only while sub-meshes are stored in
        // order.
        const size_t cut = geometry.m_SubMeshes[count].firstByte;
        // Without this test, a start beyond an already shortened buffer would make resize grow it.
        if (cut < geometry.m_IndexBuffer.size())
            geometry.m_IndexBuffer.resize(cut);
        geometry.m_SubMeshes.resize(count);
        return;
    }
    if (count == old)
        return;
    SubMesh added;
    // All added sub-meshes start at the current end of the buffer; SetIndices moves the later ones
    // along when an earlier one is filled.
    added.firstByte = uint32_t(geometry.m_IndexBuffer.size());
    geometry.m_SubMeshes.resize_initialized(count, added);
    // Bounds are recalculated only when sub-meshes were added; the returns above skip it.
    if (recalculateBounds)
        RecalculateBoundsAndNotify();
}

void Mesh::Clear(bool keepVertexLayout)
{
    SharedGeometry& geometry = GetWritableSharedData();
    // Read before the vertex data is replaced, because the dirty call at the end has to name the
    // channels that existed.
    const uint32_t previousChannels = geometry.m_VertexData.GetChannelMask();
    geometry.m_SubMeshes.clear();
    // One default sub-mesh remains, so indices can be set for sub-mesh 0 again without setting a
    // count first.
    geometry.m_SubMeshes.push_back(SubMesh());
    geometry.m_IndexBuffer.clear_dealloc();
    m_Shapes.Clear();
    if (geometry.m_VertexData.GetVertexCount() != 0 || geometry.m_VertexData.GetDataPtr() != nullptr)
    {
        if (keepVertexLayout)
        {
            VertexData empty;
            // Only the layout is carried over; the swap leaves the old data in the local, which
            // frees it at the end of the scope.
            CopyVertexLayout(geometry.m_VertexData, empty);
            geometry.m_VertexData.Swap(empty);
        }
        else
        {
            VertexData empty;
            geometry.m_VertexData.Swap(empty);
        }
        m_StateFlags |= kVertexDataChanged;
    }
    geometry.m_BoneWeights.clear_dealloc();
    ClearSkinCaches();
    SetChannelsDirty(previousChannels, true);
}

void Mesh::RecalculateNormals()
{
    UnshareSharedData();
    // Even without vertices the mesh is marked changed and its users are notified, as after a full
    // run.
    if (GetVertexCount() == 0)
    {
        m_StateFlags |= kVertexDataChanged;
        SendMessageToUsers(kDidModifyMeshMessage);
        return;
    }
    // Both channels are brought to three floats, since the iterators below read and write them as
    // Vector3f. The iterators are fetched only after both calls, as preparing a channel can lay
    // the vertices out anew.
    PrepareChannel(kShaderChannelVertex, kVertexFormatFloat32, 3);
    PrepareChannel(kShaderChannelNormal, kVertexFormatFloat32, 3);

    const StrideIterator<Vector3f> positions = GetChannelIterator<Vector3f>(kShaderChannelVertex);
    const StrideIterator<Vector3f> normals = GetChannelIterator<Vector3f>(kShaderChannelNormal);
    const uint32_t vertexCount = GetVertexCount();
    // The normals are summed up below, so old or fresh contents must be zeroed first.
    for (uint32_t v = 0; v < vertexCount; ++v)
        normals[v] = Vector3f(0.0f, 0.0f, 0.0f);
    // Unnormalised: larger triangles weigh more; a degenerate one adds zero.
    // Captured by value: with stores free to alias anything, referenced iterators would be reloaded per store.
    auto accumulate = [positions, normals](const auto* triangles, size_t count)
    {
        for (size_t t = 0; t + 2 < count; t += 3)
        {
            const size_t i0 = size_t(triangles[t]), i1 = size_t(triangles[t + 1]), i2 = size_t(triangles[t + 2]);
            const Vector3f p0 = positions[i0];
            // The length of the cross product is twice the triangle's area: edges (2, 0, 0) and
            // (0, 1, 0) give (0, 0, 2). Vertices shared by several triangles collect all their
            // contributions and come out smooth.
            const Vector3f n = Cross(positions[i1] - p0, positions[i2] - p0);
            normals[i0] += n;
            normals[i1] += n;
            normals[i2] += n;
        }
    };
    std::vector<int32_t> converted;
    for (size_t s = 0; s < GetSubMeshCount(); ++s)
    {
        // Triangle lists are read in place; other topologies go through their triangle form.
        uint32_t count = 0;
        const uint16_t* indices = SubMeshIndices(*m_SharedData, s, count);
        if (GetSubMesh(s).topology == kPrimitiveTriangles)
        {
            if (indices)
                accumulate(indices, count);
            continue;
        }
        converted.clear();
        AppendTriangles(*m_SharedData, s, converted);
        accumulate(converted.data(), converted.size());
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        const float squared = SqrMagnitude(normals[v]);
        // A vertex that no triangle uses, or whose contributions cancel out, keeps a zero normal;
        // dividing by its length would give NaN.
        if (squared != 0.0f)
            normals[v] = normals[v] / std::sqrt(squared);
    }
    m_StateFlags |= kVertexDataChanged;
    SendMessageToUsers(kDidModifyMeshMessage);
}
