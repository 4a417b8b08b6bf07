// Immediate mode and dynamic batching on a null device with an in-memory
// dynamic VBO: chunk splitting, strip continuation, index rewriting, refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBOMemory.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"

namespace
{
class ProgramDevice : public GfxDeviceNull
{
public:
    bool programBound = true;
    bool IsShaderActive(ShaderType stage) override { return programBound && stage == kShaderVertex; }
};

class BatchingTest : public ::testing::Test
{
protected:
    void SetUp() override { device.reset(new ProgramDevice()); }
    DynamicVBOMemory& VBO() { return static_cast<DynamicVBOMemory&>(device->GetDynamicVBO()); }
    float DrawnX(size_t chunk, size_t vertex)
    {
        float x;
        std::memcpy(&x, VBO().GetDrawnChunks()[chunk].vertices.data() + vertex * kImmediateVertexStride, 4);
        return x;
    }
    void DrawVertices(GfxPrimitiveType topology, uint32_t mask, int count)
    {
        device->ImmediateBegin(topology, mask);
        for (int i = 0; i < count; ++i)
            device->ImmediateVertex(float(i), 0, 0);
        device->ImmediateEnd();
    }
    std::unique_ptr<ProgramDevice> device;
};
} // namespace

TEST_F(BatchingTest, ImmediateListsSplitAt768)
{
    DrawVertices(kPrimitiveTriangles, 0xFFFFFFFF, 1000);
    const auto& drawn = VBO().GetDrawnChunks();
    ASSERT_EQ(2u, drawn.size());
    EXPECT_EQ(768u, drawn[0].vertexCount);
    EXPECT_EQ(232u, drawn[1].vertexCount);
    EXPECT_EQ(127u, drawn[0].channels);
    EXPECT_EQ(768.0f, DrawnX(1, 0));
}

TEST_F(BatchingTest, ImmediateStripContinuesWithTheLastTwoVertices)
{
    DrawVertices(kPrimitiveTriangleStrip, 1, 1000);
    const auto& drawn = VBO().GetDrawnChunks();
    ASSERT_EQ(2u, drawn.size());
    EXPECT_EQ(768u, drawn[0].vertexCount);
    EXPECT_EQ(234u, drawn[1].vertexCount);
    EXPECT_EQ(766.0f, DrawnX(1, 0)); // the strip's vertices 767 and 768, counting from 1
    EXPECT_EQ(767.0f, DrawnX(1, 1));
    EXPECT_EQ(768.0f, DrawnX(1, 2));
}

TEST_F(BatchingTest, ImmediateCurrentValuesAndVertexLayout)
{
    device->ImmediateBegin(kPrimitiveQuads, 0x0D);
    device->ImmediateColor(0.5f, 0.25f, 1, 0);
    device->ImmediateTexCoordAll(7, 8, 9);
    device->ImmediateTexCoord(4, 1, 1, 1);  // no such unit
    device->ImmediateTexCoord(-1, 1, 1, 1); // nor this one
    device->ImmediateTexCoord(2, 3, 3, 3);
    device->ImmediateBegin(kPrimitiveLines, 1); // ignored while open
    for (int i = 0; i < 6; ++i)
        device->ImmediateVertex(1, 2, 3);
    device->ImmediateEnd();
    const auto& drawn = VBO().GetDrawnChunks();
    ASSERT_EQ(1u, drawn.size());
    EXPECT_EQ(kPrimitiveQuads, drawn[0].topology);
    EXPECT_EQ(0x0Du, drawn[0].channels);
    float v[22];
    std::memcpy(v, drawn[0].vertices.data(), sizeof(v));
    const float expected[22] = {1, 2, 3, 0, 0, 0, 0.5f, 0.25f, 1, 0, 7, 8, 9, 7, 8, 9, 3, 3, 3, 7, 8, 9};
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(expected[i], v[i]) << i;
}

TEST_F(BatchingTest, ImmediateEndWithoutProgramDrawsNothing)
{
    GfxLogCapture log;
    device->programBound = false;
    DrawVertices(kPrimitiveTriangles, 1, 3);
    EXPECT_EQ(1u, log.Messages().size());
    EXPECT_TRUE(log.Contains("GL.End requires material.SetPass before!"));
    EXPECT_TRUE(VBO().GetDrawnChunks().empty());
    device->programBound = true;
    DrawVertices(kPrimitiveTriangles, 1, 3);
    EXPECT_EQ(1u, VBO().GetDrawnChunks().size());
    EXPECT_EQ(0u, VBO().GetOpenChunkCount());
}

TEST(BatchIndices, RewritingPerTopology)
{
    struct Case
    {
        const char* name;
        GfxPrimitiveType topology;
        std::vector<uint16_t> mesh;
        std::vector<uint16_t> expected; // two copies of the mesh, 4 vertices apart
    };
    const Case cases[] = {
        {"strips", kPrimitiveTriangleStrip, {0, 1, 2, 3}, {0, 1, 2, 3, 3, 4, 4, 5, 6, 7}},
        {"odd strips", kPrimitiveTriangleStrip, {0, 1, 2}, {0, 1, 2, 2, 2, 4, 4, 5, 6, 6}},
        {"quads", kPrimitiveQuads, {0, 1, 2, 3}, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
        {"triangles", kPrimitiveTriangles, {0, 2, 1}, {0, 2, 1, 4, 6, 5}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint16_t> out(32);
        uint32_t n = AppendBatchIndices(c.topology, c.mesh.data(), uint32_t(c.mesh.size()), 0, out.data(), 0);
        EXPECT_EQ(GetBatchIndexCount(c.topology, uint32_t(c.mesh.size()), true), n) << c.name;
        uint32_t m = AppendBatchIndices(c.topology, c.mesh.data(), uint32_t(c.mesh.size()), 4, out.data() + n, n);
        EXPECT_EQ(GetBatchIndexCount(c.topology, uint32_t(c.mesh.size()), false), m) << c.name;
        out.resize(n + m);
        EXPECT_EQ(c.expected, out) << c.name;
    }
    EXPECT_EQ(24u, LeastCommonMultiple(12, 8));
    EXPECT_EQ(0u, LeastCommonMultiple(12, 0));
}

namespace
{
// A quad of 4 vertices: position and one colour, in one stream.
struct QuadMesh
{
    VertexData data;
    uint16_t indices[4] = {0, 1, 2, 3};
    QuadMesh()
    {
        uint32_t masks[4] = {0xFF, 0, 0, 0};
        data.Resize(4, 0x05, 0, masks, GetDefaultChannelFormats());
        for (int v = 0; v < 4; ++v)
        {
            float p[3] = {float(v), 0, 0};
            std::memcpy(data.GetChannelPointer(0) + v * 16, p, sizeof(p));
            std::memset(data.GetChannelPointer(2) + v * 16, 0x40 + v, 4);
        }
    }
    DynamicBatchMeshRequest Request(float dx)
    {
        DynamicBatchMeshRequest r;
        MakeBatchVertexInput(data, r.vertices, 0);
        r.matrix.SetTranslate(Vector3f(dx, 10, 0));
        r.vertexCount = 4;
        r.indices = indices;
        r.indexCount = 4;
        return r;
    }
};
} // namespace

namespace
{
struct BatchingTestClock
{
    static double now;
    static double Read() { return now; }
};
double BatchingTestClock::now = 0.0;
} // namespace

TEST_F(BatchingTest, DynamicBatchOfQuads)
{
    QuadMesh mesh;
    BatchingTestClock::now = 10.0;
    SetGfxTimeSource(&BatchingTestClock::Read);
    device->BeginDynamicBatching(0x05, 0x05, 16, nullptr, 8, 8, kPrimitiveQuads);
    device->DynamicBatchMesh(mesh.Request(0));
    device->DynamicBatchMesh(mesh.Request(100));
    BatchingTestClock::now = 10.25;
    device->EndDynamicBatching(0);
    SetGfxTimeSource(nullptr);
    const auto& drawn = VBO().GetDrawnChunks();
    ASSERT_EQ(1u, drawn.size());
    EXPECT_EQ(8u, drawn[0].vertexCount);
    EXPECT_EQ(12u, drawn[0].indexCount);
    EXPECT_EQ(kPrimitiveTriangles, drawn[0].topology);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), drawn[0].indices);
    float p[3];
    std::memcpy(p, drawn[0].vertices.data() + 7 * 16, sizeof(p));
    EXPECT_EQ(103.0f, p[0]);
    EXPECT_EQ(10.0f, p[1]);
    EXPECT_EQ(0x43, drawn[0].vertices[7 * 16 + 12]);
    const GfxDeviceCounters& stats = device->GetFrameStats().dynamicBatches;
    EXPECT_EQ(1, stats.drawCalls);
    EXPECT_EQ(2, stats.batches);
    EXPECT_EQ(4, stats.triangles);
    EXPECT_EQ(8, stats.vertices);
    EXPECT_EQ(0.25, stats.seconds); // from Begin to End on the injected clock
}

TEST_F(BatchingTest, DynamicBatchRefusals)
{
    GfxLogCapture log;
    QuadMesh mesh;
    // Room for 6 vertices only: the second mesh would overrun the chunk.
    device->BeginDynamicBatching(0x05, 0x05, 16, nullptr, 6, 16, kPrimitiveQuads);
    device->DynamicBatchMesh(mesh.Request(0));
    device->DynamicBatchMesh(mesh.Request(1));
    EXPECT_TRUE(log.Contains("does not fit"));
    DynamicBatchMeshRequest beyond = mesh.Request(0);
    beyond.firstVertex = 2;
    device->DynamicBatchMesh(beyond);
    EXPECT_TRUE(log.Contains("outside its vertex data"));
    device->EndDynamicBatching(0);
    ASSERT_EQ(1u, VBO().GetDrawnChunks().size());
    EXPECT_EQ(4u, VBO().GetDrawnChunks()[0].vertexCount);

    // No chunk: nothing drawn, nothing counted.
    VBO().ClearDrawnChunks();
    VBO().SetCapacity(8);
    device->BeginDynamicBatching(0x05, 0x05, 16, nullptr, 8, 8, kPrimitiveQuads);
    device->DynamicBatchMesh(mesh.Request(0));
    device->EndDynamicBatching(0);
    EXPECT_TRUE(VBO().GetDrawnChunks().empty());
    EXPECT_EQ(1, device->GetFrameStats().dynamicBatches.drawCalls);
}
