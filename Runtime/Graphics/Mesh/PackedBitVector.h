#pragma once
// Bit-packed vectors of stored meshes and animation curves: floats quantised
// over a range, unsigned integers of the bit length of their largest value, and
// unit quaternions in 32 bits. Items are packed least significant bit first.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

struct Quaternionf;

class PackedFloatVector
{
public:
    // chunkStride is in bytes between the first items of consecutive chunks.
    void PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize,
                    bool adjustBitSize);
    // chunkCount -1: every item. Reads start at item firstItem.
    void UnpackFloats(float* data, int itemsPerChunk, int chunkStride, int firstItem = 0, int chunkCount = -1) const;
    // Bit size within 24 and enough bytes for every item: what the decoder may read.
    bool IsConsistent() const;

    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemGeometry);
    uint8_t m_BitSize = 0;
};

class PackedIntVector
{
public:
    void PackInts(const uint32_t* values, size_t count);
    void PackInts(const uint16_t* values, size_t count);
    void UnpackInts(uint32_t* destination) const;
    // Items [first, first + count) only.
    void UnpackInts(uint32_t* destination, size_t first, size_t count) const;
    // Each value masked to 16 bits.
    void UnpackInts(uint16_t* destination) const;
    bool IsConsistent() const;

    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemGeometry);
    uint8_t m_BitSize = 0;
};

class PackedQuatVector
{
public:
    void PackQuats(const Quaternionf* quaternions, size_t count);
    void UnpackQuats(Quaternionf* destination) const;
    bool IsConsistent() const { return m_Data.size() >= size_t(m_NumItems) * 4; }

    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemGeometry);
};
