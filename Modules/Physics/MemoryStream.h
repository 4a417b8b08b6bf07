#pragma once
// A growable byte stream the kit cooks into and creates meshes from. A written stream reads back
// what was written; a stream wrapping bytes reads those bytes.
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "StandIns/PhysicsKit/PxMeshes.h"

class MemoryStream : public physx::PxOutputStream, public physx::PxInputStream
{
public:
    // Empty, owning a block of 0 bytes of the label.
    explicit MemoryStream(MemoryLabel label = kMemTempAlloc);
    // Reads the bytes (not owned, not copied).
    MemoryStream(const uint8_t* bytes, uint32_t length);
    // Reads a zeroed owned buffer of the length under the label.
    MemoryStream(uint32_t length, MemoryLabel label);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // Grows by 4096 bytes, or twice the count above 4096, whenever the bytes would reach the
    // capacity. A write the 32-bit sizes cannot hold is refused (0 written).
    physx::PxU32 write(const void* src, physx::PxU32 count) override;
    // Never reads past the written size (or the wrapped length).
    physx::PxU32 read(void* dest, physx::PxU32 count) override;

    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetPosition() const { return m_Position; }
    void Rewind() { m_Position = 0; }

private:
    bool m_OwnsData;
    bool m_Wrapped;
    MemoryLabel m_Label;
    uint32_t m_Position;
    uint32_t m_Size;
    uint32_t m_Capacity;
    uint8_t* m_Data;
};
