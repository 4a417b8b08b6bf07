// Canvas batching: the gather's drops, depths and sort on the grid, batch and sub-batch generation,
// the sub-batch properties and the geometry write. Expected layouts are the ones the batching rules
// give for each arrangement; no published reference exists for them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Modules/UI/CanvasBatching.h"
#include "Modules/UI/CanvasQuadGeometry.h"
#include "Modules/UI/CanvasRenderRecord.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

using namespace UI;

namespace
{
// Instance IDs up to 1000 stand for live materials.
bool TestMaterialLive(int32_t id)
{
    return id > 0 && id < 1000;
}

struct Rect4
{
    float x, y, w, h;
};

struct ItemSetup
{
    int32_t material;
    int32_t texture;
    Rect4 rect;
    bool marker = false;
    bool flat = true;
    bool clip = false;
    Vector4f clipRect = Vector4f();
    int32_t quads = 1;
};

class CanvasBatchingTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Previous = SetCanvasMaterialLiveFunction(&TestMaterialLive); }
    void TearDown() override
    {
        ReleaseCanvasBatchItems(m_Items.data(), m_Items.size());
        ReleaseCanvasBatchItems(m_Sorted.data(), m_Sorted.size());
        ReleaseCanvasDrawRecords(m_Records.data(), m_Records.size());
        SetCanvasMaterialLiveFunction(m_Previous);
    }

    void Build(const std::vector<ItemSetup>& setups, int32_t cell = 120)
    {
        for (const ItemSetup& s : setups)
        {
            SharedGeometry* geometry =
                s.marker ? nullptr : CreateCanvasQuadGeometry(s.quads, s.rect.x, s.rect.y, s.rect.w, s.rect.h);
            CanvasBatchItem item =
                MakeCanvasQuadItem(geometry, s.material, s.texture, s.rect.x, s.rect.y, s.rect.w, s.rect.h);
            if (geometry != nullptr)
                geometry->Release();
            item.nestedMarker = s.marker;
            if (s.marker)
                item.materialID = 0;
            item.flat = s.flat;
            item.rectClipping = s.clip;
            item.clipRect = s.clipRect;
            item.itemIndex = int32_t(m_Items.size());
            m_Items.push_back(item);
        }
        m_Sorted.resize(m_Items.size());
        SortCanvasBatchItems(m_Items.data(), m_Items.size(), m_Sorted.data(), cell);
        m_Records.resize(m_Items.size());
        GenerateCanvasBatches(m_Output, m_Sorted.data(), m_Records.data(), m_Sorted.size(), ColorRGBA(1, 1, 1, 1),
                              false);
        for (CanvasBatchItem& item : m_Sorted)
            item.geometry = nullptr; // the copies do not own references
    }

    std::vector<int32_t> SortedOrder() const
    {
        std::vector<int32_t> order;
        for (const CanvasBatchItem& item : m_Sorted)
            order.push_back(item.itemIndex);
        return order;
    }
    std::vector<int32_t> SubBatchCounts() const
    {
        std::vector<int32_t> counts;
        for (const CanvasBatch& batch : m_Output.batches)
            counts.push_back(batch.nestedMarker ? -1 : batch.subBatchCount);
        return counts;
    }

    PropertyNameRegistryTestScope m_Names;
    CanvasMaterialLiveFunction m_Previous = nullptr;
    std::vector<CanvasBatchItem> m_Items;
    std::vector<CanvasBatchItem> m_Sorted;
    std::vector<CanvasDrawRecord> m_Records;
    CanvasBatchOutput m_Output;
};

struct LayoutCase
{
    const char* name;
    std::vector<ItemSetup> items;
    std::vector<int32_t> order;      // item indices in draw order
    std::vector<int32_t> subBatches; // per batch; -1 for a nested marker
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST_F(CanvasBatchingTest, LayoutsFollowDepthsMaterialsAndMarkers)
{
    const Vector4f clip(0, 0, 100, 100);
    const std::vector<LayoutCase> cases = {
        {"overlapping, same material and texture: one sub-batch in hierarchy order",
         {{1, 7, {0, 0, 50, 50}}, {1, 7, {25, 25, 50, 50}}},
         {0, 1},
         {1}},
        {"overlapping, other texture: the later one deeper, a second sub-batch",
         {{1, 8, {0, 0, 50, 50}}, {1, 7, {25, 25, 50, 50}}},
         {0, 1},
         {2}},
        {"non-overlapping materials interleaved: sorted by material into two batches",
         {{2, 7, {0, 0, 50, 50}}, {1, 7, {200, 0, 50, 50}}, {2, 7, {400, 0, 50, 50}}},
         {1, 0, 2},
         {1, 1}},
        {"a nested marker splits: what follows it draws after it",
         {{1, 7, {0, 0, 50, 50}}, {0, 0, {0, 0, 10, 10}, true}, {1, 7, {300, 0, 50, 50}}},
         {0, 1, 2},
         {1, -1, 1}},
        {"a non-flat item takes its own depth but shares the sub-batch of same settings",
         {{1, 7, {0, 0, 50, 50}}, {1, 7, {300, 0, 50, 50}, false, false}, {1, 7, {600, 0, 50, 50}}},
         {0, 1, 2},
         {1}},
        {"a non-flat item keeps a later material from sorting before it",
         {{2, 7, {0, 0, 50, 50}}, {2, 7, {300, 0, 50, 50}, false, false}, {1, 7, {600, 0, 50, 50}}},
         {0, 1, 2},
         {1, 1}},
        {"clip rects 1e-7 apart batch",
         {{1, 7, {0, 0, 50, 50}, false, true, true, clip},
          {1, 7, {10, 10, 50, 50}, false, true, true, Vector4f(1e-7f, 0, 100, 100)}},
         {0, 1},
         {1}},
        {"clip rects 1e-5 apart do not",
         {{1, 7, {0, 0, 50, 50}, false, true, true, clip},
          {1, 7, {10, 10, 50, 50}, false, true, true, Vector4f(1e-5f, 0, 100, 100)}},
         {0, 1},
         {2}},
        {"a non-finite rectangle acts as a barrier",
         {{2, 7, {0, 0, 50, 50}}, {2, 7, {kNaN, 0, 50, 50}}, {1, 7, {600, 0, 50, 50}}},
         {0, 1, 2},
         {1, 1}},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        m_Items.clear();
        m_Sorted.clear();
        m_Records.clear();
        m_Output.BeginRebuild();
        SetUp();
        Build(c.items);
        EXPECT_EQ(SortedOrder(), c.order);
        EXPECT_EQ(SubBatchCounts(), c.subBatches);
    }
}

TEST_F(CanvasBatchingTest, ARectangleOverTooManyCellsIsOrderedAsABarrier)
{
    // Cell size 1: the second item covers 1000 x 1000 cells.
    Build({{2, 7, {0, 0, 50, 50}}, {2, 7, {0, 0, 1000, 1000}}, {1, 7, {2000, 0, 50, 50}}}, 1);
    EXPECT_EQ(SortedOrder(), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(CanvasBatchingTest, SubBatchesBreakAt65535Vertices)
{
    // 30000-vertex draws: two fit one sub-batch (60000), the third opens the next.
    Build({{1, 7, {0, 0, 5, 5}, false, true, false, Vector4f(), 7500},
           {1, 7, {0, 0, 5, 5}, false, true, false, Vector4f(), 7500},
           {1, 7, {0, 0, 5, 5}, false, true, false, Vector4f(), 7500}});
    ASSERT_EQ(SubBatchCounts(), std::vector<int32_t>{2});
    EXPECT_EQ(m_Output.subBatches[0].range.vertexCount, 60000u);
    EXPECT_EQ(m_Output.subBatches[1].range.vertexCount, 30000u);
    EXPECT_EQ(m_Output.subBatches[1].range.baseVertex, 60000u);
    EXPECT_EQ(m_Output.subBatches[1].range.firstIndexByte, 2u * 90000u);
}

TEST_F(CanvasBatchingTest, ADrawOverTheVertexLimitIsSkippedWithAWarning)
{
    LogRecorder log;
    Build({{1, 7, {0, 0, 5, 5}}, {1, 7, {100, 0, 5, 5}, false, true, false, Vector4f(), 16384}});
    EXPECT_EQ(m_Output.skippedDraws, 1);
    ASSERT_EQ(SubBatchCounts(), std::vector<int32_t>{1});
    EXPECT_EQ(m_Output.subBatches[0].range.vertexCount, 4u);
    EXPECT_FALSE(m_Records[1].emit);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("65535"), std::string::npos);
}

TEST_F(CanvasBatchingTest, SubBatchPropertiesCarryTexturesAlphaOnlyAndClip)
{
    Build({{1, 7, {0, 0, 50, 50}, false, true, true, Vector4f(10, 20, 30, 40)}});
    m_Items[0].mainTextureIsAlpha8 = true;
    m_Sorted[0].mainTextureIsAlpha8 = true;
    ReleaseCanvasDrawRecords(m_Records.data(), m_Records.size());
    m_Output.BeginRebuild();
    GenerateCanvasBatches(m_Output, m_Sorted.data(), m_Records.data(), 1, ColorRGBA(1, 1, 1, 1), false);
    ASSERT_EQ(m_Output.subBatchesInUse, 1);
    const ShaderPropertySheet& sheet = *m_Output.subBatches[0].properties;
    const int add = sheet.FindPropertyIndex(GetPropertyNameID("_TextureSampleAdd"), kShaderPropVector);
    ASSERT_GE(add, 0);
    const Vector4f sampleAdd = sheet.GetVector(add);
    EXPECT_EQ(sampleAdd, Vector4f(1, 1, 1, 0));
    const int clipIndex = sheet.FindPropertyIndex(GetPropertyNameID("_ClipRect"), kShaderPropVector);
    ASSERT_GE(clipIndex, 0);
    EXPECT_EQ(sheet.GetVector(clipIndex), Vector4f(10, 20, 40, 60));
    const int use = sheet.FindPropertyIndex(GetPropertyNameID("_UseClipRect"), kShaderPropFloat);
    ASSERT_GE(use, 0);
    EXPECT_EQ(sheet.GetFloat(use), 1.0f);
}

TEST_F(CanvasBatchingTest, ASheetHeldElsewhereIsReplacedNotChanged)
{
    Build({{1, 7, {0, 0, 50, 50}}});
    ShaderPropertySheet* held = m_Output.subBatches[0].properties;
    held->Retain();
    ReleaseCanvasDrawRecords(m_Records.data(), m_Records.size());
    m_Output.BeginRebuild();
    m_Sorted[0].mainTextureID = 9;
    GenerateCanvasBatches(m_Output, m_Sorted.data(), m_Records.data(), 1, ColorRGBA(1, 1, 1, 1), false);
    EXPECT_NE(m_Output.subBatches[0].properties, held);
    const int tex = held->FindTextureOffset(GetPropertyNameID("_MainTex"));
    ASSERT_GE(tex, 0);
    held->Release();
}

TEST_F(CanvasBatchingTest, GatherDropsWhatCannotBeDrawn)
{
    SharedGeometry* geometry = CreateCanvasQuadGeometry(1, 0, 0, 10, 10);
    auto record = [&](float width)
    {
        CanvasRenderRecord r;
        r.geometry = geometry;
        r.drawCount = 1;
        r.materialIDs[0] = 5;
        r.subMeshes[0] = geometry->m_SubMeshes[0];
        r.localBounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(width, 10, 0));
        r.UpdateCanvasBounds();
        return r;
    };
    struct DropCase
    {
        const char* name;
        float width;
        bool screenSpace;
        void (*change)(CanvasRenderRecord&);
        int32_t kept;
    };
    const DropCase cases[] = {
        {"drawn", 10, true, [](CanvasRenderRecord&) {}, 1},
        {"zero width, screen space: dropped", 0, true, [](CanvasRenderRecord&) {}, 0},
        {"zero width, world space: drawn", 0, false, [](CanvasRenderRecord&) {}, 1},
        {"culled", 10, true, [](CanvasRenderRecord& r) { r.cull = true; }, 0},
        {"transparent colour", 10, true, [](CanvasRenderRecord& r) { r.color.a = 0; }, 0},
        {"transparent group", 10, true, [](CanvasRenderRecord& r) { r.inheritedAlpha = 0; }, 0},
        {"dead material", 10, true, [](CanvasRenderRecord& r) { r.materialIDs[0] = 4000; }, 0},
        {"no draws", 10, true, [](CanvasRenderRecord& r) { r.drawCount = 0; }, 0},
        {"empty sub-mesh", 10, true, [](CanvasRenderRecord& r) { r.subMeshes[0].indexCount = 0; }, 0},
    };
    for (const DropCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CanvasRenderRecord r = record(c.width);
        c.change(r);
        CanvasBatchItem items[kMaxCanvasRecordDraws];
        CanvasGatherTotals totals;
        GatherCanvasBatchItems(&r, 0, 1, c.screenSpace, items, totals);
        EXPECT_EQ(totals.items, c.kept);
        ReleaseCanvasBatchItems(items, size_t(totals.items));
    }
    geometry->Release();
}

TEST_F(CanvasBatchingTest, GeometryWriteTransformsTintsAndRebasesIndices)
{
    Build({{1, 7, {0, 0, 10, 10}}, {1, 7, {20, 0, 10, 10}}});
    m_Records[1].transform.SetIdentity();
    m_Records[1].transform.Get(0, 3) = 5.0f; // moved 5 along x
    m_Records[1].color = ColorRGBA(1, 0.5f, 1, 1);
    const int32_t stride = GetCanvasVertexStride(0);
    ASSERT_EQ(stride, 24);
    std::vector<uint8_t> vertices(size_t(stride) * 8);
    std::vector<uint16_t> indices(12);
    EXPECT_EQ(WriteCanvasGeometry(m_Records.data(), 2, 0, false, vertices.data(), vertices.size(), indices.data(),
                                  indices.size() * 2),
              8);
    float p[3];
    std::memcpy(p, vertices.data() + 4 * stride, 12);
    EXPECT_EQ(p[0], 25.0f);                                // the second quad's first corner, moved
    EXPECT_EQ(vertices[size_t(4 * stride + 12 + 1)], 128); // green halved, rounded
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
}

TEST_F(CanvasBatchingTest, GeometryWriteLeavesOutRecordsOutsideTheirSourceOrTheBuffers)
{
    Build({{1, 7, {0, 0, 10, 10}}, {1, 7, {20, 0, 10, 10}}});
    m_Records[0].vertexCount = 400; // past the geometry's 4 vertices
    std::vector<uint8_t> vertices(24 * 4);
    std::vector<uint16_t> indices(6);
    LogRecorder log;
    EXPECT_EQ(WriteCanvasGeometry(m_Records.data(), 2, 0, false, vertices.data(), vertices.size(), indices.data(),
                                  indices.size() * 2),
              4);
    EXPECT_EQ(log.Entries().size(), 1u);
    // Buffers too small for even one record: nothing written.
    m_Records[0].vertexCount = 4;
    EXPECT_EQ(WriteCanvasGeometry(m_Records.data(), 2, 0, false, vertices.data(), 24, indices.data(), 2), 0);
}

TEST(CanvasVertexLayout, StrideAndMaskFollowTheChannelFlags)
{
    EXPECT_EQ(GetCanvasVertexStride(0), 24);
    EXPECT_EQ(GetCanvasVertexStride(25), 24 + 12 + 8 + 16);
    EXPECT_EQ(GetCanvasVertexStride(31), 24 + 12 + 24 + 16);
    EXPECT_EQ(GetCanvasChannelMask(0), 13u);
    EXPECT_EQ(GetCanvasChannelMask(31), 255u);
}

TEST(CanvasColour, SRGBToLinearFollowsThePiecewiseCurve)
{
    // IEC 61966-2-1: 0.5 -> 0.214041.
    EXPECT_NEAR(CanvasSRGBToLinear(0.5f), 0.214041f, 1e-5f);
    EXPECT_FLOAT_EQ(CanvasSRGBToLinear(0.04f), 0.04f / 12.92f);
    EXPECT_EQ(CanvasSRGBToLinear(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(CanvasSRGBToLinear(2.0f), std::pow(2.0f, 2.2f));
}
