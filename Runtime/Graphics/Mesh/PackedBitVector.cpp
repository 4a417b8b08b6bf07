// The three packed-vector codecs.
#include "Runtime/Graphics/Mesh/PackedBitVector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <immintrin.h>
#include <type_traits>
#include <utility>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Platform/PlatformQueries.h"

namespace
{
// Rounds up to whole bytes: 3 items of 5 bits are 15 bits and take (15 + 7) / 8 = 2 bytes. The
// product is 64-bit, so large counts do not wrap.
size_t PackedByteCount(uint64_t items, uint32_t bitSize)
{
    return size_t((items * bitSize + 7) / 8);
}

// Appends values lowest bit first, with no padding between them. Bits are ORed in, so the buffer
// must start zeroed and be large enough for all that is written.
class BitWriter
{
public:
    explicit BitWriter(uint8_t* data) : m_Data(data) {}
    void Write(uint32_t value, uint32_t bits)
    {
        for (uint32_t written = 0; written < bits;)
        {
            const uint32_t byteBits = 8 - (m_Bit & 7);
            // Takes what is left of the value or of the current byte, whichever is less. Writing 4
            // bits at bit 6 puts the value's low 2 bits at the top of byte 0 and its high 2 bits
            // at the bottom of byte 1.
            const uint32_t take = bits - written < byteBits ? bits - written : byteBits;
            m_Data[m_Bit >> 3] |= uint8_t(((value >> written) & ((1u << take) - 1)) << (m_Bit & 7));
            written += take;
            m_Bit += take;
        }
    }

private:
    uint8_t* m_Data;
    uint64_t m_Bit = 0;
};

// Reads back what BitWriter wrote, from any bit position. Read copes with the end of the data,
// while ReadWhole leaves that to its caller.
class BitReader
{
public:
    BitReader(const uint8_t* data, size_t size, uint64_t firstBit) : m_Data(data), m_Size(size), m_Bit(firstBit) {}
    uint32_t Read(uint32_t bits)
    {
        if (bits == 0)
            return 0;
        const size_t byte = size_t(m_Bit >> 3);
        const uint32_t shift = uint32_t(m_Bit & 7);
        m_Bit += bits;
        // Whole 8-byte windows while they fit the data; at most 32 + 7 bits are needed.
        if (byte + 8 <= m_Size)
        {
            uint64_t window;
            std::memcpy(&window, m_Data + byte, 8);
            return uint32_t((window >> shift) & ((uint64_t(1) << bits) - 1));
        }
        // Near the end, the window is put together from the bytes that remain; bits beyond them
        // read as 0 and no memory past the data is touched.
        uint64_t window = 0;
        for (size_t i = 0; byte + i < m_Size && i < 8; ++i)
            window |= uint64_t(m_Data[byte + i]) << (8 * i);
        return uint32_t((window >> shift) & ((uint64_t(1) << bits) - 1));
    }

    // Items that can be read whole through 8-byte windows from here on.
    uint64_t ItemsWithWholeWindows(uint32_t bits) const
    {
        if (m_Size < 8 || bits == 0)
            return 0;
        // Counts item starts up to the first bit of the last full window. With 10 bytes and 5-bit
        // items from bit 0, that bit is 16, so 16 / 5 + 1 = 4 items qualify, at bits 0, 5, 10 and
        // 15. The count is on the low side: bit 20 would still fit, but is left to Read.
        const uint64_t lastWindowBit = uint64_t(m_Size - 8) * 8;
        return m_Bit > lastWindowBit ? 0 : (lastWindowBit - m_Bit) / bits + 1;
    }

    // Read without the end-of-data test: only for items ItemsWithWholeWindows counts.
    uint32_t ReadWhole(uint32_t bits, uint64_t mask)
    {
        uint64_t window;
        std::memcpy(&window, m_Data + (m_Bit >> 3), 8);
        const uint32_t value = uint32_t((window >> (m_Bit & 7)) & mask);
        m_Bit += bits;
        return value;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    uint64_t m_Bit;
};

// Largest value that fits the bits, such as 255 for 8. 32 is handled apart because shifting a
// 32-bit value by 32 is undefined.
uint32_t MaxQuantised(uint32_t bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

template <class T> void PackIntValues(PackedIntVector& vector, const T* values, size_t count)
{
    uint32_t largest = 0;
    for (size_t i = 0; i < count; ++i)
        largest = values[i] > largest ? uint32_t(values[i]) : largest;
    // Finds the fewest bits that hold the largest value: 5 needs 3, and all zeros need 0, which
    // leaves the data empty. The bits < 32 test comes first so the shift never reaches 32.
    uint8_t bits = 0;
    while (bits < 32 && (largest >> bits) != 0)
        ++bits;
    vector.m_NumItems = uint32_t(count);
    vector.m_BitSize = bits;
    // Cleared before the resize so that every byte is new and 0, as BitWriter only sets bits.
    vector.m_Data.clear();
    vector.m_Data.resize_initialized(PackedByteCount(count, bits), 0);
    BitWriter writer(vector.m_Data.data());
    for (size_t i = 0; i < count; ++i)
        writer.Write(uint32_t(values[i]), bits);
}

// Eight items of kBits from a byte-aligned start span exactly kBits bytes, so within a group each
// item's byte and shift are constants and the items need no running bit position. Returns how many
// items were read: whole groups whose last 8-byte window still lies inside the data.
template <uint32_t kBits, class T>
size_t UnpackAlignedGroups(const uint8_t* data, size_t size, size_t firstByte, size_t count, T* out)
{
    constexpr uint64_t kMask = (uint64_t(1) << kBits) - 1;
    // The last item of a group starts in byte (7 * kBits) / 8 and is read through 8 bytes from there.
    constexpr size_t kLastWindowEnd = (7 * kBits) / 8 + 8;
    if (firstByte + kLastWindowEnd > size)
        return 0;
    // Groups whose last window ends inside the data. For 5-bit items that window ends at byte 4 +
    // 8 = 12, so 20 bytes allow (20 - 12) / 5 + 1 = 2 groups: the second ends at byte 17, a third
    // would end at 22. The test above keeps the subtraction from wrapping.
    const size_t fitting = (size - firstByte - kLastWindowEnd) / kBits + 1;
    const size_t groups = std::min(count / 8, fitting);
    const uint8_t* group = data + firstByte;
    for (size_t g = 0; g < groups; ++g, group += kBits, out += 8)
    {
        uint64_t windows[8];
        for (uint32_t k = 0; k < 8; ++k)
            std::memcpy(&windows[k], group + (k * kBits) / 8, 8);
        // A shift is at most 7 and an item at most 32 bits, so 39 bits of the 64-bit window are
        // enough.
        for (uint32_t k = 0; k < 8; ++k)
            out[k] = T((windows[k] >> ((k * kBits) % 8)) & kMask);
    }
    return groups * 8;
}

// The same groups eight items at once through AVX2, for items of at most 24 bits read into 32 bits:
// a byte shuffle puts each item's four bytes (those its scalar 8-byte window starts with) into its
// own 32-bit lane, the first four items from the group's first 16 bytes and the last four from the
// 16 bytes that start at the fifth item's byte; a shift by the item's bit offset and the mask follow.
template <uint32_t kBits> struct WideGroupLayout
{
    // An item's bit offset is at most 7, so 24 + 7 = 31 bits fit the lane that the shuffle fills.
    static_assert(kBits >= 1 && kBits <= 24, "an item and its bit offset must fit 32 bits");
    static constexpr size_t kHighBase = (4 * kBits) / 8;
    // The high half's 16 bytes end last.
    static constexpr size_t kLoadEnd = kHighBase + 16;
    struct Tables
    {
        alignas(32) int8_t shuffle[32];
        alignas(32) int32_t shifts[8];
    };
    static constexpr Tables Make()
    {
        Tables tables{};
        for (uint32_t k = 0; k < 8; ++k)
        {
            // The AVX2 byte shuffle works within each 128-bit half, so indices of items 4 to 7
            // count from kHighBase. With 5-bit items, item 7 starts at bit 35, which is byte 4 and
            // shift 3; kHighBase is 2, so its index is 2.
            const uint32_t byte = (k * kBits) / 8 - (k < 4 ? 0 : uint32_t(kHighBase));
            for (uint32_t j = 0; j < 4; ++j)
                tables.shuffle[4 * k + j] = int8_t(byte + j);
            tables.shifts[k] = int32_t((k * kBits) % 8);
        }
        return tables;
    }
    static constexpr Tables kTables = Make();
};

// Compiled for AVX2 whatever the rest of the file targets, so it may run only after
// ProcessorHasAvx2 has said yes. Like the scalar form, it returns the items read and leaves the
// remainder to its caller.
template <uint32_t kBits>
__attribute__((target("avx2"))) size_t UnpackAlignedGroupsWide(const uint8_t* data, size_t size, size_t firstByte,
                                                               size_t count, uint32_t* out)
{
    using Layout = WideGroupLayout<kBits>;
    if (firstByte + Layout::kLoadEnd > size)
        return 0;
    // Same reckoning as in the scalar form, but with the end of the high 16-byte load as the
    // limit. That load can reach further than the scalar windows, so the scalar form may still
    // find a group to read afterwards.
    const size_t fitting = (size - firstByte - Layout::kLoadEnd) / kBits + 1;
    const size_t groups = std::min(count / 8, fitting);
    const __m256i shuffle = _mm256_load_si256(reinterpret_cast<const __m256i*>(Layout::kTables.shuffle));
    const __m256i shifts = _mm256_load_si256(reinterpret_cast<const __m256i*>(Layout::kTables.shifts));
    const __m256i mask = _mm256_set1_epi32(int32_t((uint32_t(1) << kBits) - 1));
    const uint8_t* group = data + firstByte;
    for (size_t g = 0; g < groups; ++g, group += kBits, out += 8)
    {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + Layout::kHighBase));
        const __m256i windows = _mm256_shuffle_epi8(_mm256_set_m128i(high, low), shuffle);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_and_si256(_mm256_srlv_epi32(windows, shifts), mask));
    }
    return groups * 8;
}

template <class T> using AlignedGroupsFunction = size_t (*)(const uint8_t*, size_t, size_t, size_t, T*);

// Entry n handles items of n + 1 bits, so callers index with bits - 1 and must never pass 0 bits.
template <uint32_t... kBits>
constexpr std::array<AlignedGroupsFunction<uint32_t>, sizeof...(kBits)>
MakeWideAlignedGroupsTable(std::integer_sequence<uint32_t, kBits...>)
{
    return {&UnpackAlignedGroupsWide<kBits + 1>...};
}

template <class T, uint32_t... kBits>
constexpr std::array<AlignedGroupsFunction<T>, sizeof...(kBits)>
MakeAlignedGroupsTable(std::integer_sequence<uint32_t, kBits...>)
{
    return {&UnpackAlignedGroups<kBits + 1, T>...};
}

// Items [0, count) from bit firstBit, bits 1 to 32 each.
template <class T>
void UnpackBitItems(const uint8_t* data, size_t size, uint64_t firstBit, uint32_t bits, size_t count, T* destination)
{
    static constexpr std::array<AlignedGroupsFunction<T>, 32> kAlignedGroups =
        MakeAlignedGroupsTable<T>(std::make_integer_sequence<uint32_t, 32>());
    size_t i = 0;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Items as wide as the destination's from a byte-aligned start are its values' bytes in order.
    if (bits == 8 * sizeof(T) && (firstBit & 7) == 0 && size_t(firstBit >> 3) < size)
    {
        // Copies only values that lie whole inside the data; the rest go on to the steps below.
        // The size test above keeps this subtraction from wrapping.
        i = std::min(count, (size - size_t(firstBit >> 3)) / sizeof(T));
        std::memcpy(destination, data + size_t(firstBit >> 3), i * sizeof(T));
    }
#endif
    if constexpr (std::is_same_v<T, uint32_t>)
    {
        static constexpr std::array<AlignedGroupsFunction<uint32_t>, 24> kWideAlignedGroups =
            MakeWideAlignedGroupsTable(std::make_integer_sequence<uint32_t, 24>());
        if ((firstBit & 7) == 0 && bits <= 24 && i == 0 && ProcessorHasAvx2())
            i = kWideAlignedGroups[bits - 1](data, size, size_t(firstBit >> 3), count, destination);
    }
    // Groups the forms above left (or all, without them): those whose scalar windows still fit.
    if ((firstBit & 7) == 0 && bits <= 32 && i < count && i % 8 == 0)
        i += kAlignedGroups[bits - 1](data, size, size_t(firstBit >> 3) + (i / 8) * bits, count - i, destination + i);
    BitReader reader(data, size, firstBit + uint64_t(i) * bits);
    const uint64_t mask = (uint64_t(1) << bits) - 1;
    // Splits the remainder so that the end-of-data test is paid for only by the last few items.
    const size_t whole = i + size_t(std::min<uint64_t>(count - i, reader.ItemsWithWholeWindows(bits)));
    for (; i < whole; ++i)
        destination[i] = T(reader.ReadWhole(bits, mask));
    for (; i < count; ++i)
        destination[i] = T(reader.Read(bits));
}

template <class T> void UnpackIntValues(const PackedIntVector& vector, T* destination, size_t first, size_t count)
{
    const uint32_t bits = vector.m_BitSize;
    // With 0 bits there is no data and each value is 0. Returning here also keeps bits - 1 a valid
    // table index in UnpackBitItems.
    if (bits == 0)
    {
        std::fill(destination, destination + count, T(0));
        return;
    }
    UnpackBitItems(vector.m_Data.data(), vector.m_Data.size(), uint64_t(first) * bits, bits, count, destination);
}

// Each item is start + q * (range / maxQ), worked out in double and rounded once to float. Items
// go through a block: quantised values first, then four at a time through SSE2's double lanes (the
// same operations, so the same bits as one at a time), then out to their chunks; the chunk's item
// count is a template argument for the common 1 to 4 so the copies unroll.
void DequantiseBlock(const uint32_t* quantised, size_t count, double start, double scale, float* out)
{
    const __m128d startLanes = _mm_set1_pd(start);
    const __m128d scaleLanes = _mm_set1_pd(scale);
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        // Quantised values hold at most 24 bits, so they are exact as signed 32-bit lanes.
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quantised + i));
        const __m128d low = _mm_add_pd(startLanes, _mm_mul_pd(_mm_cvtepi32_pd(q), scaleLanes));
        // The conversion takes only the two low integers, so unpackhi moves the upper two down
        // first.
        const __m128d high = _mm_add_pd(startLanes, _mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(q, q)), scaleLanes));
        _mm_storeu_ps(out + i, _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)));
    }
    for (; i < count; ++i)
        out[i] = float(start + double(quantised[i]) * scale);
}

// The same operations eight at a time through AVX's four double lanes (no fused multiply-add: the
// products round before the sums, as above), for processors that have it.
__attribute__((target("avx2"))) void DequantiseBlockWide(const uint32_t* quantised, size_t count, double start,
                                                         double scale, float* out)
{
    const __m256d startLanes = _mm256_set1_pd(start);
    const __m256d scaleLanes = _mm256_set1_pd(scale);
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(quantised + i));
        const __m256d low =
            _mm256_add_pd(startLanes, _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(q)), scaleLanes));
        const __m256d high =
            _mm256_add_pd(startLanes, _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(q, 1)), scaleLanes));
        _mm256_storeu_ps(out + i, _mm256_set_m128(_mm256_cvtpd_ps(high), _mm256_cvtpd_ps(low)));
    }
    // The last 0 to 7 items use the same formula, so a value does not depend on where it falls in
    // a block.
    for (; i < count; ++i)
        out[i] = float(start + double(quantised[i]) * scale);
}

void Dequantise(const uint32_t* quantised, size_t count, double start, double scale, float* out)
{
    if (ProcessorHasAvx2())
        DequantiseBlockWide(quantised, count, start, scale, out);
    else
        DequantiseBlock(quantised, count, start, scale, out);
}

// Unpacks chunks of items that lie back to back in the bits but chunkStride bytes apart in the
// output. kItems of 0 means that the chunk size is known only at run time and comes from
// itemsPerChunk.
template <int kItems>
void UnpackFloatChunks(const uint8_t* data, size_t size, uint64_t firstBit, uint32_t bits, double start, double scale,
                       uint8_t* bytes, int itemsPerChunk, size_t chunkStride, int chunkCount)
{
    const int items = kItems > 0 ? kItems : itemsPerChunk;
    // Keeps a block within the 1024 items of the local arrays: 256 chunks of up to 4 items, or for
    // 5 items 1024 / 5 = 204 chunks. Chunks larger than 1024 items still give 1 here and take the
    // one-at-a-time path below.
    const size_t blockChunks = kItems > 0 ? 256 : std::max<size_t>(1, 1024 / size_t(items));
    uint64_t bit = firstBit;
    uint32_t quantised[1024 + 4];
    float values[1024 + 4];
    for (int c = 0; c < chunkCount;)
    {
        const size_t chunks = std::min<size_t>(blockChunks, size_t(chunkCount - c));
        const size_t count = chunks * size_t(items);
        if (count > 1024)
        {
            // A chunk of more than 1024 items: one item at a time.
            BitReader reader(data, size, bit);
            float* chunk = reinterpret_cast<float*>(bytes + size_t(c) * chunkStride);
            for (int i = 0; i < items; ++i)
                chunk[i] = float(start + double(reader.Read(bits)) * scale);
            bit += uint64_t(items) * bits;
            ++c;
            continue;
        }
        UnpackBitItems(data, size, bit, bits, count, quantised);
        bit += uint64_t(count) * bits;
        Dequantise(quantised, count, start, scale, values);
        // Chunks with no gap between them go out in one copy. Otherwise each is copied alone and
        // the bytes between chunks stay untouched, as interleaved vertex data needs.
        if (chunkStride == size_t(items) * sizeof(float))
            std::memcpy(bytes + size_t(c) * chunkStride, values, count * sizeof(float));
        else
            for (size_t k = 0; k < chunks; ++k)
                std::memcpy(bytes + (size_t(c) + k) * chunkStride, values + k * size_t(items),
                            size_t(items) * sizeof(float));
        c += int(chunks);
    }
}
} // namespace

// Stores each float as a whole number of steps between the lowest and highest value. The first
// pass finds that range, which fixes the bit size; the second writes the items. chunkStride is in
// bytes, so one channel can be picked out of interleaved vertices.
void PackedFloatVector::PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize,
                                   bool adjustBitSize)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data);
    // Starting from the infinities lets the first ordinary value replace both; a NaN fails both
    // comparisons and so leaves the range alone.
    float lo = INFINITY, hi = -INFINITY;
    for (int c = 0; c < chunkCount; ++c)
    {
        const float* chunk = reinterpret_cast<const float*>(bytes + size_t(c) * size_t(chunkStride));
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            lo = chunk[i] < lo ? chunk[i] : lo;
            hi = chunk[i] > hi ? chunk[i] : hi;
        }
    }
    const uint32_t count = uint32_t(itemsPerChunk) * uint32_t(chunkCount);
    if (count == 0)
        lo = hi = 0.0f;
    m_Range = hi - lo;
    // An infinite range (infinite values) adds no bits: its logarithm has no integer.
    if (m_Range > 0.0f && std::isfinite(m_Range) && adjustBitSize)
        bitSize += int(std::ceil(std::log2(m_Range)));
    m_Start = lo;
    m_NumItems = count;
    // Equal values need no bits, as m_Start alone restores them. A size that the adjustment made
    // negative also becomes 0, and every item then unpacks as m_Start. The cap of 24 is also the
    // limit IsConsistent accepts.
    m_BitSize = uint8_t(lo == hi || bitSize < 0 ? 0 : (bitSize > 24 ? 24 : bitSize));
    m_Data.clear();
    m_Data.resize_initialized(PackedByteCount(count, m_BitSize), 0);
    if (m_BitSize == 0)
        return;
    const uint32_t maxQ = MaxQuantised(m_BitSize);
    const float scale = float(maxQ);
    BitWriter writer(m_Data.data());
    for (int c = 0; c < chunkCount; ++c)
    {
        const float* chunk = reinterpret_cast<const float*>(bytes + size_t(c) * size_t(chunkStride));
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            float t = (chunk[i] - m_Start) / m_Range;
            // Not-a-number (from NaN or infinite values) packs as the start.
            t = !(t > 0.0f) ? 0.0f : (t > 1.0f ? 1.0f : t);
            // Rounds to the nearest step: with range 10 from 0 and 4 bits, 5 gives floor(15 * 0.5
            // + 0.5) = 8, which unpacks as 8 * 10 / 15, about 5.33.
            uint32_t q = uint32_t(std::floor(scale * t + 0.5f));
            // The clamp matters at 24 bits: 16777215 + 0.5 rounds in float to 16777216, whose low
            // 24 bits are all 0, so without it the highest value would come back as the lowest.
            writer.Write(q > maxQ ? maxQ : q, m_BitSize);
        }
    }
}

void PackedFloatVector::UnpackFloats(float* data, int itemsPerChunk, int chunkStride, int firstItem,
                                     int chunkCount) const
{
    // -1 asks for as many whole chunks as the vector holds: 10 items in chunks of 3 give 3 chunks,
    // and the last item is left out.
    if (chunkCount == -1)
        chunkCount = itemsPerChunk > 0 ? int(m_NumItems / uint32_t(itemsPerChunk)) : 0;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(data);
    // No data is stored in this case, and the scale below would divide by MaxQuantised(0), which
    // is 0.
    if (m_BitSize == 0)
    {
        for (int c = 0; c < chunkCount; ++c)
            std::fill_n(reinterpret_cast<float*>(bytes + size_t(c) * size_t(chunkStride)), itemsPerChunk, m_Start);
        return;
    }
    const double scale = double(m_Range) / double(MaxQuantised(m_BitSize));
    const uint8_t* source = m_Data.data();
    const size_t size = m_Data.size();
    // firstItem counts single floats, not chunks: to start at the third chunk of 3, pass 6.
    const uint64_t firstBit = uint64_t(firstItem) * m_BitSize;
    const uint32_t bits = m_BitSize;
    const size_t stride = size_t(chunkStride);
    switch (itemsPerChunk)
    {
    case 1:
        UnpackFloatChunks<1>(source, size, firstBit, bits, m_Start, scale, bytes, 1, stride, chunkCount);
        break;
    case 2:
        UnpackFloatChunks<2>(source, size, firstBit, bits, m_Start, scale, bytes, 2, stride, chunkCount);
        break;
    case 3:
        UnpackFloatChunks<3>(source, size, firstBit, bits, m_Start, scale, bytes, 3, stride, chunkCount);
        break;
    case 4:
        UnpackFloatChunks<4>(source, size, firstBit, bits, m_Start, scale, bytes, 4, stride, chunkCount);
        break;
    default:
        if (itemsPerChunk > 0)
            UnpackFloatChunks<0>(source, size, firstBit, bits, m_Start, scale, bytes, itemsPerChunk, stride,
                                 chunkCount);
        break;
    }
}

// Tells whether the fields agree, so that data from storage can be checked before it is unpacked.
// More bytes than needed are accepted, fewer are not.
bool PackedFloatVector::IsConsistent() const
{
    return m_BitSize <= 24 && m_Data.size() >= PackedByteCount(m_NumItems, m_BitSize);
}

void PackedIntVector::PackInts(const uint32_t* values, size_t count)
{
    PackIntValues(*this, values, count);
}

void PackedIntVector::PackInts(const uint16_t* values, size_t count)
{
    PackIntValues(*this, values, count);
}

void PackedIntVector::UnpackInts(uint32_t* destination) const
{
    UnpackIntValues(*this, destination, 0, m_NumItems);
}

void PackedIntVector::UnpackInts(uint32_t* destination, size_t first, size_t count) const
{
    UnpackIntValues(*this, destination, first, count);
}

void PackedIntVector::UnpackInts(uint16_t* destination) const
{
    UnpackIntValues(*this, destination, 0, m_NumItems);
}

bool PackedIntVector::IsConsistent() const
{
    return m_BitSize <= 32 && m_Data.size() >= PackedByteCount(m_NumItems, m_BitSize);
}

// Packs each quaternion into 32 bits: 2 for the index of its largest component, 1 for that
// component's sign, then 9 + 10 + 10 for the others. The largest is left out because unit length
// gives it back, so the input must be normalised.
void PackedQuatVector::PackQuats(const Quaternionf* quaternions, size_t count)
{
    m_NumItems = uint32_t(count);
    m_Data.clear();
    m_Data.resize_initialized(count * 4, 0);
    BitWriter writer(m_Data.data());
    for (size_t i = 0; i < count; ++i)
    {
        const float c[4] = {quaternions[i].x, quaternions[i].y, quaternions[i].z, quaternions[i].w};
        const float a[4] = {std::fabs(c[0]), std::fabs(c[1]), std::fabs(c[2]), std::fabs(c[3])};
        uint32_t omitted;
        // On a tie the lower index is left out, as x, y and z give way only to something strictly
        // larger.
        if (a[3] > a[0] && a[3] > a[1] && a[3] > a[2])
            omitted = 3;
        else if (a[2] > a[0] && a[2] > a[1])
            omitted = 2;
        else
            omitted = a[0] >= a[1] ? 0 : 1;
        writer.Write(omitted | (c[omitted] < 0.0f ? 4u : 0u), 3);
        for (uint32_t k = 0; k < 4; ++k)
        {
            if (k == omitted)
                continue;
            // The component after the omitted one, going round from w to x, gets 9 bits so that
            // the total is 32. UnpackQuats repeats this rule and must change with it.
            const uint32_t bits = k == ((omitted + 1) & 3) ? 9 : 10;
            float t = (c[k] + 1.0f) * 0.5f;
            t = !(t > 0.0f) ? 0.0f : (t > 1.0f ? 1.0f : t);
            // Rounds down, so 0 is not exact: floor(511 * 0.5) = 255 comes back as 255 / 255.5 -
            // 1, about -0.002.
            writer.Write(uint32_t(std::floor(float(MaxQuantised(bits)) * t)), bits);
        }
    }
}

void PackedQuatVector::UnpackQuats(Quaternionf* destination) const
{
    BitReader reader(m_Data.data(), m_Data.size(), 0);
    for (uint32_t i = 0; i < m_NumItems; ++i)
    {
        const uint32_t head = reader.Read(3);
        const uint32_t omitted = head & 3;
        float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        double sum = 0.0;
        for (uint32_t k = 0; k < 4; ++k)
        {
            if (k == omitted)
                continue;
            const uint32_t bits = k == ((omitted + 1) & 3) ? 9 : 10;
            c[k] = float(double(reader.Read(bits)) / (double(MaxQuantised(bits)) / 2.0) - 1.0);
            sum += double(c[k]) * double(c[k]);
        }
        // Rounded components can have squares that add up to more than 1; taking 0 then avoids the
        // square root of a negative number. For the identity the sum is about 0.000006, so w comes
        // back as about 0.999997.
        const double rest = 1.0 - sum;
        c[omitted] = float(rest > 0.0 ? std::sqrt(rest) : 0.0);
        // The square root is never negative, so the sign comes from the third bit of the head.
        if (head & 4)
            c[omitted] = -c[omitted];
        destination[i] = Quaternionf(c[0], c[1], c[2], c[3]);
    }
}
