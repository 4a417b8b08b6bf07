// The dynamic vertex buffer on a null device: handles across frames, quad
// rewriting, failed requests, record lists, buffer placement in both modes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/DynamicGeometryJobs.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"

namespace
{
// Remembers where each buffer's bytes live and every draw it is asked for.
class RecordingDevice : public GfxDeviceNull
{
public:
    // Holds copies of the stream and range arrays, since a caller's arrays need only last for the
    // DrawBuffers call while tests look at them afterwards. A draw without indices has a null
    // index buffer.
    struct Draw
    {
        GfxBuffer* indexBuffer;
        std::vector<VertexStreamSource> streams;
        std::vector<DrawBuffersRange> ranges;
    };
    // While true, CreateBuffer returns null before reaching the base class. Tests flip it between
    // requests to make one fail and the next succeed.
    bool failCreate = false;
    // Address of byte 0 of each buffer, refreshed by each successful BeginBufferWrite.
    // DrawnIndices depends on it, so only buffers written through this device can be read back.
    std::map<GfxBuffer*, uint8_t*> bytes;
    std::vector<Draw> draws;

    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* data, uint32_t flags) override
    {
        return failCreate ? nullptr : GfxDeviceNull::CreateBuffer(desc, data, flags);
    }
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        uint8_t* p = static_cast<uint8_t*>(GfxDeviceNull::BeginBufferWrite(buffer, offset, size));
        // The returned pointer is for the byte at offset, so stepping back by offset gives the
        // buffer's start: a write at offset 8 that returns p stores p - 8. A null result leaves
        // the earlier entry alone.
        if (p)
            bytes[buffer] = p - offset;
        return p;
    }
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     int instanceCount) override
    {
        // The iterator pairs copy exactly streamCount and rangeCount elements. The call is then
        // passed on, so the base class handles the draw as usual.
        draws.push_back({indexBuffer, {streams, streams + streamCount}, {ranges, ranges + rangeCount}});
        GfxDeviceNull::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, instanceCount);
    }
    // Reads the 16-bit indices a recorded range covers, as stored and without the base vertex
    // added. The draw must be indexed and range must lie within its ranges, as neither is checked.
    std::vector<uint16_t> DrawnIndices(const Draw& draw, int range = 0)
    {
        const DrawBuffersRange& r = draw.ranges[range];
        std::vector<uint16_t> out(r.indexCount);
        // firstIndexByte already counts bytes, while indexCount counts indices, hence the factor 2
        // on the size only.
        std::memcpy(out.data(), bytes[draw.indexBuffer] + r.firstIndexByte, out.size() * 2);
        return out;
    }
};

class GenericDynamicVBOTest : public ::testing::Test
{
protected:
    // Caps and frame counters are shared by all instances, so they are reset before each test.
    // Expected chunk and frame numbers such as 0 and 1 depend on this.
    void SetUp() override
    {
        ResetMeshDrawCaps();
        GenericDynamicVBO::ResetFrameCounters();
        device.reset(new RecordingDevice());
    }
    // Resets the same shared state again, so that caps changed by one test do not reach tests
    // outside this fixture.
    void TearDown() override
    {
        GenericDynamicVBO::ResetFrameCounters();
        ResetMeshDrawCaps();
    }
    // Requests, fills with vertex numbers and releases a chunk of count vertices.
    bool Fill(GenericDynamicVBO& vbo, DynamicVBOChunkHandle& handle, uint32_t stride, uint32_t count,
              uint32_t indices = 0, GfxPrimitiveType mode = kPrimitiveTriangles)
    {
        // A failed request leaves nothing to fill or release, so the helper stops before touching
        // the pointers.
        if (!vbo.GetChunk(stride, count, indices, mode, handle))
            return false;
        // Every byte of vertex i holds the low 8 bits of i. Widening to size_t first keeps the
        // offset out of 32-bit arithmetic.
        for (uint32_t i = 0; i < count; ++i)
            std::memset(handle.vertices + size_t(i) * stride, int(i & 0xFF), stride);
        // Index i has the value i, so the values read back from a draw also tell their position in
        // the chunk. With no indices requested the pointer is never touched.
        for (uint32_t i = 0; i < indices; ++i)
            handle.indices[i] = uint16_t(i);
        // Releases precisely what was requested, so the record's counts equal the arguments of
        // Fill.
        vbo.ReleaseChunk(handle, count, indices);
        return true;
    }
    // Created in SetUp and outlives the VBOs, which are locals of the test bodies and hold on to
    // the device by reference.
    std::unique_ptr<RecordingDevice> device;
};

TEST_F(GenericDynamicVBOTest, HandleFromLastFrameGetsNewChunkNumber)
{
    GenericDynamicVBO vbo(*device, GenericDynamicVBO::kModeSharedBuffers);
    DynamicVBOChunkHandle a, b;
    ASSERT_TRUE(Fill(vbo, a, 16, 4));
    ASSERT_TRUE(Fill(vbo, b, 16, 4));
    EXPECT_EQ(0u, a.chunkNumber);
    EXPECT_EQ(1u, b.chunkNumber);
    EXPECT_TRUE(vbo.IsHandleValid(b));
    // A second request on a valid handle keeps its number.
    ASSERT_TRUE(Fill(vbo, b, 16, 4));
    EXPECT_EQ(1u, b.chunkNumber);

    // NextFrame returns the number of the frame that ended: 0 here, while handles filled
    // afterwards carry frame 1.
    EXPECT_EQ(0u, GenericDynamicVBO::NextFrame());
    EXPECT_FALSE(vbo.IsHandleValid(b));
    // The stale handle is passed in again on purpose. It must get a fresh number from the
    // restarted counter instead of keeping its old 1.
    ASSERT_TRUE(Fill(vbo, b, 16, 4));
    EXPECT_EQ(0u, b.chunkNumber); // counter restarted
    EXPECT_EQ(1u, b.frame);
}

TEST_F(GenericDynamicVBOTest, QuadsWithoutIndicesBecomeTriangles)
{
    GenericDynamicVBO vbo(*device, GenericDynamicVBO::kModeSharedBuffers);
    DynamicVBOChunkHandle handle;
    // Eight vertices make two quads. Each quad starting at v becomes v, v+1, v+2 and v, v+2, v+3,
    // so the second one yields 4, 5, 6, 4, 6, 7.
    ASSERT_TRUE(Fill(vbo, handle, 12, 8, 0, kPrimitiveQuads));
    vbo.DrawChunk(handle, 1, 1, nullptr, nullptr, 0);
    ASSERT_EQ(1u, device->draws.size());
    const RecordingDevice::Draw& draw = device->draws[0];
    ASSERT_NE(nullptr, draw.indexBuffer);
    EXPECT_EQ(kPrimitiveTriangles, draw.ranges[0].topology);
    const std::vector<uint16_t> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(expected, device->DrawnIndices(draw));
}

TEST_F(GenericDynamicVBOTest, QuadsWithIndicesRewriteTheGivenIndices)
{
    GenericDynamicVBO vbo(*device, GenericDynamicVBO::kModeSharedBuffers);
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 4, kPrimitiveQuads, handle));
    // Descending values tell rewritten indices from generated ones. Taking positions 0, 1, 2, 0,
    // 2, 3 of this quad gives 3, 2, 1, 3, 1, 0, whereas ignoring it would give 0, 1, 2, 0, 2, 3.
    const uint16_t quad[4] = {3, 2, 1, 0};
    std::memcpy(handle.indices, quad, sizeof(quad));
    vbo.ReleaseChunk(handle, 4, 4);
    vbo.DrawChunk(handle, 1, 1, nullptr, nullptr, 0);
    ASSERT_EQ(1u, device->draws.size());
    EXPECT_EQ((std::vector<uint16_t>{3, 2, 1, 3, 1, 0}), device->DrawnIndices(device->draws[0]));
}

TEST_F(GenericDynamicVBOTest, NativeQuadsAreLeftAlone)
{
    // Set before the VBO is built, so the test does not depend on when the VBO reads the caps.
    GetMeshDrawCaps().hasNativeQuads = true;
    GenericDynamicVBO vbo(*device, GenericDynamicVBO::kModeSharedBuffers);
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(Fill(vbo, handle, 12, 8, 0, kPrimitiveQuads));
    vbo.DrawChunk(handle, 1, 1, nullptr, nullptr, 0);
    ASSERT_EQ(1u, device->draws.size());
    // No index buffer means no conversion took place: the 8 vertices go out directly as quads.
    EXPECT_EQ(nullptr, device->draws[0].indexBuffer);
    EXPECT_EQ(kPrimitiveQuads, device->draws[0].ranges[0].topology);
    EXPECT_EQ(8u, device->draws[0].ranges[0].vertexCount);
}

TEST_F(GenericDynamicVBOTest, ThreeQuadVerticesWriteAndDrawNothing)
{
    GenericDynamicVBO vbo(*device, GenericDynamicVBO::kModeSharedBuffers);
    DynamicVBOChunkHandle handle;
    // Three vertices hold 3 / 4 = 0 whole quads. The request and release still succeed, but no
    // index buffer is created and the later draw sends nothing to the device.
    ASSERT_TRUE(Fill(vbo, handle, 12, 3, 0, kPrimitiveQuads));
    EXPECT_EQ(0u, vbo.GetIndexBufferCount());
    vbo.DrawChunk(handle, 1, 1, nullptr, nullptr, 0);
    EXPECT_TRUE(device->draws.empty());
}

TEST_F(GenericDynamicVBOTest, FailedRequestLeavesNullPointersAndLaterOneMaySucceed)
{
    GenericDynamicVBO vbo(*device, GenericDynamicVBO::kModeSharedBuffers);
    DynamicVBOChunkHandle handle;
    device->failCreate = true;
    EXPECT_FALSE(vbo.GetChunk(16, 4, 6, kPrimitiveTriangles, handle));
    EXPECT_EQ(nullptr, handle.vertices);
    EXPECT_EQ(nullptr, handle.indices);
    EXPECT_FALSE(vbo.GetLastRequestResult());
    // Drawing with the handle of a failed request is allowed and must not reach the device.
    vbo.DrawChunk(handle, 1, 1, nullptr, nullptr, 0);
    EXPECT_TRUE(device->draws.empty());

    // The same VBO and handle are used again, which shows that a failure does not stick to either
    // of them.
    device->failCreate = false;
    EXPECT_TRUE(vbo.GetChunk(16, 4, 6, kPrimitiveTriangles, handle));
    EXPECT_NE(nullptr, handle.vertices);
    EXPECT_NE(nullptr, handle.indices);
    EXPECT_TRUE(vbo.GetLastRequestResult());
}

TEST_F(GenericDynamicVBOTest, RecordsAlternateByFrameParityAndRenderThreadKeepsItsOwn)
{
    GenericDynamicVBO main(*device, GenericDynamicVBO::kModeSharedBuffers);
    GenericDynamicVBO render(*device, GenericDynamicVBO::kModeSharedBuffers, 0, 0, true);
    DynamicVBOChunkHandle even, odd, onRender;
    // The counts 5 and 7 differ so that the two records, both for chunk 0, can be told apart.
    ASSERT_TRUE(Fill(main, even, 16, 5));
    GenericDynamicVBO::NextFrame();
    ASSERT_TRUE(Fill(main, odd, 16, 7));
    // Both chunk 0, in different lists: the previous frame's record is intact.
    EXPECT_EQ(even.chunkNumber, odd.chunkNumber);
    // This handle is a frame old by now, yet its record can still be looked up and has not been
    // overwritten by the 7 vertices of the new frame.
    EXPECT_EQ(5u, main.GetChunkRecord(even, false)->vertexCount);
    EXPECT_EQ(7u, main.GetChunkRecord(odd, false)->vertexCount);

    render.BeginFrame(4);
    ASSERT_TRUE(Fill(render, onRender, 16, 3));
    // BeginFrame(4) leads to 5 in the low bits, with the top bit set for the render thread buffer.
    // That bit keeps its handles apart from main thread frame numbers, such as the current 1.
    EXPECT_EQ(0x80000005u, onRender.frame);
    // The main thread buffer has already handed out chunk 0 in its current frame, and the render
    // thread buffer still starts at 0.
    EXPECT_EQ(0u, onRender.chunkNumber);
    EXPECT_TRUE(render.IsHandleValid(onRender));
    EXPECT_FALSE(main.IsHandleValid(onRender));
    EXPECT_EQ(3u, render.GetChunkRecord(onRender, false)->vertexCount);
}

TEST_F(GenericDynamicVBOTest, SharedBuffersPlaceChunksBackToBack)
{
    // The last two arguments are the minimum sizes in bytes of a shared vertex buffer and a shared
    // index buffer.
    GenericDynamicVBO vbo(*device, GenericDynamicVBO::kModeSharedBuffers, 1024, 256);
    DynamicVBOChunkHandle a, b, c, d;
    ASSERT_TRUE(Fill(vbo, a, 12, 10)); // 120 bytes at 0
    ASSERT_TRUE(Fill(vbo, b, 16, 10)); // offset 120 rounds up to 128
    EXPECT_EQ(0u, vbo.GetChunkRecord(a, false)->vertexByteOffset);
    // The offset must be a multiple of the chunk's own stride, because a draw addresses its start
    // in whole vertices: 128 / 16 = 8, while 120 / 16 would not be whole.
    EXPECT_EQ(128u, vbo.GetChunkRecord(b, false)->vertexByteOffset);
    EXPECT_EQ(1u, vbo.GetVertexBufferCount());
    EXPECT_EQ(1024u, vbo.GetVertexBuffer(0)->GetSize());

    // 288 + 768 passes 1024: the next buffer, from offset 0.
    ASSERT_TRUE(Fill(vbo, c, 16, 48));
    EXPECT_EQ(0u, vbo.GetChunkRecord(c, false)->vertexByteOffset);
    EXPECT_EQ(vbo.GetVertexBuffer(1), vbo.GetChunkRecord(c, false)->vertexBuffer);

    // Above the minimum: the next power of two.
    ASSERT_TRUE(Fill(vbo, d, 100, 30));
    EXPECT_EQ(3u, vbo.GetVertexBufferCount());
    EXPECT_EQ(4096u, vbo.GetVertexBuffer(2)->GetSize());

    // Drawing a chunk at a byte offset gives the base vertex in whole strides.
    vbo.DrawChunk(b, 1, 1, nullptr, nullptr, 0);
    ASSERT_EQ(1u, device->draws.size());
    EXPECT_EQ(8u, device->draws[0].ranges[0].firstVertex);
    EXPECT_EQ(16u, device->draws[0].streams[0].stride);

    // A new frame starts again at the first buffer.
    vbo.BeginFrame(GenericDynamicVBO::NextFrame() + 1);
    DynamicVBOChunkHandle e;
    ASSERT_TRUE(Fill(vbo, e, 12, 10));
    EXPECT_EQ(vbo.GetVertexBuffer(0), vbo.GetChunkRecord(e, false)->vertexBuffer);
    EXPECT_EQ(0u, vbo.GetChunkRecord(e, false)->vertexByteOffset);
    // The buffers of the last frame are kept and refilled, so the count does not grow.
    EXPECT_EQ(3u, vbo.GetVertexBufferCount());
}

TEST_F(GenericDynamicVBOTest, IndexedRangesOffsetIntoTheSharedBuffers)
{
    GenericDynamicVBO vbo(*device, GenericDynamicVBO::kModeSharedBuffers, 1024, 256);
    DynamicVBOChunkHandle first, second;
    ASSERT_TRUE(Fill(vbo, first, 8, 3, 3));
    ASSERT_TRUE(Fill(vbo, second, 8, 6, 6));
    // Offsets are in bytes and relative to the chunk. The second range skips 24 bytes, or 3
    // vertices of 8 bytes, and 6 bytes, or 3 indices.
    const DynamicVBODrawRange ranges[2] = {{8, 0, 3, 0, 3}, {8, 24, 3, 6, 3}};
    vbo.DrawChunk(second, 1, 1, nullptr, ranges, 2);
    ASSERT_EQ(1u, device->draws.size());
    const RecordingDevice::Draw& draw = device->draws[0];
    ASSERT_EQ(2u, draw.ranges.size());
    // The second chunk starts after the first's 3 vertices and 3 indices; index
    // offsets round up to the stride as vertex offsets do (6 bytes to 8).
    EXPECT_EQ(8u, draw.ranges[0].firstIndexByte);
    EXPECT_EQ(3u, draw.ranges[0].baseVertex);
    // The chunk's index offset 8 plus the range's 6 gives 14. Likewise the base vertex below is
    // the chunk's 3 plus the range's 3.
    EXPECT_EQ(14u, draw.ranges[1].firstIndexByte);
    EXPECT_EQ(6u, draw.ranges[1].baseVertex);
    EXPECT_EQ((std::vector<uint16_t>{3, 4, 5}), device->DrawnIndices(draw, 1));
}

TEST_F(GenericDynamicVBOTest, BufferPerChunkModeGivesEachChunkItsOwnExactBuffer)
{
    GenericDynamicVBO vbo(*device, GenericDynamicVBO::kModeBufferPerChunk);
    DynamicVBOChunkHandle a, b;
    ASSERT_TRUE(Fill(vbo, a, 12, 10));
    ASSERT_TRUE(Fill(vbo, b, 12, 10));
    EXPECT_EQ(2u, vbo.GetVertexBufferCount());
    EXPECT_NE(vbo.GetChunkRecord(a, false)->vertexBuffer, vbo.GetChunkRecord(b, false)->vertexBuffer);
    // 10 vertices of 12 bytes take 120 bytes, with no rounding to a minimum or a power of two in
    // this mode.
    EXPECT_EQ(120u, vbo.GetVertexBuffer(0)->GetSize());
    EXPECT_EQ(0u, vbo.GetChunkRecord(b, false)->vertexByteOffset);

    // Next frame: position 0 again, recreated at the new size; position 1 kept.
    GfxBuffer* kept = vbo.GetVertexBuffer(1);
    vbo.BeginFrame(GenericDynamicVBO::NextFrame() + 1);
    // Tracing starts only now, so the counts below leave out the two buffers created in the first
    // frame.
    device->SetTraceEnabled(true);
    ASSERT_TRUE(Fill(vbo, a, 12, 20));
    ASSERT_TRUE(Fill(vbo, b, 12, 10));
    EXPECT_EQ(2u, vbo.GetVertexBufferCount());
    EXPECT_EQ(240u, vbo.GetVertexBuffer(0)->GetSize());
    EXPECT_EQ(kept, vbo.GetVertexBuffer(1));
    // One deletion and one creation belong to position 0, which grew from 120 to 240 bytes.
    // Position 1 needed the same 120 bytes and caused neither.
    EXPECT_EQ(1u, device->CountTraced("DeleteBuffer"));
    EXPECT_EQ(1u, device->CountTraced("CreateBuffer"));
}

TEST_F(GenericDynamicVBOTest, OverReleaseIsClampedToTheRequest)
{
    // Must exist before the release below, whose message it has to catch.
    GfxLogCapture log;
    GenericDynamicVBO vbo(*device, GenericDynamicVBO::kModeSharedBuffers, 64, 64);
    DynamicVBOChunkHandle a, b;
    ASSERT_TRUE(vbo.GetChunk(16, 2, 3, kPrimitiveTriangles, a));
    // Claims 50 vertices and 90 indices where 2 and 3 were requested. The record must keep the
    // requested counts, since the position of the next chunk follows from them.
    vbo.ReleaseChunk(a, 50, 90);
    EXPECT_TRUE(log.Contains("more vertices or indices than requested"));
    EXPECT_EQ(2u, vbo.GetChunkRecord(a, false)->vertexCount);
    EXPECT_EQ(3u, vbo.GetChunkRecord(a, false)->indexCount);
    // The next chunk follows the clamped sizes.
    ASSERT_TRUE(vbo.GetChunk(16, 1, 1, kPrimitiveTriangles, b));
    vbo.ReleaseChunk(b, 1, 1);
    // Two vertices of 16 bytes end at 32. An unclamped 50 would have put the end at 800, far past
    // the 64-byte buffer.
    EXPECT_EQ(32u, vbo.GetChunkRecord(b, false)->vertexByteOffset);
    EXPECT_EQ(16u, vbo.GetChunkRecord(b, false)->indexByteOffset); // 6 rounded up to the stride
}

TEST_F(GenericDynamicVBOTest, DrawAddsDefaultStreamsForMissingChannels)
{
    GetMeshDrawCaps().defaultChannelMask = 1u << kShaderChannelColor;
    GenericDynamicVBO vbo(*device, GenericDynamicVBO::kModeSharedBuffers);
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(Fill(vbo, handle, 12, 4));
    // The masks differ in bit 0x04, a channel that is wanted but not in the chunk. A default
    // stream has to fill it, which makes two streams in the draw.
    vbo.DrawChunk(handle, 0x05, 0x01, nullptr, nullptr, 0);
    ASSERT_EQ(1u, device->draws.size());
    ASSERT_EQ(2u, device->draws[0].streams.size());
    // The chunk's own data stays in stream 0 and the default buffer follows it.
    EXPECT_EQ(device->GetDefaultVertexBuffer(0, 4), device->draws[0].streams[1].buffer);
}
} // namespace

namespace
{
// Job callback that writes only through the pointers and counts in its own job data, with the
// vertex bytes all 7 and the indices counting up from 0.
void FillTagged(void* data)
{
    DynamicGeometryJobData* job = static_cast<DynamicGeometryJobData*>(data);
    std::memset(job->vertices, 7, size_t(job->vertexCount) * job->vertexStride);
    for (uint32_t i = 0; i < job->indexCount; ++i)
        job->indices[i] = uint16_t(i);
}
} // namespace

// Once installed, the null device makes this VBO; its draws wait for the
// geometry jobs still filling the device's shared chunk.
TEST_F(GenericDynamicVBOTest, NullDeviceCreatesItAndDrawsFinishedGeometryJobs)
{
    // The hook has to be in place before the device below makes its dynamic VBO.
    InstallGenericDynamicVBOCreation();
    {
        // Lives in an inner scope so that the device and its VBO are gone before the hooks are
        // reset.
        RecordingDevice created;
        GenericDynamicVBO* vbo = dynamic_cast<GenericDynamicVBO*>(&created.GetDynamicVBO());
        ASSERT_NE(nullptr, vbo);
        EXPECT_FALSE(vbo->IsRenderThreadBuffer());

        DynamicGeometryJobData jobs[1];
        jobs[0].vertexCount = 3;
        jobs[0].vertexStride = 16;
        jobs[0].indexCount = 3;
        DynamicVBOChunkHandle chunk;
        created.ScheduleDynamicGeometryJobs(&FillTagged, nullptr, nullptr, jobs, 1, kPrimitiveTriangles, chunk);
        // Scheduling has already assigned the job its memory, whether or not the callback has run
        // yet.
        ASSERT_NE(nullptr, jobs[0].vertices);
        // The draw waits for the job, so the indices read back below are complete.
        vbo->DrawChunk(chunk, 1, nullptr);
        ASSERT_EQ(1u, created.draws.size());
        EXPECT_EQ(3u, created.draws[0].ranges[0].indexCount);
        EXPECT_EQ((std::vector<uint16_t>{0, 1, 2}), created.DrawnIndices(created.draws[0]));
    }
    // The fixture's TearDown does not reset these hooks, so the test does it here. A device built
    // afterwards no longer gets this VBO type, and the cast yields null.
    ResetGfxDeviceHooks();
    GfxDeviceNull plain;
    EXPECT_EQ(nullptr, dynamic_cast<GenericDynamicVBO*>(&plain.GetDynamicVBO()));
}
