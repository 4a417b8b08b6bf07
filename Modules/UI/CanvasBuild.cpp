// The canvas rebuild's job chain: gather blocks, combine, sort and batch generation; then the
// geometry write, split into ranges of draw records written on the workers.
#include "Modules/UI/CanvasBuild.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Modules/UI/CanvasRenderRecord.h"
#include "Runtime/Core/Jobs/JobBlockRanges.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace UI
{
namespace
{
// Temporary job memory for records that every step writes before it reads them, so it is not
// constructed.
template <typename T> class JobArray
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    JobArray() = default;
    ~JobArray() { Free(); }
    JobArray(const JobArray&) = delete;
    JobArray& operator=(const JobArray&) = delete;

    void Allocate(size_t count)
    {
        Free();
        if (count == 0)
            return;
        m_Data = static_cast<T*>(
            ENGINE_MALLOC_ALIGNED(kMemTempJobAlloc, count * sizeof(T), alignof(T) < 16 ? 16 : alignof(T)));
        m_Size = m_Data != nullptr ? count : 0;
    }
    void Free()
    {
        if (m_Data != nullptr)
            ENGINE_FREE(kMemTempJobAlloc, m_Data);
        m_Data = nullptr;
        m_Size = 0;
    }
    T* data() const { return m_Data; }
    size_t size() const { return m_Size; }

private:
    T* m_Data = nullptr;
    size_t m_Size = 0;
};
} // namespace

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
    JobArray<CanvasBatchItem> gathered;
    JobArray<CanvasSortItem> sortItems; // what the sort reads of each gathered item
    JobArray<uint8_t> itemFits;         // whether each item's source ranges fit its geometry
    std::vector<size_t> firstItem;      // per record, then the total

    CanvasGatherTotals blockTotals[kMaxJobBlockCount];
    CanvasGatherTotals totals;
    JobArray<CanvasDrawRecord> drawRecords;
    // The draw record of each item, in which order the write takes them, and whether each draw
    // record's source ranges fit its geometry.
    JobArray<int32_t> recordOfItem;
    JobArray<uint8_t> recordFits;
    // Until the draw records' references are dropped.
    size_t heldRecords = 0;

    // The geometry write: each record's place in the buffers and the ranges the workers take.
    JobArray<CanvasGeometryPlacement> placements;
    BlockRange writeBlocks[kMaxJobBlockCount] = {};
    void* vertices = nullptr;
    void* indices = nullptr;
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
    const size_t first = c.firstItem[size_t(range.startIndex)];
    CanvasBatchItem* items = c.gathered.data() + first;
    // The source check is made here, where the items' geometry was just read, for the write's
    // placement.
    GatherCanvasBatchItems(c.records, size_t(range.startIndex), size_t(range.rangeSize), c.settings.screenSpace, items,
                           c.sortItems.data() + first, c.itemFits.data() + first, c.blockTotals[block]);
}

// Moves the blocks' items together in block order. Their item indices stay as the blocks gave
// them: the later steps go by the items' positions.
void CombineBlocks(void* userData)
{
    CanvasBuildContext& c = *static_cast<CanvasBuildContext*>(userData);
    CanvasBatchItem* items = c.gathered.data();
    CanvasSortItem* sortItems = c.sortItems.data();
    int32_t n = 0;
    for (int32_t b = 0; b < c.blockCount; ++b)
    {
        const CanvasGatherTotals& t = c.blockTotals[b];
        const size_t first = c.firstItem[size_t(c.blocks[b].startIndex)];
        // A block moves only when an earlier one kept fewer items than its slice holds.
        if (t.items > 0 && first != size_t(n))
        {
            std::memmove(static_cast<void*>(items + n), items + first, size_t(t.items) * sizeof(CanvasBatchItem));
            std::memmove(static_cast<void*>(sortItems + n), sortItems + first,
                         size_t(t.items) * sizeof(CanvasSortItem));
            std::memmove(c.itemFits.data() + n, c.itemFits.data() + first, size_t(t.items));
        }
        n += t.items;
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
    JobArray<int32_t> order;
    order.Allocate(n);
    c.drawRecords.Allocate(n);
    c.recordOfItem.Allocate(n);
    c.recordFits.Allocate(n);
    if (n > 0 && (order.data() == nullptr || c.drawRecords.data() == nullptr || c.recordOfItem.data() == nullptr ||
                  c.recordFits.data() == nullptr))
    {
        // Without job memory nothing is drawn; the items' references are still dropped.
        ReleaseCanvasBatchItems(c.gathered.data(), n);
        c.drawRecords.Free();
        c.gathered.Free();
        c.sortItems.Free();
        return;
    }
    SortCanvasItemOrder(c.sortItems.data(), n, order.data(), cell);
    c.sortItems.Free();
    // The draw records take over the items' references.
    GenerateCanvasBatchesInOrder(*c.output, c.gathered.data(), order.data(), c.drawRecords.data(), n, c.canvasColor,
                                 c.settings.linear);
    c.heldRecords = n;
    for (size_t i = 0; i < n; ++i)
    {
        const size_t item = size_t(order.data()[i]);
        c.recordOfItem.data()[item] = int32_t(i);
        c.recordFits.data()[i] = c.itemFits.data()[item];
    }
    c.gathered.Free();
    c.itemFits.Free();
}

void CombineSortAndBatch(void* userData)
{
    CombineBlocks(userData);
    SortAndBatch(userData);
}

// In the items' order: the order of the geometry in memory, as a rule.
void ReleaseHeldRecords(CanvasBuildContext& c)
{
    CanvasDrawRecord* records = c.drawRecords.data();
    for (size_t i = 0; i < c.heldRecords; ++i)
        ReleaseCanvasDrawRecords(records + c.recordOfItem.data()[i], 1);
    c.heldRecords = 0;
}

void DestroyContext(CanvasBuildContext* context)
{
    ReleaseHeldRecords(*context);
    EngineDelete(context, kMemTempJobAlloc);
}

// One range of items of the geometry write; its records' references are dropped while their
// geometry is at hand.
void WriteBlock(void* userData, unsigned block)
{
    CanvasBuildContext& c = *static_cast<CanvasBuildContext*>(userData);
    const BlockRange& range = c.writeBlocks[block];
    const size_t first = size_t(range.startIndex), count = size_t(range.rangeSize);
    WriteAndReleaseCanvasGeometryItems(c.drawRecords.data(), c.recordOfItem.data(), c.placements.data(), first, count,
                                       c.settings.channelFlags, c.settings.linear, c.vertices, c.indices);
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
    c->gathered.Allocate(items);
    c->sortItems.Allocate(items);
    c->itemFits.Allocate(items);
    if (c->gathered.data() == nullptr || c->sortItems.data() == nullptr || c->itemFits.data() == nullptr)
    {
        EngineDelete(c, kMemTempJobAlloc);
        return;
    }
    c->blockCount = SplitIntoJobBlocksOfAtLeast(c->blocks, int(count), 1024);
    data.pending = c;
    // The thread that ends the last gather block goes straight on with the sort: a job of its own
    // would only wait to be handed over.
    ScheduleJobForEach(data.batchFence, &GatherBlock, c, c->blockCount, &CombineSortAndBatch);
}

int32_t WriteCanvasDrawDataGeometry(CanvasDrawData& data, void* vertices, size_t vertexBytes, void* indices,
                                    size_t indexBytes)
{
    WaitForCanvasBatchJobs(data);
    CanvasBuildContext* c = data.pending;
    if (c == nullptr)
        return 0;
    const size_t n = c->heldRecords;
    int32_t written = 0;
    c->placements.Allocate(n);
    if (n > 0 && c->placements.data() == nullptr)
        // Without job memory for the placements the records go one by one, in draw order.
        written = WriteCanvasGeometry(c->drawRecords.data(), n, c->settings.channelFlags, c->settings.linear, vertices,
                                      vertexBytes, indices, indexBytes);
    else if (n > 0)
    {
        int32_t dropped = 0;
        written =
            PlaceCanvasGeometry(c->drawRecords.data(), c->recordFits.data(), n, c->settings.channelFlags, vertexBytes,
                                indexBytes, vertices != nullptr && indices != nullptr, c->placements.data(), dropped);
        c->vertices = vertices;
        c->indices = indices;
        // Ranges of a few hundred items, about two per thread, so that every thread gets work.
        const int blocks = SplitIntoJobBlocks(c->writeBlocks, int(n), 256);
        JobFence fence;
        ScheduleJobForEach(fence, &WriteBlock, c, blocks);
        WaitForJobFence(fence);
        c->heldRecords = 0;
        ReportDroppedCanvasDraws(dropped);
    }
    DestroyContext(c);
    data.pending = nullptr;
    return written;
}
} // namespace UI
