// The geometry pass's sort by packed keys.
#include "Runtime/Graphics/Camera/RenderLoops/GeometryPassOrder.h"

#include <algorithm>

#include "Runtime/Graphics/Camera/RenderLoops/SortKeyPacking.h"

using namespace sortkeys;

namespace
{
// The order's fields, each ascending: three shared, then those of batched objects or of the others.
enum GeometryPassField
{
    kGeometryFieldSortingKey,
    kGeometryFieldQueue,
    // Last of the shared fields. Two objects that differ here are decided before the later slots,
    // whose meaning depends on the kind: slot 3 holds the sort key of a batched object but the
    // distance bucket of another.
    kGeometryFieldNotBatched,
    kGeometryCommonFieldCount,
    // Batched: material, then batch order.
    kGeometryFieldBatchSortKey = kGeometryCommonFieldCount,
    kGeometryFieldBatchIndex,
    kGeometryFieldBatchOrder,
    kGeometryBatchedFieldCount,
    // Not batched.
    kGeometryFieldBucket = kGeometryCommonFieldCount,
    kGeometryFieldLightmap,
    kGeometryFieldSortKey,
    kGeometryFieldGroupWord, // larger first
    kGeometryFieldDistance,  // larger first, NaN last
    kGeometryUnbatchedFieldCount,
    kGeometryMaxFieldCount = kGeometryUnbatchedFieldCount,
};

struct GeometryPassFields
{
    uint32_t value[kGeometryMaxFieldCount];
};

// Lays the order out as unsigned words, so that comparing them slot by slot, smaller first, gives
// the result of CompareGeometryPassOrder. A change to either has to be made in both, or the packed
// sort and its fallback would disagree.
void ExtractGeometryPassFields(const GeometryPassSortSettings& settings, const RenderObjectData& object, uint32_t* v)
{
    const GeometryPassNodeKeys& node = settings.nodes[object.nodeIndex];
    const bool batched = node.staticBatchKey != 0;
    v[kGeometryFieldSortingKey] = object.sortingKey;
    v[kGeometryFieldQueue] = QueueKey(object.renderQueue);
    v[kGeometryFieldNotBatched] = batched ? 0u : 1u;
    if (batched)
    {
        v[kGeometryFieldBatchSortKey] = object.sortKey;
        v[kGeometryFieldBatchIndex] = node.staticBatchIndex;
        v[kGeometryFieldBatchOrder] = node.staticBatchOrder;
        // Batched objects use six of the eight slots; the last two are set so no slot is left
        // unwritten.
        std::fill(v + kGeometryBatchedFieldCount, v + kGeometryMaxFieldCount, 0u);
        return;
    }
    // Distances 2 and 5 (0x40000000, 0x40A00000) share bucket 0x40, so the lightmap decides
    // between them, while 1 (0x3F800000) falls in 0x3F and goes first. Without front to back the
    // constant 0 leaves the field level.
    v[kGeometryFieldBucket] = settings.frontToBack ? GetSortDistanceBucket(object.sortDistance) : 0u;
    v[kGeometryFieldLightmap] = node.lightmapIndices;
    v[kGeometryFieldSortKey] = object.sortKey;
    // The complement turns larger first into ascending: 5 becomes 0xFFFFFFFA and sorts before 3,
    // which becomes 0xFFFFFFFC.
    v[kGeometryFieldGroupWord] = ~object.groupWord;
    v[kGeometryFieldDistance] = DistanceDescendingKey(object.sortDistance);
}
} // namespace

void SortGeometryPassOrder(const GeometryPassSortSettings& settings, RenderObjectData* objects, size_t count)
{
    if (count < 2)
        return;
    PackedKeySort<GeometryPassFields, RenderObjectData> sort(objects, count);
    if (!sort.HasRoom())
    {
        // Stable, so level objects keep their given order here too.
        std::stable_sort(objects, objects + count, GeometryPassOrderLess{settings});
        return;
    }

    // The fields, and per kind of object how each field's values spread; the shared fields are
    // packed alike for both kinds.
    FieldStats stats[2][kGeometryMaxFieldCount];
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t* v = sort.GetFields(i).value;
        ExtractGeometryPassFields(settings, objects[i], v);
        // The field doubles as the kind: 0 batched, 1 not. Only the slots that kind uses are
        // counted, which keeps the filler zeros out of the statistics.
        const int kind = int(v[kGeometryFieldNotBatched]);
        const int fieldCount = kind == 1 ? int(kGeometryUnbatchedFieldCount) : int(kGeometryBatchedFieldCount);
        for (int f = 0; f < fieldCount; ++f)
            stats[kind][f].Add(v[f]);
    }
    FieldPacking packings[2][kGeometryMaxFieldCount];
    for (int f = 0; f < kGeometryCommonFieldCount; ++f)
    {
        // Objects of both kinds are compared with each other on these fields, so one packing has
        // to cover the values of both.
        FieldStats common = stats[0][f];
        common.Merge(stats[1][f]);
        packings[0][f] = packings[1][f] = MakePacking(common);
    }
    for (int kind = 0; kind < 2; ++kind)
        for (int f = kGeometryCommonFieldCount; f < kGeometryMaxFieldCount; ++f)
            packings[kind][f] = MakePacking(stats[kind][f]);

    const int fieldCount[2] = {kGeometryBatchedFieldCount, kGeometryUnbatchedFieldCount};
    sort.Sort(packings, kGeometryCommonFieldCount, kGeometryFieldNotBatched, fieldCount, objects);
}
