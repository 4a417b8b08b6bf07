// The rebuild's job chain: the same batches and bytes whatever the worker count, the group alpha
// gate and the cell size.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "Modules/UI/CanvasBuild.h"
#include "Modules/UI/CanvasQuadGeometry.h"
#include "Modules/UI/CanvasRenderRecord.h"
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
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
    // Pinned from this code's own output (no outside reference exists): it catches changes to
    // the layout, depth or write rules, which then have to be reviewed.
    EXPECT_EQ(none, 0x7b0cd5a8bc9e5ed2ull) << std::hex << none;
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
