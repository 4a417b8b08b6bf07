// Sprite render nodes: which runs batch, which geometry is refused, what the job phase leaves to the
// main thread, and the vertices a node writes with its tint and flips baked in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/VertexTransformKernels.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/GfxDevice/DynamicVBOMemory.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeExtraction.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodePreparation.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Mesh/VertexChannelAccess.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"
#include "Runtime/Graphics/Renderer/SpriteRenderNode.h"
#include "Runtime/Graphics/Renderer/TestSupport/TestSpriteRenderer.h"
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"
#include "Runtime/Graphics/Sprite/TestSupport/SpriteQuad.h"

namespace
{
const uint32_t kSpriteMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);

SpriteBatchCandidate Candidate(uint32_t vertices, uint32_t indexBytes, int32_t mask = 0)
{
    return {vertices, indexBytes, kSpriteMask, mask, true};
}

TEST(SpriteRenderNodeTest, BatchRunsFollowTheVertexIndexAndMaskLimits)
{
    const uint32_t twoChannels = 0x3, fiveChannels = 0x1F;
    struct Case
    {
        const char* name;
        std::vector<SpriteBatchCandidate> nodes;
        uint32_t channels;
        int expectedEnd; // of the run starting at node 0
    };
    std::vector<SpriteBatchCandidate> many(220, Candidate(300, 12));
    std::vector<SpriteBatchCandidate> manyIndices(12, Candidate(100, 6000)); // 3000 indices each
    const Case cases[] = {
        {"two 200-vertex sprites, 2 channels: 400 <= 900", {Candidate(200, 600), Candidate(200, 600)}, twoChannels, 2},
        {"two 200-vertex sprites, 5 channels: 1000 > 900", {Candidate(200, 600), Candidate(200, 600)}, fiveChannels, 0},
        {"a 301-vertex sprite starts nothing", {Candidate(301, 12), Candidate(4, 12)}, twoChannels, 0},
        {"a 301-vertex sprite joins nothing", {Candidate(4, 12), Candidate(301, 12), Candidate(4, 12)}, twoChannels, 1},
        {"no index bytes", {Candidate(4, 0), Candidate(4, 12)}, twoChannels, 0},
        {"a new mask interaction ends the run",
         {Candidate(4, 12, 1), Candidate(4, 12, 1), Candidate(4, 12, 2), Candidate(4, 12, 1)},
         twoChannels,
         2},
        {"a layout the device cannot batch", {Candidate(4, 12), {4, 12, kSpriteMask, 0, false}}, twoChannels, 1},
        {"other present channels", {Candidate(4, 12), {4, 12, kSpriteMask | 0x4, 0, true}}, 0x7, 1},
        // 218 * 300 = 65400; one more would reach 65700, not below 65536.
        {"65536 vertices", many, twoChannels, 218},
        // 10 * 3000 = 30000; the eleventh would pass 32000.
        {"past 32000 indices", manyIndices, twoChannels, 10},
        // A joining node's vertices times the requested channels, at most 900, at the bound.
        {"180 vertices, 5 channels join: 900", {Candidate(4, 12), Candidate(180, 12)}, fiveChannels, 2},
        {"181 vertices, 5 channels do not: 905", {Candidate(4, 12), Candidate(181, 12)}, fiveChannels, 1},
        {"128 vertices, 7 channels join: 896", {Candidate(4, 12), Candidate(128, 12)}, 0x7F, 2},
        {"129 vertices, 7 channels do not: 903", {Candidate(4, 12), Candidate(129, 12)}, 0x7F, 1},
        {"300 vertices, 3 channels join: 900", {Candidate(4, 12), Candidate(300, 12)}, 0x7, 2},
        {"no channel requested: 300 vertices join", {Candidate(4, 12), Candidate(300, 12)}, 0, 2},
        {"no channel requested: 301 vertices do not", {Candidate(4, 12), Candidate(301, 12)}, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindSpriteBatchEnd(c.nodes.data(), int(c.nodes.size()), 0, c.channels), c.expectedEnd);
    }
}

// The quad with texture coordinates (i, 0.5) per corner i.
void MakeQuad(SpriteRenderData& data)
{
    MakeSpriteQuad(data);
    SharedGeometry* geometry = data.AcquireUniqueGeometry();
    StrideIterator<Vector2f> uvs = GetChannelIterator<Vector2f>(geometry->m_VertexData, kShaderChannelTexCoord0);
    for (int i = 0; i < 4; ++i)
        uvs[i] = Vector2f(float(i), 0.5f);
    geometry->Release();
}

TEST(SpriteRenderNodeTest, IncompleteGeometryIsReportedAtEveryCheckAndEmptyGeometryIsSilent)
{
    const char* kIncomplete = "Incomplete mesh data in Sprite. Please reimport or recreate the Sprite.";
    struct Case
    {
        const char* name;
        void (*breakIt)(SpriteRenderData& data);
        SpriteGeometryCheck expected;
    };
    const Case cases[] = {
        {"whole quad", [](SpriteRenderData&) {}, kSpriteGeometryDrawable},
        {"two sub-meshes",
         [](SpriteRenderData& data)
         {
             SharedGeometry* g = data.AcquireUniqueGeometry();
             g->m_SubMeshes.push_back(SubMesh());
             g->Release();
         },
         kSpriteGeometryIncomplete},
        {"one index byte",
         [](SpriteRenderData& data)
         {
             SharedGeometry* g = data.AcquireUniqueGeometry();
             g->m_IndexBuffer.resize_initialized(1, 0);
             g->Release();
         },
         kSpriteGeometryIncomplete},
        {"no vertices", [](SpriteRenderData& data) { data.ResizeVertices(0); }, kSpriteGeometryEmpty},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpriteRenderData data;
        MakeQuad(data);
        c.breakIt(data);
        LogRecorder log;
        for (int pass = 0; pass < 2; ++pass)
            EXPECT_EQ(CheckSpriteGeometry(data.GetGeometry()), c.expected);
        const size_t warnings = c.expected == kSpriteGeometryIncomplete ? 2 : 0;
        ASSERT_EQ(log.Entries().size(), warnings);
        for (const LogRecorder::Entry& entry : log.Entries())
            EXPECT_EQ(entry.message, kIncomplete);
    }
}

TEST(SpriteRenderNodeTest, WrittenVerticesCarryTheTintTheFlipsAndOffsetIndices)
{
    SpriteRenderData renderData;
    MakeQuad(renderData);
    SpriteRenderNodeData data{
        .color = ColorRGBA(1.0f, 0.0f, 0.5f, 1.0f), .flipX = 1, .geometry = renderData.AcquireGeometry()};
    Matrix4x4f world = Matrix4x4f::identity;
    world.SetTranslate(Vector3f(10.0f, 0.0f, 0.0f));
    Matrix4x4f flip = Matrix4x4f::identity;
    flip.SetScale(Vector3f(-1.0f, 1.0f, 1.0f));
    const uint32_t color = SpriteColorToVertexColor(data.color, false);
    // 0.5 packs to 128 (rounded half up).
    EXPECT_EQ(color, 0xFF8000FFu);
    ASSERT_EQ(GetSpriteDrawStride(kSpriteMask), 24u);
    std::vector<uint8_t> vertices(4 * 24);
    std::vector<uint16_t> indices(6);
    ASSERT_TRUE(WriteSpriteNodeVertices(data, world * flip, kSpriteMask, color, vertices.data(), indices.data(), 8));
    for (int v = 0; v < 4; ++v)
    {
        float position[3], uv[2];
        uint32_t written;
        std::memcpy(position, vertices.data() + v * 24, 12);
        std::memcpy(&written, vertices.data() + v * 24 + 12, 4);
        std::memcpy(uv, vertices.data() + v * 24 + 16, 8);
        const float x = v == 1 || v == 2 ? 1.0f : -1.0f;
        EXPECT_EQ(position[0], 10.0f - x) << v; // mirrored along x, then moved
        EXPECT_EQ(written, color);
        EXPECT_EQ(uv[0], float(v));
    }
    EXPECT_EQ(indices, (std::vector<uint16_t>{8, 9, 10, 8, 10, 11}));
    data.geometry->Release();
}

// Indices are written four at a time with the last four written again from the end, fewer than four
// two and one: every count from 1 to 9 passes through each of these, and each index comes out as its
// source plus the base vertex, nothing written past.
TEST(SpriteRenderNodeTest, IndicesOfEveryCountAreOffsetByTheBaseVertex)
{
    for (uint32_t count = 1; count <= 9; ++count)
    {
        SCOPED_TRACE(count);
        SpriteRenderData renderData;
        MakeQuad(renderData);
        renderData.ResizeIndices(count);
        SharedGeometry* geometry = renderData.AcquireUniqueGeometry();
        std::vector<uint16_t> source(count);
        for (uint32_t i = 0; i < count; ++i)
            source[i] = uint16_t((i * 3) % 4);
        std::memcpy(geometry->m_IndexBuffer.data(), source.data(), size_t(count) * 2);
        geometry->Release();
        const SpriteRenderNodeData data{.geometry = renderData.AcquireGeometry()};
        std::vector<uint8_t> vertices(4 * 24);
        std::vector<uint16_t> indices(count + 1, 0xBEEF);
        ASSERT_TRUE(
            WriteSpriteNodeVertices(data, Matrix4x4f::identity, kSpriteMask, 0, vertices.data(), indices.data(), 1000));
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_EQ(indices[i], source[i] + 1000) << i;
        EXPECT_EQ(indices[count], 0xBEEF);
        data.geometry->Release();
    }
}

// The sprite renderer of these tests: tinted, flipped along y, masked outside, its quad's texture
// coordinates (i, 0.5) per corner i.
class FakeSpriteRenderer : public TestSpriteRenderer
{
public:
    FakeSpriteRenderer()
    {
        MakeQuad(renderData);
        color = ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f);
        flipY = true;
        maskInteraction = 2;
        runtimeID = 7;
    }
};

TEST(SpriteRenderNodeTest, JobPhaseLeavesRenderersThatAreNotReadyToTheMainThread)
{
    ClearRenderNodeCallbacks();
    RegisterSpriteRenderNodeCallbacks();
    FakeSpriteRenderer renderers[2];
    renderers[1].ready = true;
    renderers[1].runtimeID = 8;
    std::vector<SceneNode> nodes = {SceneNode(&renderers[0], 0), SceneNode(&renderers[1], 0)};
    const int32_t indices[2] = {0, 1};
    RenderNodeExtractionSource source;
    source.lists[0] = VisibleRendererList{indices, 2, nodes.data()};

    RenderNodeQueue queue(kMemRenderer);
    EXPECT_TRUE(ExtractRenderNodes(source, 0, queue));
    // Only the renderer that was not ready was prepared, and on the main thread.
    EXPECT_EQ(renderers[0].prepared, 1);
    EXPECT_EQ(renderers[1].prepared, 0);
    ASSERT_EQ(queue.GetNodeCount(), 2);
    std::vector<int32_t> spriteIDs;
    for (int32_t i = 0; i < 2; ++i)
    {
        const RenderNode& node = queue.GetNode(i);
        EXPECT_EQ(node.GetRendererType(), uint32_t(kRendererTypeSprite));
        EXPECT_EQ(node.m_DrawCallback, &DrawSpriteRenderNode);
        EXPECT_EQ(node.m_BatchDrawCallback, &DrawSpriteRenderNodes);
        ASSERT_NE(node.m_CustomData, nullptr);
        const SpriteRenderNodeData& data = *static_cast<const SpriteRenderNodeData*>(node.m_CustomData);
        EXPECT_EQ(data.color.b, 0.75f);
        EXPECT_EQ(data.flipX, 0);
        EXPECT_EQ(data.flipY, 1);
        EXPECT_EQ(data.maskInteraction, 2);
        spriteIDs.push_back(data.spriteID);
    }
    std::sort(spriteIDs.begin(), spriteIDs.end());
    EXPECT_EQ(spriteIDs, (std::vector<int32_t>{7, 8}));
    // Different sprites (of one atlas, say) batch together: the sprite is not in the batching key.
    EXPECT_EQ(queue.GetNode(0).m_BatchingKey[0], queue.GetNode(1).m_BatchingKey[0]);
    EXPECT_EQ(queue.GetNode(0).m_BatchingKey[1], queue.GetNode(1).m_BatchingKey[1]);
    // Each node holds a reference on the geometry and on the buffer set; clean-up drops them.
    EXPECT_EQ(renderers[0].renderData.GetGeometry().GetRefCount(), 2);
    EXPECT_EQ(renderers[1].renderData.GetBuffers().GetRefCount(), 2);
    queue.Cleanup();
    EXPECT_EQ(renderers[0].renderData.GetGeometry().GetRefCount(), 1);
    EXPECT_EQ(renderers[1].renderData.GetBuffers().GetRefCount(), 1);
    ClearRenderNodeCallbacks();
}

// Whether the scene has light-probe cells is asked again at every extraction: probes loaded between
// two frames are searched in the second, and a scene without them puts the node in no cell unsearched.
struct SceneProbes
{
    static inline bool s_HasCells = false;
    static inline int s_Searches = 0;
};

TEST(SpriteRenderNodeTest, EveryExtractionAsksWhetherTheSceneHasLightProbes)
{
    RendererProbeHooks hooks;
    hooks.hasLightProbeCells = [] { return SceneProbes::s_HasCells; };
    hooks.locateInLightProbes = [](RenderNode& node, const Vector3f&, int32_t start)
    {
        ++SceneProbes::s_Searches;
        node.m_ProbeCellIndex = start + 5;
        node.m_ProbeWeights[0] = 1.0f;
        return start + 5;
    };
    const RendererProbeHooks previous = SetRendererProbeHooks(hooks);
    ClearRenderNodeCallbacks();
    RegisterSpriteRenderNodeCallbacks();
    FakeSpriteRenderer renderer;
    renderer.ready = true;
    renderer.SetFlagBits(kRendererLightProbeMask, kRendererLightProbeShift, kLightProbeUsageBlendProbes);
    std::vector<SceneNode> nodes = {SceneNode(&renderer, 0)};
    const int32_t indices[1] = {0};
    RenderNodeExtractionSource source;
    source.lists[0] = VisibleRendererList{indices, 1, nodes.data()};

    struct Case
    {
        const char* name;
        bool hasCells;
        int searches;
        int32_t cell;
        float weight;
        int32_t lastCell;
    };
    const Case cases[] = {
        {"no probes: no cell, no search, the start cell kept", false, 0, -1, 0.0f, -1},
        {"probes loaded since: searched from the start cell", true, 1, 4, 1.0f, 4},
        {"probes removed again", false, 0, -1, 0.0f, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneProbes::s_HasCells = c.hasCells;
        SceneProbes::s_Searches = 0;
        RenderNodeQueue queue(kMemRenderer);
        ASSERT_TRUE(ExtractRenderNodes(source, 0, queue));
        ASSERT_EQ(queue.GetNodeCount(), 1);
        EXPECT_EQ(SceneProbes::s_Searches, c.searches);
        EXPECT_EQ(queue.GetNode(0).m_ProbeCellIndex, c.cell);
        EXPECT_EQ(queue.GetNode(0).m_ProbeWeights[0], c.weight);
        EXPECT_EQ(renderer.GetRendererData().m_LastLightProbeCell, c.lastCell);
        queue.Cleanup();
    }
    ClearRenderNodeCallbacks();
    SetRendererProbeHooks(previous);
}

TEST(SpriteRenderNodeDrawTest, ARunDrawsOneChunkPerMaskInteractionWithTheTintInTheVertices)
{
    GfxDeviceNull device;
    SetGfxDevice(&device);
    FakeSpriteRenderer renderers[3];
    RenderNodeQueue queue(kMemRenderer);
    std::vector<RenderNodeRunItem> items;
    for (int i = 0; i < 3; ++i)
    {
        SpriteRenderData& data = renderers[i].renderData;
        const int32_t index = queue.AddNode();
        ASSERT_TRUE(FillSpriteRenderNode(renderers[i], data, data.AcquireGeometry(), queue.GetMainThreadScratch(),
                                         queue.GetNode(index), 0.0f, false));
        queue.GetNode(index).m_WorldMatrix.SetTranslate(Vector3f(float(10 * i), 0.0f, 0.0f));
        items.push_back({index, 0});
    }
    // The third node masks otherwise: it starts a run of its own.
    static_cast<SpriteRenderNodeData*>(queue.GetNode(2).m_CustomData)->maskInteraction = 1;
    RenderNodeRun run;
    run.items = items.data();
    run.count = 3;
    DrawSpriteRenderNodes(queue, run, int(kSpriteMask));

    const auto& drawn = static_cast<DynamicVBOMemory&>(device.GetDynamicVBO()).GetDrawnChunks();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].vertexCount, 8u);
    EXPECT_EQ(drawn[0].indexCount, 12u);
    EXPECT_EQ(drawn[1].vertexCount, 4u);
    ASSERT_EQ(drawn[0].stride, 24u);
    // The second sprite's first vertex: moved by its node, mirrored along y (its flip), tinted.
    float position[3];
    uint32_t color;
    std::memcpy(position, drawn[0].vertices.data() + 4 * 24, 12);
    std::memcpy(&color, drawn[0].vertices.data() + 4 * 24 + 12, 4);
    EXPECT_EQ(position[0], 9.0f);
    EXPECT_EQ(position[1], 1.0f);
    EXPECT_EQ(color, SpriteColorToVertexColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f), false));
    EXPECT_EQ(drawn[0].indices[6], 4);
    queue.Cleanup();
    SetGfxDevice(nullptr);
}
// Tints are packed once per change along a batch: each sprite still carries its own, white (the
// tint remembered before any node) among them.
TEST(SpriteRenderNodeDrawTest, EachSpriteOfABatchKeepsItsOwnTint)
{
    const ColorRGBA white(1, 1, 1, 1), red(1, 0, 0, 1), blue(0, 0, 1, 0.5f);
    const std::vector<ColorRGBA> cases[] = {
        {red, red, blue},
        {white, red, white},
        {red, white, white, blue},
    };
    for (size_t c = 0; c < std::size(cases); ++c)
    {
        SCOPED_TRACE(c);
        const std::vector<ColorRGBA>& tints = cases[c];
        GfxDeviceNull device;
        SetGfxDevice(&device);
        std::vector<FakeSpriteRenderer> renderers(tints.size());
        RenderNodeQueue queue(kMemRenderer);
        std::vector<RenderNodeRunItem> items;
        for (size_t i = 0; i < tints.size(); ++i)
        {
            SpriteRenderData& data = renderers[i].renderData;
            const int32_t index = queue.AddNode();
            ASSERT_TRUE(FillSpriteRenderNode(renderers[i], data, data.AcquireGeometry(), queue.GetMainThreadScratch(),
                                             queue.GetNode(index), 0.0f, false));
            static_cast<SpriteRenderNodeData*>(queue.GetNode(index).m_CustomData)->color = tints[i];
            items.push_back({index, 0});
        }
        RenderNodeRun run;
        run.items = items.data();
        run.count = int(items.size());
        DrawSpriteRenderNodes(queue, run, int(kSpriteMask));
        const auto& drawn = static_cast<DynamicVBOMemory&>(device.GetDynamicVBO()).GetDrawnChunks();
        ASSERT_EQ(drawn.size(), 1u);
        ASSERT_EQ(drawn[0].vertexCount, 4 * tints.size());
        for (size_t v = 0; v < 4 * tints.size(); ++v)
        {
            // Bytes r, g, b, a of the tint.
            uint8_t color[4];
            std::memcpy(color, drawn[0].vertices.data() + v * 24 + 12, 4);
            const ColorRGBA& tint = tints[v / 4];
            EXPECT_EQ(color[0], uint8_t(tint.r * 255)) << v;
            EXPECT_EQ(color[1], uint8_t(tint.g * 255)) << v;
            EXPECT_EQ(color[2], uint8_t(tint.b * 255)) << v;
            EXPECT_EQ(color[3], tint.a == 1 ? 255 : 128) << v;
        }
        queue.Cleanup();
        SetGfxDevice(nullptr);
    }
}

// Nodes alike in every value batching reads but the layout: the one whose layout the device cannot
// batch is drawn alone, between two batches. The first batch is long enough to be written before it
// is measured (its end is found while writing).
TEST(SpriteRenderNodeDrawTest, ANodeWithoutASpriteLayoutIsDrawnAloneAmongNodesAlikeOtherwise)
{
    GfxDeviceNull device;
    SetGfxDevice(&device);
    FakeSpriteRenderer renderer;
    RenderNodeQueue queue(kMemRenderer);
    std::vector<RenderNodeRunItem> items;
    const int nodes = 100, unbatchable = 70;
    for (int i = 0; i < nodes; ++i)
    {
        SpriteRenderData& data = renderer.renderData;
        const int32_t index = queue.AddNode();
        ASSERT_TRUE(FillSpriteRenderNode(renderer, data, data.AcquireGeometry(), queue.GetMainThreadScratch(),
                                         queue.GetNode(index), 0.0f, false));
        items.push_back({index, 0});
    }
    static_cast<SpriteRenderNodeData*>(queue.GetNode(unbatchable).m_CustomData)->spriteLayout = 0;
    RenderNodeRun run;
    run.items = items.data();
    run.count = nodes;
    run.dynamicBatchingAllowed = true;
    run.sharedBuffersAllowed = true;
    DrawSpriteRenderNodes(queue, run, int(kSpriteMask));
    const auto& drawn = static_cast<DynamicVBOMemory&>(device.GetDynamicVBO()).GetDrawnChunks();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].vertexCount, 4u * unbatchable);
    EXPECT_EQ(drawn[1].vertexCount, 4u);
    EXPECT_EQ(drawn[2].vertexCount, 4u * (nodes - unbatchable - 1));
    queue.Cleanup();
    SetGfxDevice(nullptr);
}

// What a list must draw, worked out node by node from the batch rules (FindSpriteBatchEnd) and the
// vertices each node writes alone (WriteSpriteNodeVertices): a batch's nodes one after another with
// their world matrix, tint and flips, or a node's own chunk with only its flips, the device having
// set its world matrix. A batch the device refuses a chunk for is drawn node by node; a node it
// refuses one for draws nothing.
std::vector<DynamicVBODrawnChunk> ExpectedChunks(const RenderNodeQueue& queue,
                                                 const std::vector<RenderNodeRunItem>& items, uint32_t requested,
                                                 bool batching, size_t capacity)
{
    const uint32_t stride = GetSpriteDrawStride(requested);
    // Read from each node's geometry (a node's batching values are copied from it when it is made).
    std::vector<SpriteBatchCandidate> candidates;
    for (const RenderNodeRunItem& item : items)
    {
        const void* custom = queue.GetNode(item.node).m_CustomData;
        if (custom == nullptr)
        {
            candidates.push_back(SpriteBatchCandidate{});
            continue;
        }
        const SpriteRenderNodeData& data = *static_cast<const SpriteRenderNodeData*>(custom);
        const SharedGeometry& geometry = *data.geometry;
        const uint32_t vertexCount = geometry.m_VertexData.GetVertexCount();
        std::vector<uint8_t> vertices(size_t(vertexCount) * stride);
        std::vector<uint16_t> indices(geometry.m_IndexBuffer.size() / 2);
        const bool spriteLayout =
            WriteSpriteNodeVertices(data, Matrix4x4f::identity, requested, 0, vertices.data(), indices.data(), 0);
        candidates.push_back({vertexCount, uint32_t(geometry.m_IndexBuffer.size()),
                              geometry.m_VertexData.GetChannelMask(), data.maskInteraction, spriteLayout});
        // The copy the draw loop reads agrees with the geometry.
        EXPECT_EQ(GetSpriteBatchCandidate(queue.GetNode(item.node)).vertexCount, vertexCount);
    }
    std::vector<DynamicVBODrawnChunk> chunks;
    auto write = [&](int first, int end, bool alone)
    {
        DynamicVBODrawnChunk chunk;
        chunk.stride = stride;
        for (int k = first; k < end; ++k)
        {
            const RenderNode& node = queue.GetNode(items[size_t(k)].node);
            const SpriteRenderNodeData& data = *static_cast<const SpriteRenderNodeData*>(node.m_CustomData);
            Matrix4x4f flip = Matrix4x4f::identity;
            flip.SetScale(Vector3f(data.flipX ? -1.0f : 1.0f, data.flipY ? -1.0f : 1.0f, 1.0f));
            const bool flipped = data.flipX || data.flipY;
            const Matrix4x4f matrix = alone ? (flipped ? flip : Matrix4x4f::identity)
                                            : (flipped ? node.m_WorldMatrix * flip : node.m_WorldMatrix);
            const uint32_t vertexCount = candidates[size_t(k)].vertexCount;
            const uint32_t indexCount = candidates[size_t(k)].indexBytes / 2;
            chunk.vertices.resize(chunk.vertices.size() + size_t(vertexCount) * stride);
            chunk.indices.resize(chunk.indices.size() + indexCount);
            EXPECT_TRUE(WriteSpriteNodeVertices(data, matrix, requested, SpriteColorToVertexColor(data.color, false),
                                                chunk.vertices.data() + size_t(chunk.vertexCount) * stride,
                                                chunk.indices.data() + chunk.indexCount, chunk.vertexCount));
            chunk.vertexCount += vertexCount;
            chunk.indexCount += indexCount;
        }
        chunks.push_back(chunk);
    };
    const int count = int(items.size());
    for (int i = 0; i < count;)
    {
        const int end = batching ? FindSpriteBatchEnd(candidates.data(), count, i, requested) : i;
        uint64_t bytes = 0;
        for (int k = i; k < end; ++k)
            bytes += uint64_t(candidates[size_t(k)].vertexCount) * stride + candidates[size_t(k)].indexBytes;
        if (end > i && bytes <= capacity)
        {
            write(i, end, false);
            i = end;
            continue;
        }
        for (const int last = end > i ? end : i + 1; i < last; ++i)
        {
            const SpriteBatchCandidate& alone = candidates[size_t(i)];
            if (alone.batchableLayout && uint64_t(alone.vertexCount) * stride + alone.indexBytes <= capacity)
                write(i, i + 1, true);
        }
    }
    return chunks;
}

TEST(SpriteRenderNodeDrawTest, ListsDrawWhatTheirNodesWriteOneByOne)
{
    const uint32_t withNormals = kSpriteMask | (1u << kShaderChannelNormal);
    // A tangent brings the normal with it: the 52-byte layout.
    const uint32_t withTangents = kSpriteMask | (1u << kShaderChannelTangent);
    const uint32_t fiveChannels =
        kSpriteMask | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord1) | (1u << kShaderChannelTexCoord2);
    struct Case
    {
        const char* name;
        uint32_t requested;
        bool batching;
        size_t capacity;
        int quads; // after the mixed nodes, quads of one shared renderer
        int wide;  // then sprites of 300 vertices and one quad's 6 indices
    };
    const Case cases[] = {
        {"mixed nodes, then enough quads to pass 32000 indices", kSpriteMask, true, 16u << 20, 5400, 0},
        {"normals requested", withNormals, true, 16u << 20, 40, 0},
        {"tangents requested", withTangents, true, 16u << 20, 40, 0},
        {"batching not allowed", kSpriteMask, false, 16u << 20, 3, 0},
        // Room for a quad, not for a batch: each batch is drawn node by node.
        {"no chunk for a batch", kSpriteMask, true, 200, 6, 0},
        // Room for each batch at its size, not for the most a long batch can hold: still batched.
        {"room for the batches only", kSpriteMask, true, 64u << 10, 200, 0},
        // Batches with more vertices than indices (vertices no index uses), past 65536 vertices.
        {"more vertices than indices", kSpriteMask, true, 16u << 20, 2, 300},
        // 5 channels: the 200-vertex sprite (1000 > 900) is drawn alone, the quads still batch.
        {"five channels requested", fiveChannels, true, 16u << 20, 40, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GfxDeviceNull device;
        SetGfxDevice(&device);
        DynamicVBOMemory& vbo = static_cast<DynamicVBOMemory&>(device.GetDynamicVBO());
        vbo.SetCapacity(c.capacity);
        std::vector<FakeSpriteRenderer> renderers(8);
        // Tints, flips and masks that differ along the list; a 200-vertex and a 301-vertex sprite.
        renderers[1].color = ColorRGBA(1.0f, 0.0f, 0.0f, 0.5f);
        renderers[1].flipX = true;
        renderers[2].flipY = false;
        renderers[3].maskInteraction = 1;
        renderers[4].renderData.ResizeVertices(200);
        renderers[5].renderData.ResizeVertices(301);
        renderers[6].maskInteraction = 1;
        // Alike the quads' renderer in all but its flip: among them, it stops their run of alike quads.
        renderers[7].flipY = true;
        RenderNodeQueue queue(kMemRenderer);
        std::vector<RenderNodeRunItem> items;
        auto add = [&](FakeSpriteRenderer& renderer, float x)
        {
            SpriteRenderData& data = renderer.renderData;
            const int32_t index = queue.AddNode();
            ASSERT_TRUE(FillSpriteRenderNode(renderer, data, data.AcquireGeometry(), queue.GetMainThreadScratch(),
                                             queue.GetNode(index), 0.0f, false));
            queue.GetNode(index).m_WorldMatrix.SetTRS(Vector3f(x, 2.0f, 0.0f), Quaternionf::identity,
                                                      Vector3f(2.0f, 0.5f, 1.0f));
            items.push_back({index, 0});
        };
        for (size_t r = 0; r + 1 < renderers.size(); ++r)
            add(renderers[r], float(r));
        // A node without sprite data draws nothing and ends a batch.
        items.push_back({queue.AddNode(), 0});
        add(renderers[0], 20.0f);
        for (int q = 0; q < c.quads; ++q)
            add(renderers[q % 7 == 5 ? 7 : 2], float(q));
        FakeSpriteRenderer wide;
        wide.renderData.ResizeVertices(300);
        for (int w = 0; w < c.wide; ++w)
            add(wide, float(w));

        const std::vector<DynamicVBODrawnChunk> expected =
            ExpectedChunks(queue, items, c.requested, c.batching, c.capacity);
        RenderNodeRun run;
        run.items = items.data();
        run.count = int(items.size());
        run.dynamicBatchingAllowed = c.batching;
        DrawSpriteRenderNodes(queue, run, int(c.requested));
        const std::vector<DynamicVBODrawnChunk>& drawn = vbo.GetDrawnChunks();
        ASSERT_EQ(drawn.size(), expected.size());
        for (size_t k = 0; k < drawn.size(); ++k)
        {
            SCOPED_TRACE(k);
            EXPECT_EQ(drawn[k].stride, expected[k].stride);
            EXPECT_EQ(drawn[k].vertexCount, expected[k].vertexCount);
            EXPECT_EQ(drawn[k].indexCount, expected[k].indexCount);
            EXPECT_TRUE(drawn[k].vertices == expected[k].vertices);
            EXPECT_TRUE(drawn[k].indices == expected[k].indices);
        }
        queue.Cleanup();
        SetGfxDevice(nullptr);
    }
}
} // namespace
