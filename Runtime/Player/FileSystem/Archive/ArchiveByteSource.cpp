// The cursor keeps a small window of the source so strings can be scanned
// without one positioned read per byte.
#include "Runtime/Player/FileSystem/Archive/ArchiveByteSource.h"

#include <algorithm>
#include <cstring>

bool MemoryByteSource::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    if (position >= m_Size)
        return true;
    const uint64_t count = std::min<uint64_t>(size, m_Size - position);
    memcpy(buffer, m_Data + position, size_t(count));
    *bytesRead = count;
    return true;
}

ArchiveCursor::ArchiveCursor(ArchiveByteSource& source, uint64_t position, uint64_t end)
    : m_Source(source), m_Position(position), m_End(std::min(end, source.Length())), m_BufferStart(0),
      m_BufferSize(0)
{
    if (m_Position > m_End)
        m_Position = m_End;
}

bool ArchiveCursor::Fill()
{
    if (m_Position >= m_BufferStart && m_Position < m_BufferStart + m_BufferSize)
        return true;
    const uint64_t want = std::min<uint64_t>(sizeof(m_Buffer), m_End - m_Position);
    uint64_t got = 0;
    m_BufferStart = m_Position;
    m_BufferSize = 0;
    if (want == 0 || !m_Source.ReadAt(m_Position, want, m_Buffer, &got) || got == 0)
        return false;
    m_BufferSize = uint32_t(got);
    return true;
}

bool ArchiveCursor::ReadBytes(void* destination, uint64_t size)
{
    if (size > Remaining())
        return false;
    uint8_t* out = static_cast<uint8_t*>(destination);
    // Large reads go straight to the source.
    if (size > sizeof(m_Buffer))
    {
        uint64_t got = 0;
        if (!m_Source.ReadAt(m_Position, size, out, &got) || got != size)
            return false;
        m_Position += size;
        return true;
    }
    while (size > 0)
    {
        if (!Fill())
            return false;
        const uint64_t offset = m_Position - m_BufferStart;
        const uint64_t count = std::min<uint64_t>(size, m_BufferSize - offset);
        memcpy(out, m_Buffer + offset, size_t(count));
        out += count;
        size -= count;
        m_Position += count;
    }
    return true;
}

bool ArchiveCursor::ReadU16(uint16_t& value)
{
    uint8_t b[2];
    if (!ReadBytes(b, 2))
        return false;
    value = uint16_t((b[0] << 8) | b[1]);
    return true;
}

bool ArchiveCursor::ReadU32(uint32_t& value)
{
    uint8_t b[4];
    if (!ReadBytes(b, 4))
        return false;
    value = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
    return true;
}

bool ArchiveCursor::ReadU64(uint64_t& value)
{
    uint32_t high, low;
    if (!ReadU32(high) || !ReadU32(low))
        return false;
    value = (uint64_t(high) << 32) | low;
    return true;
}

bool ArchiveCursor::ReadString(core::string& value)
{
    value.clear();
    while (true)
    {
        if (!Fill())
            return false;
        const uint64_t offset = m_Position - m_BufferStart;
        const uint8_t* start = m_Buffer + offset;
        const size_t available = size_t(m_BufferSize - offset);
        const void* nul = memchr(start, 0, available);
        const size_t count = nul ? size_t(static_cast<const uint8_t*>(nul) - start) : available;
        value.append(reinterpret_cast<const char*>(start), count);
        m_Position += count;
        if (nul)
        {
            ++m_Position;
            return true;
        }
    }
}

bool ArchiveCursor::Skip(uint64_t size)
{
    if (size > Remaining())
        return false;
    m_Position += size;
    return true;
}

bool ArchiveCursor::Seek(uint64_t position)
{
    if (position > m_End)
        return false;
    m_Position = position;
    return true;
}
