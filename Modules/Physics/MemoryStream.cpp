// The cooking stream's growth and its bounded reads.
#include "Modules/Physics/MemoryStream.h"

#include <cstring>
#include <limits>

#include "Runtime/Core/Memory/MemoryManager.h"

// Manages one byte block for the kit's streams, with m_Wrapped deciding what may be done with it.
// An unwrapped stream starts empty, grows as write appends, and reads back up to m_Size. A wrapped
// one refuses writes and is read up to m_Capacity, while its m_Size stays 0. Writing appends at
// m_Size and reading advances m_Position, so written bytes can be read without a rewind.
MemoryStream::MemoryStream(MemoryLabel label)
    : m_OwnsData(true), m_Wrapped(false), m_Label(label), m_Position(0), m_Size(0), m_Capacity(0),
      m_Data(static_cast<uint8_t*>(ENGINE_MALLOC_ALIGNED(label, 0, 16)))
{
}

MemoryStream::MemoryStream(const uint8_t* bytes, uint32_t length)
    : m_OwnsData(false), m_Wrapped(true), m_Label(kMemTempAlloc), m_Position(0), m_Size(0), m_Capacity(length),
      m_Data(const_cast<uint8_t*>(bytes))
{
}

MemoryStream::MemoryStream(uint32_t length, MemoryLabel label)
    : m_OwnsData(true), m_Wrapped(true), m_Label(label), m_Position(0), m_Size(0), m_Capacity(length),
      m_Data(static_cast<uint8_t*>(ENGINE_MALLOC_ALIGNED(label, length, 16)))
{
    // A buffer that nobody filled must not hand out what the allocator left in it.
    std::memset(m_Data, 0, length);
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsData)
        ENGINE_FREE(m_Label, m_Data);
}

physx::PxU32 MemoryStream::write(const void* src, physx::PxU32 count)
{
    const uint64_t needed = static_cast<uint64_t>(m_Size) + count;
    if (m_Wrapped || needed > std::numeric_limits<uint32_t>::max())
        return 0;
    // The test is >=, so a write that would exactly fill the block grows it too: with 100 of 4096
    // bytes used, writing 3996 moves to a block of 8192.
    if (needed >= m_Capacity)
    {
        const uint64_t growth = count > 4096 ? 2ull * count : 4096ull;
        const uint64_t capacity = m_Capacity + growth;
        if (capacity > std::numeric_limits<uint32_t>::max())
            return 0;
        uint8_t* data = static_cast<uint8_t*>(ENGINE_MALLOC_ALIGNED(m_Label, static_cast<size_t>(capacity), 16));
        if (m_Size != 0)
            std::memcpy(data, m_Data, m_Size);
        if (m_OwnsData)
            ENGINE_FREE(m_Label, m_Data);
        m_Data = data;
        m_OwnsData = true;
        m_Capacity = static_cast<uint32_t>(capacity);
    }
    if (count != 0)
        std::memcpy(m_Data + m_Size, src, count);
    m_Size += count;
    return count;
}

physx::PxU32 MemoryStream::read(void* dest, physx::PxU32 count)
{
    const uint32_t end = m_Wrapped ? m_Capacity : m_Size;
    // With 10 bytes written and m_Position at 8, a request for 5 copies 2 and returns 2.
    const uint32_t left = m_Position < end ? end - m_Position : 0;
    const uint32_t n = count < left ? count : left;
    if (n != 0)
        std::memcpy(dest, m_Data + m_Position, n);
    m_Position += n;
    return n;
}
