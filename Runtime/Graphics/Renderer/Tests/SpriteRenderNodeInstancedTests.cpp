// Sprite render nodes on the instanced path (materials with an instancing variant): what a node's
// device buffers describe, how a list is cut into instanced draws with the tint and flips per
// instance, and the stencil state of each mask stretch; the dynamic path keeps its stencil states
// to their own nodes too.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/DynamicVBOMemory.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/GfxDevice/RenderNodeInstancing.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Mesh/TestSupport/DrawRecordingDevice.h"
#include "Runtime/Graphics/Renderer/SpriteRenderNode.h"
#include "Runtime/Graphics/Renderer/TestSupport/TestSpriteRenderer.h"
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"

namespace
{
// Only positions and texture coordinates are asked for. The vertex colour is left out, as the
// instanced draws take the tint from a per-instance array.
const uint32_t kSpriteMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);

// Records the stencil states set, beside the draws.
class StencilRecordingDevice : public DrawRecordingDevice
{
public:
    void SetStencilState(const DeviceStencilState* state, int reference) override
    {
        // The pointer is noted before forwarding, and the call still reaches the base class so its
        // own handling is unchanged. The reference value is not recorded.
        stencilStates.push_back(state);
        DrawRecordingDevice::SetStencilState(state, reference);
    }
    std::vector<const DeviceStencilState*> stencilStates;
};

// Stand-ins for the three prebuilt stencil states: only their identity matters here.
const char kStateStorage[3] = {0, 0, 0};
// The mask is the interaction value 0 to 2, and each gives a different address. The result may be
// compared but never read through, because no stencil state lies behind it.
const DeviceStencilState* StateFor(int mask)
{
    return reinterpret_cast<const DeviceStencilState*>(&kStateStorage[mask]);
}

// Stands at the receiving end of the instanced path: it keeps a copy of every batch handed over
// and counts the pass set-ups, so a test can examine them after the drawing is done.
class RecordingSink : public RenderNodeInstanceSink
{
public:
    void SetInstanceData(GfxDevice&, const InstanceBatchData& data) override { batches.push_back(data); }
    int SetupPass(GfxDevice&, const RenderNodeView&, int) override
    {
        ++passSetups;
        return 1;
    }
    // Ignored here; the tests read the base instance from the recorded draw ranges instead.
    void SetBaseInstance(GfxDevice&, float) override {}

    // Finds one per-instance array of a batch by its name ID and returns null if the batch has
    // none. The batch number is not checked, so callers first assert how many batches there are.
    const InstanceArray* Array(size_t batch, int nameID) const
    {
        for (const InstanceArray& array : batches[batch].arrays)
            if (array.nameID == nameID)
                return &array;
        return nullptr;
    }

    std::vector<InstanceBatchData> batches;
    int passSetups = 0;
};

// The null device as the engine's, uploads possible, instancing as the case needs, the stencil
// states installed; all put back afterwards.
class SpriteInstancedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&device);
        // Must be saved before SetInstancing alters the caps, since TearDown restores this value.
        savedShaderCaps = GetGraphicsCaps().shaderCaps;
        SetInstancing(true);
        for (int m = 0; m < 3; ++m)
            SetSpriteMaskStencilState(m, StateFor(m));
        // Kept at two so that three nodes are already enough to force a split.
        layout.maxInstances = 2;
        layout.builtinMask = kInstancingSpriteColor | kInstancingSpriteFlip | kInstancingObjectToWorld;
        instancing.layout = &layout;
        // The IDs only have to differ from one another: the tests use the same numbers to look the
        // arrays up in the sink.
        instancing.ids.spriteRendererColorArray = 901;
        instancing.ids.spriteFlipArray = 902;
        instancing.ids.objectToWorldArray = 903;
        instancing.sink = &sink;
    }
    void TearDown() override
    {
        // The queue is emptied first, while the test device is still installed, so nothing its
        // nodes hold is let go after the device has been replaced.
        queue.Cleanup();
        for (int m = 0; m < 3; ++m)
            SetSpriteMaskStencilState(m, nullptr);
        // The caps are put back before the support is worked out from them; in the other order the
        // test's setting would carry over into later tests.
        GetGraphicsCaps().shaderCaps = savedShaderCaps;
        UpdateInstancingSupportFromCaps();
        ResetMeshDrawCaps();
        SetGfxDevice(nullptr);
        CleanupMeshVertexFormatManager();
    }
    void SetInstancing(bool supported)
    {
        // Changes the one instancing bit and leaves the other caps alone. The bit has no effect by
        // itself: the update call after it derives the support from the caps, so both are needed.
        if (supported)
            GetGraphicsCaps().shaderCaps |= kShaderCapsInstancing;
        else
            GetGraphicsCaps().shaderCaps &= ~uint32_t(kShaderCapsInstancing);
        UpdateInstancingSupportFromCaps();
    }

    // A node of the renderer at x, drawing its render data as it is now.
    void AddNode(TestSpriteRenderer& renderer, float x)
    {
        // The node reflects the renderer at this moment, so colour, flips, mask and upload must be
        // settled before the node is added.
        SpriteRenderData& data = renderer.renderData;
        const int32_t index = queue.AddNode();
        ASSERT_TRUE(FillSpriteRenderNode(renderer, data, data.AcquireGeometry(), queue.GetMainThreadScratch(),
                                         queue.GetNode(index), 0.0f, false));
        // Set after the node is filled, so this placement replaces whatever matrix the filling
        // wrote. The x value lets a test recognise the node in the per-instance matrices.
        queue.GetNode(index).m_WorldMatrix.SetTranslate(Vector3f(x, 0.0f, 0.0f));
        items.push_back({index, 0});
    }
    RenderNodeRun Run(bool instanced)
    {
        RenderNodeRun run;
        // The run points into the item vector, so it must be used before another node is added,
        // which could move the vector's storage.
        run.items = items.data();
        run.count = int(items.size());
        run.instanced = instanced;
        run.instancing = instanced ? &instancing : nullptr;
        return run;
    }

    StencilRecordingDevice device;
    uint32_t savedShaderCaps = 0;
    InstancingLayout layout;
    RecordingSink sink;
    RenderNodeInstancing instancing;
    RenderNodeQueue queue{kMemRenderer};
    std::vector<RenderNodeRunItem> items;
};

TEST_F(SpriteInstancedTest, DescriptionOfANodesDeviceBuffers)
{
    const uint32_t kNormal = 1u << kShaderChannelNormal, kColor = 1u << kShaderChannelColor;
    // Allows default streams for normals and colours, which the quad does not have; the case
    // asking for both depends on it.
    GetMeshDrawCaps().defaultChannelMask = kNormal | kColor;
    struct Case
    {
        const char* name;
        // Applied before the upload, so the device buffers are built from the changed data.
        void (*change)(SpriteRenderData& data);
        bool upload;
        uint32_t requested;
        bool described;
        int streams; // the quad's own, then one default stream per kind
        GfxPrimitiveType topology;
        uint32_t firstIndex, indexCount;
    };
    auto none = [](SpriteRenderData&) {};
    const Case cases[] = {
        {"uploaded quad", none, true, kSpriteMask, true, 1, kPrimitiveTriangles, 0, 6},
        {"not uploaded: no vertex format", none, false, kSpriteMask, false, 0, kPrimitiveTriangles, 0, 0},
        // Normal (float kind) and colour (8-byte kind) each get a default stream.
        {"missing normal and colour", none, true, kSpriteMask | kNormal | kColor, true, 3, kPrimitiveTriangles, 0, 6},
        {"quads from their triangle list",
         [](SpriteRenderData& data)
         {
             // The geometry is made unique before it is edited, so no other holder sees the
             // change. The call returns a reference of its own, given back once the edit is done.
             SharedGeometry* g = data.AcquireUniqueGeometry();
             g->m_SubMeshes[0].topology = kPrimitiveQuads;
             // The offset is in bytes and the description counts indices: 12 bytes of 2-byte
             // indices put the triangle list at index 6, with 6 indices to draw. Quads are thus
             // described as triangles, whereas strips keep their topology.
             g->m_SubMeshes[0].triangleListFirstByte = 12;
             g->m_SubMeshes[0].triangleListIndexCount = 6;
             g->Release();
         },
         true, kSpriteMask, true, 1, kPrimitiveTriangles, 6, 6},
        {"strips as they are",
         [](SpriteRenderData& data)
         {
             SharedGeometry* g = data.AcquireUniqueGeometry();
             g->m_SubMeshes[0].topology = kPrimitiveTriangleStrip;
             g->Release();
         },
         true, kSpriteMask, true, 1, kPrimitiveTriangleStrip, 0, 6},
        {"no index buffer", [](SpriteRenderData& data) { data.ResizeIndices(0); }, true, kSpriteMask, false, 0,
         kPrimitiveTriangles, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSpriteRenderer renderer;
        c.change(renderer.renderData);
        if (c.upload)
            renderer.renderData.UploadToDevice();
        // Both acquired references belong to the test, and the releases at the end of the loop
        // body return them.
        SpriteRenderNodeData data{.buffers = renderer.renderData.AcquireBuffers(),
                                  .geometry = renderer.renderData.AcquireGeometry()};
        SpriteNodeGeometry out;
        EXPECT_EQ(DescribeSpriteNodeGeometry(data, c.requested, out), c.described);
        if (c.described)
        {
            const MeshBuffers& buffers = renderer.renderData.GetBuffers();
            EXPECT_EQ(out.buffers.indexBuffer, buffers.indexBuffer);
            // Stops the test on a mismatch, because the streams are indexed up to this count
            // below.
            ASSERT_EQ(out.buffers.streamCount, c.streams);
            EXPECT_EQ(out.buffers.streams[0].buffer, buffers.vertexStreams[0].buffer);
            for (int s = 1; s < c.streams; ++s)
                EXPECT_NE(out.buffers.streams[s].buffer, nullptr) << s;
            if (c.streams == 3)
            {
                // Normal and colour are of different kinds, so they may not share one default
                // buffer.
                EXPECT_NE(out.buffers.streams[1].buffer, out.buffers.streams[2].buffer);
            }
            EXPECT_NE(out.buffers.declaration, nullptr);
            EXPECT_EQ(out.range.topology, c.topology);
            EXPECT_EQ(out.range.firstIndex, c.firstIndex);
            EXPECT_EQ(out.range.indexCount, c.indexCount);
            EXPECT_EQ(out.range.vertexCount, 4u);
        }
        data.geometry->Release();
        data.buffers->Release();
    }
}

TEST_F(SpriteInstancedTest, DescriptionOfAnEmptyGeometryDeclines)
{
    TestSpriteRenderer renderer;
    // Uploaded before the vertices are removed, so the refusal is due to the empty geometry and
    // not to a missing upload.
    renderer.renderData.UploadToDevice();
    renderer.renderData.ResizeVertices(0);
    SpriteRenderNodeData data{.buffers = renderer.renderData.AcquireBuffers(),
                              .geometry = renderer.renderData.AcquireGeometry()};
    SpriteNodeGeometry out;
    EXPECT_FALSE(DescribeSpriteNodeGeometry(data, kSpriteMask, out));
    data.geometry->Release();
    data.buffers->Release();
}

TEST_F(SpriteInstancedTest, AListIsDrawnInstancedFromTheDeviceBuffersWithTintAndFlipsPerInstance)
{
    // Three nodes of one renderer's buffers, then a renderer of its own; two instances per draw.
    TestSpriteRenderer shared, own;
    shared.renderData.UploadToDevice();
    own.renderData.UploadToDevice();
    own.color = ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f);
    own.flipX = true;
    // All three nodes use the same buffers, so only the limit of two instances separates them:
    // nodes 0 and 1 form the first draw and node 2 the second. Node 3 has other buffers and forms
    // the third.
    for (int i = 0; i < 3; ++i)
        AddNode(shared, float(i));
    AddNode(own, 10.0f);
    DrawSpriteRenderNodes(queue, Run(true), int(kSpriteMask));

    // Nothing went through the dynamic buffer.
    EXPECT_TRUE(static_cast<DynamicVBOMemory&>(device.GetDynamicVBO()).GetDrawnChunks().empty());
    ASSERT_EQ(device.draws.size(), 3u);
    const int instances[3] = {2, 1, 1};
    // The base instance runs on through the list instead of restarting with each draw: 0, then 0 +
    // 2, then 2 + 1.
    const uint32_t firsts[3] = {0, 2, 3};
    const TestSpriteRenderer* drawn[3] = {&shared, &shared, &own};
    for (size_t d = 0; d < 3; ++d)
    {
        SCOPED_TRACE(d);
        const DrawRecordingDevice::Draw& draw = device.draws[d];
        EXPECT_EQ(draw.indexBuffer, drawn[d]->renderData.GetBuffers().indexBuffer);
        ASSERT_EQ(draw.streams.size(), 1u);
        EXPECT_EQ(draw.streams[0].buffer, drawn[d]->renderData.GetBuffers().vertexStreams[0].buffer);
        ASSERT_EQ(draw.ranges.size(), 1u);
        EXPECT_EQ(draw.ranges[0].indexCount, 6u);
        EXPECT_EQ(draw.ranges[0].instanceCount, uint32_t(instances[d]));
        EXPECT_EQ(draw.ranges[0].baseInstance, firsts[d]);
    }
    // A new pass set-up where the buffers change.
    EXPECT_EQ(sink.passSetups, 2);
    ASSERT_EQ(sink.batches.size(), 3u);
    // Batch 2 holds the single instance of the renderer with its own tint and flip, so its arrays
    // have exactly four floats.
    const InstanceArray* color = sink.Array(2, 901);
    const InstanceArray* flip = sink.Array(2, 902);
    // Each instance takes 16 floats, with the x translation at element 12. Element 16 + 12
    // therefore belongs to the second instance, the node that was placed at x = 1.
    const InstanceArray* world = sink.Array(0, 903);
    ASSERT_TRUE(color && flip && world);
    EXPECT_EQ(color->values, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    // (1 - 2 flipX, 1 - 2 flipY, 0, 0).
    EXPECT_EQ(flip->values, (std::vector<float>{-1.0f, 1.0f, 0.0f, 0.0f}));
    // Batch 0 has two unflipped instances, hence two groups of four floats with both signs
    // positive.
    EXPECT_EQ(sink.Array(0, 902)->values, (std::vector<float>{1, 1, 0, 0, 1, 1, 0, 0}));
    // The second instance's translation.
    EXPECT_EQ(world->values[16 + 12], 1.0f);
}

TEST_F(SpriteInstancedTest, StencilStatesFollowTheMaskStretchesOfAList)
{
    struct Case
    {
        const char* name;
        bool instanced;
        std::vector<int32_t> masks;
        // A state is set only where the mask changes. For masks 0, 1, 1, 0, 2 the unmasked start
        // sets nothing, then come 1, 0 and 2; a list with no masked node sets none at all.
        std::vector<int> expectedStates; // by mask interaction, in the order set
        // Instanced, every renderer here has its own buffers, so five nodes give five draws.
        // Dynamically, neighbours with the same mask merge: 1, 1, 0, 0, 2 gives three chunks.
        size_t draws;                    // instanced draws or dynamic chunks
    };
    const Case cases[] = {
        // Renderers of their own buffers: a draw each. The unmasked stretch after a masked one puts
        // the state without testing back.
        {"instanced", true, {0, 1, 1, 0, 2}, {1, 0, 2}, 5},
        {"instanced, all unmasked", true, {0, 0}, {}, 2},
        {"dynamic batches", false, {1, 1, 0, 0, 2}, {1, 0, 2}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Sized once and never grown, so the renderers stay at the same addresses while their
        // nodes are in the queue.
        std::vector<TestSpriteRenderer> renderers(c.masks.size());
        for (size_t i = 0; i < c.masks.size(); ++i)
        {
            // Set before AddNode, which fills the node from the renderer as it stands.
            renderers[i].maskInteraction = c.masks[i];
            renderers[i].renderData.UploadToDevice();
            AddNode(renderers[i], float(i));
        }
        device.stencilStates.clear();
        device.draws.clear();
        const auto& chunks = static_cast<DynamicVBOMemory&>(device.GetDynamicVBO()).GetDrawnChunks();
        // The list of drawn chunks is not cleared between the cases, so the chunks of this draw
        // are counted as the growth since here.
        const size_t chunksBefore = chunks.size();
        DrawSpriteRenderNodes(queue, Run(c.instanced), int(kSpriteMask));
        std::vector<const DeviceStencilState*> expected;
        for (int m : c.expectedStates)
            expected.push_back(StateFor(m));
        EXPECT_EQ(device.stencilStates, expected);
        EXPECT_EQ(c.instanced ? device.draws.size() : chunks.size() - chunksBefore, c.draws);
        // The cases share one fixture: the old nodes must go before the next case, and the items
        // with them, since they refer to nodes by index.
        queue.Cleanup();
        items.clear();
    }
}

TEST_F(SpriteInstancedTest, WithoutDeviceSupportTheListIsBatchedDynamically)
{
    // SetUp switched the support on, so it is withdrawn here. The run below still asks for
    // instancing and supplies its data, which shows that the device's support has the final say.
    SetInstancing(false);
    TestSpriteRenderer renderers[2];
    for (int i = 0; i < 2; ++i)
    {
        renderers[i].renderData.UploadToDevice();
        AddNode(renderers[i], float(i));
    }
    DrawSpriteRenderNodes(queue, Run(true), int(kSpriteMask));
    EXPECT_TRUE(device.draws.empty());
    EXPECT_TRUE(sink.batches.empty());
    const auto& chunks = static_cast<DynamicVBOMemory&>(device.GetDynamicVBO()).GetDrawnChunks();
    ASSERT_EQ(chunks.size(), 1u);
    // Two quads of four vertices share one chunk, so falling back to the dynamic path still
    // batches the nodes rather than drawing them one at a time.
    EXPECT_EQ(chunks[0].vertexCount, 8u);
}
} // namespace
