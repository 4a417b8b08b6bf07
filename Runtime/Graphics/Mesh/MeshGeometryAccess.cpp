// Unchecked whole-block geometry writes for stored-data readers.
#include "Runtime/Graphics/Mesh/MeshGeometryAccess.h"

#include <cstring>

#include "Runtime/Graphics/Mesh/Mesh.h"

void MeshGeometryAccess::SetIndexBytes(Mesh& mesh, const uint16_t* indices, size_t count)
{
    SharedGeometry& geometry = mesh.GetWritableSharedData();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(indices);
    geometry.m_IndexBuffer.assign(bytes, bytes + count * 2);
    mesh.m_StateFlags |= Mesh::kIndexDataChanged;
}

void MeshGeometryAccess::ReplaceVertexLayout(Mesh& mesh, uint32_t vertexCount, uint32_t channels,
                                             const VertexChannelFormat formats[kShaderChannelCount],
                                             const uint32_t streamMasks[kMaxVertexStreams])
{
    SharedGeometry& geometry = mesh.GetWritableSharedData();
    // Every present channel is dropped and the listed ones laid out anew; an
    // unchanged layout keeps its buffer, which the caller overwrites.
    geometry.m_VertexData.Resize(vertexCount, channels, 0xFF, streamMasks, formats);
    mesh.m_StateFlags |= Mesh::kVertexDataChanged;
}

void MeshGeometryAccess::SetBoneWeightsRaw(Mesh& mesh, const BoneWeights4* weights, size_t count)
{
    SharedGeometry& geometry = mesh.GetWritableSharedData();
    if (count == 0)
        geometry.m_BoneWeights.clear_dealloc();
    else
        geometry.m_BoneWeights.assign(weights, weights + count);
    mesh.ClearSkinCaches();
}
