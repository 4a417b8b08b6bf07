// Render-node runs: the batching limits, which nodes join a batch, the index
// rewriting of batched quads, and identical chunk bytes whatever the worker count.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/DynamicVBOMemory.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/GfxDevice/RenderNodeInstancing.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"

namespace
{
// Feeds hand-built runs of nodes to DrawRenderNodeRun and checks which way each node is drawn:
// merged into a dynamic chunk, as ranges of a static batch, as instances, or alone through its
// callback. Meshes and scenes are plain structs that point into each other, so they must stay in
// place until the draw returns. Results are read from the null device's dynamic vertex memory,
// from a device that records its calls, from an instance sink, and from the count of nodes drawn
// alone.
struct TestMesh
{
    VertexData vertices;
    std::vector<uint16_t> indices;
    RenderNodeSubMesh subMesh;
    RenderNodeMesh mesh;
    TestMesh(uint32_t vertexCount, GfxPrimitiveType topology, uint32_t indexCount, uint32_t channels = 0x0D)
    {
        // The first of the four masks takes all channels and the others stay empty, so vertex data
        // is interleaved and can be addressed with a single vertex size.
        uint32_t masks[4] = {0xFF, 0, 0, 0};
        vertices.Resize(vertexCount, channels, 0, masks, GetDefaultChannelFormats());
        for (size_t i = 0; i < vertices.GetDataSize(); ++i)
            vertices.GetDataPtr()[i] = uint8_t(i * 13 + 5); // noise, also in the floats
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            // x is the vertex number, so a transformed vertex can be recognised later: vertex 1 of
            // a mesh moved by 10 must end at 11.
            float p[3] = {float(v), float(v % 7), 1.0f};
            std::memcpy(vertices.GetChannelPointer(0) + v * vertices.GetVertexSize(), p, sizeof(p));
        }
        // Indices wrap at the vertex count, so 8 indices on 4 vertices give 0 1 2 3 0 1 2 3, the
        // same quad twice.
        for (uint32_t i = 0; i < indexCount; ++i)
            indices.push_back(uint16_t(i % vertexCount));
        subMesh.indexCount = indexCount;
        subMesh.topology = topology;
        subMesh.vertexCount = vertexCount;
        // The mesh holds pointers to this object's own members. A copied or moved TestMesh would
        // still point at the old one.
        mesh.vertices = &vertices;
        mesh.indices = indices.data();
        mesh.subMeshes = &subMesh;
        mesh.subMeshCount = 1;
    }
};

// Drawing callback for nodes that join no batch. The user data must be an int, here the scene's
// drawnAlone counter.
void CountAlone(const RenderNodeView&, int, void* userData)
{
    ++*static_cast<int*>(userData);
}

// The run borrows the item array: adding items or destroying the vector afterwards leaves the run
// with a dangling pointer.
RenderNodeRun RunOf(const std::vector<RenderNodeRunItem>& items)
{
    RenderNodeRun run;
    run.items = items.data();
    run.count = int(items.size());
    return run;
}

// Nodes and the items that refer to them by position. Every node keeps the address of drawnAlone,
// so a scene must not be copied or moved once nodes were added.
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
        // The item takes the node's position from the current size, so it has to be added before
        // the node itself is.
        items.push_back({int32_t(nodes.size()), 0});
        nodes.push_back(node);
    }
    RenderNodeRun Run() const { return RunOf(items); }
};

class RenderNodeBatchingTest : public ::testing::Test
{
protected:
    // Every test gets a new device, so chunks drawn by one test cannot show up in another.
    void SetUp() override { device.reset(new GfxDeviceNull()); }
    // An unchecked downcast that relies on the null device keeping its dynamic vertices in a
    // DynamicVBOMemory; that class remembers the chunks the tests inspect.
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
    // Two limits apply, 300 vertices and 900 vertices times channels. 225 vertices with the 4
    // channels of 0x0F make exactly 900 and pass; 226 make 904 and fail, as do 200 with 5
    // channels, which make 1000.
    const Case cases[] = {
        {300, 0x01, true}, {301, 0x01, false}, {200, 0x1F, false},
        {200, 0x0F, true}, {225, 0x0F, true},  {226, 0x0F, false},
    };
    for (const Case& c : cases)
    {
        // The mesh keeps its default channels in every case. The count that matters comes from the
        // mask passed to the check, not from the channels the mesh holds.
        TestMesh mesh(c.vertices, kPrimitiveTriangles, 3);
        EXPECT_EQ(c.batchable, CanDynamicBatchMesh(mesh.vertices, c.channels, int(c.vertices)))
            << c.vertices << " x " << __builtin_popcount(c.channels);
    }
    // 0x45 has bits 0, 2 and 6; the gap from 2 to 6 is filled, which gives 0x7D, and bit 1 stays
    // clear. Bit 7 does not open a gap: 0x83 and 0x8D come back unchanged.
    EXPECT_EQ(0x7Du, FillChannelGaps(0x45));
    EXPECT_EQ(0x83u, FillChannelGaps(0x83));
    EXPECT_EQ(0x8Du, FillChannelGaps(0x8D));
}

TEST_F(RenderNodeBatchingTest, TwoQuadMeshesBatchAsTriangles)
{
    // 8 indices are two quads per mesh. Each quad becomes two triangles with 6 indices, so two
    // meshes give 2 * 2 * 6 = 24 indices on 8 vertices.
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
    // Index 12 is the first one of the second mesh, moved up by the 4 vertices of the first.
    EXPECT_EQ(4, drawn[0].indices[12]);
    float p[3];
    // Vertex 5 of the chunk is vertex 1 of the second mesh: x is 1 from the mesh plus 10 from its
    // node. The chunk is raw bytes, hence the copy into floats.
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
    // Two neighbours that qualify are needed for a chunk. A lone candidate before a static batch
    // node gets none, and neither does a small mesh next to a mirrored one, while a third node
    // that does not fit leaves the chunk of the first two intact.
    const Case cases[] = {
        {"candidate then static batch", {{&small, 0}, {&small, 2}}, 1, 0},
        {"mirrored", {{&small, 1}, {&small, 0}}, 2, 0},
        {"too many vertices", {{&big, 0}, {&big, 0}}, 2, 0},
        {"line strips", {{&strip, 0}, {&strip, 0}}, 2, 0},
        {"three small", {{&small, 0}, {&small, 0}, {&small, 0}}, 0, 1},
        {"batch then mirrored", {{&small, 0}, {&small, 0}, {&small, 1}}, 1, 1},
    };
    for (const Case& c : cases)
    {
        // The device is shared by all cases of this test, so chunks of the previous case have to
        // go first.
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
    // 200 meshes need at least 4 jobs. They make 200 * 60 = 12000 vertices, which 16-bit indices
    // can still address in one chunk, and 200 * 90 = 18000 indices.
    Scene scene;
    for (int i = 0; i < 200; ++i)
        scene.Add(mesh, float(i));
    std::vector<std::vector<uint8_t>> vertices;
    std::vector<std::vector<uint16_t>> indices;
    for (int workers : {1, 4})
    {
        // The job system is built anew for each pass, so the worker count is the only thing that
        // differs between the two results.
        CreateJobSystem("Orvix Job System", "Worker Thread", workers);
        VBO().ClearDrawnChunks();
        DrawRenderNodeRun(*device, scene.nodes.data(), scene.Run(), 0x0D);
        DestroyJobSystem();
        ASSERT_EQ(1u, VBO().GetDrawnChunks().size());
        // Copied out, because the next pass clears the drawn chunks before it draws.
        vertices.push_back(VBO().GetDrawnChunks()[0].vertices);
        indices.push_back(VBO().GetDrawnChunks()[0].indices);
    }
    EXPECT_EQ(18000u, indices[0].size());
    EXPECT_TRUE(vertices[0] == vertices[1]);
    EXPECT_TRUE(indices[0] == indices[1]);
}

namespace
{
// Records the calls a run turns into: ranges of each DrawBuffers, property sheets, winding.
class RunRecordingDevice : public GfxDeviceNull
{
public:
    // Set by a test before drawing; it stands in for a bound shader with tessellation stages.
    bool tessellation = false;
    struct Draw
    {
        std::vector<DrawBuffersRange> ranges;
        int instanceFactor;
    };
    std::vector<Draw> draws;
    std::vector<const ShaderPropertySheet*> sharedSheets;
    std::vector<int> batchModes;
    std::vector<bool> windings;
    bool IsShaderActive(ShaderType stage) override
    {
        // Hull and domain are reported together, and any other stage counts as inactive.
        return tessellation && (stage == kShaderHull || stage == kShaderDomain);
    }
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     int instanceCount) override
    {
        // The ranges are copied because the caller's array need not outlive the call. The last
        // argument is kept as the instance factor; the instances per draw are in the ranges.
        draws.push_back({std::vector<DrawBuffersRange>(ranges, ranges + rangeCount), instanceCount});
        GfxDeviceNull::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, instanceCount);
    }
    // Only the address is kept and the sheet is not read, which lets tests pass made-up pointers.
    void SetShaderPropertiesShared(const ShaderPropertySheet& sheet) override { sharedSheets.push_back(&sheet); }
    void SetBatchDrawingMode(int mode) override { batchModes.push_back(mode); }
    void SetInvertWinding(bool invert) override { windings.push_back(invert); }
};

// Sub-meshes of one static batch's shared buffers.
struct StaticBatchMesh
{
    VertexData vertices;
    std::vector<RenderNodeSubMesh> subMeshes;
    RenderNodeMesh mesh;
    VertexStreamSource stream;
    // The mesh points at the vertices, sub-meshes and stream of this object, so it must not be
    // copied or moved. The sub-meshes are moved in first, and the pointer is then taken from the
    // member.
    explicit StaticBatchMesh(std::vector<RenderNodeSubMesh> subs) : subMeshes(std::move(subs))
    {
        uint32_t masks[4] = {0xFF, 0, 0, 0};
        vertices.Resize(64, 0x01, 0, masks, GetDefaultChannelFormats());
        mesh.vertices = &vertices;
        mesh.subMeshes = subMeshes.data();
        mesh.subMeshCount = int(subMeshes.size());
        // Channel mask 0x01 leaves the position alone, three floats of 4 bytes, hence 12.
        stream.stride = 12;
        mesh.streams = &stream;
        mesh.streamCount = 1;
    }
};

// The last two arguments describe a second index range that holds the same geometry as a triangle
// list; zero means the sub-mesh has none.
RenderNodeSubMesh StaticSub(uint32_t first, uint32_t count, GfxPrimitiveType topology, uint32_t firstVertex,
                            uint32_t vertexCount, uint32_t triangleFirst = 0, uint32_t triangleCount = 0)
{
    RenderNodeSubMesh sub;
    sub.firstIndex = first;
    sub.indexCount = count;
    sub.topology = topology;
    sub.firstVertex = firstVertex;
    sub.vertexCount = vertexCount;
    sub.triangleFirstIndex = triangleFirst;
    sub.triangleIndexCount = triangleCount;
    return sub;
}

// Like Scene, but each node picks a sub-mesh and a static batch. The nodes keep the address of
// drawnAlone here too, so it must stay in place.
struct StaticScene
{
    std::vector<RenderNodeView> nodes;
    std::vector<RenderNodeRunItem> items;
    int drawnAlone = 0;
    void Add(const RenderNodeMesh& mesh, int subMesh, int batchIndex)
    {
        RenderNodeView node;
        node.world.SetTranslate(Vector3f(float(nodes.size()), 0, 0));
        node.mesh = &mesh;
        // A negative batch index makes an ordinary node.
        node.staticBatch = batchIndex >= 0;
        node.staticBatchIndex = batchIndex;
        node.draw = &CountAlone;
        node.userData = &drawnAlone;
        items.push_back({int32_t(nodes.size()), subMesh});
        nodes.push_back(node);
    }
    RenderNodeRun Run() const { return RunOf(items); }
};
} // namespace

TEST(RenderNodeStaticBatch, RangesMergeWhereTheyContinue)
{
    // Index ranges in indices; the merged range's byte offsets are twice them.
    StaticBatchMesh mesh({StaticSub(0, 6, kPrimitiveTriangles, 0, 4), StaticSub(6, 3, kPrimitiveTriangles, 4, 3),
                          StaticSub(9, 6, kPrimitiveTriangles, 7, 4), StaticSub(30, 3, kPrimitiveTriangles, 20, 3),
                          StaticSub(33, 4, kPrimitiveTriangleStrip, 23, 4)});
    RunRecordingDevice device;
    StaticScene scene;
    for (int i = 0; i < 5; ++i)
        scene.Add(mesh.mesh, i, 7);
    DrawRenderNodeRun(device, scene.nodes.data(), scene.Run(), 0x01);
    // The strip changes topology, so the run ends before it and it is drawn on its own.
    ASSERT_EQ(2u, device.draws.size());
    const std::vector<DrawBuffersRange>& ranges = device.draws[0].ranges;
    // The first three sub-meshes continue each other: 6 + 3 + 6 = 15 indices and 4 + 3 + 4 = 11
    // vertices. The fourth starts at index 30, not 15, so it opens a second range at byte 30 * 2 =
    // 60, still within the same draw.
    ASSERT_EQ(2u, ranges.size());
    EXPECT_EQ(0u, ranges[0].firstIndexByte);
    EXPECT_EQ(15u, ranges[0].indexCount);
    EXPECT_EQ(0u, ranges[0].firstVertex);
    EXPECT_EQ(11u, ranges[0].vertexCount);
    EXPECT_EQ(60u, ranges[1].firstIndexByte);
    EXPECT_EQ(3u, ranges[1].indexCount);
    EXPECT_EQ(kPrimitiveTriangleStrip, device.draws[1].ranges[0].topology);
    // The single strip also goes through DrawBuffers; being the only node of its run does not send
    // it to the callback.
    EXPECT_EQ(0, scene.drawnAlone);
    // Batch drawing is switched on and off around each of the two draws, so the mode is back at 0
    // when the run ends.
    EXPECT_EQ((std::vector<int>{1, 0, 1, 0}), device.batchModes);
}

TEST(RenderNodeStaticBatch, QuadsAndStripsFollowTheTessellationStages)
{
    struct Case
    {
        GfxPrimitiveType topology;
        bool tessellation;
        GfxPrimitiveType drawn;
        uint32_t firstIndexByte;
        uint32_t indexCount;
    };
    // Own range 0..8 (8 indices); triangle range at index 100 with 12 indices.
    const Case cases[] = {
        {kPrimitiveQuads, false, kPrimitiveTriangles, 200, 12},
        {kPrimitiveQuads, true, kPrimitiveQuads, 0, 8},
        {kPrimitiveTriangleStrip, false, kPrimitiveTriangleStrip, 0, 8},
        {kPrimitiveTriangleStrip, true, kPrimitiveTriangles, 200, 12},
    };
    for (const Case& c : cases)
    {
        StaticBatchMesh mesh({StaticSub(0, 8, c.topology, 0, 8, 100, 12)});
        RunRecordingDevice device;
        // Has to be set before the draw, as the choice of range depends on the stages the device
        // reports then.
        device.tessellation = c.tessellation;
        StaticScene scene;
        scene.Add(mesh.mesh, 0, 1);
        DrawRenderNodeRun(device, scene.nodes.data(), scene.Run(), 0x01);
        ASSERT_EQ(1u, device.draws.size());
        EXPECT_EQ(c.drawn, device.draws[0].ranges[0].topology) << c.topology << " " << c.tessellation;
        EXPECT_EQ(c.firstIndexByte, device.draws[0].ranges[0].firstIndexByte) << c.topology << " " << c.tessellation;
        EXPECT_EQ(c.indexCount, device.draws[0].ranges[0].indexCount) << c.topology << " " << c.tessellation;
    }
}

TEST(RenderNodeStaticBatch, RunsBreakAtOtherBatchesBuffersAndTheIndexLimit)
{
    StaticBatchMesh a({StaticSub(0, 6, kPrimitiveTriangles, 0, 4), StaticSub(6, 6, kPrimitiveTriangles, 4, 4)});
    StaticBatchMesh b({StaticSub(0, 6, kPrimitiveTriangles, 0, 4)});
    // Made-up addresses that only have to differ, so that a and b count as using separate vertex
    // buffers. No buffer exists behind them.
    GfxBuffer* const bufferA = reinterpret_cast<GfxBuffer*>(uintptr_t(0x100));
    GfxBuffer* const bufferB = reinterpret_cast<GfxBuffer*>(uintptr_t(0x200));
    a.stream.buffer = bufferA;
    b.stream.buffer = bufferB;
    // Two sub-meshes just over the limit together (each alone at most 0x60000 indices).
    StaticBatchMesh big(
        {StaticSub(0, 0x30000, kPrimitiveTriangles, 0, 4), StaticSub(0x30000, 0x30001, kPrimitiveTriangles, 0, 4)});
    struct Case
    {
        const char* name;
        std::vector<std::tuple<const StaticBatchMesh*, int, int>> nodes; // mesh, sub-mesh, batch
        size_t draws;
    };
    // Each row that splits changes one thing from the first: the batch index, the buffer or the
    // index total.
    const Case cases[] = {
        {"one batch", {{&a, 0, 3}, {&a, 1, 3}}, 1},
        {"another batch index", {{&a, 0, 3}, {&a, 1, 4}}, 2},
        {"another vertex buffer", {{&a, 0, 3}, {&b, 0, 3}}, 2},
        {"over 393216 indices", {{&big, 0, 3}, {&big, 1, 3}}, 2},
    };
    for (const Case& c : cases)
    {
        RunRecordingDevice device;
        StaticScene scene;
        for (const auto& n : c.nodes)
            scene.Add(std::get<0>(n)->mesh, std::get<1>(n), std::get<2>(n));
        DrawRenderNodeRun(device, scene.nodes.data(), scene.Run(), 0x01);
        EXPECT_EQ(c.draws, device.draws.size()) << c.name;
    }
}

TEST(RenderNodeRuns, FirstNodesCustomPropertiesAreHandedOverOnce)
{
    TestMesh small(4, kPrimitiveTriangles, 6);
    RunRecordingDevice device;
    Scene scene;
    scene.Add(small, 0);
    scene.Add(small, 1);
    // An address for comparison only; there is no sheet behind it.
    const ShaderPropertySheet* sheet = reinterpret_cast<const ShaderPropertySheet*>(uintptr_t(0x40));
    scene.nodes[0].customProperties = sheet;
    DrawRenderNodeRun(device, scene.nodes.data(), scene.Run(), 0x0D);
    // Once for the run, once before the dynamic batch is drawn.
    EXPECT_EQ((std::vector<const ShaderPropertySheet*>{sheet, sheet}), device.sharedSheets);

    device.sharedSheets.clear();
    scene.nodes[0].customProperties = nullptr;
    // The sheet now sits on the second node. Nothing may be handed over, because the first node
    // alone decides for the run.
    scene.nodes[1].customProperties = sheet;
    DrawRenderNodeRun(device, scene.nodes.data(), scene.Run(), 0x0D);
    EXPECT_TRUE(device.sharedSheets.empty());
}

namespace
{
// Supplies instanced values from fixed rules and records what the instancing code hands over, so
// the tests need no material or shader. Property 500 is the only one it knows.
class RecordingInstanceSink : public RenderNodeInstanceSink
{
public:
    std::vector<InstanceBatchData> batches;
    std::vector<float> baseInstances;
    int setups = 0;
    // What SetupPass answers; 0 makes the pass decline, and the draw is then skipped.
    int setupResult = 1;
    bool GetBlockValue(const ShaderPropertySheet* block, int nameID, InstancedPropertyKind, float* out) override
    {
        // Without a block, or for another property, the caller has to turn to the default value
        // below.
        if (!block || nameID != 500)
            return false;
        *out = float(reinterpret_cast<uintptr_t>(block)); // the block's "value" is its address
        return true;
    }
    bool GetDefaultValue(int nameID, InstancedPropertyKind, float* out) override
    {
        if (nameID != 500)
            return false;
        *out = -1.0f;
        return true;
    }
    void SetInstanceData(GfxDevice&, const InstanceBatchData& data) override { batches.push_back(data); }
    int SetupPass(GfxDevice&, const RenderNodeView&, int) override
    {
        ++setups;
        return setupResult;
    }
    void SetBaseInstance(GfxDevice&, float base) override { baseInstances.push_back(base); }
};

// Instancing as the capabilities report it, restored afterwards.
struct InstancingSupportScope
{
    // Starts from reset capabilities, so the instancing bit depends on the argument and not on
    // what an earlier test left.
    explicit InstancingSupportScope(bool supported)
    {
        ResetGraphicsCaps();
        if (supported)
            GetGraphicsCaps().shaderCaps |= kShaderCapsInstancing;
        // The support state is derived from the capabilities, so it must be updated after the bit
        // was set; the destructor follows the same order.
        UpdateInstancingSupportFromCaps();
    }
    ~InstancingSupportScope()
    {
        ResetGraphicsCaps();
        UpdateInstancingSupportFromCaps();
    }
};

InstancingLayout MakeInstancingLayout(int maxInstances, uint32_t builtins, std::vector<InstancedProperty> user)
{
    InstancingLayout layout;
    layout.maxInstances = maxInstances;
    layout.builtinMask = builtins;
    for (const InstancedProperty& p : user)
        layout.properties.push_back(p);
    return layout;
}
} // namespace

TEST(RenderNodeRuns, InstancedRunsSplitAtTheLimitAndTheDrawKey)
{
    InstancingSupportScope support(true);
    TestMesh mesh(4, kPrimitiveTriangles, 6);
    // At most 3 instances per draw. Property 600 is of the kind that gets no instance array, which
    // is why only three arrays are expected further down: property 500, the fade and the matrix.
    InstancingLayout layout = MakeInstancingLayout(3, kInstancingObjectToWorld | kInstancingLODFade,
                                                   {{500, kInstancedPropertyFloat}, {600, kInstancedPropertyOther}});
    RecordingInstanceSink sink;
    RenderNodeInstancing instancing;
    instancing.layout = &layout;
    instancing.ids.objectToWorldArray = 10;
    instancing.ids.lodFadeArray = 11;
    instancing.sink = &sink;
    Scene scene;
    for (int i = 0; i < 8; ++i)
        scene.Add(mesh, float(i));
    for (int i = 6; i < 8; ++i)
        scene.nodes[size_t(i)].drawKey = 9; // another material from here
    // The address is the value: GetBlockValue turns this pointer into 77.0.
    const ShaderPropertySheet* block = reinterpret_cast<const ShaderPropertySheet*>(uintptr_t(77));
    scene.nodes[1].customProperties = block;
    // Winding is set once for the whole run, from its first node; the other nodes have the default
    // transform type.
    scene.nodes[0].transformType = kTransformTypeOddNegativeScale;
    scene.nodes[2].lodFade = 0.53f;
    RenderNodeRun run = scene.Run();
    run.instancing = &instancing;
    // Passed on as the last argument of DrawBuffers. The instance counts in the ranges stay 3, 3
    // and 2 and are not multiplied by it.
    run.instanceFactor = 2;
    RunRecordingDevice device;
    DrawRenderNodeRun(device, scene.nodes.data(), run, 0x0D);

    EXPECT_EQ((std::vector<bool>{true}), device.windings);
    // 8 nodes, at most 3 per draw, a new draw where the key changes: 3 + 3 + 2.
    ASSERT_EQ(3u, device.draws.size());
    // Each base is the sum of the counts before it: 0, 3, then 3 + 3 = 6.
    const uint32_t counts[] = {3, 3, 2}, bases[] = {0, 3, 6};
    for (size_t d = 0; d < 3; ++d)
    {
        ASSERT_EQ(1u, device.draws[d].ranges.size());
        EXPECT_EQ(counts[d], device.draws[d].ranges[0].instanceCount);
        EXPECT_EQ(bases[d], device.draws[d].ranges[0].baseInstance);
        EXPECT_EQ(2, device.draws[d].instanceFactor);
        EXPECT_EQ(6u, device.draws[d].ranges[0].indexCount);
    }
    // The sink receives the base instance with 0.5 added, so cutting the float down to an integer
    // gives the exact number.
    EXPECT_EQ((std::vector<float>{0.5f, 3.5f, 6.5f}), sink.baseInstances);
    EXPECT_EQ(2, sink.setups); // the pass is set up again only for the new draw key

    // First batch: the user float from the block or the material default, LOD fade, object-to-world.
    const InstanceBatchData& first = sink.batches[0];
    ASSERT_EQ(3u, first.arrays.size());
    EXPECT_EQ(500, first.arrays[0].nameID);
    // Only the second node has a block, so it alone shows 77; its neighbours take the default of
    // -1.
    EXPECT_EQ((std::vector<float>{-1.0f, 77.0f, -1.0f}), first.arrays[0].values);
    EXPECT_EQ(11, first.arrays[1].nameID);
    // 0.53 * 16 = 8.48 becomes 8, and 8 / 16 = 0.5.
    EXPECT_EQ(0.5f, first.arrays[1].values[2]); // 0.53 quantised to sixteenths
    EXPECT_EQ(10, first.arrays[2].nameID);
    // Matrices take 16 floats each and the x translation is float 12, so the third node's value is
    // at 2 * 16 + 12 = 44.
    EXPECT_EQ(2.0f, first.arrays[2].values[2 * 16 + 12]); // the third node's translation
    EXPECT_TRUE(device.sharedSheets.empty());
}

TEST(RenderNodeRuns, InstancedPassThatDeclinesDrawsNothing)
{
    InstancingSupportScope support(true);
    TestMesh mesh(4, kPrimitiveTriangles, 6);
    InstancingLayout layout = MakeInstancingLayout(4, kInstancingWorldToObject, {});
    RecordingInstanceSink sink;
    // The pass reports that there is nothing to draw with.
    sink.setupResult = 0;
    RenderNodeInstancing instancing;
    instancing.layout = &layout;
    instancing.sink = &sink;
    Scene scene;
    scene.Add(mesh, 5.0f);
    RenderNodeRun run = scene.Run();
    run.instancing = &instancing;
    RunRecordingDevice device;
    DrawRenderNodeRun(device, scene.nodes.data(), run, 0x0D);
    EXPECT_TRUE(device.draws.empty());
    // Instance data is handed over even though the pass declines, so a recorded batch does not
    // mean that a draw followed.
    ASSERT_EQ(1u, sink.batches.size());
    EXPECT_EQ(-5.0f, sink.batches[0].arrays[0].values[12]); // the affine inverse moves back
}

TEST(RenderNodeRuns, InstancingAskedWithoutDeviceSupportDrawsNodeByNode)
{
    // The run still carries its instancing data; only the capability is missing, so this must fall
    // back and not fail.
    InstancingSupportScope support(false);
    TestMesh mesh(4, kPrimitiveTriangles, 6);
    InstancingLayout layout = MakeInstancingLayout(4, kInstancingObjectToWorld, {});
    RecordingInstanceSink sink;
    RenderNodeInstancing instancing;
    instancing.layout = &layout;
    instancing.sink = &sink;
    Scene scene;
    // The transform type rules out dynamic batching. Otherwise these two small meshes would share
    // a chunk and drawnAlone would stay 0.
    scene.Add(mesh, 0.0f, kTransformTypeNoDynamicBatching);
    scene.Add(mesh, 1.0f, kTransformTypeNoDynamicBatching);
    RenderNodeRun run = scene.Run();
    run.instancing = &instancing;
    RunRecordingDevice device;
    DrawRenderNodeRun(device, scene.nodes.data(), run, 0x0D);
    EXPECT_EQ(2, scene.drawnAlone);
    EXPECT_TRUE(sink.batches.empty());
}

TEST(InstancingLayoutFit, PropertyBlocks)
{
    // The layout has a vector, a matrix and property 7, whose kind marks a value that is not held
    // per instance.
    InstancingLayout layout = MakeInstancingLayout(
        8, 0, {{5, kInstancedPropertyVector}, {7, kInstancedPropertyOther}, {9, kInstancedPropertyMatrix}});
    struct Case
    {
        const char* name;
        std::vector<InstancedProperty> block;
        bool fits;
    };
    // A block fits if each of its properties is either missing from the layout or instanced there
    // with the same kind. Property 6 is missing and fits; property 9 is a matrix in the layout, so
    // a vector does not. One misfit rejects the whole block.
    const Case cases[] = {
        {"empty block", {}, true},
        {"instanced vector", {{5, kInstancedPropertyVector}}, true},
        {"unused by the pass", {{6, kInstancedPropertyFloat}}, true},
        {"a value the pass holds for all instances", {{7, kInstancedPropertyVector}}, false},
        {"another kind", {{9, kInstancedPropertyVector}}, false},
        {"one bad among good", {{5, kInstancedPropertyVector}, {9, kInstancedPropertyFloat}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fits, PropertyBlockFitsInstancingLayout(layout, c.block.data(), int(c.block.size()))) << c.name;
}
