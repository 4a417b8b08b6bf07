// Sprite render data and sprite vertices: defaults, resizing the shared mesh
// copy-on-write, texture coordinates from positions with flips, the four
// drawing layouts, and the device upload into copy-on-write buffer sets.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"
#include "Runtime/Graphics/Sprite/SpriteVertexRoutines.h"
#include "Runtime/Graphics/Sprite/TestSupport/SpriteTestSupport.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

TEST(SpriteRenderDataTest, NewRenderDataHasItsDefaultsAndAnEmptyMesh)
{
    SpriteRenderData data;
    EXPECT_EQ(Vector2f(-1.0f, -1.0f), data.atlasRectOffset);
    EXPECT_EQ(Vector4f(1.0f, 0.0f, 1.0f, 0.0f), data.uvTransform);
    EXPECT_EQ(1.0f, data.downscaleMultiplier);
    EXPECT_EQ(0u, data.settingsRaw);
    EXPECT_TRUE(data.uvsDirty);
    EXPECT_TRUE(data.buffersDirty);
    // A new empty geometry: no vertices, no indices and no sub-mesh (a drawable sprite has exactly one),
    // held once, its vertex data under the label VertexData.
    EXPECT_EQ(0u, data.GetGeometry().m_VertexData.GetVertexCount());
    EXPECT_TRUE(data.GetGeometry().m_IndexBuffer.empty());
    EXPECT_TRUE(data.GetGeometry().m_SubMeshes.empty());
    EXPECT_EQ(data.GetGeometry().m_VertexData.GetOwnerLabel(), kMemVertexData);
    data.settingsRaw = 0x3u << 2 | 1u; // packed, rotation 3
    EXPECT_EQ(3, data.GetPackingRotation());
}

TEST(SpriteRenderDataTest, ResizingAddsPositionAndUVAndKeepsOtherHoldersBlock)
{
    SpriteRenderData data;
    data.ResizeVertices(4);
    const uint32_t spriteChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    EXPECT_EQ(4u, data.GetGeometry().m_VertexData.GetVertexCount());
    EXPECT_EQ(spriteChannels, data.GetGeometry().m_VertexData.GetChannelMask());
    data.ResizeIndices(6);
    EXPECT_EQ(12u, data.GetGeometry().m_IndexBuffer.size());

    // A colour channel the mesh already has stays, with its bytes, when it grows.
    SharedGeometry* own = data.AcquireUniqueGeometry();
    const uint32_t colour = 1u << kShaderChannelColor;
    uint32_t streams[kMaxVertexStreams] = {0xFF, 0, 0, 0};
    own->m_VertexData.Resize(4, colour, 0, streams, GetDefaultChannelFormats());
    uint8_t* colours = own->m_VertexData.GetChannelPointer(kShaderChannelColor);
    const uint32_t colourStride = own->m_VertexData.GetChannelStride(kShaderChannelColor);
    colours[3 * colourStride] = 0x7B;
    Vector3f* positions = reinterpret_cast<Vector3f*>(own->m_VertexData.GetChannelPointer(kShaderChannelVertex));
    positions[0] = Vector3f(1, 2, 3);

    // A render node holds the geometry while the sprite grows: the node keeps its block.
    SharedGeometry* held = data.AcquireGeometry();
    own->Release();
    data.ResizeVertices(6);
    data.ResizeIndices(9);
    const VertexData& grown = data.GetGeometry().m_VertexData;
    EXPECT_NE(held, &data.GetGeometry());
    EXPECT_EQ(6u, grown.GetVertexCount());
    EXPECT_EQ(spriteChannels | colour, grown.GetChannelMask());
    EXPECT_EQ(0x7B, grown.GetChannelPointer(kShaderChannelColor)[3 * grown.GetChannelStride(kShaderChannelColor)]);
    EXPECT_EQ(Vector3f(1, 2, 3), *reinterpret_cast<const Vector3f*>(grown.GetChannelPointer(kShaderChannelVertex)));
    EXPECT_EQ(18u, data.GetGeometry().m_IndexBuffer.size());
    EXPECT_EQ(4u, held->m_VertexData.GetVertexCount());
    EXPECT_EQ(12u, held->m_IndexBuffer.size());
    EXPECT_EQ(1, held->GetRefCount());
    held->Release();
}

namespace
{
class SpriteUVTest : public TextureObjectTest<GfxDeviceNull>
{
};
} // namespace

TEST_F(SpriteUVTest, CoordinatesFollowThePlacementFlipsAndScale)
{
    Texture2D* texture = Produce<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32, 0, 1, 1, 0));
    // Position (2, 2) lies at pixel (2 * 2 + 8, 2 * 1 + 4) = (12, 6); the rectangle
    // (8, 4, 16, 8) mirrors it to (8 + 24 - 12, 4 + 12 - 6) = (20, 10). Worked by hand.
    SpriteUVPlacement placement;
    placement.uvTransform = Vector4f(2.0f, 8.0f, 1.0f, 4.0f);
    placement.textureRect = Rectf(8.0f, 4.0f, 16.0f, 8.0f);
    const Vector3f positions[2] = {{2, 2, 0}, {0, 0, 0}};
    const struct
    {
        int flipMode;
        float scale;
        Vector2f first, second;
    } cases[] = {
        {0, 1.0f, {12.0f / 64, 6.0f / 32}, {8.0f / 64, 4.0f / 32}},
        {1, 1.0f, {20.0f / 64, 6.0f / 32}, {24.0f / 64, 4.0f / 32}},
        {2, 1.0f, {12.0f / 64, 10.0f / 32}, {8.0f / 64, 12.0f / 32}},
        {3, 1.0f, {20.0f / 64, 10.0f / 32}, {24.0f / 64, 12.0f / 32}},
        {0, 0.5f, {6.0f / 64, 3.0f / 32}, {4.0f / 64, 2.0f / 32}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flipMode);
        Vector2f uvs[2];
        GenerateSpriteUVs(StrideIterator<Vector2f>(uvs, sizeof(Vector2f)),
                          StrideIterator<Vector3f>(const_cast<Vector3f*>(positions), sizeof(Vector3f)), 2, *texture,
                          placement, c.scale, c.flipMode);
        EXPECT_EQ(c.first, uvs[0]);
        EXPECT_EQ(c.second, uvs[1]);
    }

    // Modes above 3, and a texture without a size, leave the coordinates as they were.
    Texture2D* empty = Produce<Texture2D>();
    const struct
    {
        Texture2D* texture;
        int flipMode;
    } untouched[] = {{texture, 4}, {texture, 15}, {empty, 0}};
    for (const auto& c : untouched)
    {
        Vector2f uvs[2] = {{7, 7}, {7, 7}};
        GenerateSpriteUVs(StrideIterator<Vector2f>(uvs, sizeof(Vector2f)),
                          StrideIterator<Vector3f>(const_cast<Vector3f*>(positions), sizeof(Vector3f)), 2, *c.texture,
                          placement, 1.0f, c.flipMode);
        EXPECT_EQ(Vector2f(7, 7), uvs[0]) << c.flipMode;
        EXPECT_EQ(Vector2f(7, 7), uvs[1]) << c.flipMode;
    }
    DestroyObjectImmediate(texture, false);
    DestroyObjectImmediate(empty, false);
}

TEST(SpriteVertexLayoutTest, NormalAndTangentBitsPickOneOfFourLayouts)
{
    const uint32_t normal = 1u << kShaderChannelNormal, tangent = 1u << kShaderChannelTangent;
    const struct
    {
        uint32_t mask, sameAs;
        bool hasNormal, hasTangent;
    } cases[] = {
        {0, 0x01, false, false},
        {normal, normal | 0x3D, true, false},
        {tangent, tangent | 0x01, false, true},
        {normal | tangent, 0xFF, true, true},
    };
    const ChannelLayout* seen[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.mask);
        const ChannelLayout& layout = GetSpriteVertexLayout(c.mask);
        EXPECT_EQ(&layout, &GetSpriteVertexLayout(c.sameAs)); // other bits do not matter
        for (int channel : {int(kShaderChannelVertex), int(kShaderChannelColor), int(kShaderChannelTexCoord0)})
            EXPECT_NE(0, layout.channels[channel].dimension) << channel;
        EXPECT_EQ(c.hasNormal, layout.channels[kShaderChannelNormal].dimension != 0);
        EXPECT_EQ(c.hasTangent, layout.channels[kShaderChannelTangent].dimension != 0);
        for (const VertexChannel& channel : layout.channels)
            EXPECT_EQ(0, channel.stream);
        seen[i] = &layout;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(seen[j], seen[i]);
    }
}

namespace
{
class SpriteRenderDataDeviceTest : public SpriteObjectTest
{
};
} // namespace

TEST_F(SpriteRenderDataDeviceTest, UploadMakesNamedBuffersInAFreshSetAndLeavesAHeldSetAlone)
{
    SpriteRenderData data;
    MakeQuad(data);
    device.SetTraceEnabled(true);
    data.UploadToDevice();
    EXPECT_FALSE(data.buffersDirty);
    EXPECT_EQ((std::vector<std::string>{"Sprite-Mesh-VB", "Sprite-Mesh-IB"}), device.bufferNames);
    EXPECT_EQ(2u, device.CountTraced("CreateBuffer"));
    const MeshBuffers& first = data.GetBuffers();
    ASSERT_NE(nullptr, first.indexBuffer);
    EXPECT_EQ(12u, first.indexBuffer->GetSize());
    ASSERT_NE(nullptr, first.vertexStreams[0].buffer);
    // Position (3 floats) and first texture coordinate (2 floats) in one stream.
    EXPECT_EQ(20u, first.vertexStreams[0].stride);
    EXPECT_EQ(80u, first.vertexStreams[0].buffer->GetSize());
    for (int s = 1; s < kMaxVertexStreams; ++s)
        EXPECT_EQ(nullptr, first.vertexStreams[s].buffer) << s;
    EXPECT_NE(nullptr, first.vertexFormat);

    // Clean buffers are not made again.
    device.ClearTrace();
    data.UploadToDevice();
    EXPECT_EQ(0u, device.CountTraced("CreateBuffer"));

    // A render node of a frame in flight holds the set: the upload goes into a new one.
    MeshBuffers* held = data.AcquireBuffers();
    GfxBuffer* heldIndices = held->indexBuffer;
    data.buffersDirty = true;
    data.UploadToDevice();
    EXPECT_NE(held, &data.GetBuffers());
    EXPECT_EQ(0u, device.CountTraced("DeleteBuffer"));
    EXPECT_EQ(heldIndices, held->indexBuffer);
    EXPECT_NE(nullptr, data.GetBuffers().indexBuffer);
    EXPECT_NE(heldIndices, data.GetBuffers().indexBuffer);
    EXPECT_EQ(1, held->GetRefCount());
    // The node lets go once its draws are done: the old set's two buffers go with it.
    held->Release();
    EXPECT_EQ(2u, device.CountTraced("DeleteBuffer"));

    // Releasing marks everything for rebuilding.
    data.ReleaseDeviceBuffers();
    EXPECT_EQ(nullptr, data.GetBuffers().indexBuffer);
    EXPECT_EQ(nullptr, data.GetBuffers().vertexStreams[0].buffer);
    EXPECT_TRUE(data.uvsDirty);
    EXPECT_TRUE(data.buffersDirty);
}

// A set a node still holds when the render data moves on (a new upload, or the render data
// destroyed) is deleted by the node's release: at once on the main thread, and from another thread
// (where the device may not be called) at the next clean-up on the main thread.
TEST_F(SpriteRenderDataDeviceTest, AHeldSetsBuffersGoWithItsLastHolder)
{
    const struct
    {
        bool destroyRenderData;
        bool releaseOnJobThread;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.destroyRenderData ? "destroyed" : "uploaded again") << ", released on "
                                        << (c.releaseOnJobThread ? "another thread" : "the main thread"));
        auto data = std::make_unique<SpriteRenderData>();
        MakeQuad(*data);
        data->UploadToDevice();
        MeshBuffers* held = data->AcquireBuffers();
        device.SetTraceEnabled(true);
        device.ClearTrace();
        if (c.destroyRenderData)
            data.reset();
        else
        {
            data->buffersDirty = true;
            data->UploadToDevice();
            EXPECT_NE(held, &data->GetBuffers());
        }
        EXPECT_EQ(0u, device.CountTraced("DeleteBuffer"));
        EXPECT_NE(nullptr, held->indexBuffer); // still drawable
        if (c.releaseOnJobThread)
        {
            // Neither the release nor a clean-up on that thread calls the device.
            std::thread(
                [held]
                {
                    held->Release();
                    DeleteRetiredMeshBuffers();
                })
                .join();
            EXPECT_EQ(0u, device.CountTraced("DeleteBuffer"));
            DeleteRetiredMeshBuffers();
        }
        else
            held->Release();
        EXPECT_EQ(2u, device.CountTraced("DeleteBuffer"));
        DeleteRetiredMeshBuffers(); // nothing left: no second deletion
        EXPECT_EQ(2u, device.CountTraced("DeleteBuffer"));
        device.SetTraceEnabled(false);
    }
}

TEST_F(SpriteRenderDataDeviceTest, OnlyWholeIndicesAndPresentVerticesGetBuffers)
{
    const struct
    {
        uint32_t vertexCount;
        size_t indexBytes;
        uint64_t expectedIndexBytes; // 0: no index buffer
        bool expectVertices;
    } cases[] = {
        {4, 0, 0, true}, {4, 1, 0, true}, {4, 3, 2, true}, {4, 12, 12, true}, {0, 6, 6, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.vertexCount << " vertices, " << c.indexBytes << " index bytes");
        SpriteRenderData data;
        data.ResizeVertices(c.vertexCount);
        SharedGeometry* geometry = data.AcquireUniqueGeometry();
        geometry->m_IndexBuffer.resize_initialized(c.indexBytes, 0);
        geometry->Release();
        data.UploadToDevice();
        const MeshBuffers& buffers = data.GetBuffers();
        if (c.expectedIndexBytes == 0)
            EXPECT_EQ(nullptr, buffers.indexBuffer);
        else
        {
            ASSERT_NE(nullptr, buffers.indexBuffer);
            EXPECT_EQ(c.expectedIndexBytes, buffers.indexBuffer->GetSize());
        }
        EXPECT_EQ(c.expectVertices, buffers.vertexStreams[0].buffer != nullptr);
        EXPECT_EQ(c.expectVertices ? 20u : 0u, buffers.vertexStreams[0].stride);
        EXPECT_FALSE(data.buffersDirty);
    }
}

TEST_F(SpriteRenderDataDeviceTest, UVsComeFromPositionsWhenDirtyOrForced)
{
    Texture2D* texture = NewTexture(64, 32);
    SpriteRenderData data;
    MakeQuad(data);
    data.uvTransform = Vector4f(16.0f, 32.0f, 8.0f, 16.0f);
    const Vector2f pivot(0.5f, 0.5f);
    const Rectf rect(0.0f, 0.0f, 64.0f, 32.0f);

    // Without a texture nothing changes, flags included.
    data.RegenerateUVs(true, pivot, rect);
    EXPECT_TRUE(data.uvsDirty);
    EXPECT_EQ(Vector2f(0, 0), UV(data, 2));

    data.texture = texture;
    data.buffersDirty = false;
    data.RegenerateUVs(false, pivot, rect);
    // Corner (1, 1) lies at pixel (16 + 32, 8 + 16) = (48, 24) of 64 x 32.
    EXPECT_EQ(Vector2f(0.75f, 0.75f), UV(data, 2));
    EXPECT_EQ(Vector2f(0.25f, 0.25f), UV(data, 0));
    EXPECT_FALSE(data.uvsDirty);
    EXPECT_TRUE(data.buffersDirty);

    // Clean coordinates stay unless forced.
    data.uvTransform = Vector4f(0.0f, 16.0f, 0.0f, 8.0f);
    data.RegenerateUVs(false, pivot, rect);
    EXPECT_EQ(Vector2f(0.75f, 0.75f), UV(data, 2));
    data.RegenerateUVs(true, pivot, rect);
    EXPECT_EQ(Vector2f(0.25f, 0.25f), UV(data, 2));

    // A rotation above the four mirror modes writes nothing but still counts as done.
    data.uvTransform = Vector4f(16.0f, 32.0f, 8.0f, 16.0f);
    data.settingsRaw = 4u << 2;
    data.uvsDirty = true;
    data.buffersDirty = false;
    data.RegenerateUVs(false, pivot, rect);
    EXPECT_EQ(Vector2f(0.25f, 0.25f), UV(data, 2));
    EXPECT_FALSE(data.uvsDirty);
    EXPECT_TRUE(data.buffersDirty);

    // A holder of the old mesh keeps its coordinates.
    data.settingsRaw = 0;
    SharedGeometry* held = data.AcquireGeometry();
    data.RegenerateUVs(true, pivot, rect);
    EXPECT_EQ(Vector2f(0.75f, 0.75f), UV(data, 2));
    EXPECT_EQ(Vector2f(0.25f, 0.25f), GetChannelIterator<Vector2f>(held->m_VertexData, kShaderChannelTexCoord0)[2]);
    held->Release();
    Destroy(texture);
}
