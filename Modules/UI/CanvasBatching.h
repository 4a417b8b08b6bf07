#pragma once
// The steps of a canvas rebuild after the gather: depth assignment and sort on a uniform grid,
// batch and sub-batch generation, and the geometry write into mapped device buffers. Each is a
// plain function over job records, so the jobs, the tests and the benchmarks call the same code.
#include <cstddef>
#include <cstdint>

#include "Modules/UI/CanvasBatchTypes.h"
#include "Runtime/Core/Containers/dynamic_array.h"

namespace UI
{
// A single draw cannot span more vertices than 16-bit indices address.
constexpr int32_t kMaxCanvasSubBatchVertices = 65535;

// True when t (later) may join the sub-batch of e (earlier).
bool CanBatchCanvasItems(const CanvasBatchItem& e, const CanvasBatchItem& t);

// Gives every item a depth and writes the items sorted by (depth, material, texture, index) into
// output (count entries). Items that are not flat, nested markers and items whose rectangle keys
// are not finite act as barriers. cellSize is at least 1.
void SortCanvasBatchItems(const CanvasBatchItem* items, size_t count, CanvasBatchItem* output, int32_t cellSize);
// The same order as item positions: order[i] is the position in items of the i-th item drawn.
void SortCanvasBatchItemOrder(const CanvasBatchItem* items, size_t count, int32_t* order, int32_t cellSize);
// The same over the items' sort records (MakeCanvasSortItems), which is what the sort reads.
void MakeCanvasSortItems(const CanvasBatchItem* items, size_t count, CanvasSortItem* sortItems);
void SortCanvasItemOrder(const CanvasSortItem* items, size_t count, int32_t* order, int32_t cellSize);

// What generation fills: the batches, the sub-batch slots (kept across rebuilds for their property
// sheets), the number of slots in use and the bounds of the drawn geometry.
struct CanvasBatchOutput
{
    dynamic_array<CanvasBatch> batches{kMemDynamicArray};
    dynamic_array<CanvasSubBatch> subBatches{kMemDynamicArray};
    int32_t subBatchesInUse = 0;
    float boundsMin[3];
    float boundsMax[3];
    // Draws over the 16-bit vertex limit that were left out (each reported once).
    int32_t skippedDraws = 0;

    CanvasBatchOutput();
    ~CanvasBatchOutput();
    CanvasBatchOutput(const CanvasBatchOutput&) = delete;
    CanvasBatchOutput& operator=(const CanvasBatchOutput&) = delete;
    // Starts a rebuild: no batches, no slot in use, empty bounds (the slots keep their sheets).
    void BeginRebuild();
    // Drops every slot's sheet and frees both arrays.
    void Release();
};

// Batches and draw records (one per item, emit set for drawn ones) from the sorted items; colour is
// the canvas colour. The draw records take their own geometry references.
void GenerateCanvasBatches(CanvasBatchOutput& output, const CanvasBatchItem* sorted, CanvasDrawRecord* records,
                           size_t count, const ColorRGBA& canvasColor, bool linear);
// The same from the unsorted items and the sort's order (the i-th drawn is items[order[i]]); the
// draw records take over the items' references, so that the items hold none afterwards.
void GenerateCanvasBatchesInOrder(CanvasBatchOutput& output, CanvasBatchItem* items, const int32_t* order,
                                  CanvasDrawRecord* records, size_t count, const ColorRGBA& canvasColor, bool linear);

// Writes the emitted records' vertices (layout from the channel flags) and 16-bit indices. A record
// whose source ranges leave its geometry, or whose output would pass the ends of the buffers, is
// left out and reported; the write goes on with the next record. Returns the vertices written.
int32_t WriteCanvasGeometry(const CanvasDrawRecord* records, size_t count, int32_t channelFlags, bool linear,
                            void* vertices, size_t vertexBytes, void* indices, size_t indexBytes);

// The same write in two steps, taking the records in the items' order (the order of the records
// they came from, which as a rule is the order of their geometry in memory) rather than in draw
// order, on several threads at once. The placement gives each emitted record its output offsets in
// draw order, leaving out (firstVertex -1) and counting in dropped what WriteCanvasGeometry leaves
// out, given whether each record's source ranges fit its geometry (CanvasItemSourceFits of its
// item); it returns the vertices placed. Each range of items then writes the placed records of its
// items (recordOfItem[i] is the draw record of item i). ReportDroppedCanvasDraws logs the count as
// WriteCanvasGeometry does.
struct CanvasGeometryPlacement
{
    int64_t firstVertex;
    int64_t firstIndex;
};
bool CanvasItemSourceFits(const CanvasBatchItem& item);
int32_t PlaceCanvasGeometry(const CanvasDrawRecord* records, const uint8_t* sourceFits, size_t count,
                            int32_t channelFlags, size_t vertexBytes, size_t indexBytes, bool haveBuffers,
                            CanvasGeometryPlacement* placements, int32_t& dropped);
void WriteCanvasGeometryItems(const CanvasDrawRecord* records, const int32_t* recordOfItem,
                              const CanvasGeometryPlacement* placements, size_t first, size_t count,
                              int32_t channelFlags, bool linear, void* vertices, void* indices);

// The rebuild's chain keeps its draw records in the items' order (the gather fills them, the canvas
// colour applied, emit unset), with each item's sort record, the fields below and whether its source
// ranges fit its geometry (CanvasDrawRecordSourceFits). Generation then runs over them in the sort's
// order (order[i] is the item drawn i-th): the same batches as GenerateCanvasBatches, the drawn
// records given emit and their base vertex, the skipped ones emptied and their references dropped,
// and each drawn item the place in the buffers it takes when nothing is left out (firstVertex -1
// for the rest), with the sums of those places and whether every drawn item's source fits.
struct CanvasItemExtras
{
    float bounds[6]; // the canvas bounds, min then max
    Vector4f mainTexelSize;
    int32_t alphaTextureID;
};
struct CanvasPlacedGeometry
{
    int64_t vertices = 0;
    int64_t indices = 0;
    bool sourcesFit = true;
};
bool CanvasDrawRecordSourceFits(const CanvasDrawRecord& record);
CanvasPlacedGeometry GenerateCanvasBatchesInPlace(CanvasBatchOutput& output, const CanvasSortItem* sortItems,
                                                  const CanvasItemExtras* extras, CanvasDrawRecord* records,
                                                  const uint8_t* sourceFits, const int32_t* order, size_t count,
                                                  CanvasGeometryPlacement* placements);
// PlaceCanvasGeometry over records, fits and places kept in the items' order, taken in draw order.
int32_t PlaceCanvasGeometryInOrder(const CanvasDrawRecord* records, const uint8_t* sourceFits, const int32_t* order,
                                   size_t count, int32_t channelFlags, size_t vertexBytes, size_t indexBytes,
                                   bool haveBuffers, CanvasGeometryPlacement* placements, int32_t& dropped);
// Writes the placed records of items [first, first + count) kept in the items' order, dropping
// each one's reference once it is written (or left out).
void WriteAndReleaseCanvasGeometryRange(CanvasDrawRecord* records, const CanvasGeometryPlacement* placements,
                                        size_t first, size_t count, int32_t channelFlags, bool linear, void* vertices,
                                        void* indices);
void ReportDroppedCanvasDraws(int32_t dropped);

// Drops the records' geometry references.
void ReleaseCanvasDrawRecords(CanvasDrawRecord* records, size_t count);
void ReleaseCanvasBatchItems(CanvasBatchItem* items, size_t count);

float CanvasSRGBToLinear(float c);
} // namespace UI
