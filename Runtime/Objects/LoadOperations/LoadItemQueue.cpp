// Lock-free single-producer, single-consumer chunk chain. The pushed count is
// published after the item (and any new chunk link) is written, so a consumer
// that sees the count also sees the item.
#include "Runtime/Objects/LoadOperations/LoadItemQueue.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"

// Rounds up: 3000 gives 4096, and 0 gives 1. If the shift overflows to 0, the value is returned
// unrounded.
static size_t NextPowerOfTwoAtLeast(size_t value)
{
    size_t result = 1;
    while (result < value && result != 0)
        result <<= 1;
    return result != 0 ? result : value;
}

// No chunk is allocated until the first Push. An item size of 0 becomes 1, since NewChunk divides
// by it.
LoadItemQueue::LoadItemQueue(size_t itemSize, size_t firstChunkBytes, MemoryLabel label)
    : m_ItemSize(itemSize != 0 ? itemSize : 1), m_FirstChunkBytes(firstChunkBytes), m_Label(label), m_First(nullptr),
      m_WriteChunk(nullptr), m_WriteIndex(0), m_Capacity(0), m_ChunkCount(0), m_ReadChunk(nullptr), m_ReadIndex(0),
      m_Pushed(0), m_Popped(0)
{
}

// Frees the whole chain, including chunks already read; both threads must be done with the queue.
// Items still waiting are dropped as plain bytes.
LoadItemQueue::~LoadItemQueue()
{
    Chunk* chunk = m_First;
    while (chunk != nullptr)
    {
        Chunk* next = chunk->next.load();
        FreeMemory(chunk->buffer, chunk->label);
        chunk->~Chunk();
        FreeMemory(chunk, m_Label);
        chunk = next;
    }
}

LoadItemQueue::Chunk* LoadItemQueue::NewChunk(size_t bytes)
{
    // A chunk holds at least one item, even when the item is larger than `bytes`.
    const size_t capacity = bytes / m_ItemSize != 0 ? bytes / m_ItemSize : 1;
    void* memory = ENGINE_MALLOC_NULL(m_Label, sizeof(Chunk));
    void* buffer = ENGINE_MALLOC_NULL(m_Label, capacity * m_ItemSize);
    if (memory == nullptr || buffer == nullptr)
    {
        FreeMemory(buffer, m_Label);
        FreeMemory(memory, m_Label);
        return nullptr;
    }
    Chunk* chunk = new (memory) Chunk;
    chunk->next.store(nullptr);
    chunk->buffer = static_cast<uint8_t*>(buffer);
    chunk->capacity = capacity;
    chunk->label = m_Label;
    return chunk;
}

bool LoadItemQueue::Push(const void* item)
{
    // Sizes follow the total capacity. With 4-byte items and a first chunk of 32768 bytes, the
    // chunks hold 8192, then 16384, then 65536 items: the third asks for 2 * 24576 * 4 = 196608
    // bytes, rounded up to 262144.
    if (m_WriteChunk == nullptr || m_WriteIndex == m_WriteChunk->capacity)
    {
        const size_t bytes =
            m_WriteChunk == nullptr ? m_FirstChunkBytes : NextPowerOfTwoAtLeast(2 * m_Capacity * m_ItemSize);
        Chunk* chunk = NewChunk(bytes);
        // Nothing has changed yet, so the queue stays usable and the same item can be pushed again
        // later.
        if (chunk == nullptr)
            return false;
        if (m_WriteChunk == nullptr)
        {
            m_First = chunk;
            m_ReadChunk = chunk; // before the first count is published
        }
        else
            m_WriteChunk->next.store(chunk);
        m_WriteChunk = chunk;
        m_WriteIndex = 0;
        m_Capacity += chunk->capacity;
        ++m_ChunkCount;
    }
    // Items are copied as raw bytes, so they must be trivially copyable.
    memcpy(m_WriteChunk->buffer + m_WriteIndex * m_ItemSize, item, m_ItemSize);
    ++m_WriteIndex;
    m_Pushed.fetch_add(1);
    return true;
}

bool LoadItemQueue::TryPop(void* item)
{
    // Must come first: before the first Push there is no read chunk to look at.
    if (m_Popped.load() == m_Pushed.load())
        return false;
    // The counts differ, so another item exists and the producer has already linked the chunk
    // holding it; `next` cannot be null here. A used-up chunk stays current until then.
    if (m_ReadIndex == m_ReadChunk->capacity)
    {
        m_ReadChunk = m_ReadChunk->next.load();
        m_ReadIndex = 0;
    }
    memcpy(item, m_ReadChunk->buffer + m_ReadIndex * m_ItemSize, m_ItemSize);
    ++m_ReadIndex;
    m_Popped.fetch_add(1);
    return true;
}
