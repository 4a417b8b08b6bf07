// One-buffer memory file bytes. Bytes between the old end and a write or a new
// size are zeroed, so no stale memory ever becomes file content.
#include <algorithm>
#include <cstring>

#include "Runtime/Player/FileSystem/Memory/MemoryFileData.h"

// Given bytes are used in place, not copied, and count as content at once. With takeOwnership they
// are freed with this label later; without it they must outlive their use here. A size without
// bytes only reserves room, and the file still starts empty.
SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemoryLabel label, void* bytes, uint64_t size,
                                                     bool takeOwnership)
    : MemoryFileData(label), m_Data(nullptr), m_Size(0), m_Capacity(0), m_Owned(true)
{
    if (bytes != nullptr && size > 0)
    {
        m_Data = static_cast<uint8_t*>(bytes);
        m_Size = size;
        m_Capacity = size;
        m_Owned = takeOwnership;
    }
    else if (size > 0)
        Reserve(size);
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owned && m_Data != nullptr)
        ENGINE_FREE(GetMemoryLabel(), m_Data);
}

// Moves the content to an owned buffer of the given capacity. On failure nothing has changed.
// Callers other than the constructor hold the mutex.
bool SingleBlockMemoryFileData::Reserve(uint64_t capacity)
{
    // A borrowed buffer never passes this test, so reserving always replaces it with an owned
    // copy.
    if (capacity <= m_Capacity && m_Owned)
        return true;
    if (capacity > SIZE_MAX / 2)
        return false;
    uint8_t* grown = static_cast<uint8_t*>(ENGINE_MALLOC_NULL(GetMemoryLabel(), size_t(capacity)));
    if (grown == nullptr)
        return false;
    if (m_Data != nullptr)
        memcpy(grown, m_Data, size_t(std::min(m_Size, capacity)));
    // The old buffer is released only after its content was copied, and a borrowed one is left to
    // its owner.
    if (m_Owned && m_Data != nullptr)
        ENGINE_FREE(GetMemoryLabel(), m_Data);
    m_Data = grown;
    m_Capacity = capacity;
    m_Owned = true;
    return true;
}

// Hands out the buffer itself and keeps the mutex until UnlockContiguous, since a write in between
// could replace the buffer.
bool SingleBlockMemoryFileData::LockContiguous(void** bytes)
{
    m_Mutex.Lock();
    *bytes = m_Size > 0 ? m_Data : nullptr;
    return true;
}

void SingleBlockMemoryFileData::UnlockContiguous(void*)
{
    m_Mutex.Unlock();
}

uint64_t SingleBlockMemoryFileData::Read(uint64_t position, uint64_t count, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (position >= m_Size)
        return 0;
    count = std::min(count, m_Size - position);
    memcpy(destination, m_Data + position, size_t(count));
    return count;
}

uint64_t SingleBlockMemoryFileData::Write(uint64_t position, uint64_t count, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    if (count == 0 || position > UINT64_MAX - count)
        return 0; // nothing, or an end that would wrap around
    uint64_t end = position + count;
    if (!m_Owned)
    {
        // A borrowed buffer keeps its capacity: what does not fit is dropped.
        if (position >= m_Capacity)
            return 0;
        // With capacity 10, a write of 5 bytes at 8 ends at 10 and returns 2.
        end = std::min(end, m_Capacity);
    }
    else if (end > m_Capacity && !Reserve(std::max(end, m_Capacity * 2)))
        return 0;
    // With size 10 and a write at 15, bytes 10 to 14 are cleared. They may hold leftovers from
    // before a shrink.
    if (position > m_Size)
        memset(m_Data + m_Size, 0, size_t(position - m_Size));
    memcpy(m_Data + position, source, size_t(end - position));
    m_Size = std::max(m_Size, end);
    return end - position;
}

// Shrinking keeps the capacity. Unlike Write, growing past a borrowed buffer's capacity moves the
// content to an owned one; if that fails, the size stays as it was.
void SingleBlockMemoryFileData::SetSize(uint64_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    if (size > m_Capacity && !Reserve(size))
        return;
    if (size > m_Size)
        memset(m_Data + m_Size, 0, size_t(size - m_Size));
    m_Size = size;
}

uint64_t SingleBlockMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

// The copy owns its memory even when this buffer is borrowed. Its constructor only reserves the
// room, so the size is set after the bytes are in.
MemoryFileData* SingleBlockMemoryFileData::Clone()
{
    Mutex::AutoLock lock(m_Mutex);
    SingleBlockMemoryFileData* copy = EngineNew<SingleBlockMemoryFileData>(kMemFile, kMemFile, nullptr, m_Size, false);
    if (m_Size > 0)
        memcpy(copy->m_Data, m_Data, size_t(m_Size));
    copy->m_Size = m_Size;
    return copy;
}
