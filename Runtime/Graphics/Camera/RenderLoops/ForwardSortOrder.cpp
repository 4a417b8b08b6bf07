// The forward loop's two draw orders and their sorts.
#include "Runtime/Graphics/Camera/RenderLoops/ForwardSortOrder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Graphics/Camera/RenderLoops/SortKeyPacking.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"

using namespace sortkeys;

namespace
{
bool IsStaticallyBatched(const RenderNode& node)
{
    return node.m_SubMeshCount != 0;
}
int32_t ShaderID(const RenderObjectData& object)
{
    return object.shader != nullptr ? object.shader->GetInstanceID() : 0;
}
// The low 16 bits of a canvas batch's draw order, which its node keeps; 0 for other renderers.
uint32_t UIDrawOrder(const RenderNode& node)
{
    return uint16_t(node.m_SortingValue);
}

bool IsNaN(float value)
{
    return value != value;
}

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

// Sixteen slots, so that the statistics below run over whole vectors.
enum
{
    kFieldSlots = 16,
};
struct SortFields
{
    uint32_t value[kFieldSlots];
};

// What the opaque sort learns of its fields per kind of item: the bits in which each differs from
// the kind's first item and each field's range (a few vector operations per slot group). A field
// goes into the key as its offset from the smallest value, so values that cluster away from zero or
// straddle a high bit (sorting layers either side of the default one) take only the bits their
// range needs.
struct SlotStats
{
    uint32_t first[kFieldSlots];
    uint32_t differing[kFieldSlots];
    bool seen = false;

    SlotStats()
    {
        std::fill(first, first + kFieldSlots, 0u);
        std::fill(differing, differing + kFieldSlots, 0u);
        std::fill(m_LowBiased, m_LowBiased + kFieldSlots, 0x7FFFFFFF);
        std::fill(m_HighBiased, m_HighBiased + kFieldSlots, int32_t(0x80000000u));
    }
    uint32_t Low(int f) const { return uint32_t(m_LowBiased[f]) ^ 0x80000000u; }
    uint32_t High(int f) const { return uint32_t(m_HighBiased[f]) ^ 0x80000000u; }
    // The items of one kind (its number in slot kindField) among the fields. The bits in which a
    // slot differs from the first item's are those not shared by all, its values' OR against their
    // AND. Two slot groups at a time, so that their accumulators stay in registers over the walk.
    void AddKind(const SortFields* fields, size_t count, int kindField, uint32_t kind)
    {
        size_t start = 0;
        while (start < count && fields[start].value[kindField] != kind)
            ++start;
        if (start == count)
            return;
        seen = true;
        std::copy(fields[start].value, fields[start].value + kFieldSlots, first);
#if defined(__SSE2__)
        // The range as signed values biased by 2^31: SSE2 compares only signed words, and the bias
        // keeps the unsigned order.
        const __m128i bias = _mm_set1_epi32(int32_t(0x80000000u));
        auto load = [](const uint32_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
        for (int f = 0; f < kFieldSlots; f += 8)
        {
            __m128i ors[2], ands[2], lows[2], highs[2];
            for (int g = 0; g < 2; ++g)
            {
                ors[g] = ands[g] = load(first + f + 4 * g);
                lows[g] = highs[g] = _mm_xor_si128(ors[g], bias);
            }
            for (size_t i = start + 1; i < count; ++i)
            {
                const uint32_t* v = fields[i].value;
                if (v[kindField] != kind)
                    continue;
                for (int g = 0; g < 2; ++g)
                {
                    const __m128i value = load(v + f + 4 * g);
                    ors[g] = _mm_or_si128(ors[g], value);
                    ands[g] = _mm_and_si128(ands[g], value);
                    const __m128i biased = _mm_xor_si128(value, bias);
                    const __m128i below = _mm_cmplt_epi32(biased, lows[g]);
                    const __m128i above = _mm_cmpgt_epi32(biased, highs[g]);
                    lows[g] = _mm_or_si128(_mm_and_si128(below, biased), _mm_andnot_si128(below, lows[g]));
                    highs[g] = _mm_or_si128(_mm_and_si128(above, biased), _mm_andnot_si128(above, highs[g]));
                }
            }
            for (int g = 0; g < 2; ++g)
            {
                const int at = f + 4 * g;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(differing + at), _mm_xor_si128(ors[g], ands[g]));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(m_LowBiased + at), lows[g]);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(m_HighBiased + at), highs[g]);
            }
        }
#else
        for (size_t i = start; i < count; ++i)
        {
            const uint32_t* v = fields[i].value;
            if (v[kindField] != kind)
                continue;
            for (int f = 0; f < kFieldSlots; ++f)
            {
                differing[f] |= v[f] ^ first[f];
                const int32_t biased = int32_t(v[f] ^ 0x80000000u);
                m_LowBiased[f] = std::min(m_LowBiased[f], biased);
                m_HighBiased[f] = std::max(m_HighBiased[f], biased);
            }
        }
#endif
    }

private:
    int32_t m_LowBiased[kFieldSlots];
    int32_t m_HighBiased[kFieldSlots];
};

inline void ExtractOpaqueFields(const ForwardSortSource& source, const ForwardDrawItem& item, SortFields& fields)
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
        std::fill(v + kBatchedFieldCount, v + kFieldSlots, 0u);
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
    std::fill(v + kUnbatchedFieldCount, v + kFieldSlots, 0u);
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
template <class T> int Order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The steps both orders share after their first-pass step: static batches before the other nodes
// and in batch order (sort key, group key, first sub-mesh); for unbatched nodes the coarse bucket,
// the lightmap word and the shader. -1 when a goes first, 1 when b does; 0 when level, with
// bothBatched telling whether the batch order was the last step.
__attribute__((always_inline)) inline int CompareBatchesAndLightmaps(const ForwardSortSource& source,
                                                                     const RenderObjectData& objectA,
                                                                     const RenderObjectData& objectB,
                                                                     const RenderNode& nodeA, const RenderNode& nodeB,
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

// The opaque order over items whose objects and nodes the caller has looked up (the nodes are
// read only past the first steps).
__attribute__((always_inline)) inline bool OpaqueLess(const ForwardSortSource& source, const ForwardDrawItem& a,
                                                      const ForwardDrawItem& b, const RenderObjectData& objectA,
                                                      const RenderObjectData& objectB, const RenderNode& nodeA,
                                                      const RenderNode& nodeB)
{
    if (objectA.sortingKey != objectB.sortingKey)
        return objectA.sortingKey < objectB.sortingKey;
    if (objectA.renderQueue != objectB.renderQueue)
        return objectA.renderQueue < objectB.renderQueue;
    if (a.IsFirstPass() != b.IsFirstPass())
        return a.IsFirstPass();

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
} // namespace

bool CompareForwardOpaque(const ForwardSortSource& source, const ForwardDrawItem& a, const ForwardDrawItem& b)
{
    const RenderObjectData& objectA = source.objects[a.objectIndex];
    const RenderObjectData& objectB = source.objects[b.objectIndex];
    return OpaqueLess(source, a, b, objectA, objectB, source.nodes[objectA.nodeIndex], source.nodes[objectB.nodeIndex]);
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

namespace
{
// The items in the hint's order when that is their order: each item before the next by the order,
// or level with it and before it in the items as they came (where the sort leaves level items).
// Pairs so ordered throughout are the one sorted order: the check also finds an order that is no
// permutation of the items. False, and the items as they were, otherwise.
bool SortByHint(const ForwardSortSource& source, ForwardDrawItem* items, size_t count, const ForwardSortHint& hint)
{
    if (hint.order.size() != count)
        return false;
    dynamic_array<ForwardDrawItem> ordered(kMemTempJobAlloc);
    ordered.resize(count, true);
    if (ordered.size() != count)
        return false;
    const uint32_t* order = hint.order.data();
    // In the hint's order the items, their objects and their nodes lie scattered, each found through
    // the one before: they are fetched in stages ahead of the check, each stage from what the one
    // further ahead has brought in.
    enum
    {
        kItemsAhead = 24,
        kObjectsAhead = 16,
        kNodesAhead = 8,
    };
    const RenderObjectData* previousObject = nullptr;
    const RenderNode* previousNode = nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        if (i + kItemsAhead < count && order[i + kItemsAhead] < count)
            __builtin_prefetch(&items[order[i + kItemsAhead]]);
        if (i + kObjectsAhead < count && order[i + kObjectsAhead] < count)
            __builtin_prefetch(&source.objects[items[order[i + kObjectsAhead]].objectIndex]);
        if (i + kNodesAhead < count && order[i + kNodesAhead] < count)
        {
            const RenderObjectData& ahead = source.objects[items[order[i + kNodesAhead]].objectIndex];
            __builtin_prefetch(&source.nodes[ahead.nodeIndex].m_SubMeshCount);
        }
        if (order[i] >= count)
            return false;
        ordered[i] = items[order[i]];
        const RenderObjectData& object = source.objects[ordered[i].objectIndex];
        const RenderNode& node = source.nodes[object.nodeIndex];
        if (i > 0 && !OpaqueLess(source, ordered[i - 1], ordered[i], *previousObject, object, *previousNode, node) &&
            (order[i - 1] >= order[i] ||
             OpaqueLess(source, ordered[i], ordered[i - 1], object, *previousObject, node, *previousNode)))
            return false;
        previousObject = &object;
        previousNode = &node;
    }
    std::copy(ordered.begin(), ordered.end(), items);
    return true;
}
} // namespace

void SortForwardOpaque(const ForwardSortSource& source, ForwardDrawItem* items, size_t count, ForwardSortHint* hint)
{
    if (count < 2)
        return;
    if (hint != nullptr && SortByHint(source, items, count, *hint))
        return;
    PackedKeySort<SortFields, ForwardDrawItem> sort(items, count);
    if (!sort.HasRoom())
    {
        // Without room for the keys: the same order, straight on the items. Statically batched
        // items can compare level; the keyed sort keeps those in the order they came, so this must
        // be stable too (stable_sort still sorts, in place, when it gets no buffer either).
        std::stable_sort(items, items + count,
                  [&](const ForwardDrawItem& a, const ForwardDrawItem& b)
                  { return CompareForwardOpaque(source, a, b); });
        if (hint != nullptr)
            hint->order.clear();
        return;
    }

    // One pass over the objects and nodes: the fields, and per kind of item the bits in which its
    // fields differ from its first item's and their ranges. The lightmap halves count their
    // indices' range apart; their none values (0xFFFE, 0xFFFF) go after the largest index.
    SlotStats stats[2];
    uint32_t indexMin[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    uint32_t indexMax[2] = {0, 0};
    bool anyNone[2] = {false, false};
    // The nodes are large and each gives a few fields: fetch ahead of the walk, first the line
    // that tells whether the node is batched, then the line of the fields its kind reads.
    enum
    {
        kPrefetchNear = 8,
        kPrefetchFar = 16,
    };
    auto nodeBytes = [&](size_t i)
    { return reinterpret_cast<const char*>(&source.nodes[source.objects[items[i].objectIndex].nodeIndex]); };
    // Items made object after object, as the loop makes them, rise in object index: then the order's
    // last step is the items' own order, which the keys end in anyway.
    bool objectsInOrder = true;
    for (size_t i = 0; i < count; ++i)
    {
        if (i > 0 && items[i].objectIndex < items[i - 1].objectIndex)
            objectsInOrder = false;
        if (i + kPrefetchFar < count)
            __builtin_prefetch(nodeBytes(i + kPrefetchFar) + offsetof(RenderNode, m_SubMeshCount));
        if (i + kPrefetchNear < count)
        {
            const char* ahead = nodeBytes(i + kPrefetchNear);
            const bool batched = reinterpret_cast<const RenderNode*>(ahead)->m_SubMeshCount != 0;
            __builtin_prefetch(
                ahead + (batched ? offsetof(RenderNode, m_BatchGroupKey) : offsetof(RenderNode, m_LightmapIndices)));
        }
        uint32_t* v = sort.GetFields(i).value;
        ExtractOpaqueFields(source, items[i], sort.GetFields(i));
        if (v[kFieldNotBatched] == 1)
            for (int half = 0; half < 2; ++half)
            {
                const uint32_t value = v[kFieldLightmapHigh + half];
                if (value >= 0xFFFEu)
                {
                    anyNone[half] = true;
                    continue;
                }
                indexMin[half] = std::min(indexMin[half], value);
                indexMax[half] = std::max(indexMax[half], value);
            }
    }
    for (uint32_t kind = 0; kind < 2; ++kind)
        stats[kind].AddKind(&sort.GetFields(0), count, kFieldNotBatched, kind);

    // Each field as its offset from its smallest value, shifted right past the low bits all its
    // values share, in the bits its range then needs. The shared fields are packed alike for both
    // kinds.
    FieldPacking packings[2][kMaxFieldCount];
    for (int kind = 0; kind < 2; ++kind)
        for (int f = 0; f < kMaxFieldCount; ++f)
        {
            const SlotStats& own = stats[kind];
            uint32_t bits = own.differing[f];
            uint32_t low = own.Low(f);
            uint32_t high = own.High(f);
            if (f < kCommonFieldCount)
            {
                bits = stats[0].differing[f] | stats[1].differing[f] |
                       (stats[0].seen && stats[1].seen ? stats[0].first[f] ^ stats[1].first[f] : 0u);
                low = std::min(stats[0].Low(f), stats[1].Low(f));
                high = std::max(stats[0].High(f), stats[1].High(f));
            }
            if (bits == 0)
                continue;
            FieldPacking& packing = packings[kind][f];
            packing.base = low;
            packing.shift = uint8_t(std::countr_zero(bits));
            packing.width = uint8_t(std::bit_width((high - low) >> packing.shift));
        }
    uint32_t noneBase[2];
    for (int half = 0; half < 2; ++half)
    {
        const bool anyIndex = indexMin[half] <= indexMax[half];
        noneBase[half] = anyIndex ? indexMax[half] + 1 : 0;
        const uint32_t low = anyIndex ? indexMin[half] : 0;
        const uint32_t high = anyNone[half] ? noneBase[half] + 1 : (anyIndex ? indexMax[half] : 0);
        packings[1][kFieldLightmapHigh + half] = {low, 0, uint8_t(std::bit_width(high - low))};
    }
    if (objectsInOrder)
        packings[1][kFieldObjectIndex] = FieldPacking();

    // The lightmap halves' none values after their largest index; then keys of 64 bits, the packed
    // fields above the item's index, sorted as bare integers. Items level in the packed fields then
    // sit together in index order and are put in order by all their fields.
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t* v = sort.GetFields(i).value;
        if (v[kFieldNotBatched] == 1)
        {
            v[kFieldLightmapHigh] = CompactLightmapHalf(v[kFieldLightmapHigh], noneBase[0]);
            v[kFieldLightmapLow] = CompactLightmapHalf(v[kFieldLightmapLow], noneBase[1]);
        }
    }
    const int fieldCount[2] = {kBatchedFieldCount, kUnbatchedFieldCount};
    sort.Sort(packings, kCommonFieldCount, kFieldNotBatched, fieldCount, items);
    if (hint != nullptr)
    {
        hint->order.resize(count);
        if (hint->order.size() == count)
            sort.GetOrder(hint->order.data());
        else
            hint->order.clear();
    }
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
        std::stable_sort(items, items + count,
                         [&](const ForwardDrawItem& a, const ForwardDrawItem& b)
                         { return CompareForwardTransparent(source, a, b); });
        return;
    }
    FieldStats stats[kFieldCount];
    for (int f = 0; f < kFieldCount; ++f)
        stats[f].Start(0);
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
    const KeyLayout<kFieldCount> layout(packings, kFieldCount);
    for (size_t i = 0; i < count; ++i)
    {
        entries[i].key = layout.Pack(&fields[i * kFieldCount]);
        entries[i].index = uint32_t(i);
    }
    // A merge sort: the material step of the order (objects of one node) does not chain with the
    // steps after it in every case, and a merge sort stays within its range whatever it is told.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const SortEntry& a, const SortEntry& b)
                     {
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
    SortForwardOpaque(data.source, data.items, data.count, data.hint);
}
void TransparentSortJob(void* userData)
{
    ForwardSortJobData& data = *static_cast<ForwardSortJobData*>(userData);
    SortForwardTransparent(data.source, data.items, data.count);
}
} // namespace

void ScheduleForwardOpaqueSort(JobFence& fence, ForwardSortJobData& data)
{
    ScheduleJob(fence, &OpaqueSortJob, &data);
}
void ScheduleForwardTransparentSort(JobFence& fence, ForwardSortJobData& data)
{
    ScheduleJob(fence, &TransparentSortJob, &data);
}
