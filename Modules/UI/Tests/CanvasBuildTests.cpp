// The rebuild's job chain: the same batches and bytes whatever the worker count, the group alpha
// gate and the cell size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

#include "Modules/UI/CanvasBuild.h"
#include "Modules/UI/CanvasQuadGeometry.h"
#include "Modules/UI/CanvasRenderRecord.h"
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

using namespace UI;

namespace
{
bool AnyMaterialLive(int32_t id)
{
    return id > 0;
}

// FNV-1a over bytes.
uint64_t Hash(uint64_t h, const void* bytes, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The quad canvas of the benchmarks: 2 materials x 4 textures, every tenth quad overlapping.
struct QuadCanvas
{
    std::vector<CanvasRenderRecord> records;
    int32_t vertices = 0;
    int32_t indices = 0;

    explicit QuadCanvas(int32_t quads) : vertices(FillCanvasQuadRecords(records, quads)), indices(vertices / 2 * 3) {}
    ~QuadCanvas() { ReleaseCanvasQuadRecords(records); }
};

uint64_t BuildAndHash(const QuadCanvas& canvas, int workers)
{
    uint64_t h = 14695981039346656037ull;
    RunWithJobWorkers(workers,
                      [&]
                      {
                          CanvasDrawData data;
                          ScheduleCanvasBatchJobs(data, canvas.records.data(), canvas.records.size(), canvas.vertices,
                                                  canvas.indices, CanvasBuildSettings(), 1.0f);
                          std::vector<uint8_t> vertices(size_t(canvas.vertices) * 24);
                          std::vector<uint8_t> indices(size_t(canvas.indices) * 2);
                          EXPECT_EQ(WriteCanvasDrawDataGeometry(data, vertices.data(), vertices.size(), indices.data(),
                                                                indices.size()),
                                    canvas.vertices);
                          h = Hash(h, vertices.data(), vertices.size());
                          h = Hash(h, indices.data(), indices.size());
                          for (const CanvasBatch& b : data.output.batches)
                              h = Hash(h, &b, sizeof(b));
                          for (int32_t s = 0; s < data.output.subBatchesInUse; ++s)
                              h = Hash(h, &data.output.subBatches[size_t(s)].range, sizeof(DrawBuffersRange));
                      });
    return h;
}

class CanvasBuildTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Previous = SetCanvasMaterialLiveFunction(&AnyMaterialLive); }
    void TearDown() override { SetCanvasMaterialLiveFunction(m_Previous); }
    PropertyNameRegistryTestScope m_Names;
    CanvasMaterialLiveFunction m_Previous = nullptr;
};
} // namespace

TEST_F(CanvasBuildTest, SameBytesOnNoneOneAndFourWorkers)
{
    const QuadCanvas canvas(3000);
    const uint64_t none = BuildAndHash(canvas, 0);
    EXPECT_EQ(BuildAndHash(canvas, 1), none);
    EXPECT_EQ(BuildAndHash(canvas, 4), none);
}

TEST_F(CanvasBuildTest, NoGroupAlphaGivesNoBatchesAndNothingPending)
{
    const QuadCanvas canvas(10);
    CanvasDrawData data;
    ScheduleCanvasBatchJobs(data, canvas.records.data(), canvas.records.size(), canvas.vertices, canvas.indices,
                            CanvasBuildSettings(), 0.0f);
    WaitForCanvasBatchJobs(data);
    EXPECT_TRUE(data.output.batches.empty());
    EXPECT_EQ(data.pending, nullptr);
}

TEST_F(CanvasBuildTest, GroupAlphaIsQuantisedIntoTheVertexColour)
{
    const QuadCanvas canvas(1);
    CanvasDrawData data;
    ScheduleCanvasBatchJobs(data, canvas.records.data(), 1, 4, 6, CanvasBuildSettings(), 0.5f);
    std::vector<uint8_t> vertices(4 * 24);
    std::vector<uint8_t> indices(12);
    ASSERT_EQ(WriteCanvasDrawDataGeometry(data, vertices.data(), vertices.size(), indices.data(), indices.size()), 4);
    // 0.5 x 255 + 0.5 = 128 as the canvas alpha byte; the white vertex keeps it.
    EXPECT_EQ(vertices[12 + 3], 128);
}

TEST(CanvasCellSize, LargestOfTheRectBucketAndTheBoundsBucket)
{
    const float lo[3] = {0, 0, 0}, hi[3] = {2000, 500, 0};
    EXPECT_EQ(GetCanvasCellSize(120, 0.1f, lo, hi, true), 200);
    EXPECT_EQ(GetCanvasCellSize(300, 0.1f, lo, hi, true), 300);
    EXPECT_EQ(GetCanvasCellSize(1, 0.1f, lo, hi, false), 120);
    const float inf = std::numeric_limits<float>::infinity();
    const float empty[3] = {inf, inf, inf}, emptyMax[3] = {-inf, -inf, -inf};
    EXPECT_EQ(GetCanvasCellSize(1, 0.1f, empty, emptyMax, true), 120);
}

namespace
{
// What a rebuild leaves: the buffers (filled with 0xCD first, so that bytes left alone count too),
// the vertices written, the batches and the sub-batch ranges.
struct RebuildResult
{
    std::vector<uint8_t> vertices;
    std::vector<uint8_t> indices;
    int32_t written = 0;
    std::vector<CanvasBatch> batches;
    std::vector<DrawBuffersRange> ranges;

    bool operator==(const RebuildResult& o) const
    {
        auto same = [](const auto& a, const auto& b) {
            return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
        };
        return same(vertices, o.vertices) && same(indices, o.indices) && written == o.written &&
               same(batches, o.batches) && same(ranges, o.ranges);
    }
};

void TakeOutput(const CanvasBatchOutput& output, RebuildResult& result)
{
    result.batches.assign(output.batches.begin(), output.batches.end());
    for (int32_t s = 0; s < output.subBatchesInUse; ++s)
        result.ranges.push_back(output.subBatches[size_t(s)].range);
}

// The job chain on the given workers.
RebuildResult ChainRebuild(const std::vector<CanvasRenderRecord>& records, int32_t vertices, int32_t indices,
                           size_t vertexBytes, size_t indexBytes, int workers, bool linear)
{
    RebuildResult result;
    RunWithJobWorkers(workers,
                      [&]
                      {
                          CanvasDrawData data;
                          CanvasBuildSettings settings;
                          settings.linear = linear;
                          ScheduleCanvasBatchJobs(data, records.data(), records.size(), vertices, indices, settings,
                                                  1.0f);
                          result.vertices.assign(vertexBytes, 0xCD);
                          result.indices.assign(indexBytes, 0xCD);
                          result.written = WriteCanvasDrawDataGeometry(data, result.vertices.data(), vertexBytes,
                                                                       result.indices.data(), indexBytes);
                          TakeOutput(data.output, result);
                      });
    return result;
}

// The same steps one after the other on this thread: one gather, the sort into sorted copies,
// generation over them and the write in draw order.
RebuildResult StepByStepRebuild(const std::vector<CanvasRenderRecord>& records, size_t vertexBytes, size_t indexBytes,
                                bool linear)
{
    RebuildResult result;
    std::vector<CanvasBatchItem> items(records.size() * size_t(kMaxCanvasRecordDraws)), sorted;
    CanvasGatherTotals totals;
    GatherCanvasBatchItems(records.data(), 0, records.size(), true, items.data(), totals);
    const size_t n = size_t(totals.items);
    const float lo[3] = {totals.bounds.m_Min.x, totals.bounds.m_Min.y, totals.bounds.m_Min.z};
    const float hi[3] = {totals.bounds.m_Max.x, totals.bounds.m_Max.y, totals.bounds.m_Max.z};
    sorted.resize(n);
    SortCanvasBatchItems(items.data(), n, sorted.data(), GetCanvasCellSize(120, 0.1f, lo, hi, n > 0));
    std::vector<CanvasDrawRecord> draws(n);
    CanvasBatchOutput output;
    GenerateCanvasBatches(output, sorted.data(), draws.data(), n, ColorRGBA(1, 1, 1, 1), linear);
    result.vertices.assign(vertexBytes, 0xCD);
    result.indices.assign(indexBytes, 0xCD);
    result.written = WriteCanvasGeometry(draws.data(), n, 0, linear, result.vertices.data(), vertexBytes,
                                         result.indices.data(), indexBytes);
    TakeOutput(output, result);
    ReleaseCanvasDrawRecords(draws.data(), n);
    ReleaseCanvasBatchItems(items.data(), n);
    return result;
}
} // namespace

// The chain writes ranges of records in the items' order on the workers, from placements made in
// draw order; the result must be the draw-order write's, byte for byte, also when records are left
// out for reading past their geometry or for want of room in the buffers.
// The benchmarks' quad canvas of 3000 quads, as the sort, batch and write rules place it. Quad i is
// 16 x 16 at x = 20 (i mod 60), y = 20 (i / 60), every tenth shifted 10 to the right; material
// 1 + i mod 2, main texture 10 + (i / 7) mod 4. Quads 20 apart overlap nowhere, but a shifted quad
// (i mod 10 = 0) reaches 6 into the next, which comes later with the other material, so that next
// quad (i mod 10 = 1) cannot join its depth and takes depth 1; every other quad has depth 0. Sorted
// by depth, material, texture and index, the items make one batch per run of a material (depth 0 of
// material 1; depth 0 and then depth 1 of material 2, one run), a sub-batch per run of a texture
// within it, each quad's four vertices in that order (identity transform, white at full group alpha)
// and its indices 0, 1, 2, 2, 3, 0 after the quads before it in its sub-batch.
TEST_F(CanvasBuildTest, QuadCanvasIsBatchedAndWrittenAsTheRulesPlaceIt)
{
    const int32_t quads = 3000;
    const QuadCanvas canvas(quads);
    struct Key
    {
        int32_t depth, material;
        uint32_t texture;
        int32_t index;
    };
    std::vector<Key> keys;
    for (int32_t i = 0; i < quads; ++i)
        keys.push_back({i % 10 == 1 ? 1 : 0, 1 + i % 2, uint32_t(10 + (i / 7) % 4), i});
    std::sort(keys.begin(), keys.end(),
              [](const Key& a, const Key& b) {
                  return std::tie(a.depth, a.material, a.texture, a.index) <
                         std::tie(b.depth, b.material, b.texture, b.index);
              });

    RebuildResult expected;
    expected.vertices.assign(size_t(quads) * 4 * 24, 0xCD);
    expected.indices.assign(size_t(quads) * 6 * 2, 0xCD);
    expected.written = quads * 4;
    uint8_t* vertex = expected.vertices.data();
    uint16_t* index = reinterpret_cast<uint16_t*>(expected.indices.data());
    uint32_t subBatchQuads = 0;
    for (size_t k = 0; k < keys.size(); ++k)
    {
        const Key& key = keys[k];
        const bool newBatch = k == 0 || keys[k - 1].material != key.material;
        if (newBatch)
            expected.batches.push_back({0, key.material, int32_t(expected.ranges.size()), 0});
        if (newBatch || keys[k - 1].texture != key.texture)
        {
            DrawBuffersRange range;
            range.firstIndexByte = uint32_t(k) * 6 * 2;
            range.baseVertex = uint32_t(k) * 4;
            expected.ranges.push_back(range);
            ++expected.batches.back().subBatchCount;
            subBatchQuads = 0;
        }
        expected.ranges.back().vertexCount += 4;
        expected.ranges.back().indexCount += 6;

        const float x0 = float((key.index % 60) * 20 + (key.index % 10 == 0 ? 10 : 0)), y0 = float(key.index / 60 * 20);
        const float corners[4][4] = {
            {x0, y0, 0, 0}, {x0, y0 + 16, 0, 1}, {x0 + 16, y0 + 16, 1, 1}, {x0 + 16, y0, 1, 0}};
        for (const auto& corner : corners)
        {
            const float position[3] = {corner[0], corner[1], 0.0f};
            std::memcpy(vertex, position, 12);
            std::memset(vertex + 12, 255, 4);
            std::memcpy(vertex + 16, &corner[2], 8);
            vertex += 24;
        }
        const uint16_t first = uint16_t(subBatchQuads * 4);
        for (const int corner : {0, 1, 2, 2, 3, 0})
            *index++ = uint16_t(first + corner);
        ++subBatchQuads;
    }
    // Two batches of 4 and 8 sub-batches (each texture once in material 1, twice in material 2).
    ASSERT_EQ(expected.batches.size(), 2u);
    EXPECT_EQ(expected.batches[0].subBatchCount, 4);
    EXPECT_EQ(expected.batches[1].subBatchCount, 8);

    for (const int workers : {0, 4})
    {
        const RebuildResult built = ChainRebuild(canvas.records, canvas.vertices, canvas.indices,
                                                 expected.vertices.size(), expected.indices.size(), workers, false);
        ASSERT_EQ(built.batches.size(), expected.batches.size()) << workers;
        for (size_t b = 0; b < built.batches.size(); ++b)
        {
            EXPECT_EQ(built.batches[b].nestedMarker, 0) << b;
            EXPECT_EQ(built.batches[b].materialID, expected.batches[b].materialID) << b;
            EXPECT_EQ(built.batches[b].firstSubBatch, expected.batches[b].firstSubBatch) << b;
            EXPECT_EQ(built.batches[b].subBatchCount, expected.batches[b].subBatchCount) << b;
        }
        ASSERT_EQ(built.ranges.size(), expected.ranges.size()) << workers;
        for (size_t r = 0; r < built.ranges.size(); ++r)
        {
            EXPECT_EQ(built.ranges[r].firstIndexByte, expected.ranges[r].firstIndexByte) << r;
            EXPECT_EQ(built.ranges[r].indexCount, expected.ranges[r].indexCount) << r;
            EXPECT_EQ(built.ranges[r].baseVertex, expected.ranges[r].baseVertex) << r;
            EXPECT_EQ(built.ranges[r].vertexCount, expected.ranges[r].vertexCount) << r;
        }
        EXPECT_EQ(built.written, expected.written) << workers;
        EXPECT_TRUE(built.vertices == expected.vertices) << workers << " workers: the vertices differ";
        EXPECT_TRUE(built.indices == expected.indices) << workers << " workers: the indices differ";
    }
}

TEST_F(CanvasBuildTest, ChainMatchesTheStepByStepRebuildOnRandomCanvases)
{
    std::mt19937 rng(85);
    for (int canvas = 0; canvas < 24; ++canvas)
    {
        std::vector<CanvasRenderRecord> records;
        const int32_t quads = 1 + int32_t(rng() % 3000);
        const int32_t vertices = FillCanvasQuadRecords(records, quads);
        const int32_t indices = vertices / 2 * 3;
        for (CanvasRenderRecord& r : records)
        {
            const uint32_t roll = rng() % 100;
            if (roll < 3)
                r.subMeshes[0].vertexCount = 400; // past its geometry's 4 vertices
            else if (roll < 5)
                r.color.a = 0.0f;
            else if (roll < 10)
                r.mainTextureID = 20;
            else if (roll < 20)
                r.color = ColorRGBA(0.25f + 0.01f * float(roll), 0.5f, 1.0f, 0.75f);
        }
        // Now and then a canvas in linear space, whose colours are converted.
        const bool linear = canvas % 4 == 1;
        // Full buffers, or too small for all of them.
        const bool tight = canvas % 3 == 2;
        const size_t vertexBytes = size_t(vertices) * 24 / (tight ? 2 : 1);
        const size_t indexBytes = size_t(indices) * 2;
        SCOPED_TRACE(::testing::Message()
                     << "canvas " << canvas << ", " << quads << " quads" << (linear ? ", linear" : ""));
        LogRecorder log; // both report their drops
        const RebuildResult expected = StepByStepRebuild(records, vertexBytes, indexBytes, linear);
        EXPECT_TRUE(ChainRebuild(records, vertices, indices, vertexBytes, indexBytes, 0, linear) == expected);
        EXPECT_TRUE(ChainRebuild(records, vertices, indices, vertexBytes, indexBytes, 2, linear) == expected);
        ReleaseCanvasQuadRecords(records);
    }
}

// The chain's own generation at the 16-bit limit: one material and texture over more vertices
// than one sub-batch takes, and draws over the limit, which are skipped with a warning; the same
// batches, ranges and bytes as the step-by-step rebuild.
TEST_F(CanvasBuildTest, ChainBreaksSubBatchesAndSkipsDrawsOverTheVertexLimitLikeTheSteps)
{
    std::vector<CanvasRenderRecord> records;
    const int32_t vertices = FillCanvasQuadRecords(records, 17000);
    const int32_t indices = vertices / 2 * 3;
    for (size_t i = 0; i < records.size(); ++i)
    {
        records[i].materialIDs[0] = 1;
        records[i].mainTextureID = 10;
        // Late in the walk, so that the run before them passes the limit.
        if (i == 16990 || i == 16995)
            records[i].subMeshes[0].vertexCount = 70000;
    }
    const size_t vertexBytes = size_t(vertices) * 24, indexBytes = size_t(indices) * 2;
    LogRecorder log;
    const RebuildResult expected = StepByStepRebuild(records, vertexBytes, indexBytes, false);
    // The first sub-batch holds the most whole quads that stay within 65535 vertices.
    ASSERT_GE(expected.ranges.size(), 2u);
    EXPECT_EQ(expected.ranges[0].vertexCount, 65532u);
    EXPECT_TRUE(ChainRebuild(records, vertices, indices, vertexBytes, indexBytes, 0, false) == expected);
    EXPECT_TRUE(ChainRebuild(records, vertices, indices, vertexBytes, indexBytes, 2, false) == expected);
    ReleaseCanvasQuadRecords(records);
}
