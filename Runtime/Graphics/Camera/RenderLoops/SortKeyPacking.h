#pragma once
// Sorting render loop records by packed keys: the fields of an order, each as an unsigned value in
// the order's direction, packed from the first into 64-bit integers above the record's index, so
// the sort orders bare integers; records level in the packed bits then sit together and are put in
// order by all their fields. Shared by the forward opaque sort and the geometry-pass sort.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Utilities/RadixSort.h"

namespace sortkeys
{
// Ascending unsigned forms of the fields the orders read.
inline uint32_t SignedKey(int32_t value)
{
    return uint32_t(value) ^ 0x80000000u;
}
inline uint32_t QueueKey(int16_t queue)
{
    return uint32_t(uint16_t(queue) ^ 0x8000u);
}
// Distances growing, NaN after every number (as the largest value), -0 level with 0.
inline uint32_t DistanceAscendingKey(float distance)
{
    if (distance != distance)
        return 0xFFFFFFFFu;
    if (distance == 0.0f)
        distance = 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &distance, sizeof(bits));
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}
// Distances falling, NaN still after every number.
inline uint32_t DistanceDescendingKey(float distance)
{
    return distance != distance ? 0xFFFFFFFFu : ~DistanceAscendingKey(distance);
}

// How a field goes into a key: minus the smallest value, shifted right past the low bits all
// values share, in the bits the largest then needs.
struct FieldStats
{
    uint32_t min = 0xFFFFFFFFu;
    uint32_t max = 0;
    uint32_t first = 0;
    uint32_t differing = 0; // bits in which some value differs from the first
    bool seen = false;

    void Start(uint32_t value)
    {
        first = value;
        seen = true;
    }
    void Add(uint32_t value)
    {
        if (!seen)
            Start(value);
        min = std::min(min, value);
        max = std::max(max, value);
        differing |= value ^ first;
    }
    // Both sets' values as one set's.
    void Merge(const FieldStats& other)
    {
        if (!other.seen)
            return;
        if (!seen)
        {
            *this = other;
            return;
        }
        min = std::min(min, other.min);
        max = std::max(max, other.max);
        differing |= other.differing | (first ^ other.first);
    }
};

struct FieldPacking
{
    uint32_t base = 0;
    uint8_t shift = 0;
    uint8_t width = 0;
};

inline FieldPacking MakePacking(const FieldStats& stats)
{
    FieldPacking packing;
    if (stats.min > stats.max || stats.differing == 0)
        return packing;
    packing.base = stats.min;
    packing.shift = uint8_t(std::countr_zero(stats.differing));
    packing.width = uint8_t(std::bit_width((stats.max - stats.min) >> packing.shift));
    return packing;
}

// The fields that go into a key, from the first while they fit: each minus its base, shifted
// right past its shared low bits, then into its place; the field that no longer fits gives its
// high bits (a negative place shifts right).
template <int MaxFields> struct KeyLayout
{
    struct Step
    {
        uint32_t base;
        uint8_t field;
        uint8_t shift;
        uint8_t left;  // into its place
        uint8_t right; // for the field that no longer fits: down to the bits left
    };
    Step steps[MaxFields];
    int stepCount = 0;
    // The steps of whole fields (right 0); a field that no longer fits is the step after them.
    int wholeCount = 0;
    // Whether every field is whole in the key: keys then order records as their fields do.
    bool complete = true;
    // The low bits of the key that no field took (always 0, as the fields fill it from the top).
    int unusedBits = 0;

    KeyLayout(const FieldPacking* packings, int count, int keyBits = 64)
    {
        int bitsLeft = keyBits;
        for (int i = 0; i < count; ++i)
        {
            const FieldPacking& packing = packings[i];
            if (packing.width == 0)
                continue;
            if (packing.width <= bitsLeft)
            {
                bitsLeft -= packing.width;
                steps[stepCount++] = {packing.base, uint8_t(i), packing.shift, uint8_t(bitsLeft), 0};
                continue;
            }
            complete = false;
            if (bitsLeft == 0)
                break;
            steps[stepCount++] = {packing.base, uint8_t(i), packing.shift, 0, uint8_t(packing.width - bitsLeft)};
            bitsLeft = 0;
        }
        unusedBits = bitsLeft;
        wholeCount = complete || stepCount == 0 || steps[stepCount - 1].right == 0 ? stepCount : stepCount - 1;
    }

    uint64_t Pack(const uint32_t* values) const
    {
        uint64_t key = 0;
        for (int i = 0; i < wholeCount; ++i)
        {
            const Step& step = steps[i];
            key |= uint64_t((values[step.field] - step.base) >> step.shift) << step.left;
        }
        if (wholeCount < stepCount)
        {
            const Step& step = steps[wholeCount];
            key |= uint64_t((values[step.field] - step.base) >> step.shift) >> step.right;
        }
        return key;
    }
};

// The bits a record's index takes in the low end of its key.
inline int IndexBits(size_t count)
{
    return std::max(1, int(std::bit_width(uint64_t(count > 0 ? count - 1 : 0))));
}

// Sorts keys of packed fields above indexBits bits of record index; each run of keys level in the
// packed bits is then put in order by tieLess(keyA, keyB), which compares the records' full fields
// and, where they are level, their indices (the key's low bits). Keys that hold every field whole
// (finishRuns false) leave runs of records level in all their fields, already in index order.
// The keys come in index order (key i ends in i).
template <class TieLess>
void SortPackedKeys(uint64_t* keys, size_t count, int indexBits, TieLess tieLess, bool finishRuns = true)
{
    // Every key ends in its own record's index, so no two are equal and every sort gives the one
    // order: long runs by a radix sort over the bytes in which the keys differ, short ones (or
    // without room for its scratch) by comparisons. The radix sort is stable and the keys come in
    // index order, so it leaves the index bits out: keys level above them stay in index order,
    // as sorting by the whole key would leave them, with no pass spent on the index's bytes.
    enum
    {
        kRadixSortMinimum = 256,
    };
    dynamic_array<uint64_t> scratch(kMemTempJobAlloc);
    if (count >= kRadixSortMinimum)
        scratch.resize(count, true);
    if (scratch.size() == count && count >= kRadixSortMinimum)
        RadixSortByKey64(keys, scratch.data(), count, [indexBits](uint64_t key) { return key >> indexBits; });
    else
        std::sort(keys, keys + count);
    if (!finishRuns)
        return;
    for (size_t runStart = 0; runStart < count;)
    {
        size_t runEnd = runStart + 1;
        while (runEnd < count && ((keys[runEnd] ^ keys[runStart]) >> indexBits) == 0)
            ++runEnd;
        if (runEnd - runStart > 1)
            std::sort(keys + runStart, keys + runEnd, tieLess);
        runStart = runEnd;
    }
}

// Field by field, the first `count` of a and b: -1, 0 or 1.
inline int CompareFields(const uint32_t* a, const uint32_t* b, int count)
{
    for (int f = 0; f < count; ++f)
        if (a[f] != b[f])
            return a[f] < b[f] ? -1 : 1;
    return 0;
}

// The tie order of SortPackedKeys for records of two kinds (kind 0 or 1 in one of the shared
// fields): the shared fields, then those of the records' kind (level shared fields mean one kind),
// then the index. Fields is a record of a `value` array of uint32_t.
template <class Fields> struct KindFieldsLess
{
    const Fields* fields;
    uint64_t indexMask;
    int commonCount;
    int kindField;
    int fieldCount[2]; // of each kind, shared fields included

    bool operator()(uint64_t a, uint64_t b) const
    {
        const uint32_t* va = fields[a & indexMask].value;
        const uint32_t* vb = fields[b & indexMask].value;
        if (const int order = CompareFields(va, vb, commonCount); order != 0)
            return order < 0;
        const int count = fieldCount[va[kindField] != 0 ? 1 : 0] - commonCount;
        if (const int order = CompareFields(va + commonCount, vb + commonCount, count); order != 0)
            return order < 0;
        return a < b;
    }
};

// One packed-key sort of records of two kinds: the records' fields (filled by the caller, the kind
// 0 or 1 in one of the shared fields), the keys and a copy of the records, in temporary job memory.
template <class Fields, class Record> class PackedKeySort
{
public:
    PackedKeySort(const Record* records, size_t count)
        : m_Fields(kMemTempJobAlloc), m_Keys(kMemTempJobAlloc), m_Original(records, records + count, kMemTempJobAlloc)
    {
        m_Fields.resize(count, true);
        m_Keys.resize(count, true);
    }
    // False without room for the keys: the caller sorts by its comparison instead.
    bool HasRoom() const
    {
        const size_t count = m_Original.size();
        return m_Fields.size() == count && m_Keys.size() == count;
    }
    Fields& GetFields(size_t i) { return m_Fields[i]; }

    // Packs each record's fields by its kind's packings above its index, sorts, finishes the ties
    // by the fields and writes the records back in order.
    template <int MaxFields>
    void Sort(const FieldPacking (&packings)[2][MaxFields], int commonCount, int kindField, const int (&fieldCount)[2],
              Record* records)
    {
        const size_t count = m_Original.size();
        const int indexBits = IndexBits(count);
        const int keyBits = 64 - indexBits;
        const KeyLayout<MaxFields> layouts[2] = {KeyLayout<MaxFields>(packings[0], fieldCount[0], keyBits),
                                                 KeyLayout<MaxFields>(packings[1], fieldCount[1], keyBits)};
        // The fields sit right above the index, the bits no field took moved to the top where every
        // key has them 0: a radix sort then makes no pass for a byte that is 0 only in part.
        const int unused = std::min(layouts[0].unusedBits, layouts[1].unusedBits);
        for (size_t i = 0; i < count; ++i)
        {
            const uint32_t* v = m_Fields[i].value;
            m_Keys[i] = (layouts[v[kindField] != 0 ? 1 : 0].Pack(v) >> unused) << indexBits | uint64_t(i);
        }
        const uint64_t indexMask = (uint64_t(1) << indexBits) - 1;
        const KindFieldsLess<Fields> tieLess = {
            m_Fields.data(), indexMask, commonCount, kindField, {fieldCount[0], fieldCount[1]}};
        SortPackedKeys(m_Keys.data(), count, indexBits, tieLess, !(layouts[0].complete && layouts[1].complete));
        for (size_t i = 0; i < count; ++i)
            records[i] = m_Original[m_Keys[i] & indexMask];
        m_IndexMask = indexMask;
    }
    // After Sort: the index each record now at a position had before it.
    void GetOrder(uint32_t* order) const
    {
        for (size_t i = 0; i < m_Keys.size(); ++i)
            order[i] = uint32_t(m_Keys[i] & m_IndexMask);
    }

private:
    dynamic_array<Fields> m_Fields;
    dynamic_array<uint64_t> m_Keys;
    dynamic_array<Record> m_Original;
    uint64_t m_IndexMask = 0;
};
} // namespace sortkeys
