// The page-cached GI data stream.
#include "Runtime/GI/Enlighten/OrvixGeoStream.h"

#include <cstring>

#include "Runtime/Player/FileSystem/FileAccessor.h"

namespace
{
// element size x count, or false when it does not fit 64 bits.
bool TotalBytes(size_t size, size_t count, uint64_t& total)
{
    // The builtin returns true on overflow, hence the negation.
    return !__builtin_mul_overflow(uint64_t(size), uint64_t(count), &total);
}
} // namespace

size_t OrvixGeoStream::Read(void* destination, size_t elementSize, size_t elementCount)
{
    uint64_t total = 0;
    // Bounding the total by INT64_MAX - m_Position keeps the sum for `end` below from overflowing.
    if (!TotalBytes(elementSize, elementCount, total) || total > uint64_t(INT64_MAX - m_Position))
    {
        m_Ok = false;
        return 0;
    }
    if (total == 0)
        return 0;
    int64_t end = m_Position + int64_t(total);
    if (m_Position < m_PageStart || end > m_PageStart + m_PageLength)
    {
        // Clears the low 12 bits, so position 5100 gives page start 4096. The page is loaded only
        // if the whole request lies in it: 10 bytes at 4090 cross into the next page and are read
        // directly.
        int64_t aligned = m_Position & ~(kPageSize - 1);
        if (end <= aligned + kPageSize)
        {
            uint64_t got = 0;
            if (!m_File->ReadAt(uint64_t(aligned), uint64_t(kPageSize), m_Page, &got))
            {
                m_PageLength = 0;
                m_Ok = false;
                return 0;
            }
            m_PageStart = aligned;
            // Near the end of the file the page holds fewer bytes than its size, so the hit test
            // below uses what was really read.
            m_PageLength = int64_t(got);
        }
    }
    if (m_Position >= m_PageStart && end <= m_PageStart + m_PageLength)
    {
        memcpy(destination, m_Page + (m_Position - m_PageStart), size_t(total));
        m_Position = end;
        return elementCount;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    while (done < total)
    {
        uint64_t chunk = total - done < kMaxChunk ? total - done : kMaxChunk;
        uint64_t got = 0;
        // A short read just continues the loop, while zero bytes means the data has run out. The
        // position keeps the bytes read before a failure.
        if (!m_File->ReadAt(uint64_t(m_Position), chunk, out + done, &got) || got == 0)
        {
            m_Ok = false;
            return 0;
        }
        done += got;
        m_Position += int64_t(got);
    }
    m_UnbufferedRead = true;
    return size_t(total / elementSize);
}

bool OrvixGeoStream::Seek(int64_t position)
{
    // A position equal to the size is accepted; the next read of any bytes fails instead. A
    // refused seek leaves the position where it was.
    if (position < 0 || uint64_t(position) > m_File->Size())
    {
        m_Ok = false;
        return false;
    }
    m_Position = position;
    return true;
}

uint64_t OrvixGeoStream::RemainingBytes()
{
    uint64_t size = m_File->Size();
    // Without the comparison, a position past the size would wrap round to a huge count.
    return uint64_t(m_Position) < size ? size - uint64_t(m_Position) : 0;
}

bool OrvixGeoStream::Flush()
{
    if (m_PageLength > 0)
    {
        uint64_t written = 0;
        if (!m_File->WriteAt(uint64_t(m_PageStart), uint64_t(m_PageLength), m_Page, &written) ||
            written != uint64_t(m_PageLength))
        {
            m_Ok = false;
            return false;
        }
    }
    // Reached only once the file has taken the whole page; after a failed write the page and its
    // length stay as they were.
    m_PageLength = 0;
    return true;
}

size_t OrvixGeoStream::Write(const void* source, size_t elementSize, size_t elementCount)
{
    uint64_t total = 0;
    if (!TotalBytes(elementSize, elementCount, total) || total > uint64_t(INT64_MAX - m_Position))
    {
        m_Ok = false;
        return 0;
    }
    int64_t end = m_Position + int64_t(total);
    // The page can't take the bytes if they start before it, end beyond its 4096 bytes, or would
    // leave a gap after the bytes it holds. It is then flushed and restarted at the write
    // position, which need not be aligned.
    if (m_Position < m_PageStart || end > m_PageStart + kPageSize || m_Position > m_PageStart + m_PageLength)
    {
        if (!Flush())
            return 0;
        m_PageStart = m_Position;
    }
    if (end <= m_PageStart + kPageSize && m_Position <= m_PageStart + m_PageLength)
    {
        memcpy(m_Page + (m_Position - m_PageStart), source, size_t(total));
        // Overwriting bytes inside the page must not shorten it, so the length only grows here.
        if (end - m_PageStart > m_PageLength)
            m_PageLength = end - m_PageStart;
        m_Position = end;
        return elementCount;
    }
    // Only writes of more than 4096 bytes get here. The page is empty by now, so earlier bytes
    // have reached the file first.
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < total)
    {
        uint64_t chunk = total - done < kMaxChunk ? total - done : kMaxChunk;
        uint64_t written = 0;
        if (!m_File->WriteAt(uint64_t(m_Position), chunk, in + done, &written) || written == 0)
        {
            m_Ok = false;
            return 0;
        }
        done += written;
        m_Position += int64_t(written);
    }
    return elementCount;
}
