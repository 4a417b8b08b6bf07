// The forward loop's two draw orders and their sorts.
#include "Runtime/Graphics/Camera/RenderLoops/ForwardSortOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"

namespace
{
bool IsStaticallyBatched(const RenderNode& node) { return node.m_SubMeshCount != 0; }
int32_t ShaderID(const RenderObjectData& object) { return object.shader != nullptr ? object.shader->GetInstanceID() : 0; }
// Canvas batches carry a UI draw order; the render node keeps none yet, so every node has 0.
uint32_t UIDrawOrder(const RenderNode&) { return 0; }

bool IsNaN(float value) { return value != value; }

// -1 when a goes first, 1 when b does, 0 when neither: numbers in the given direction, NaN after
// every number and level with NaN. A bare `<` or `>` would make NaN level with every number,
// which is not transitive and lets std::sort run past the range it sorts.
int CompareDistance(float a, float b, bool ascending)
{
    const bool nanA = IsNaN(a);
    const bool nanB = IsNaN(b);
    if (nanA || nanB)
        return nanA == nanB ? 0 : (nanA ? 1 : -1);
    if (a == b)
        return 0;
    return (a < b) == ascending ? -1 : 1;
}

// The field in ascending unsigned order, as the sort keys use them.
uint32_t SignedKey(int32_t value) { return uint32_t(value) ^ 0x80000000u; }
uint32_t QueueKey(int16_t queue) { return uint32_t(uint16_t(queue) ^ 0x8000u); }
uint32_t DistanceAscendingKey(float distance)
{
    if (IsNaN(distance))
        return 0xFFFFFFFFu;
    if (distance == 0.0f)
        distance = 0.0f; // -0 and 0 are level
    uint32_t bits;
    std::memcpy(&bits, &distance, sizeof(bits));
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}
uint32_t DistanceDescendingKey(float distance)
{
    return IsNaN(distance) ? 0xFFFFFFFFu : ~DistanceAscendingKey(distance);
}

// Opaque fields, in the order's order: four shared, then those of batched items or of the others.
enum OpaqueField
{
    kFieldSortingKey,
    kFieldQueue,
    kFieldNotFirstPass,
    kFieldNotBatched,
    kCommonFieldCount,
    // Batched.
    kFieldBatchSortKey = kCommonFieldCount,
    kFieldBatchGroupKey,
    kFieldBatchFirstSubMesh,
    kBatchedFieldCount,
    // Not batched.
    kFieldBucket = kCommonFieldCount,
    kFieldLightmapHigh, // the two halves of the lightmap word, each with its none values
    kFieldLightmapLow,  // (0xFFFE, 0xFFFF) moved right after its largest index
    kFieldShader,
    kFieldSortKey,
    kFieldPassIndex,
    kFieldGroupWord,
    kFieldDistance,
    kFieldUIOrder,
    kFieldObjectIndex,
    kUnbatchedFieldCount,
    kMaxFieldCount = kUnbatchedFieldCount,
};

struct SortFields
{
    uint32_t value[kMaxFieldCount];
};

void ExtractOpaqueFields(const ForwardSortSource& source, const ForwardDrawItem& item, SortFields& fields)
{
    const RenderObjectData& object = source.objects[item.objectIndex];
    const RenderNode& node = source.nodes[object.nodeIndex];
    uint32_t* v = fields.value;
    v[kFieldSortingKey] = object.sortingKey;
    v[kFieldQueue] = QueueKey(object.renderQueue);
    v[kFieldNotFirstPass] = item.IsFirstPass() ? 0u : 1u;
    const bool batched = IsStaticallyBatched(node);
    v[kFieldNotBatched] = batched ? 0u : 1u;
    if (batched)
    {
        v[kFieldBatchSortKey] = object.sortKey;
        v[kFieldBatchGroupKey] = SignedKey(node.m_BatchGroupKey);
        v[kFieldBatchFirstSubMesh] = node.m_SubMeshStart;
        std::fill(v + kBatchedFieldCount, v + kMaxFieldCount, 0u);
        return;
    }
    v[kFieldBucket] = source.coarseDistance ? GetForwardDistanceBucket(object.sortDistance) : 0u;
    v[kFieldLightmapHigh] = node.m_LightmapIndices >> 16;
    v[kFieldLightmapLow] = node.m_LightmapIndices & 0xFFFFu;
    v[kFieldShader] = SignedKey(ShaderID(object));
    v[kFieldSortKey] = object.sortKey;
    v[kFieldPassIndex] = item.GetPassIndex();
    v[kFieldGroupWord] = ~object.groupWord;
    v[kFieldDistance] = DistanceDescendingKey(object.sortDistance);
    v[kFieldUIOrder] = ~UIDrawOrder(node);
    v[kFieldObjectIndex] = item.objectIndex;
}

// How a field goes into a key: minus the smallest value, shifted right past the low bits all
// values share, in the bits the largest then needs.
struct FieldStats
{
    uint32_t min = 0xFFFFFFFFu;
    uint32_t max = 0;
    uint32_t first = 0;
    uint32_t differing = 0; // bits in which some value differs from the first
    bool any = false;

    void Add(uint32_t value)
    {
        if (!any)
            first = value, any = true;
        min = std::min(min, value);
        max = std::max(max, value);
        differing |= value ^ first;
    }
};

struct FieldPacking
{
    uint32_t base = 0;
    uint8_t shift = 0;
    uint8_t width = 0;
};

FieldPacking MakePacking(const FieldStats& stats)
{
    FieldPacking packing;
    if (!stats.any || stats.differing == 0)
        return packing;
    packing.base = stats.min;
    packing.shift = uint8_t(std::countr_zero(stats.differing));
    packing.width = uint8_t(std::bit_width((stats.max - stats.min) >> packing.shift));
    return packing;
}

// Packs the fields from the first into the 64 bits while they fit; the field that no longer fits
// gives its high bits. Returns the first field not wholly in the key.
int PackKey(const uint32_t* values, const FieldPacking* packings, int count, uint64_t& key)
{
    key = 0;
    int bitsLeft = 64;
    for (int i = 0; i < count; ++i)
    {
        const FieldPacking& packing = packings[i];
        if (packing.width == 0)
            continue;
        const uint64_t value = uint64_t((values[i] - packing.base) >> packing.shift);
        if (packing.width <= bitsLeft)
        {
            bitsLeft -= packing.width;
            key |= value << bitsLeft;
            continue;
        }
        if (bitsLeft > 0)
            key |= value >> (packing.width - bitsLeft);
        return i;
    }
    return count;
}

// Moves a lightmap half's none values (0xFFFE, 0xFFFF) right after the largest index, so the
// half keeps its order in a few bits.
uint32_t CompactLightmapHalf(uint32_t half, uint32_t noneBase)
{
    return half >= 0xFFFEu ? noneBase + (half - 0xFFFEu) : half;
}

struct SortEntry
{
    uint64_t key;
    uint32_t index;
};

void ApplyOrder(const dynamic_array<SortEntry>& entries, ForwardDrawItem* items)
{
    dynamic_array<ForwardDrawItem> sorted(kMemTempJobAlloc);
    sorted.resize(entries.size(), true);
    if (sorted.size() != entries.size())
        return;
    for (size_t i = 0; i < entries.size(); ++i)
        sorted[i] = items[entries[i].index];
    std::copy(sorted.begin(), sorted.end(), items);
}
} // namespace

uint8_t GetForwardDistanceBucket(float sortDistance)
{
    uint32_t bits;
    std::memcpy(&bits, &sortDistance, sizeof(bits));
    return uint8_t(bits >> 24);
}

namespace
{
template <class T> int Order(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

// The steps both orders share after their first-pass step: static batches before the other nodes
// and in batch order (sort key, group key, first sub-mesh); for unbatched nodes the coarse bucket,
// the lightmap word and the shader. -1 when a goes first, 1 when b does; 0 when level, with
// bothBatched telling whether the batch order was the last step.
int CompareBatchesAndLightmaps(const ForwardSortSource& source, const RenderObjectData& objectA,
                               const RenderObjectData& objectB, const RenderNode& nodeA, const RenderNode& nodeB,
                               bool& bothBatched)
{
    const bool batchedA = IsStaticallyBatched(nodeA);
    if (batchedA != IsStaticallyBatched(nodeB))
        return batchedA ? -1 : 1;
    bothBatched = batchedA;
    if (batchedA)
    {
        if (const int order = Order(objectA.sortKey, objectB.sortKey); order != 0)
            return order;
        if (const int order = Order(nodeA.m_BatchGroupKey, nodeB.m_BatchGroupKey); order != 0)
            return order;
        return Order(nodeA.m_SubMeshStart, nodeB.m_SubMeshStart);
    }
    if (source.coarseDistance)
    {
        const int order =
            Order(GetForwardDistanceBucket(objectA.sortDistance), GetForwardDistanceBucket(objectB.sortDistance));
        if (order != 0)
            return order;
    }
    if (const int order = Order(nodeA.m_LightmapIndices, nodeB.m_LightmapIndices); order != 0)
        return order;
    return objectA.shader != objectB.shader ? Order(ShaderID(objectA), ShaderID(objectB)) : 0;
}
} // namespace

bool CompareForwardOpaque(const ForwardSortSource& source, const ForwardDrawItem& a, const ForwardDrawItem& b)
{
    const RenderObjectData& objectA = source.objects[a.objectIndex];
    const RenderObjectData& objectB = source.objects[b.objectIndex];
    if (objectA.sortingKey != objectB.sortingKey)
        return objectA.sortingKey < objectB.sortingKey;
    if (objectA.renderQueue != objectB.renderQueue)
        return objectA.renderQueue < objectB.renderQueue;
    if (a.IsFirstPass() != b.IsFirstPass())
        return a.IsFirstPass();

    const RenderNode& nodeA = source.nodes[objectA.nodeIndex];
    const RenderNode& nodeB = source.nodes[objectB.nodeIndex];
    bool bothBatched = false;
    if (const int order = CompareBatchesAndLightmaps(source, objectA, objectB, nodeA, nodeB, bothBatched); order != 0)
        return order < 0;
    if (bothBatched)
        return false;
    if (objectA.sortKey != objectB.sortKey)
        return objectA.sortKey < objectB.sortKey;
    if (a.GetPassIndex() != b.GetPassIndex())
        return a.GetPassIndex() < b.GetPassIndex();
    if (objectA.groupWord != objectB.groupWord)
        return objectA.groupWord > objectB.groupWord;
    if (const int distance = CompareDistance(objectA.sortDistance, objectB.sortDistance, false); distance != 0)
        return distance < 0;
    if (UIDrawOrder(nodeA) != UIDrawOrder(nodeB))
        return UIDrawOrder(nodeA) > UIDrawOrder(nodeB);
    return a.objectIndex < b.objectIndex;
}

bool CompareForwardTransparent(const ForwardSortSource& source, const ForwardDrawItem& a, const ForwardDrawItem& b)
{
    const RenderObjectData& objectA = source.objects[a.objectIndex];
    const RenderObjectData& objectB = source.objects[b.objectIndex];
    if (objectA.sortingKey != objectB.sortingKey)
        return objectA.sortingKey < objectB.sortingKey;
    if (objectA.renderQueue != objectB.renderQueue)
        return objectA.renderQueue < objectB.renderQueue;
    if (const int distance = CompareDistance(objectA.sortDistance, objectB.sortDistance, true); distance != 0)
        return distance < 0;
    const uint32_t groupA = objectA.sortingGroupWord;
    const uint32_t groupB = objectB.sortingGroupWord;
    if (groupA != groupB && !(groupA >= kNoSortingGroupWord && groupB >= kNoSortingGroupWord))
        return groupA < groupB;

    const RenderNode& nodeA = source.nodes[objectA.nodeIndex];
    const RenderNode& nodeB = source.nodes[objectB.nodeIndex];
    if (UIDrawOrder(nodeA) != UIDrawOrder(nodeB))
        return UIDrawOrder(nodeA) < UIDrawOrder(nodeB);
    if (objectA.nodeIndex == objectB.nodeIndex && objectA.sortKey != objectB.sortKey)
        return objectA.materialIndex < objectB.materialIndex;
    if (a.IsFirstPass() != b.IsFirstPass())
        return a.IsFirstPass();

    bool bothBatched = false;
    if (const int order = CompareBatchesAndLightmaps(source, objectA, objectB, nodeA, nodeB, bothBatched); order != 0)
        return order < 0;
    if (bothBatched)
        return false;
    if (objectA.sortKey == objectB.sortKey)
    {
        if (a.GetPassIndex() != b.GetPassIndex())
            return a.GetPassIndex() < b.GetPassIndex();
        return a.objectIndex < b.objectIndex;
    }
    return objectA.sortKey < objectB.sortKey;
}

void SortForwardOpaque(const ForwardSortSource& source, ForwardDrawItem* items, size_t count)
{
    if (count < 2)
        return;
    dynamic_array<SortFields> fields(kMemTempJobAlloc);
    dynamic_array<SortEntry> entries(kMemTempJobAlloc);
    fields.resize(count, true);
    entries.resize(count, true);
    if (fields.size() != count || entries.size() != count)
    {
        // Without room for the keys: the same order, straight on the items.
        std::sort(items, items + count, [&](const ForwardDrawItem& a, const ForwardDrawItem& b) {
            return CompareForwardOpaque(source, a, b);
        });
        return;
    }
    uint32_t largestIndex[2] = {0, 0}; // of each lightmap half among unbatched items, plus one
    for (size_t i = 0; i < count; ++i)
    {
        ExtractOpaqueFields(source, items[i], fields[i]);
        const uint32_t* v = fields[i].value;
        if (v[kFieldNotBatched] == 0)
            continue;
        if (v[kFieldLightmapHigh] < 0xFFFEu)
            largestIndex[0] = std::max(largestIndex[0], v[kFieldLightmapHigh] + 1);
        if (v[kFieldLightmapLow] < 0xFFFEu)
            largestIndex[1] = std::max(largestIndex[1], v[kFieldLightmapLow] + 1);
    }

    // Statistics of the shared fields over all items, of the others per kind of item.
    FieldStats stats[2][kMaxFieldCount];
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t* v = fields[i].value;
        const int kind = int(v[kFieldNotBatched]);
        if (kind == 1)
        {
            v[kFieldLightmapHigh] = CompactLightmapHalf(v[kFieldLightmapHigh], largestIndex[0]);
            v[kFieldLightmapLow] = CompactLightmapHalf(v[kFieldLightmapLow], largestIndex[1]);
        }
        const int fieldCount = kind == 1 ? int(kUnbatchedFieldCount) : int(kBatchedFieldCount);
        for (int f = 0; f < kCommonFieldCount; ++f)
            stats[0][f].Add(v[f]);
        for (int f = kCommonFieldCount; f < fieldCount; ++f)
            stats[kind][f].Add(v[f]);
    }
    FieldPacking packings[2][kMaxFieldCount];
    for (int kind = 0; kind < 2; ++kind)
        for (int f = 0; f < kMaxFieldCount; ++f)
            packings[kind][f] = MakePacking(stats[f < kCommonFieldCount ? 0 : kind][f]);

    // The shared fields always fit (50 bits at most), so items with equal keys are of one kind.
    int firstUnpacked[2] = {0, 0};
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t* v = fields[i].value;
        const int kind = int(v[kFieldNotBatched]);
        const int fieldCount = kind == 1 ? int(kUnbatchedFieldCount) : int(kBatchedFieldCount);
        firstUnpacked[kind] = PackKey(v, packings[kind], fieldCount, entries[i].key);
        entries[i].index = uint32_t(i);
    }
    const SortFields* allFields = fields.data();
    std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
        if (a.key != b.key)
            return a.key < b.key;
        const uint32_t* va = allFields[a.index].value;
        const uint32_t* vb = allFields[b.index].value;
        const int kind = int(va[kFieldNotBatched]);
        const int fieldCount = kind == 1 ? int(kUnbatchedFieldCount) : int(kBatchedFieldCount);
        for (int f = firstUnpacked[kind]; f < fieldCount; ++f)
            if (va[f] != vb[f])
                return va[f] < vb[f];
        return false;
    });
    ApplyOrder(entries, items);
}

void SortForwardTransparent(const ForwardSortSource& source, ForwardDrawItem* items, size_t count)
{
    if (count < 2)
        return;
    // The leading steps as a key (layer, queue, distance, sorting group, UI order); the rest by the
    // comparison itself.
    enum
    {
        kFieldCount = 5
    };
    dynamic_array<uint32_t> fields(kMemTempJobAlloc);
    dynamic_array<SortEntry> entries(kMemTempJobAlloc);
    fields.resize(count * kFieldCount, true);
    entries.resize(count, true);
    if (fields.size() != count * kFieldCount || entries.size() != count)
    {
        std::stable_sort(items, items + count, [&](const ForwardDrawItem& a, const ForwardDrawItem& b) {
            return CompareForwardTransparent(source, a, b);
        });
        return;
    }
    FieldStats stats[kFieldCount];
    for (size_t i = 0; i < count; ++i)
    {
        const RenderObjectData& object = source.objects[items[i].objectIndex];
        uint32_t* v = &fields[i * kFieldCount];
        v[0] = object.sortingKey;
        v[1] = QueueKey(object.renderQueue);
        v[2] = DistanceAscendingKey(object.sortDistance);
        v[3] = std::min<uint32_t>(object.sortingGroupWord, kNoSortingGroupWord);
        v[4] = UIDrawOrder(source.nodes[object.nodeIndex]);
        for (int f = 0; f < kFieldCount; ++f)
            stats[f].Add(v[f]);
    }
    FieldPacking packings[kFieldCount];
    for (int f = 0; f < kFieldCount; ++f)
        packings[f] = MakePacking(stats[f]);
    for (size_t i = 0; i < count; ++i)
    {
        PackKey(&fields[i * kFieldCount], packings, kFieldCount, entries[i].key);
        entries[i].index = uint32_t(i);
    }
    // A merge sort: the material step of the order (objects of one node) does not chain with the
    // steps after it in every case, and a merge sort stays within its range whatever it is told.
    std::stable_sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
        if (a.key != b.key)
            return a.key < b.key;
        return CompareForwardTransparent(source, items[a.index], items[b.index]);
    });
    ApplyOrder(entries, items);
}

namespace
{
void OpaqueSortJob(void* userData)
{
    ForwardSortJobData& data = *static_cast<ForwardSortJobData*>(userData);
    SortForwardOpaque(data.source, data.items, data.count);
}
void TransparentSortJob(void* userData)
{
    ForwardSortJobData& data = *static_cast<ForwardSortJobData*>(userData);
    SortForwardTransparent(data.source, data.items, data.count);
}
} // namespace

void ScheduleForwardOpaqueSort(JobFence& fence, ForwardSortJobData& data) { ScheduleJob(fence, &OpaqueSortJob, &data); }
void ScheduleForwardTransparentSort(JobFence& fence, ForwardSortJobData& data)
{
    ScheduleJob(fence, &TransparentSortJob, &data);
}
