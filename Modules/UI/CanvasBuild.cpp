// The canvas rebuild's job chain: gather blocks, combine, sort and batch generation.
#include "Modules/UI/CanvasBuild.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Modules/UI/CanvasRenderRecord.h"
#include "Runtime/Core/Jobs/JobBlockRanges.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace UI
{
struct CanvasBuildContext
{
    const CanvasRenderRecord* records = nullptr;
    size_t recordCount = 0;
    CanvasBuildSettings settings;
    ColorRGBA canvasColor;
    CanvasBatchOutput* output = nullptr;
    BlockRange blocks[kMaxJobBlockCount] = {};
    int32_t blockCount = 0;
    // Each block gathers into its own slice: one item per draw of each of its records.
    std::vector<CanvasBatchItem> gathered;
    std::vector<size_t> firstItem; // per record, then the total

    CanvasGatherTotals blockTotals[kMaxJobBlockCount];
    CanvasGatherTotals totals;
    std::vector<CanvasBatchItem> sorted;
    std::vector<CanvasDrawRecord> drawRecords;
};

CanvasDrawData::~CanvasDrawData()
{
    DiscardCanvasDrawDataGeometry(*this);
}

int32_t GetCanvasCellSize(int32_t rectBucketSize, float bucketFraction, const float boundsMin[3],
                          const float boundsMax[3], bool hasItems)
{
    int32_t boundsBucket = 120;
    if (hasItems && boundsMin[0] <= boundsMax[0] && boundsMin[1] <= boundsMax[1])
    {
        const float size = std::max(boundsMax[0] - boundsMin[0], boundsMax[1] - boundsMin[1]);
        const double scaled = std::min(double(std::fabs(size)) * double(bucketFraction), 2147483520.0);
        boundsBucket = std::isfinite(scaled) ? int32_t(scaled) : 120;
    }
    return std::max({rectBucketSize, boundsBucket, 1});
}

namespace
{
void GatherBlock(void* userData, unsigned block)
{
    CanvasBuildContext& c = *static_cast<CanvasBuildContext*>(userData);
    const BlockRange& range = c.blocks[block];
    CanvasBatchItem* items = c.gathered.data() + c.firstItem[size_t(range.startIndex)];
    GatherCanvasBatchItems(c.records, size_t(range.startIndex), size_t(range.rangeSize), c.settings.screenSpace, items,
                           c.blockTotals[block]);
}

// Moves the blocks' items together in block order and renumbers them.
void CombineBlocks(void* userData)
{
    CanvasBuildContext& c = *static_cast<CanvasBuildContext*>(userData);
    int32_t n = 0;
    for (int32_t b = 0; b < c.blockCount; ++b)
    {
        const CanvasGatherTotals& t = c.blockTotals[b];
        CanvasBatchItem* from = c.gathered.data() + c.firstItem[size_t(c.blocks[b].startIndex)];
        for (int32_t i = 0; i < t.items; ++i)
        {
            c.gathered[size_t(n)] = from[i];
            c.gathered[size_t(n)].itemIndex = n;
            ++n;
        }
        c.totals.vertices += t.vertices;
        c.totals.indices += t.indices;
        if (t.vertices != 0)
            c.totals.bounds.Encapsulate(t.bounds);
    }
    c.totals.items = n;
}

void SortAndBatch(void* userData)
{
    CanvasBuildContext& c = *static_cast<CanvasBuildContext*>(userData);
    const size_t n = size_t(c.totals.items);
    const float lo[3] = {c.totals.bounds.m_Min.x, c.totals.bounds.m_Min.y, c.totals.bounds.m_Min.z};
    const float hi[3] = {c.totals.bounds.m_Max.x, c.totals.bounds.m_Max.y, c.totals.bounds.m_Max.z};
    const int32_t cell = GetCanvasCellSize(c.settings.rectBucketSize, c.settings.bucketFraction, lo, hi, n > 0);
    c.sorted.resize(n);
    SortCanvasBatchItems(c.gathered.data(), n, c.sorted.data(), cell);
    c.drawRecords.resize(n);
    GenerateCanvasBatches(*c.output, c.sorted.data(), c.drawRecords.data(), n, c.canvasColor, c.settings.linear);
    // The sorted copies share the gathered items' references, released once here.
    ReleaseCanvasBatchItems(c.gathered.data(), n);
    std::vector<CanvasBatchItem>().swap(c.gathered);
    std::vector<CanvasBatchItem>().swap(c.sorted);
}

void DestroyContext(CanvasBuildContext* context)
{
    ReleaseCanvasDrawRecords(context->drawRecords.data(), context->drawRecords.size());
    EngineDelete(context, kMemTempJobAlloc);
}
} // namespace

void WaitForCanvasBatchJobs(CanvasDrawData& data)
{
    WaitForJobFence(data.batchFence);
    data.batchFence = JobFence();
}

void DiscardCanvasDrawDataGeometry(CanvasDrawData& data)
{
    WaitForCanvasBatchJobs(data);
    if (data.pending != nullptr)
        DestroyContext(data.pending);
    data.pending = nullptr;
}

void ScheduleCanvasBatchJobs(CanvasDrawData& data, const CanvasRenderRecord* records, size_t count, int32_t vertexTotal,
                             int32_t indexTotal, const CanvasBuildSettings& settings, float groupAlpha)
{
    DiscardCanvasDrawDataGeometry(data);
    data.output.BeginRebuild();
    data.vertexTotal = vertexTotal;
    data.indexTotal = indexTotal;
    if (!(groupAlpha > 0.0f))
        count = 0;
    if (count == 0 || vertexTotal == 0 || indexTotal == 0)
        return;
    CanvasBuildContext* c = EngineNew<CanvasBuildContext>(kMemTempJobAlloc);
    c->records = records;
    c->recordCount = count;
    c->settings = settings;
    if (c->settings.bucketFraction == 0.0f)
        c->settings.bucketFraction = 0.1f;
    const float alphaByte = std::floor(std::min(groupAlpha, 1.0f) * 255.0f + 0.5f);
    c->canvasColor = ColorRGBA(1.0f, 1.0f, 1.0f, alphaByte / 255.0f);
    c->output = &data.output;
    c->firstItem.resize(count + 1);
    size_t items = 0;
    for (size_t r = 0; r < count; ++r)
    {
        c->firstItem[r] = items;
        items += size_t(std::clamp(records[r].drawCount, 1, kMaxCanvasRecordDraws));
    }
    c->firstItem[count] = items;
    c->gathered.resize(items);
    c->blockCount = SplitIntoJobBlocksOfAtLeast(c->blocks, int(count), 1024);
    data.pending = c;
    JobFence gathered;
    ScheduleJobForEach(gathered, &GatherBlock, c, c->blockCount, &CombineBlocks);
    ScheduleJobDepends(data.batchFence, &SortAndBatch, c, gathered);
}

int32_t WriteCanvasDrawDataGeometry(CanvasDrawData& data, void* vertices, size_t vertexBytes, void* indices,
                                    size_t indexBytes)
{
    WaitForCanvasBatchJobs(data);
    CanvasBuildContext* c = data.pending;
    if (c == nullptr)
        return 0;
    const int32_t written = WriteCanvasGeometry(c->drawRecords.data(), c->drawRecords.size(), c->settings.channelFlags,
                                                c->settings.linear, vertices, vertexBytes, indices, indexBytes);
    DestroyContext(c);
    data.pending = nullptr;
    return written;
}
} // namespace UI
