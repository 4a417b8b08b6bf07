#pragma once
// Stable least-significant-digit radix sort of plain records by a 64-bit key. It makes one counting
// pass per key byte in which the records differ and skips the others, so keys whose upper bytes are
// shared (a handful of materials above a small depth) sort in two or three passes instead of eight.
// Records with equal keys keep their input order.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace radixsort_detail
{
constexpr int kKeyBytes = 8;
constexpr int kBuckets = 256;
} // namespace radixsort_detail

// Sorts count records ascending by keyOf(record), a uint64_t, passing them between records and
// scratch (room for count records each, not overlapping) and leaving the result in whichever the
// last pass wrote; returns that buffer, records when nothing moved. A caller that can take either
// buffer saves the copy back. passCount, when given, receives the number of byte passes made.
template <class T, class KeyOf>
T* RadixSortByKey64Buffers(T* records, T* scratch, size_t count, KeyOf keyOf, int* passCount = nullptr)
{
    static_assert(std::is_trivially_copyable_v<T>, "records are moved with memcpy");
    using namespace radixsort_detail;
    if (passCount != nullptr)
        *passCount = 0;
    if (records == nullptr || scratch == nullptr || count < 2)
        return records;

    const uint64_t firstKey = keyOf(records[0]);
    uint64_t differing = 0;
    for (size_t i = 1; i < count; ++i)
        differing |= keyOf(records[i]) ^ firstKey;
    int shifts[kKeyBytes];
    int passes = 0;
    for (int b = 0; b < kKeyBytes; ++b)
        if (((differing >> (8 * b)) & 0xFFu) != 0)
            shifts[passes++] = 8 * b;
    if (passCount != nullptr)
        *passCount = passes;
    if (passes == 0)
        return records;

    size_t offsets[kKeyBytes][kBuckets] = {};
    for (size_t i = 0; i < count; ++i)
    {
        const uint64_t key = keyOf(records[i]);
        for (int p = 0; p < passes; ++p)
            ++offsets[p][(key >> shifts[p]) & 0xFFu];
    }
    for (int p = 0; p < passes; ++p)
    {
        size_t sum = 0;
        for (int bucket = 0; bucket < kBuckets; ++bucket)
        {
            const size_t n = offsets[p][bucket];
            offsets[p][bucket] = sum;
            sum += n;
        }
    }

    T* from = records;
    T* to = scratch;
    for (int p = 0; p < passes; ++p)
    {
        size_t* bucketOffsets = offsets[p];
        const int shift = shifts[p];
        for (size_t i = 0; i < count; ++i)
            std::memcpy(&to[bucketOffsets[(keyOf(from[i]) >> shift) & 0xFFu]++], &from[i], sizeof(T));
        T* swap = from;
        from = to;
        to = swap;
    }
    return from;
}

// The same with the result always left in records. Returns the number of byte passes made (0 when
// the keys were all equal or there were fewer than two records).
template <class T, class KeyOf> int RadixSortByKey64(T* records, T* scratch, size_t count, KeyOf keyOf)
{
    int passes = 0;
    T* sorted = RadixSortByKey64Buffers(records, scratch, count, keyOf, &passes);
    if (sorted != records)
        std::memcpy(static_cast<void*>(records), sorted, count * sizeof(T));
    return passes;
}
