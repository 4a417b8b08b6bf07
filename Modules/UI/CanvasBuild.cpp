// The canvas rebuild's job chain: gather blocks, combine, sort and batch generation; then the
// geometry write, split into ranges of draw records written on the workers.
#include "Modules/UI/CanvasBuild.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "Modules/UI/CanvasRenderRecord.h"
#include "Runtime/Core/Jobs/JobBlockRanges.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"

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
float LinearisedChannel(float v, bool linear)
{
    return linear ? CanvasSRGBToLinear(v) : v;
}
} // namespace

struct CanvasBuildContext
{
    const CanvasRenderRecord* records = nullptr;
    size_t recordCount = 0;
    CanvasBuildSettings settings;
    // The canvas colour as generation applies it (linearised when the canvas is).
    ColorRGBA canvasColor;
    CanvasBatchOutput* output = nullptr;
    BlockRange blocks[kMaxJobBlockCount] = {};
    int32_t blockCount = 0;
    // Each block gathers into its own slice of every item array: one item per draw of each of its
    // records. All of them stay in the items' order.
    JobArray<CanvasSortItem> sortItems; // what the sort reads
    JobArray<CanvasDrawRecord> drawRecords;
    JobArray<CanvasItemExtras> extras; // what else generation reads
    JobArray<uint8_t> itemFits;        // whether each item's source ranges fit its geometry
    std::vector<size_t> firstItem;     // per record, then the total

    CanvasGatherTotals blockTotals[kMaxJobBlockCount];
    CanvasGatherTotals totals;
    // The sort's draw order, and what generation placed.
    JobArray<int32_t> order;
    CanvasPlacedGeometry placed;
    // Until the draw records' references are dropped.
    size_t heldRecords = 0;

    // The geometry write: each item's place in the buffers and the ranges the workers take.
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
    CanvasSortItem* sortItems = c.sortItems.data() + first;
    CanvasDrawRecord* drawRecords = c.drawRecords.data() + first;
    CanvasItemExtras* extras = c.extras.data() + first;
    uint8_t* fits = c.itemFits.data() + first;
    const ColorRGBA& canvasColor = c.canvasColor;
    const bool linear = c.settings.linear;
    auto common = [&](const CanvasRenderRecord& record, int32_t slot)
    {
        CanvasSortItem& s = sortItems[slot];
        s.rectKey = record.boundsMinNegMax;
        s.reverseKey = record.boundsMaxNegMin;
        s.flat = record.isFlat;
        CanvasItemExtras& x = extras[slot];
        CopyCanvasBounds(record.canvasBounds, x.bounds);
        return std::pair<CanvasSortItem&, CanvasItemExtras&>(s, x);
    };
    ForEachGatheredCanvasDraw(
        c.records, size_t(range.startIndex), size_t(range.rangeSize), c.settings.screenSpace, c.blockTotals[block],
        [&](const CanvasRenderRecord& record, int32_t slot)
        {
            auto [s, x] = common(record, slot);
            s.clipRect = Vector4f();
            s.materialID = 0;
            s.mainTextureID = 0;
            s.mainTextureIsAlpha8 = false;
            s.rectClipping = false;
            s.nestedMarker = true;
            x.mainTexelSize = Vector4f();
            x.alphaTextureID = 0;
            drawRecords[slot] = CanvasDrawRecord();
            fits[slot] = 0;
        },
        [&](const CanvasRenderRecord& record, int32_t k, int32_t slot)
        {
            auto [s, x] = common(record, slot);
            s.clipRect = Vector4f(record.clipRect.x, record.clipRect.y, record.clipRect.width, record.clipRect.height);
            s.materialID = record.materialIDs[k];
            s.mainTextureID = record.mainTextureID;
            s.mainTextureIsAlpha8 = record.mainTextureIsAlpha8;
            s.rectClipping = record.rectClipping;
            s.nestedMarker = false;
            x.mainTexelSize = record.mainTexelSize;
            x.alphaTextureID = record.alphaTextureID;
            // The draw record as generation would fill it, but for its base vertex and emit.
            const SubMesh& subMesh = record.subMeshes[k];
            CanvasDrawRecord& d = drawRecords[slot];
            d.geometry = record.geometry;
            d.geometry->AddRef();
            d.firstVertex = int32_t(subMesh.firstVertex);
            d.vertexCount = int32_t(subMesh.vertexCount);
            d.firstIndexByte = int32_t(subMesh.firstByte);
            d.indexCount = int32_t(subMesh.indexCount);
            d.transform = record.transform;
            const ColorRGBA& color = record.color;
            d.color = ColorRGBA(
                canvasColor.r * LinearisedChannel(color.r, linear), canvasColor.g * LinearisedChannel(color.g, linear),
                canvasColor.b * LinearisedChannel(color.b, linear), canvasColor.a * color.a * record.inheritedAlpha);
            d.baseVertex = 0;
            d.emit = false;
            // Checked here, where the geometry was just read, for the write's placement.
            fits[slot] = CanvasDrawRecordSourceFits(d) ? 1 : 0;
        });
}

// Moves the blocks' items together in block order. Their item indices stay as the blocks gave
// them: the later steps go by the items' positions.
void CombineBlocks(void* userData)
{
    CanvasBuildContext& c = *static_cast<CanvasBuildContext*>(userData);
    int32_t n = 0;
    for (int32_t b = 0; b < c.blockCount; ++b)
    {
        const CanvasGatherTotals& t = c.blockTotals[b];
        const size_t first = c.firstItem[size_t(c.blocks[b].startIndex)];
        // A block moves only when an earlier one kept fewer items than its slice holds.
        if (t.items > 0 && first != size_t(n))
        {
            const size_t kept = size_t(t.items);
            std::memmove(c.sortItems.data() + n, c.sortItems.data() + first, kept * sizeof(CanvasSortItem));
            std::memmove(static_cast<void*>(c.drawRecords.data() + n), c.drawRecords.data() + first,
                         kept * sizeof(CanvasDrawRecord));
            std::memmove(c.extras.data() + n, c.extras.data() + first, kept * sizeof(CanvasItemExtras));
            std::memmove(c.itemFits.data() + n, c.itemFits.data() + first, kept);
        }
        n += t.items;
        c.totals.vertices += t.vertices;
        c.totals.indices += t.indices;
        if (t.vertices != 0)
            c.totals.bounds.Encapsulate(t.bounds);
    }
    c.totals.items = n;
    c.heldRecords = size_t(n);
}

void SortAndBatch(void* userData)
{
    CanvasBuildContext& c = *static_cast<CanvasBuildContext*>(userData);
    const size_t n = size_t(c.totals.items);
    const float lo[3] = {c.totals.bounds.m_Min.x, c.totals.bounds.m_Min.y, c.totals.bounds.m_Min.z};
    const float hi[3] = {c.totals.bounds.m_Max.x, c.totals.bounds.m_Max.y, c.totals.bounds.m_Max.z};
    const int32_t cell = GetCanvasCellSize(c.settings.rectBucketSize, c.settings.bucketFraction, lo, hi, n > 0);
    c.order.Allocate(n);
    c.placements.Allocate(n);
    if (n > 0 && (c.order.data() == nullptr || c.placements.data() == nullptr))
    {
        // Without job memory nothing is drawn; the references are still dropped.
        ErrorString("Canvas rebuild: out of job memory for the draw order; the canvas is not drawn");
        ReleaseCanvasDrawRecords(c.drawRecords.data(), n);
        c.heldRecords = 0;
        return;
    }
    SortCanvasItemOrder(c.sortItems.data(), n, c.order.data(), cell);
    c.placed = GenerateCanvasBatchesInPlace(*c.output, c.sortItems.data(), c.extras.data(), c.drawRecords.data(),
                                            c.itemFits.data(), c.order.data(), n, c.placements.data());
    c.sortItems.Free();
    c.extras.Free();
}

void CombineSortAndBatch(void* userData)
{
    CombineBlocks(userData);
    SortAndBatch(userData);
}

// In the items' order: the order of the geometry in memory, as a rule.
void ReleaseHeldRecords(CanvasBuildContext& c)
{
    ReleaseCanvasDrawRecords(c.drawRecords.data(), c.heldRecords);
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
    WriteAndReleaseCanvasGeometryRange(c.drawRecords.data(), c.placements.data(), first, count, c.settings.channelFlags,
                                       c.settings.linear, c.vertices, c.indices);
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
    const bool linear = c->settings.linear;
    c->canvasColor = ColorRGBA(LinearisedChannel(1.0f, linear), LinearisedChannel(1.0f, linear),
                               LinearisedChannel(1.0f, linear), alphaByte / 255.0f);
    c->output = &data.output;
    c->firstItem.resize(count + 1);
    size_t items = 0;
    for (size_t r = 0; r < count; ++r)
    {
        c->firstItem[r] = items;
        items += size_t(std::clamp(records[r].drawCount, 1, kMaxCanvasRecordDraws));
    }
    c->firstItem[count] = items;
    c->sortItems.Allocate(items);
    c->drawRecords.Allocate(items);
    c->extras.Allocate(items);
    c->itemFits.Allocate(items);
    if (c->sortItems.data() == nullptr || c->drawRecords.data() == nullptr || c->extras.data() == nullptr ||
        c->itemFits.data() == nullptr)
    {
        ErrorString("Canvas rebuild: out of job memory for the canvas's records; the canvas is not drawn");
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
    if (n > 0)
    {
        // The places generation gave hold when every drawn record's source fits and the buffers
        // take them all; otherwise the records are placed again in draw order, leaving out what
        // does not fit.
        const bool haveBuffers = vertices != nullptr && indices != nullptr;
        const uint64_t stride = uint64_t(GetCanvasVertexStride(c->settings.channelFlags));
        int32_t dropped = 0;
        if (c->placed.sourcesFit && haveBuffers && uint64_t(c->placed.vertices) * stride <= vertexBytes &&
            uint64_t(c->placed.indices) * 2u <= indexBytes)
            written = int32_t(c->placed.vertices);
        else
            written = PlaceCanvasGeometryInOrder(c->drawRecords.data(), c->itemFits.data(), c->order.data(), n,
                                                 c->settings.channelFlags, vertexBytes, indexBytes, haveBuffers,
                                                 c->placements.data(), dropped);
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
