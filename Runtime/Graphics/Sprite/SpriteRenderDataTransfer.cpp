// The stored form of sprite render data: references, the mesh (or, in version 1
// data, vertex and index arrays), the placement fields; loaded meshes whose
// sub-meshes or indices reach outside their data are refused.
#include <cstring>
#include <utility>

#include "Runtime/GfxDevice/formats/VertexDataTransfer.h"
#include "Runtime/Graphics/Mesh/MeshTransferTraits.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Mesh/VertexChannelAccess.h"
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

namespace
{
// Reads and writes sprite render data through one template whose steps depend on the visitor. A
// remapping visitor sees only the references and the vertex data. Other visitors get a private
// geometry block, then the current mesh layout or, for a safe read of version 1 data without
// sub-meshes, the old arrays. After a read the geometry is checked, and a block that fails a check
// is replaced by an empty one while the message stays in m_LoadDamage.
const TransferMetaFlags kGeometryFieldFlag = kFieldHiddenFlag;
const int kRenderDataVersion = 2;

// A vertex as version 1 render data stored it; version 1 vertices also kept "uv".
struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;
    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(pos, "pos");
        if (transfer.IsVersion(1))
            transfer.Transfer(uv, "uv");
    }
};

// Version 1 kept an array of vertices and one of indices: one triangle-list sub-mesh over both.
void ConvertOldVertexArrays(const dynamic_array<SpriteVertex>& vertices, const dynamic_array<uint16_t>& indices,
                            SharedGeometry& geometry)
{
    // With either array empty the geometry is left as it was, without a sub-mesh being added.
    if (vertices.empty() || indices.empty())
        return;
    geometry.m_IndexBuffer.resize_initialized(indices.size() * 2, 0);
    std::memcpy(geometry.m_IndexBuffer.data(), indices.data(), indices.size() * 2);

    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    // All eight channel bits go to stream 0, so positions and coordinates are interleaved in one
    // stream.
    const uint32_t streams[kMaxVertexStreams] = {0xFF, 0, 0, 0};
    const uint32_t count = uint32_t(vertices.size());
    geometry.m_VertexData.Resize(count, channels, 0xFF, streams, GetDefaultChannelFormats());
    StrideIterator<Vector3f> positions = GetChannelIterator<Vector3f>(geometry.m_VertexData, kShaderChannelVertex);
    StrideIterator<Vector2f> uvs = GetChannelIterator<Vector2f>(geometry.m_VertexData, kShaderChannelTexCoord0);
    // The null tests sit in the loop condition, so a missing channel ends the loop before the
    // first write.
    for (uint32_t i = 0; i < count && !positions.IsNull() && !uvs.IsNull(); ++i)
    {
        positions[i] = vertices[i].pos;
        uvs[i] = vertices[i].uv;
    }

    SubMesh subMesh;
    subMesh.indexCount = uint32_t(indices.size());
    subMesh.vertexCount = count;
    geometry.m_SubMeshes.clear();
    geometry.m_SubMeshes.push_back(subMesh);
}

void SwapIndexBytes(dynamic_array<uint8_t>& bytes)
{
    // Bytes 01 02 become 02 01. Comparing i + 1 with the size leaves an odd last byte alone and
    // ends at once on an empty array.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

const char* FindSubMeshOutsideVertices(const SharedGeometry& geometry)
{
    const uint64_t vertexCount = geometry.m_VertexData.GetVertexCount();
    // Subtracting instead of adding first and count avoids a sum that could wrap: with 4 vertices,
    // first 3 and count 2 fails because 2 > 4 - 3. The first test must come first, or the unsigned
    // difference itself would wrap and let the sub-mesh pass.
    for (const SubMesh& subMesh : geometry.m_SubMeshes)
        if (subMesh.firstVertex > vertexCount || subMesh.vertexCount > vertexCount - subMesh.firstVertex)
            return "a sub-mesh lies outside the vertices";
    // The messages are string literals, so m_LoadDamage can keep the bare pointer.
    return nullptr;
}
} // namespace

// Has to stand above the instantiations at the end of the file, which need it to transfer an array
// of these vertices.
template <> struct SerializeTraits<SpriteVertex> : SerializeTraitsForValueType<SpriteVertex, 12>
{
    static const char* GetTypeString(const SpriteVertex* = nullptr) { return "SpriteVertex"; }
    template <class V> static void Transfer(SpriteVertex& data, V& transfer) { data.Transfer(transfer); }
};

template <class TransferFunction> void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kRenderDataVersion);
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    if constexpr (TransferFunction::IsRemap())
    {
        // Returns before the unshare below, so remapping does not copy a shared block.
        transfer.Transfer(m_Geometry->m_VertexData, "m_VertexData", kGeometryFieldFlag);
        return;
    }
    else
    {
        // Never read into, or write from, a block another render data or a frame in flight holds.
        UnshareGeometry();
        SharedGeometry& geometry = *m_Geometry;
        transfer.Transfer(geometry.m_SubMeshes, "m_SubMeshes", kGeometryFieldFlag);
        // Version 1 data may hold either layout, so the presence of the sub-meshes decides; data
        // above version 1 takes the mesh layout without asking.
        const bool currentLayout = !transfer.IsVersionAtMost(1) || transfer.DidReadLastProperty();
        if (currentLayout)
        {
            transfer.Transfer(geometry.m_IndexBuffer, "m_IndexBuffer", kGeometryFieldFlag);
            // The indices travel as plain bytes, so their 16-bit units are swapped here. Bytes
            // that were not just read are already in native order, and swapping them would corrupt
            // them.
            if constexpr (TransferFunction::IsReading())
                if (transfer.DidReadLastProperty() && transfer.ConvertEndianness())
                    SwapIndexBytes(geometry.m_IndexBuffer);
            transfer.Transfer(geometry.m_VertexData, "m_VertexData", kGeometryFieldFlag);
            if constexpr (TransferFunction::IsReading())
                if (transfer.DidReadLastProperty() && transfer.ConvertEndianness())
                    geometry.m_VertexData.SwapEndianess();
            transfer.Align();
        }
        else if constexpr (TransferFunction::IsSafeRead())
        {
            // Needed only during the conversion. Visitors other than a safe read compile no code
            // for the old arrays.
            dynamic_array<SpriteVertex> vertices(kMemTempAlloc);
            dynamic_array<uint16_t> indices(kMemTempAlloc);
            transfer.Transfer(vertices, "vertices");
            transfer.Transfer(indices, "indices");
            ConvertOldVertexArrays(vertices, indices, geometry);
        }
        transfer.Transfer(textureRect, "textureRect");
        transfer.Transfer(textureRectOffset, "textureRectOffset");
        transfer.Transfer(atlasRectOffset, "atlasRectOffset");
        transfer.Transfer(settingsRaw, "settingsRaw");
        transfer.Transfer(uvTransform, "uvTransform");
        transfer.Transfer(downscaleMultiplier, "downscaleMultiplier");

        if constexpr (TransferFunction::IsReading())
        {
            const uint32_t vertexCount = geometry.m_VertexData.GetVertexCount();
            // The first problem found ends the search, so the index check runs only on geometry
            // whose sub-mesh ranges and topology have passed.
            const char* problem = FindSubMeshOutsideIndices(geometry);
            if (!problem)
                problem = FindSubMeshOutsideVertices(geometry);
            if (!problem)
                problem = FindSubMeshWithUnknownTopology(geometry);
            if (!problem)
                problem = FindIndexPastVertices(geometry, vertexCount);
            // The sprite holding this data reports it, naming itself and its file.
            m_LoadDamage = problem;
            // By now m_LoadDamage has been assigned even for a good read, which clears a message
            // left by an earlier one.
            if (problem)
            {
                // Only the mesh is dropped; texture references and placement fields keep what was
                // read. The local reference `geometry` must not be used past this release.
                m_Geometry->Release();
                m_Geometry = CreateEmptyGeometry();
            }
        }
    }
}

// The template's body is visible in this source file alone, so its instantiations belong here.
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(SpriteRenderData)
