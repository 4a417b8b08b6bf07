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
    kFieldSortingKey,
    kFieldQueue,
    kFieldNotBatched,
    kCommonFieldCount,
    // Batched: material, then batch order.
    kFieldBatchSortKey = kCommonFieldCount,
    kFieldBatchIndex,
    kFieldBatchOrder,
    kBatchedFieldCount,
    // Not batched.
    kFieldBucket = kCommonFieldCount,
    kFieldLightmap,
    kFieldSortKey,
    kFieldGroupWord, // larger first
    kFieldDistance,  // larger first, NaN last
    kUnbatchedFieldCount,
    kMaxFieldCount = kUnbatchedFieldCount,
};

struct GeometryPassFields
{
    uint32_t value[kMaxFieldCount];
};

void ExtractFields(const GeometryPassSortSettings& settings, const RenderObjectData& object, uint32_t* v)
{
    const GeometryPassNodeKeys& node = settings.nodes[object.nodeIndex];
    const bool batched = node.staticBatchKey != 0;
    v[kFieldSortingKey] = object.sortingKey;
    v[kFieldQueue] = QueueKey(object.renderQueue);
    v[kFieldNotBatched] = batched ? 0u : 1u;
    if (batched)
    {
        v[kFieldBatchSortKey] = object.sortKey;
        v[kFieldBatchIndex] = node.staticBatchIndex;
        v[kFieldBatchOrder] = node.staticBatchOrder;
        std::fill(v + kBatchedFieldCount, v + kMaxFieldCount, 0u);
        return;
    }
    v[kFieldBucket] = settings.frontToBack ? GetSortDistanceBucket(object.sortDistance) : 0u;
    v[kFieldLightmap] = node.lightmapIndices;
    v[kFieldSortKey] = object.sortKey;
    v[kFieldGroupWord] = ~object.groupWord;
    v[kFieldDistance] = DistanceDescendingKey(object.sortDistance);
}
} // namespace

void SortGeometryPassOrder(const GeometryPassSortSettings& settings, RenderObjectData* objects, size_t count)
{
    if (count < 2)
        return;
    PackedKeySort<GeometryPassFields, RenderObjectData> sort(objects, count);
    if (!sort.HasRoom())
    {
        std::stable_sort(objects, objects + count, GeometryPassOrderLess{settings});
        return;
    }

    // The fields, and per kind of object how each field's values spread; the shared fields are
    // packed alike for both kinds.
    FieldStats stats[2][kMaxFieldCount];
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t* v = sort.GetFields(i).value;
        ExtractFields(settings, objects[i], v);
        const int kind = int(v[kFieldNotBatched]);
        const int fieldCount = kind == 1 ? int(kUnbatchedFieldCount) : int(kBatchedFieldCount);
        for (int f = 0; f < fieldCount; ++f)
            stats[kind][f].Add(v[f]);
    }
    FieldPacking packings[2][kMaxFieldCount];
    for (int f = 0; f < kCommonFieldCount; ++f)
    {
        FieldStats common = stats[0][f];
        common.Merge(stats[1][f]);
        packings[0][f] = packings[1][f] = MakePacking(common);
    }
    for (int kind = 0; kind < 2; ++kind)
        for (int f = kCommonFieldCount; f < kMaxFieldCount; ++f)
            packings[kind][f] = MakePacking(stats[kind][f]);

    const int fieldCount[2] = {kBatchedFieldCount, kUnbatchedFieldCount};
    sort.Sort(packings, kCommonFieldCount, kFieldNotBatched, fieldCount, objects);
}
