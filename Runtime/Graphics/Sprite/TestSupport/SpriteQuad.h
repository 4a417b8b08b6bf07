#pragma once
// A render data holding the four corners of a 2 x 2 square at the origin: two triangles, one
// sub-mesh over them.
#include <cstring>

#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Mesh/VertexChannelAccess.h"
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"

inline void MakeSpriteQuad(SpriteRenderData& data)
{
    data.ResizeVertices(4);
    data.ResizeIndices(6);
    SharedGeometry* geometry = data.AcquireUniqueGeometry();
    StrideIterator<Vector3f> positions = GetChannelIterator<Vector3f>(geometry->m_VertexData, kShaderChannelVertex);
    const Vector3f corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (int i = 0; i < 4; ++i)
        positions[i] = corners[i];
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(geometry->m_IndexBuffer.data(), indices, sizeof(indices));
    SubMesh subMesh;
    subMesh.indexCount = 6;
    subMesh.vertexCount = 4;
    geometry->m_SubMeshes.clear();
    geometry->m_SubMeshes.push_back(subMesh);
    geometry->Release();
}
