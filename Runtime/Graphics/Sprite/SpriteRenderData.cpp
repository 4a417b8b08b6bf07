// Sprite render data: defaults, the geometry's and the buffer set's references,
// resizing, texture coordinates from positions and the device upload.
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Mesh/VertexChannelAccess.h"
#include "Runtime/Graphics/Sprite/SpriteVertexRoutines.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
// Keeps a sprite's mesh in two counted objects, a geometry block in memory and a set of device
// buffers, and takes a private one before changing either, so render nodes holding the old one are
// not disturbed. Two flags order the work: RegenerateUVs writes coordinates and marks the buffers
// dirty, then UploadToDevice rebuilds them. Called the other way round, the upload would send the
// old coordinates and the buffers would be dirty again afterwards.
const uint32_t kSpriteChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
const char kVertexBufferName[] = "Sprite-Mesh-VB";
const char kIndexBufferName[] = "Sprite-Mesh-IB";

GfxBufferDesc MakeSpriteBufferDesc(uint64_t size, uint32_t target, uint32_t stride)
{
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = target;
    desc.stride = stride;
    return desc;
}
} // namespace

SharedGeometry* SpriteRenderData::CreateEmptyGeometry()
{
    SharedGeometry* geometry = SharedGeometry::Create(kMemSprites);
    geometry->m_VertexData.SetOwnerLabel(kMemVertexData);
    geometry->m_SubMeshes.clear();
    return geometry;
}

SpriteRenderData::SpriteRenderData() : m_Geometry(CreateEmptyGeometry()), m_Buffers(MeshBuffers::Create(kMemSprites)) {}

SpriteRenderData::~SpriteRenderData()
{
    // A set another holder still draws with keeps its buffers until that holder lets go.
    m_Buffers->DeleteBuffersWithLastHolder();
    m_Geometry->Release();
    m_Buffers->Release();
    DeleteRetiredMeshBuffers();
}

// Until the caller releases its reference the count stays above one, and the next UnshareGeometry
// makes a copy.
SharedGeometry* SpriteRenderData::AcquireGeometry()
{
    m_Geometry->AddRef();
    return m_Geometry;
}

// Unshares first and counts second; the other order would raise the count to two and so force a
// copy of a block nobody else holds.
SharedGeometry* SpriteRenderData::AcquireUniqueGeometry()
{
    UnshareGeometry();
    return AcquireGeometry();
}

void SpriteRenderData::UnshareGeometry()
{
    UnshareGeometryReference(m_Geometry);
}

MeshBuffers* SpriteRenderData::AcquireBuffers()
{
    m_Buffers->AddRef();
    return m_Buffers;
}

void SpriteRenderData::UnshareBuffers()
{
    // A count of one means this render data is the only holder, so the set can be refilled in
    // place.
    if (m_Buffers->GetRefCount() == 1)
        return;
    MeshBuffers* fresh = MeshBuffers::Create(kMemVertexData);
    // The old set keeps its buffers for the nodes that hold it; the last of them deletes them.
    m_Buffers->DeleteBuffersWithLastHolder();
    m_Buffers->Release();
    m_Buffers = fresh;
}

void SpriteRenderData::ReleaseDeviceBuffers()
{
    // Unsharing comes first, because deleting from a shared set would take the buffers from nodes
    // that still draw with them.
    UnshareBuffers();
    m_Buffers->ReleaseBuffers();
    uvsDirty = true;
    buffersDirty = true;
}

void SpriteRenderData::ResizeVertices(uint32_t count)
{
    UnshareGeometry();
    VertexData& vertices = m_Geometry->m_VertexData;
    // One interleaved stream keeps what other streams hold; new channels join stream 0.
    uint32_t streamMasks[kMaxVertexStreams];
    vertices.GetStreamMasks(streamMasks);
    // If stream 1 holds mask 0x04 and streams 2 and 3 hold nothing, stream 0 gets 0xFB, so no
    // channel is left without a stream.
    streamMasks[0] = 0xFF & ~(streamMasks[1] | streamMasks[2] | streamMasks[3]);
    // With only positions present just the texture coordinate bit remains; with both present this
    // is 0 and no channel is added.
    const uint32_t added = kSpriteChannels & ~vertices.GetChannelMask();
    vertices.Resize(count, added, 0, streamMasks, GetDefaultChannelFormats());
}

void SpriteRenderData::ResizeIndices(uint32_t count)
{
    UnshareGeometry();
    // The count is widened before doubling, so the product is formed in size_t and not in 32 bits.
    m_Geometry->m_IndexBuffer.resize_initialized(size_t(count) * 2, 0);
}

Texture2D* SpriteRenderData::GetTexture() const
{
    return texture;
}

void SpriteRenderData::RegenerateUVs(bool force, const Vector2f& /*pivot*/, const Rectf& /*spriteRect*/)
{
    // Placement comes from uvTransform and textureRect alone; pivot and rectangle are
    // kept in the call for the tight-mesh generators that need them.
    if (!uvsDirty && !force)
        return;
    // An unresolved texture leaves uvsDirty set, so a later call tries again.
    Texture2D* resolved = GetTexture();
    if (resolved == nullptr)
        return;
    // The coordinates are written into the block itself, so it has to be private before the
    // iterators are taken.
    SharedGeometry* geometry = AcquireUniqueGeometry();
    const VertexData& vertices = geometry->m_VertexData;
    StrideIterator<Vector3f> positions = GetChannelIterator<Vector3f>(vertices, kShaderChannelVertex);
    StrideIterator<Vector2f> uvs = GetChannelIterator<Vector2f>(vertices, kShaderChannelTexCoord0);
    // A geometry lacking either channel still counts as done: the flags below change and nothing
    // is retried until uvsDirty is set again or the call is forced.
    if (!positions.IsNull() && !uvs.IsNull())
    {
        SpriteUVPlacement placement;
        placement.uvTransform = uvTransform;
        placement.textureRect = textureRect;
        GenerateSpriteUVs(uvs, positions, vertices.GetVertexCount(), *resolved, placement, downscaleMultiplier,
                          GetPackingRotation());
    }
    geometry->Release();
    uvsDirty = false;
    buffersDirty = true;
}

void SpriteRenderData::UploadToDevice()
{
    if (!buffersDirty)
        return;
    DeleteRetiredMeshBuffers();
    GfxDevice* device = GetGfxDevicePointer();
    // Without a device buffersDirty stays set, so a later call does the upload.
    if (device == nullptr)
        return;
    UnshareBuffers();
    m_Buffers->ReleaseBuffers();

    // Held for the upload, so a threaded device may read the bytes after the main thread moved on.
    SharedGeometry* geometry = AcquireGeometry();
    const VertexData& vertices = geometry->m_VertexData;
    const uint32_t count = vertices.GetVertexCount();
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const VertexStream& stream = vertices.GetStream(s);
        if (count == 0 || stream.channelMask == 0 || vertices.GetDataPtr() == nullptr)
        {
            m_Buffers->ReleaseVertexBuffer(s);
            continue;
        }
        // A stride of 20 and 4 vertices make an 80-byte buffer, read from the stream's offset in
        // the block; the product is formed in 64 bits.
        const GfxBufferDesc desc =
            MakeSpriteBufferDesc(uint64_t(stream.stride) * count, kGfxBufferTargetVertex, stream.stride);
        GfxBuffer* buffer = device->CreateBuffer(desc, vertices.GetDataPtr() + stream.offset, 0);
        device->SetBufferName(buffer, kVertexBufferName);
        m_Buffers->vertexStreams[s] = {buffer, stream.stride};
    }
    m_Buffers->vertexFormat = GetMeshVertexFormatManager().GetVertexFormat(vertices.GetChannels());

    // The buffer is counted in bytes: 12 bytes are the 6 indices of a quad.
    const size_t indexCount = geometry->m_IndexBuffer.size() / 2;
    if (indexCount == 0)
        m_Buffers->ReleaseIndexBuffer();
    else
    {
        m_Buffers->SetIndexBuffer(MakeSpriteBufferDesc(uint64_t(indexCount) * 2, kGfxBufferTargetIndex, 0),
                                  geometry->m_IndexBuffer.data());
        if (m_Buffers->indexBuffer)
            device->SetBufferName(m_Buffers->indexBuffer, kIndexBufferName);
    }
    geometry->Release();
    buffersDirty = false;
}
