#pragma once
// Small-block allocator: fourteen size classes carved from 16 KB chunks. Blocks
// return to their class's free list and reach the heap only when the allocator
// goes, so creating and destroying solver objects in a step never touches the heap.
#include <cstdint>

#define b2_blockSizeCount 14
#define b2_chunkSize 16384
#define b2_maxBlockSize 640
#define b2_chunkArrayIncrement 128

struct b2Block;
struct b2Chunk;

class b2BlockAllocator
{
public:
    b2BlockAllocator();
    ~b2BlockAllocator();
    b2BlockAllocator(const b2BlockAllocator&) = delete;
    b2BlockAllocator& operator=(const b2BlockAllocator&) = delete;

    // Size 0 gives null; sizes above 640 come from the heap.
    void* Allocate(int32_t size);
    // The caller passes the size it allocated with.
    void Free(void* p, int32_t size);
    // Frees every chunk; earlier blocks become invalid.
    void Clear();

    int32_t GetChunkCount() const { return m_ChunkCount; }
    int32_t GetChunkCapacity() const { return m_ChunkSpace; }
    // The size of the class that serves a request (0 for 0 and above 640).
    static int32_t GetBlockClassSize(int32_t size);

private:
    b2Chunk* m_Chunks;
    int32_t m_ChunkCount;
    int32_t m_ChunkSpace;
    b2Block* m_FreeLists[b2_blockSizeCount];
};
