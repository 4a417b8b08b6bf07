// The three packed-vector codecs.
#include "Runtime/Graphics/Mesh/PackedBitVector.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/Quaternion.h"

namespace
{
size_t PackedByteCount(uint64_t items, uint32_t bitSize)
{
    return size_t((items * bitSize + 7) / 8);
}

class BitWriter
{
public:
    explicit BitWriter(uint8_t* data) : m_Data(data) {}
    void Write(uint32_t value, uint32_t bits)
    {
        for (uint32_t written = 0; written < bits;)
        {
            const uint32_t byteBits = 8 - (m_Bit & 7);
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
        uint64_t window = 0;
        for (size_t i = 0; byte + i < m_Size && i < 8; ++i)
            window |= uint64_t(m_Data[byte + i]) << (8 * i);
        return uint32_t((window >> shift) & ((uint64_t(1) << bits) - 1));
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    uint64_t m_Bit;
};

uint32_t MaxQuantised(uint32_t bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

template <class T> void PackIntValues(PackedIntVector& vector, const T* values, size_t count)
{
    uint32_t largest = 0;
    for (size_t i = 0; i < count; ++i)
        largest = values[i] > largest ? uint32_t(values[i]) : largest;
    uint8_t bits = 0;
    while (bits < 32 && (largest >> bits) != 0)
        ++bits;
    vector.m_NumItems = uint32_t(count);
    vector.m_BitSize = bits;
    vector.m_Data.clear();
    vector.m_Data.resize_initialized(PackedByteCount(count, bits), 0);
    BitWriter writer(vector.m_Data.data());
    for (size_t i = 0; i < count; ++i)
        writer.Write(uint32_t(values[i]), bits);
}

template <class T>
void UnpackIntValues(const PackedIntVector& vector, T* destination, size_t first, size_t count)
{
    BitReader reader(vector.m_Data.data(), vector.m_Data.size(), uint64_t(first) * vector.m_BitSize);
    for (size_t i = 0; i < count; ++i)
        destination[i] = T(reader.Read(vector.m_BitSize));
}
} // namespace

void PackedFloatVector::PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize,
                                   bool adjustBitSize)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data);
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
            uint32_t q = uint32_t(std::floor(scale * t + 0.5f));
            writer.Write(q > maxQ ? maxQ : q, m_BitSize);
        }
    }
}

void PackedFloatVector::UnpackFloats(float* data, int itemsPerChunk, int chunkStride, int firstItem,
                                     int chunkCount) const
{
    if (chunkCount == -1)
        chunkCount = itemsPerChunk > 0 ? int(m_NumItems / uint32_t(itemsPerChunk)) : 0;
    const double scale = m_BitSize ? double(m_Range) / double(MaxQuantised(m_BitSize)) : 0.0;
    BitReader reader(m_Data.data(), m_Data.size(), uint64_t(firstItem) * m_BitSize);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(data);
    for (int c = 0; c < chunkCount; ++c)
    {
        float* chunk = reinterpret_cast<float*>(bytes + size_t(c) * size_t(chunkStride));
        for (int i = 0; i < itemsPerChunk; ++i)
            chunk[i] = m_BitSize ? float(double(m_Start) + double(reader.Read(m_BitSize)) * scale) : m_Start;
    }
}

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
            const uint32_t bits = k == ((omitted + 1) & 3) ? 9 : 10;
            float t = (c[k] + 1.0f) * 0.5f;
            t = !(t > 0.0f) ? 0.0f : (t > 1.0f ? 1.0f : t);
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
        const double rest = 1.0 - sum;
        c[omitted] = float(rest > 0.0 ? std::sqrt(rest) : 0.0);
        if (head & 4)
            c[omitted] = -c[omitted];
        destination[i] = Quaternionf(c[0], c[1], c[2], c[3]);
    }
}
