// Appends write through a [current, end) range of the last chunk; the used size
// is written back once per append.
#include "Runtime/Core/Utilities/ChunkedBuffer.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"

// Append copies bytes in rounds: Acquire hands out the free range of the last chunk or a new one,
// and Finish records how far it was filled, so the two are called in pairs. Only the last chunk is
// ever written, and m_CompletedSize holds the bytes of the chunks before it. ToString copies the
// chunks into one string.
ChunkedBuffer::ChunkedBuffer(MemoryLabel label, size_t chunkSize)
    : m_CompletedSize(0), m_ChunkSize(chunkSize ? chunkSize : 512), m_Chunks(label)
{
}

ChunkedBuffer::~ChunkedBuffer()
{
    MemoryLabel label = m_Chunks.get_memory_label();
    // Capacity 0 marks memory the buffer does not own, so it is left alone here and never written
    // by Acquire.
    for (size_t i = 0; i < m_Chunks.size(); ++i)
        if (m_Chunks[i].capacity != 0)
            FreeMemory(m_Chunks[i].data, label);
    m_Chunks.clear_dealloc();
}

bool ChunkedBuffer::Acquire(char*& current, char*& end)
{
    if (!m_Chunks.empty())
    {
        Chunk& last = m_Chunks.back();
        if (last.capacity != 0 && last.used != last.capacity)
        {
            current = last.data + last.used;
            end = last.data + last.capacity;
            return true;
        }
    }
    // Allocated before any member changes, so a failure leaves the contents and the size as they
    // were.
    char* data = static_cast<char*>(ENGINE_MALLOC(m_Chunks.get_memory_label(), size_t(m_ChunkSize)));
    if (data == nullptr)
        return false;
    // The full chunk stops being the last one, so its bytes move into the completed total before
    // the push; GetSize would miss them otherwise.
    if (!m_Chunks.empty())
        m_CompletedSize += m_Chunks.back().used;
    m_Chunks.push_back(Chunk{data, 0, size_t(m_ChunkSize)});
    current = data;
    end = data + m_ChunkSize;
    return true;
}

void ChunkedBuffer::Finish(char* current)
{
    Chunk& last = m_Chunks.back();
    last.used = size_t(current - last.data);
}

void ChunkedBuffer::Append(const void* bytes, size_t length)
{
    if (length == 0)
        return;
    const char* in = static_cast<const char*>(bytes);
    char* current;
    char* end;
    // 600 bytes into an empty buffer with 512-byte chunks take two rounds, 512 and 88, and GetSize
    // then gives 512 + 88.
    while (length > 0)
    {
        // Without memory the rest is dropped, while the bytes copied in earlier rounds stay.
        if (!Acquire(current, end))
            return;
        size_t n = size_t(end - current) < length ? size_t(end - current) : length;
        memcpy(current, in, n);
        Finish(current + n);
        in += n;
        length -= n;
    }
}

void ChunkedBuffer::Append(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return;
    Append(text, strlen(text));
}

void ChunkedBuffer::AppendInt(int32_t value)
{
    // The longest value, -2147483648, needs 11 characters and a terminator.
    char buffer[16];
    int n = snprintf(buffer, sizeof(buffer), "%i", value);
    Append(buffer, size_t(n));
}

void ChunkedBuffer::AppendUInt(uint32_t value)
{
    char buffer[16];
    int n = snprintf(buffer, sizeof(buffer), "%u", value);
    Append(buffer, size_t(n));
}

size_t ChunkedBuffer::GetSize() const
{
    return size_t(m_CompletedSize) + (m_Chunks.empty() ? 0 : m_Chunks.back().used);
}

core::string ChunkedBuffer::ToString() const
{
    core::string result(m_Chunks.get_memory_label());
    // Sized once up front, so the copies below write straight into the string's storage.
    result.resize(GetSize());
    char* out = result.begin();
    for (size_t i = 0; i < m_Chunks.size(); ++i)
    {
        memcpy(out, m_Chunks[i].data, m_Chunks[i].used);
        out += m_Chunks[i].used;
    }
    return result;
}
