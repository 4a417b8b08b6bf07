#pragma once
// Builds long texts (generated source, reports) from many small appends without
// moving what was written: fixed-size chunks, joined only when taken out.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

class ChunkedBuffer
{
public:
    // The label is the chunk list's and the chunks'.
    explicit ChunkedBuffer(MemoryLabel label = kMemString, size_t chunkSize = 512);
    ~ChunkedBuffer();

    ChunkedBuffer(const ChunkedBuffer&) = delete;
    ChunkedBuffer& operator=(const ChunkedBuffer&) = delete;

    void Append(const char* text);
    void Append(const void* bytes, size_t length);
    void AppendInt(int32_t value);
    void AppendUInt(uint32_t value);

    // Every chunk's bytes in order, under the chunk list's label.
    core::string ToString() const;

    size_t GetSize() const;
    size_t GetChunkCount() const { return m_Chunks.size(); }

private:
    struct Chunk
    {
        char* data;
        size_t used;
        size_t capacity; // 0: memory the buffer does not own
    };

    // The writable range of the last chunk, with a new chunk when it is full.
    // False when no chunk could be allocated.
    bool Acquire(char*& current, char*& end);
    void Finish(char* current);

    uint64_t m_CompletedSize;
    uint64_t m_ChunkSize;
    dynamic_array<Chunk> m_Chunks;
};
