// Sprite render data: defaults, the geometry's references and its resizing.
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"

#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"

namespace
{
const uint32_t kSpriteChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
} // namespace

SpriteRenderData::SpriteRenderData() : m_Geometry(SharedGeometry::Create(kMemSprites))
{
    m_Geometry->m_VertexData.SetOwnerLabel(kMemVertexData);
}

SpriteRenderData::~SpriteRenderData()
{
    m_Geometry->Release();
}

SharedGeometry* SpriteRenderData::AcquireGeometry()
{
    m_Geometry->AddRef();
    return m_Geometry;
}

SharedGeometry* SpriteRenderData::AcquireUniqueGeometry()
{
    UnshareGeometry();
    return AcquireGeometry();
}

void SpriteRenderData::UnshareGeometry()
{
    UnshareGeometryReference(m_Geometry);
}

void SpriteRenderData::ResizeVertices(uint32_t count)
{
    UnshareGeometry();
    VertexData& vertices = m_Geometry->m_VertexData;
    // One interleaved stream keeps what other streams hold; new channels join stream 0.
    uint32_t streamMasks[kMaxVertexStreams];
    vertices.GetStreamMasks(streamMasks);
    streamMasks[0] = 0xFF & ~(streamMasks[1] | streamMasks[2] | streamMasks[3]);
    const uint32_t added = kSpriteChannels & ~vertices.GetChannelMask();
    vertices.Resize(count, added, 0, streamMasks, GetDefaultChannelFormats());
}

void SpriteRenderData::ResizeIndices(uint32_t count)
{
    UnshareGeometry();
    m_Geometry->m_IndexBuffer.resize_initialized(size_t(count) * 2, 0);
}
