// Shared geometry: creation, deep copies for copy-on-write, and the release that
// frees the block once, on whichever thread drops the last reference.
#include "Runtime/Graphics/Mesh/SharedGeometry.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Only the arrays take the label through their constructors; m_VertexData is default-constructed,
// and m_Label is kept so that Release can free the block under the label it came from.
SharedGeometry::SharedGeometry(MemoryLabel label)
    : m_IndexBuffer(label), m_SubMeshes(label), m_BindPoses(label), m_BoneWeights(label), m_TwoBoneWeights(label),
      m_OneBoneIndices(label), m_Label(label)
{
}

// Reads the stream masks and channel formats into local arrays and hands them to Resize with a
// vertex count of zero, so the destination ends up with channels but no vertices.
void CopyVertexLayout(const VertexData& source, VertexData& destination)
{
    uint32_t masks[kMaxVertexStreams];
    VertexChannelFormat formats[kShaderChannelCount];
    source.GetStreamMasks(masks);
    source.GetChannelFormats(formats);
    destination.Resize(0, source.GetChannelMask(), 0xFF, masks, formats);
}

SharedGeometry* SharedGeometry::Create(MemoryLabel label)
{
    // The label goes in twice: EngineNew allocates under the first, and the second reaches the
    // constructor.
    SharedGeometry* geometry = EngineNew<SharedGeometry>(label, label);
    geometry->m_SubMeshes.push_back(SubMesh());
    return geometry;
}

SharedGeometry* SharedGeometry::Clone() const
{
    // The count is not copied: the new block starts at 1 from its member initialiser, however many
    // holders this one has.
    SharedGeometry* copy = EngineNew<SharedGeometry>(m_Label, m_Label);
    // Without vertex bytes there is nothing to copy, yet the channel layout must survive, so it is
    // carried over alone.
    if (m_VertexData.GetDataPtr())
        copy->m_VertexData.CopyConstruct(m_VertexData, m_VertexData.GetChannelMask(), m_VertexData.GetOwnerLabel());
    else
        CopyVertexLayout(m_VertexData, copy->m_VertexData);
    copy->m_IndexBuffer = m_IndexBuffer;
    copy->m_SubMeshes = m_SubMeshes;
    copy->m_BindPoses = m_BindPoses;
    copy->m_BoneWeights = m_BoneWeights;
    copy->m_TwoBoneWeights = m_TwoBoneWeights;
    copy->m_OneBoneIndices = m_OneBoneIndices;
    return copy;
}

void SharedGeometry::Release()
{
    // Acquire-release on the count itself: every other holder's last reads are seen before the
    // block goes, in a form ThreadSanitizer follows (it does not model a standalone fence).
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The label is passed by value, so it is read out of the block before the block is destroyed.
    EngineDelete(this, m_Label);
}

const uint16_t* SharedGeometry::GetSubMeshIndexPointer(size_t subMesh) const
{
    if (m_IndexBuffer.empty() || subMesh >= m_SubMeshes.size() ||
        m_SubMeshes[subMesh].firstByte >= m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + m_SubMeshes[subMesh].firstByte);
}

uint16_t* SharedGeometry::GetSubMeshIndexPointer(size_t subMesh)
{
    return const_cast<uint16_t*>(static_cast<const SharedGeometry*>(this)->GetSubMeshIndexPointer(subMesh));
}

void UnshareGeometryReference(SharedGeometry*& geometry)
{
    if (!geometry->IsShared())
        return;
    // The order matters: the caller's own reference keeps the old block alive while Clone reads
    // it. If the other holders let go in the meantime, the Release that follows is the last one
    // and frees it.
    SharedGeometry* copy = geometry->Clone();
    geometry->Release();
    geometry = copy;
}

const char* FindSubMeshOutsideIndices(const SharedGeometry& geometry)
{
    const uint64_t indexCount = geometry.m_IndexBuffer.size() / 2;
    for (const SubMesh& subMesh : geometry.m_SubMeshes)
    {
        // With 12 index bytes (6 indices), firstByte 6 gives first = 3 and leaves room for 3
        // indices; a count of 4 fails. Testing first > indexCount beforehand keeps the unsigned
        // subtraction from wrapping.
        const uint64_t first = subMesh.firstByte / 2;
        if (subMesh.firstByte % 2 != 0 || first > indexCount || subMesh.indexCount > indexCount - first)
            return "a sub-mesh lies outside the index buffer";
    }
    return nullptr;
}

const char* FindSubMeshWithUnknownTopology(const SharedGeometry& geometry)
{
    for (const SubMesh& subMesh : geometry.m_SubMeshes)
        if (!IsValidPrimitiveType(subMesh.topology))
            return "a sub-mesh has an unknown topology";
    return nullptr;
}

const char* FindIndexPastVertices(const SharedGeometry& geometry, uint32_t vertexCount)
{
    const size_t indexCount = geometry.m_IndexBuffer.size() / 2;
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(geometry.m_IndexBuffer.data());
    // With vertexCount 0 any index fails, while an empty index buffer passes.
    for (size_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            return "an index refers past the vertices";
    return nullptr;
}
