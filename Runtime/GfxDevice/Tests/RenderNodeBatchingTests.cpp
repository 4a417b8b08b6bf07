// Render-node runs: the batching limits, which nodes join a batch, the index
// rewriting of batched quads, and identical chunk bytes whatever the worker count.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/DynamicVBOMemory.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"

namespace
{
struct TestMesh
{
    VertexData vertices;
    std::vector<uint16_t> indices;
    RenderNodeSubMesh subMesh;
    RenderNodeMesh mesh;
    TestMesh(uint32_t vertexCount, GfxPrimitiveType topology, uint32_t indexCount, uint32_t channels = 0x0D)
    {
        uint32_t masks[4] = {0xFF, 0, 0, 0};
        vertices.Resize(vertexCount, channels, 0, masks, GetDefaultChannelFormats());
        for (size_t i = 0; i < vertices.GetDataSize(); ++i)
            vertices.GetDataPtr()[i] = uint8_t(i * 13 + 5); // noise, also in the floats
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            float p[3] = {float(v), float(v % 7), 1.0f};
            std::memcpy(vertices.GetChannelPointer(0) + v * vertices.GetVertexSize(), p, sizeof(p));
        }
        for (uint32_t i = 0; i < indexCount; ++i)
            indices.push_back(uint16_t(i % vertexCount));
        subMesh.indexCount = indexCount;
        subMesh.topology = topology;
        subMesh.vertexCount = vertexCount;
        mesh.vertices = &vertices;
        mesh.indices = indices.data();
        mesh.subMeshes = &subMesh;
        mesh.subMeshCount = 1;
    }
};

void CountAlone(const RenderNodeView&, int, void* userData)
{
    ++*static_cast<int*>(userData);
}

struct Scene
{
    std::vector<RenderNodeView> nodes;
    std::vector<RenderNodeRunItem> items;
    int drawnAlone = 0;
    void Add(const TestMesh& mesh, float dx, int transformType = 0, bool staticBatch = false)
    {
        RenderNodeView node;
        node.world.SetTranslate(Vector3f(dx, 0, 0));
        node.transformType = transformType;
        node.mesh = &mesh.mesh;
        node.staticBatch = staticBatch;
        node.draw = &CountAlone;
        node.userData = &drawnAlone;
        items.push_back({int32_t(nodes.size()), 0});
        nodes.push_back(node);
    }
    RenderNodeRun Run() const
    {
        RenderNodeRun run;
        run.items = items.data();
        run.count = int(items.size());
        return run;
    }
};

class RenderNodeBatchingTest : public ::testing::Test
{
protected:
    void SetUp() override { device.reset(new GfxDeviceNull()); }
    DynamicVBOMemory& VBO() { return static_cast<DynamicVBOMemory&>(device->GetDynamicVBO()); }
    std::unique_ptr<GfxDeviceNull> device;
};
} // namespace

TEST(RenderNodeBatchingLimits, CandidateMeshes)
{
    struct Case
    {
        uint32_t vertices;
        uint32_t channels;
        bool batchable;
    };
    const Case cases[] = {
        {300, 0x01, true}, {301, 0x01, false}, {200, 0x1F, false}, {200, 0x0F, true}, {225, 0x0F, true},
        {226, 0x0F, false},
    };
    for (const Case& c : cases)
    {
        TestMesh mesh(c.vertices, kPrimitiveTriangles, 3);
        EXPECT_EQ(c.batchable, CanDynamicBatchMesh(mesh.vertices, c.channels, int(c.vertices)))
            << c.vertices << " x " << __builtin_popcount(c.channels);
    }
    EXPECT_EQ(0x7Du, FillChannelGaps(0x45));
    EXPECT_EQ(0x83u, FillChannelGaps(0x83));
    EXPECT_EQ(0x8Du, FillChannelGaps(0x8D));
}

TEST_F(RenderNodeBatchingTest, TwoQuadMeshesBatchAsTriangles)
{
    TestMesh quad(4, kPrimitiveQuads, 8);
    Scene scene;
    scene.Add(quad, 0);
    scene.Add(quad, 10);
    DrawRenderNodeRun(*device, scene.nodes.data(), scene.Run(), 0x0D);
    const auto& drawn = VBO().GetDrawnChunks();
    ASSERT_EQ(1u, drawn.size());
    EXPECT_EQ(0, scene.drawnAlone);
    EXPECT_EQ(24u, drawn[0].indexCount);
    EXPECT_EQ(8u, drawn[0].vertexCount);
    EXPECT_EQ(kPrimitiveTriangles, drawn[0].topology);
    EXPECT_EQ(0, drawn[0].indices[6]); // the second quad of the first mesh: 0 1 2 0 2 3 again
    EXPECT_EQ(4, drawn[0].indices[12]);
    float p[3];
    std::memcpy(p, drawn[0].vertices.data() + 5 * drawn[0].stride, sizeof(p));
    EXPECT_EQ(11.0f, p[0]);
}

TEST_F(RenderNodeBatchingTest, NodesThatDrawAlone)
{
    TestMesh small(4, kPrimitiveTriangles, 6);
    TestMesh big(301, kPrimitiveTriangles, 6);
    TestMesh strip(4, kPrimitiveLineStrip, 4);
    struct Case
    {
        const char* name;
        std::vector<std::pair<const TestMesh*, int>> nodes; // mesh, 1 mirrored / 2 static batch
        int alone;
        size_t chunks;
    };
    const Case cases[] = {
        {"candidate then static batch", {{&small, 0}, {&small, 2}}, 2, 0},
        {"mirrored", {{&small, 1}, {&small, 0}}, 2, 0},
        {"too many vertices", {{&big, 0}, {&big, 0}}, 2, 0},
        {"line strips", {{&strip, 0}, {&strip, 0}}, 2, 0},
        {"three small", {{&small, 0}, {&small, 0}, {&small, 0}}, 0, 1},
        {"batch then mirrored", {{&small, 0}, {&small, 0}, {&small, 1}}, 1, 1},
    };
    for (const Case& c : cases)
    {
        VBO().ClearDrawnChunks();
        Scene scene;
        for (const auto& n : c.nodes)
            scene.Add(*n.first, 0, n.second == 1 ? kTransformTypeNoDynamicBatching : 0, n.second == 2);
        DrawRenderNodeRun(*device, scene.nodes.data(), scene.Run(), 0x0D);
        EXPECT_EQ(c.alone, scene.drawnAlone) << c.name;
        EXPECT_EQ(c.chunks, VBO().GetDrawnChunks().size()) << c.name;
    }
}

TEST_F(RenderNodeBatchingTest, SameChunkBytesWithOneAndFourWorkers)
{
    // Enough meshes for several jobs: 64 meshes per job at most.
    TestMesh mesh(60, kPrimitiveTriangles, 90);
    Scene scene;
    for (int i = 0; i < 200; ++i)
        scene.Add(mesh, float(i));
    std::vector<std::vector<uint8_t>> vertices;
    std::vector<std::vector<uint16_t>> indices;
    for (int workers : {1, 4})
    {
        CreateJobSystem("Orvix Job System", "Worker Thread", workers);
        VBO().ClearDrawnChunks();
        DrawRenderNodeRun(*device, scene.nodes.data(), scene.Run(), 0x0D);
        DestroyJobSystem();
        ASSERT_EQ(1u, VBO().GetDrawnChunks().size());
        vertices.push_back(VBO().GetDrawnChunks()[0].vertices);
        indices.push_back(VBO().GetDrawnChunks()[0].indices);
    }
    EXPECT_EQ(18000u, indices[0].size());
    EXPECT_TRUE(vertices[0] == vertices[1]);
    EXPECT_TRUE(indices[0] == indices[1]);
}
