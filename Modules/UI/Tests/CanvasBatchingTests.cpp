// Canvas batching: the gather's drops, depths and sort on the grid, batch and sub-batch generation,
// the sub-batch properties and the geometry write. Expected layouts are the ones the batching rules
// give for each arrangement; no published reference exists for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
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
    // Both ends are excluded: 1 to 999 are live, while 0, negative IDs and the 4000 of the
    // dead-material gather case are not.
    return id > 0 && id < 1000;
}

// Minimum corner, then size. The same four numbers go to the geometry and to the item's rectangle,
// so the two agree.
struct Rect4
{
    float x, y, w, h;
};

// The tests fill this by position in braces, so the order of the members matters; a new one
// belongs at the end, with a default. In {1, 7, {0, 0, 5, 5}, false, true, false, Vector4f(),
// 7500} the last number is the quad count.
struct ItemSetup
{
    int32_t material;
    int32_t texture;
    Rect4 rect;
    // A marker item gets no geometry, and Build forces its material to 0 whatever the setup says.
    bool marker = false;
    bool flat = true;
    bool clip = false;
    Vector4f clipRect = Vector4f();
    int32_t quads = 1;
};

// Runs setups through the sort and the batch generation and keeps the result of each stage for the
// tests to inspect or change. m_Items holds the geometry references; m_Sorted holds plain copies
// whose pointers Build clears, so that TearDown does not release the same reference twice.
class CanvasBatchingTest : public ::testing::Test
{
protected:
    // The live-material function is global state, so the previous one is kept here and put back in
    // TearDown.
    void SetUp() override { m_Previous = SetCanvasMaterialLiveFunction(&TestMaterialLive); }
    void TearDown() override
    {
        ReleaseCanvasBatchItems(m_Items.data(), m_Items.size());
        ReleaseCanvasBatchItems(m_Sorted.data(), m_Sorted.size());
        ReleaseCanvasDrawRecords(m_Records.data(), m_Records.size());
        SetCanvasMaterialLiveFunction(m_Previous);
    }

    // Appends to m_Items without clearing it, so a second call in one test needs the cleanup that
    // the layout test does first. Setup order stands for hierarchy order, and itemIndex records
    // it.
    void Build(const std::vector<ItemSetup>& setups, int32_t cell = 120)
    {
        for (const ItemSetup& s : setups)
        {
            SharedGeometry* geometry =
                s.marker ? nullptr : CreateCanvasQuadGeometry(s.quads, s.rect.x, s.rect.y, s.rect.w, s.rect.h);
            CanvasBatchItem item =
                MakeCanvasQuadItem(geometry, s.material, s.texture, s.rect.x, s.rect.y, s.rect.w, s.rect.h);
            // Gives back the creation reference only. The item keeps using the geometry until
            // TearDown releases m_Items.
            if (geometry != nullptr)
                geometry->Release();
            item.nestedMarker = s.marker;
            if (s.marker)
                item.materialID = 0;
            item.flat = s.flat;
            item.rectClipping = s.clip;
            item.clipRect = s.clipRect;
            // Taken before the push_back, so it equals the item's position in setups: 0 for the
            // first.
            item.itemIndex = int32_t(m_Items.size());
            m_Items.push_back(item);
        }
        // The sort and the generation write through raw pointers, so the destinations must have
        // their full size beforehand: one sorted item and one draw record per item.
        m_Sorted.resize(m_Items.size());
        SortCanvasBatchItems(m_Items.data(), m_Items.size(), m_Sorted.data(), cell);
        m_Records.resize(m_Items.size());
        GenerateCanvasBatches(m_Output, m_Sorted.data(), m_Records.data(), m_Sorted.size(), ColorRGBA(1, 1, 1, 1),
                              false);
        // Done only after the generation, because the draw records filled there take their
        // geometry from these items and the geometry write tests read it later.
        for (CanvasBatchItem& item : m_Sorted)
            item.geometry = nullptr; // the copies do not own references
    }

    // Original positions in draw order: {1, 0, 2} means that the second setup is drawn first.
    std::vector<int32_t> SortedOrder() const
    {
        std::vector<int32_t> order;
        for (const CanvasBatchItem& item : m_Sorted)
            order.push_back(item.itemIndex);
        return order;
    }
    // A marker batch is reported as -1, so that it cannot be confused with a batch that has a
    // count of sub-batches.
    std::vector<int32_t> SubBatchCounts() const
    {
        std::vector<int32_t> counts;
        for (const CanvasBatch& batch : m_Output.batches)
            counts.push_back(batch.nestedMarker ? -1 : batch.subBatchCount);
        return counts;
    }

    // Declared first and therefore destroyed last: the name registry outlives m_Output and the
    // property sheets in it.
    PropertyNameRegistryTestScope m_Names;
    CanvasMaterialLiveFunction m_Previous = nullptr;
    std::vector<CanvasBatchItem> m_Items;
    std::vector<CanvasBatchItem> m_Sorted;
    std::vector<CanvasDrawRecord> m_Records;
    CanvasBatchOutput m_Output;
};

// The order and the sub-batch counts are both checked, since items can be drawn in the right order
// and still be split into the wrong batches.
struct LayoutCase
{
    const char* name;
    std::vector<ItemSetup> items;
    std::vector<int32_t> order;      // item indices in draw order
    std::vector<int32_t> subBatches; // per batch; -1 for a nested marker
};

// One NaN coordinate is enough to make an item's rectangle key non-finite.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST_F(CanvasBatchingTest, LayoutsFollowDepthsMaterialsAndMarkers)
{
    const Vector4f clip(0, 0, 100, 100);
    // Draw order goes by depth, then material, then texture, then index. Three separate rectangles
    // of materials 2, 1, 2 all have depth 0, so material 1 moves to the front: {1, 0, 2}. With a
    // non-flat item in the middle the depths become 0, 1, 2, and the last item stays last although
    // its material is lower. Texture 8 under an overlapping texture 7 likewise stays first,
    // because the upper item gets depth 1.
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
        // Each case needs a fresh fixture, so the cleanup is run by hand. It must come before the
        // clears, which would lose the pointers to release, and SetUp must follow it to install
        // the live-material function again. The framework's own TearDown then cleans up the last
        // case.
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

// 1000 x 1000 cells is a million, over the limit of 65536 that the plain sort below also uses. As
// a barrier the second item holds the third one back; with ordinary depths all three would have
// depth 0 and material 1 would be drawn first, giving {2, 0, 1}.
TEST_F(CanvasBatchingTest, ARectangleOverTooManyCellsIsOrderedAsABarrier)
{
    // Cell size 1: the second item covers 1000 x 1000 cells.
    Build({{2, 7, {0, 0, 50, 50}}, {2, 7, {0, 0, 1000, 1000}}, {1, 7, {2000, 0, 50, 50}}}, 1);
    EXPECT_EQ(SortedOrder(), (std::vector<int32_t>{0, 1, 2}));
}

// 7500 quads are 30000 vertices and 45000 indices. Two draws make 60000 vertices; a third would
// make 90000, more than the limit of 65535.
TEST_F(CanvasBatchingTest, SubBatchesBreakAt65535Vertices)
{
    // 30000-vertex draws: two fit one sub-batch (60000), the third opens the next.
    Build({{1, 7, {0, 0, 5, 5}, false, true, false, Vector4f(), 7500},
           {1, 7, {0, 0, 5, 5}, false, true, false, Vector4f(), 7500},
           {1, 7, {0, 0, 5, 5}, false, true, false, Vector4f(), 7500}});
    // An assertion that ends the test, because the lines below index the second sub-batch.
    ASSERT_EQ(SubBatchCounts(), std::vector<int32_t>{2});
    EXPECT_EQ(m_Output.subBatches[0].range.vertexCount, 60000u);
    EXPECT_EQ(m_Output.subBatches[1].range.vertexCount, 30000u);
    EXPECT_EQ(m_Output.subBatches[1].range.baseVertex, 60000u);
    // Two draws of 45000 indices precede it, at 2 bytes an index: byte 180000. The offset is in
    // bytes, while baseVertex counts vertices.
    EXPECT_EQ(m_Output.subBatches[1].range.firstIndexByte, 2u * 90000u);
}

// 16384 quads are 65536 vertices, one more than a sub-batch can take. Such a draw cannot be split,
// so it is left out and the small quad beside it is still batched alone.
TEST_F(CanvasBatchingTest, ADrawOverTheVertexLimitIsSkippedWithAWarning)
{
    // Must exist before Build, since the warning is logged during the generation.
    LogRecorder log;
    Build({{1, 7, {0, 0, 5, 5}}, {1, 7, {100, 0, 5, 5}, false, true, false, Vector4f(), 16384}});
    EXPECT_EQ(m_Output.skippedDraws, 1);
    ASSERT_EQ(SubBatchCounts(), std::vector<int32_t>{1});
    EXPECT_EQ(m_Output.subBatches[0].range.vertexCount, 4u);
    // The skipped draw keeps its place in the records and is only marked, so record and sorted
    // item still share an index.
    EXPECT_FALSE(m_Records[1].emit);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("65535"), std::string::npos);
}

TEST_F(CanvasBatchingTest, SubBatchPropertiesCarryTexturesAlphaOnlyAndClip)
{
    Build({{1, 7, {0, 0, 50, 50}, false, true, true, Vector4f(10, 20, 30, 40)}});
    m_Items[0].mainTextureIsAlpha8 = true;
    // GenerateCanvasBatches reads the sorted copy, so the flag has to be set there; changing
    // m_Items alone would have no effect on the second generation.
    m_Sorted[0].mainTextureIsAlpha8 = true;
    // The second generation writes over the same records, so what they hold is released first.
    ReleaseCanvasDrawRecords(m_Records.data(), m_Records.size());
    m_Output.BeginRebuild();
    GenerateCanvasBatches(m_Output, m_Sorted.data(), m_Records.data(), 1, ColorRGBA(1, 1, 1, 1), false);
    ASSERT_EQ(m_Output.subBatchesInUse, 1);
    const ShaderPropertySheet& sheet = *m_Output.subBatches[0].properties;
    const int add = sheet.FindPropertyIndex(GetPropertyNameID("_TextureSampleAdd"), kShaderPropVector);
    ASSERT_GE(add, 0);
    const Vector4f sampleAdd = sheet.GetVector(add);
    // Adds 1 to red, green and blue and nothing to alpha, so the colour of an alpha-only texture
    // does not darken the result.
    EXPECT_EQ(sampleAdd, Vector4f(1, 1, 1, 0));
    const int clipIndex = sheet.FindPropertyIndex(GetPropertyNameID("_ClipRect"), kShaderPropVector);
    ASSERT_GE(clipIndex, 0);
    // The item's clip rectangle is position and size, the shader's is minimum and maximum: 10 + 30
    // = 40 and 20 + 40 = 60.
    EXPECT_EQ(sheet.GetVector(clipIndex), Vector4f(10, 20, 40, 60));
    const int use = sheet.FindPropertyIndex(GetPropertyNameID("_UseClipRect"), kShaderPropFloat);
    ASSERT_GE(use, 0);
    EXPECT_EQ(sheet.GetFloat(use), 1.0f);
}

// The extra reference stands for another user of the sheet. A rebuild that wrote into it would
// change the properties under that user, so the sub-batch must get another sheet.
TEST_F(CanvasBatchingTest, ASheetHeldElsewhereIsReplacedNotChanged)
{
    Build({{1, 7, {0, 0, 50, 50}}});
    ShaderPropertySheet* held = m_Output.subBatches[0].properties;
    held->Retain();
    ReleaseCanvasDrawRecords(m_Records.data(), m_Records.size());
    m_Output.BeginRebuild();
    // A texture other than the first generation's 7, so that the new properties differ from the
    // held ones.
    m_Sorted[0].mainTextureID = 9;
    GenerateCanvasBatches(m_Output, m_Sorted.data(), m_Records.data(), 1, ColorRGBA(1, 1, 1, 1), false);
    EXPECT_NE(m_Output.subBatches[0].properties, held);
    const int tex = held->FindTextureOffset(GetPropertyNameID("_MainTex"));
    ASSERT_GE(tex, 0);
    // Balances the Retain above, and comes after the last look at the sheet because it may free
    // it.
    held->Release();
}

// Uses the fixture for its live-material function, without Build. The cases start from a drawable
// record and spoil one thing, so a drop can have only one cause.
TEST_F(CanvasBatchingTest, GatherDropsWhatCannotBeDrawn)
{
    SharedGeometry* geometry = CreateCanvasQuadGeometry(1, 0, 0, 10, 10);
    // Only the bounds follow the width; the quad itself stays 10 wide. UpdateCanvasBounds runs
    // last because it needs localBounds to be set.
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
        // A plain function pointer, which lambdas without captures convert to. The change
        // therefore sees nothing but the record it is given.
        void (*change)(CanvasRenderRecord&);
        int32_t kept;
    };
    // Zero width counts only in screen space: the same record is kept in world space, where a
    // rectangle seen as a line may still have extent. The first case is the control that shows the
    // unchanged record is kept.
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
        // One record is gathered, so room for the largest number of draws of a record is enough.
        CanvasBatchItem items[kMaxCanvasRecordDraws];
        CanvasGatherTotals totals;
        GatherCanvasBatchItems(&r, 0, 1, c.screenSpace, items, totals);
        EXPECT_EQ(totals.items, c.kept);
        // Only the first totals.items entries were filled and have something to release; for a
        // dropped record that is none.
        ReleaseCanvasBatchItems(items, size_t(totals.items));
    }
    geometry->Release();
}

// Both quads share material and texture, so they keep their order and m_Records[1] is the second
// quad. It is changed after Build, which shows that the write takes transform and colour from the
// record.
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
    // The second quad starts after the first one's 4 vertices, at byte 96. A vertex is position
    // (12 bytes), colour (4), then the first coordinate (8).
    float p[3];
    std::memcpy(p, vertices.data() + 4 * stride, 12);
    EXPECT_EQ(p[0], 25.0f);                                // the second quad's first corner, moved
    // Byte 109: green follows red at offset 12. 255 x 0.5 is 127.5, which rounds to 128;
    // truncating would give 127.
    EXPECT_EQ(vertices[size_t(4 * stride + 12 + 1)], 128); // green halved, rounded
    // Each source quad counts its vertices from 0; in the shared buffer the second quad's indices
    // are raised by the 4 vertices before it.
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
}

// The buffers hold exactly one quad, so the second record fits only if the rejected first one
// takes up no room.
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
    // 24 bytes hold one vertex and 2 bytes one index, while a quad needs 96 and 12. A record is
    // written whole or left out.
    EXPECT_EQ(WriteCanvasGeometry(m_Records.data(), 2, 0, false, vertices.data(), 24, indices.data(), 2), 0);
}

// 25 is 1 + 8 + 16; 31 adds the flags 2 and 4, which bring 16 more bytes, so the stride grows from
// 60 to 76. In the mask, 13 is bits 0, 2 and 3, the channels present without flags; the five flags
// set the other five bits, giving 255.
TEST(CanvasVertexLayout, StrideAndMaskFollowTheChannelFlags)
{
    EXPECT_EQ(GetCanvasVertexStride(0), 24);
    EXPECT_EQ(GetCanvasVertexStride(25), 24 + 12 + 8 + 16);
    EXPECT_EQ(GetCanvasVertexStride(31), 24 + 12 + 24 + 16);
    EXPECT_EQ(GetCanvasChannelMask(0), 13u);
    EXPECT_EQ(GetCanvasChannelMask(31), 255u);
}

// One value is taken from each piece: 0.04 lies below the 0.04045 threshold and is divided by
// 12.92, 0.5 lies on the power curve, 1 must come out exact, and 2, above the standard range,
// follows a plain power of 2.2.
TEST(CanvasColour, SRGBToLinearFollowsThePiecewiseCurve)
{
    // IEC 61966-2-1: 0.5 -> 0.214041.
    EXPECT_NEAR(CanvasSRGBToLinear(0.5f), 0.214041f, 1e-5f);
    EXPECT_FLOAT_EQ(CanvasSRGBToLinear(0.04f), 0.04f / 12.92f);
    EXPECT_EQ(CanvasSRGBToLinear(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(CanvasSRGBToLinear(2.0f), std::pow(2.0f, 2.2f));
}

namespace
{
// The depth assignment and sort done the plain way: a map of cells ordered by x then y, each
// cell's overlapping entries read twice (deepest, then whether all at that depth batch), and a
// comparison sort of the keys. The engine's sort finds the same overlaps faster; on any canvas
// both must give the same order.
std::vector<int32_t> PlainSortOrder(const std::vector<CanvasBatchItem>& items, int32_t cellSize)
{
    // At least 1, so that a cell size of 0 or below never divides by zero or flips the grid.
    const double c = double(std::max(cellSize, 1));
    // Minimum edges round down and maximum edges up, giving a half-open range of cells. With cells
    // of 20, a span from 10 to 40 covers cells 0 and 1. Huge coordinates are clamped before the
    // conversion to an integer; if both edges clamp to the same value, the range is empty and the
    // item meets nothing.
    auto cell = [&](float v, bool up)
    {
        const double q = up ? std::ceil(double(v) / c) : std::floor(double(v) / c);
        return int64_t(std::clamp(q, -1e9, 1e9));
    };
    // The keys hold the maximum edges negated in one and the minimum edges negated in the other,
    // so four comparisons of the same direction make the test. They are strict: rectangles from 0
    // to 50 and from 50 to 100 only touch and do not overlap.
    auto overlaps = [](const CanvasBatchItem& t, const CanvasBatchItem& e)
    {
        return t.reverseKey.x > e.rectKey.x && t.reverseKey.y > e.rectKey.y && t.reverseKey.z > e.rectKey.z &&
               t.reverseKey.w > e.rectKey.w;
    };
    // The depth here counts from the last barrier; base is added only when the sort key is made.
    struct Entry
    {
        size_t item;
        int32_t depth;
    };
    // Texture is unsigned and material signed, which decides the order at the extremes: texture
    // 0xFFFFFFF0 comes after 7, while material -3 comes before 1.
    struct Key
    {
        int32_t depth, material;
        uint32_t texture;
        int32_t index;
    };
    std::map<std::pair<int64_t, int64_t>, std::vector<Entry>> grid;
    std::vector<Key> keys;
    // base is the depth at which items after the last barrier start, and largest the deepest one
    // given so far. Both are needed because later items may have lower depths than earlier ones.
    int32_t base = 0, largest = 0;
    bool inBarrierRun = false;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const CanvasBatchItem& t = items[i];
        const Vector4f& k = t.rectKey;
        const bool finite = std::isfinite(k.x) && std::isfinite(k.y) && std::isfinite(k.z) && std::isfinite(k.w);
        bool normal = t.flat && !t.nestedMarker && finite;
        const int64_t x0 = cell(k.x, false), x1 = cell(-k.z, true), y0 = cell(k.y, false), y1 = cell(-k.w, true);
        // An inverted rectangle has a negative span, which counts as 0 cells, so two negative
        // spans cannot multiply into a large count.
        if (normal && double(std::max<int64_t>(x1 - x0, 0)) * double(std::max<int64_t>(y1 - y0, 0)) > 65536.0)
            normal = false;
        const uint32_t texture = uint32_t(t.mainTextureID);
        if (!normal)
        {
            // One deeper than everything before it, so nothing earlier can sort after a barrier.
            // Barriers in a row get a depth each: after items at depth 0, two markers take 1 and
            // 2, and the next ordinary item starts at 3.
            keys.push_back({++largest, t.materialID, texture, int32_t(i)});
            inBarrierRun = true;
            continue;
        }
        // The reset waits for the first ordinary item after the run. The old entries can go,
        // because base already puts the new items above all of them.
        if (inBarrierRun)
        {
            grid.clear();
            base = largest + 1;
            inBarrierRun = false;
        }
        int32_t depth = 0;
        for (int64_t x = x0; x < x1; ++x)
            for (int64_t y = y0; y < y1; ++y)
            {
                const auto found = grid.find({x, y});
                if (found == grid.end())
                    continue;
                // -1 means that nothing in this cell overlaps. An entry can share the cell without
                // touching the item.
                int32_t m = -1;
                for (const Entry& e : found->second)
                    if (overlaps(t, items[e.item]))
                        m = std::max(m, e.depth);
                if (m < 0)
                    continue;
                // One overlapping entry at the deepest level that cannot batch with the item is
                // enough to force it a level higher, or sorting by material could draw it
                // underneath. If all of them can batch, it shares their depth.
                bool joins = true;
                for (const Entry& e : found->second)
                    if (e.depth == m && overlaps(t, items[e.item]) && !CanBatchCanvasItems(items[e.item], t))
                        joins = false;
                // The largest result over all cells wins, so meeting the same neighbour in several
                // cells does no harm.
                depth = std::max(depth, joins ? m : m + 1);
            }
        // The item is entered only once its depth is final, and in a pass of its own, so it never
        // finds itself as a neighbour.
        for (int64_t x = x0; x < x1; ++x)
            for (int64_t y = y0; y < y1; ++y)
                grid[{x, y}].push_back({i, depth});
        keys.push_back({base + depth, t.materialID, texture, int32_t(i)});
        largest = std::max(largest, base + depth);
    }
    // The index comes last and is unique, so no two keys are equal and the result does not depend
    // on std::sort being unstable.
    std::sort(keys.begin(), keys.end(),
              [](const Key& a, const Key& b)
              {
                  if (a.depth != b.depth)
                      return a.depth < b.depth;
                  if (a.material != b.material)
                      return a.material < b.material;
                  if (a.texture != b.texture)
                      return a.texture < b.texture;
                  return a.index < b.index;
              });
    std::vector<int32_t> order;
    for (const Key& key : keys)
        order.push_back(key.index);
    return order;
}

// Item keys straight from corners, which may be inverted (min above max).
void SetRawRect(CanvasBatchItem& item, float x0, float y0, float x1, float y1)
{
    // Same layout as the overlap test expects: minimum then negated maximum, and the reverse key
    // the other way round. The values are stored unchecked, so an inverted rectangle stays
    // inverted.
    item.rectKey = Vector4f(x0, y0, -x1, -y1);
    item.reverseKey = Vector4f(x1, y1, -x0, -y0);
}

// A canvas of random items on a coarse lattice, so that edges meet, rectangles of zero width and
// edges on cell borders are common. Now and then: markers, non-flat and non-finite items, clip
// rects 1e-7 or 1e-5 apart, signed materials and texture IDs above 2^31, inverted rectangles and
// coordinates too large for the grid's integers.
std::vector<CanvasBatchItem> RandomCanvas(std::mt19937& rng, size_t count, float step)
{
    // Plain remainders of the generator's output, whose sequence the C++ standard fixes for a
    // given seed. Adding, removing or moving a draw changes every value after it.
    auto chance = [&](int percent) { return int(rng() % 100) < percent; };
    const int32_t materials[] = {-3, 1, 2, 5};
    const int32_t textures[] = {1, 2, 7, int32_t(0xFFFFFFF0u)};
    // Drawn once per canvas: about one canvas in ten has far-off items, and in those about one
    // item in twenty is moved.
    const float huge = chance(10) ? 1e12f : 0.0f;
    std::vector<CanvasBatchItem> items(count);
    for (size_t i = 0; i < count; ++i)
    {
        CanvasBatchItem& item = items[i];
        item.materialID = materials[rng() % 4];
        item.mainTextureID = textures[rng() % 4];
        item.mainTextureIsAlpha8 = chance(10);
        item.itemIndex = int32_t(i);
        // The shape of a single quad. No geometry is attached, since these canvases are only
        // sorted.
        item.subMesh.vertexCount = 4;
        item.subMesh.indexCount = 6;
        const float x = float(rng() % 40) * step, y = float(rng() % 40) * step;
        // Now and then a rectangle over more cells than the grid takes at a cell of one step.
        const float span = chance(1) ? 400.0f : float(rng() % 9);
        const float w = span * step, h = float(rng() % 9) * step;
        SetCanvasItemRect(item, x + (chance(5) ? huge : 0.0f), y, w, h);
        // Swaps the x edges only, after SetCanvasItemRect and so in place of its keys.
        if (chance(3))
            SetRawRect(item, x + w, y, x, y + h);
        if (chance(2))
            item.rectKey.y = std::numeric_limits<float>::quiet_NaN();
        item.nestedMarker = chance(3);
        item.flat = !chance(4);
        item.rectClipping = chance(20);
        // Around the batching tolerance: of two clipped items, offsets 0 and 1e-7 still batch, 0
        // and 1e-5 do not.
        const float offsets[] = {0.0f, 1e-7f, 1e-5f};
        item.clipRect = Vector4f(10.0f + offsets[rng() % 3], 0, 100, 100);
        item.valid = true;
    }
    return items;
}
} // namespace

// Between 0 and 299 items per canvas, so the empty canvas is covered too. The seed is fixed, and
// the trace names the canvas, cell and step of a failure.
TEST(CanvasBatchSort, SameOrderAsThePlainGridOnRandomCanvases)
{
    std::mt19937 rng(76);
    const float steps[] = {1.0f, 5.0f, 10.0f, 20.0f};
    for (int canvas = 0; canvas < 400; ++canvas)
    {
        // Cells of one or two lattice steps, and sizes that do not divide the lattice.
        const float step = steps[rng() % 4];
        const int32_t cellSizes[] = {int32_t(step), int32_t(2 * step), 37, 120};
        const int32_t cellSize = cellSizes[rng() % 4];
        const std::vector<CanvasBatchItem> items = RandomCanvas(rng, rng() % 300, step);
        SCOPED_TRACE(::testing::Message() << "canvas " << canvas << ", cell " << cellSize << ", step " << step);
        std::vector<int32_t> order(items.size());
        SortCanvasBatchItemOrder(items.data(), items.size(), order.data(), cellSize);
        // Stops at the first canvas that differs; the plain order is the reference.
        ASSERT_EQ(order, PlainSortOrder(items, cellSize));
    }
}

// Canvases of a few materials and textures close together (the usual case, ordered by one counting
// pass) keep the plain order too, ties in index order.
TEST(CanvasBatchSort, FewMaterialsAndTexturesKeepThePlainOrder)
{
    std::mt19937 rng(11);
    for (int canvas = 0; canvas < 200; ++canvas)
    {
        const int32_t cellSize = canvas % 2 == 0 ? 20 : 120;
        std::vector<CanvasBatchItem> items = RandomCanvas(rng, 1 + rng() % 400, 10.0f);
        // Three neighbouring materials from a start between -2 and 2, so ranges that cross zero
        // occur, and four neighbouring textures. They replace the widely spread IDs of
        // RandomCanvas, while its rectangles, markers and clips remain.
        const int32_t firstMaterial = int32_t(rng() % 5) - 2, firstTexture = int32_t(rng() % 1000);
        for (CanvasBatchItem& item : items)
        {
            item.materialID = firstMaterial + int32_t(rng() % 3);
            item.mainTextureID = firstTexture + int32_t(rng() % 4);
        }
        SCOPED_TRACE(::testing::Message() << "canvas " << canvas);
        std::vector<int32_t> order(items.size());
        SortCanvasBatchItemOrder(items.data(), items.size(), order.data(), cellSize);
        ASSERT_EQ(order, PlainSortOrder(items, cellSize));
    }
}

// In the stack each item covers the one before it and has the other texture, so item i gets depth
// i, up to 599.
TEST(CanvasBatchSort, DeepStacksAndCrowdedCanvasesKeepThePlainOrder)
{
    struct CrowdCase
    {
        const char* name;
        size_t count;
        float step;
        int32_t cellSize;
    };
    // A stack of one rectangle with alternating textures reaches depths past one byte; a crowd of
    // small rectangles fills every cell.
    const CrowdCase cases[] = {
        {"600 items on one rectangle", 600, 0.0f, 120},
        {"3000 items on a 40 x 40 lattice", 3000, 3.0f, 20},
        {"3000 items over cells of size 1", 3000, 1.0f, 1},
    };
    std::mt19937 rng(7);
    for (const CrowdCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<CanvasBatchItem> items = RandomCanvas(rng, c.count, c.step);
        // A step of 0 gives only empty rectangles at one point, so these items are made anew.
        // Starting from a default item also removes the random markers and non-flat items, whose
        // barriers would interrupt the stack.
        if (c.step == 0.0f)
            for (size_t i = 0; i < items.size(); ++i)
            {
                items[i] = CanvasBatchItem();
                items[i].materialID = 1;
                items[i].mainTextureID = int32_t(i % 2);
                SetCanvasItemRect(items[i], 0, 0, 50, 50);
            }
        std::vector<int32_t> order(items.size());
        SortCanvasBatchItemOrder(items.data(), items.size(), order.data(), c.cellSize);
        EXPECT_EQ(order, PlainSortOrder(items, c.cellSize));
    }
}

// The plain layout (no extra channels) is written by its own loop; the channel-by-channel path of
// any other layout must give the same position, colour and first coordinate for every vertex.
TEST_F(CanvasBatchingTest, PlainLayoutLoopMatchesTheChannelByChannelWrite)
{
    struct TintCase
    {
        const char* name;
        ColorRGBA tint;
        bool linear;
        bool dropColors;
        // A multiple of 4, so that the record starts at a whole quad; the index range below is
        // worked out from it.
        int32_t firstVertex;
    };
    const TintCase cases[] = {
        {"white, gamma: colours copied", ColorRGBA(1, 1, 1, 1), false, false, 0},
        {"white, gamma, from the fifth vertex", ColorRGBA(1, 1, 1, 1), false, false, 4},
        {"tinted, gamma", ColorRGBA(1, 0.5f, 0.25f, 0.5f), false, false, 0},
        {"white, linear", ColorRGBA(1, 1, 1, 1), true, false, 0},
        {"tinted, linear", ColorRGBA(0.5f, 1, 0.75f, 0.8f), true, false, 0},
        {"no colour channel, white", ColorRGBA(1, 1, 1, 1), false, true, 4},
        {"no colour channel, tinted", ColorRGBA(0.5f, 0.25f, 1, 0.5f), true, true, 0},
    };
    for (const TintCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedGeometry* geometry = CreateCanvasQuadGeometry(3, 1.5f, -2.0f, 10, 7, 12.0f, 0.25f);
        VertexData& data = geometry->m_VertexData;
        uint8_t* colors = data.GetChannelPointer(kShaderChannelColor);
        for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
        {
            // Different in every vertex and channel, so a swapped channel or shifted vertex shows.
            // With 12 vertices no value wraps: at v = 11 the bytes are 187, 101, 101 and 35.
            const uint8_t bytes[4] = {uint8_t(17 * v), uint8_t(200 - 9 * v), uint8_t(90 + v), uint8_t(255 - 20 * v)};
            std::memcpy(colors + v * data.GetChannelStride(kShaderChannelColor), bytes, 4);
        }
        // Lays the data out again with position and first coordinate only, both in stream 0. The
        // write then has no source colours, and both paths must fill in the same ones.
        if (c.dropColors)
        {
            const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
            const uint32_t streams[kMaxVertexStreams] = {channels, 0, 0, 0};
            VertexChannelFormat formats[kShaderChannelCount] = {};
            formats[kShaderChannelVertex] = {kVertexFormatFloat32, 3};
            formats[kShaderChannelTexCoord0] = {kVertexFormatFloat32, 2};
            data.UpdateStreams(data.GetVertexCount(), channels, 0xFF, streams, formats);
        }
        CanvasDrawRecord record;
        record.geometry = geometry;
        record.firstVertex = c.firstVertex;
        // For a first vertex of 4 this leaves 8 vertices, starts the indices at byte 12 (6 indices
        // of 2 bytes) and leaves 12 of the 18.
        record.vertexCount = 12 - c.firstVertex;
        record.firstIndexByte = c.firstVertex / 4 * 12;
        record.indexCount = 18 - c.firstVertex / 4 * 6;
        record.transform.SetIdentity();
        record.transform.Get(0, 3) = 3.0f;
        // Makes y depend on x, so a path that applied only scale or translation would be found
        // out: the corner (1.5, -2) goes to (4.5, -1.25).
        record.transform.Get(1, 0) = 0.5f;
        record.color = c.tint;
        record.emit = true;
        // One extra channel is enough to leave the plain layout and take the channel-by-channel
        // path.
        const int32_t wide = kCanvasChannelTexCoord1;
        const size_t plainStride = size_t(GetCanvasVertexStride(0)), wideStride = size_t(GetCanvasVertexStride(wide));
        const int32_t n = record.vertexCount;
        std::vector<uint8_t> plain(plainStride * size_t(n)), widened(wideStride * size_t(n));
        std::vector<uint16_t> plainIndices(size_t(record.indexCount)), wideIndices(size_t(record.indexCount));
        const size_t indexBytes = plainIndices.size() * 2;
        ASSERT_EQ(
            WriteCanvasGeometry(&record, 1, 0, c.linear, plain.data(), plain.size(), plainIndices.data(), indexBytes),
            n);
        ASSERT_EQ(WriteCanvasGeometry(&record, 1, wide, c.linear, widened.data(), widened.size(), wideIndices.data(),
                                      indexBytes),
                  n);
        // The first vertex written is the record's first: its x (1.5 + 12 per quad, moved by 3)
        // tells which (dropping the colours lays the vertices out anew).
        float x = 0.0f;
        std::memcpy(&x, plain.data(), 4);
        if (!c.dropColors)
        {
            // For a first vertex of 4 that is 1.5 + 12 + 3 = 16.5, which a float holds exactly, so
            // plain equality will do.
            EXPECT_EQ(x, 1.5f + 12.0f * float(c.firstVertex / 4) + 3.0f);
        }
        // Each vertex is stepped by its own layout's stride, but only the 24 bytes common to both
        // are compared. They must match bit for bit, so the two paths have to do the same
        // arithmetic and rounding.
        for (size_t v = 0; v < size_t(n); ++v)
            EXPECT_EQ(std::memcmp(plain.data() + v * plainStride, widened.data() + v * wideStride, 24), 0)
                << "vertex " << v;
        EXPECT_EQ(plainIndices, wideIndices);
        // The record was filled by hand and took no reference, so this is the only one to give
        // back, after both writes have read the geometry.
        geometry->Release();
    }
}
