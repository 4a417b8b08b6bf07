#pragma once
// A queue of fixed-size items handed from the loading thread (the only
// producer) to the main thread (the only consumer) without a lock. Items live
// in a chain of chunks; a full chunk gets a successor at least twice the
// queue's capacity, and the chunks are released with the queue.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

class LoadItemQueue
{
public:
    LoadItemQueue(size_t itemSize, size_t firstChunkBytes, MemoryLabel label = kMemSerialization);
    ~LoadItemQueue();

    LoadItemQueue(const LoadItemQueue&) = delete;
    LoadItemQueue& operator=(const LoadItemQueue&) = delete;

    // Producer side. False when no memory could be had for a new chunk.
    bool Push(const void* item);
    // Consumer side. False when nothing is waiting.
    bool TryPop(void* item);

    size_t GetCount() const { return m_Pushed.load() - m_Popped.load(); }
    // Items that fit in the chunks allocated so far (producer side).
    size_t GetCapacity() const { return m_Capacity; }
    size_t GetChunkCount() const { return m_ChunkCount; }

private:
    struct Chunk
    {
        std::atomic<Chunk*> next;
        uint8_t* buffer;
        size_t capacity; // items
        MemoryLabel label;
    };

    Chunk* NewChunk(size_t bytes);

    const size_t m_ItemSize;
    const size_t m_FirstChunkBytes;
    const MemoryLabel m_Label;

    Chunk* m_First;
    // Producer's state.
    Chunk* m_WriteChunk;
    size_t m_WriteIndex;
    size_t m_Capacity;
    size_t m_ChunkCount;
    // Consumer's state.
    Chunk* m_ReadChunk;
    size_t m_ReadIndex;

    std::atomic<size_t> m_Pushed;
    std::atomic<size_t> m_Popped;
};
