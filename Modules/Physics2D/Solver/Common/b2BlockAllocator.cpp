// Small-block allocator of the 2D solver.
#include "Modules/Physics2D/Solver/Common/b2BlockAllocator.h"

#include <cstring>

#include "Modules/Physics2D/Solver/Common/b2Settings.h"

// Serves small requests from per-class free lists and passes larger ones straight to the heap. A
// request size is mapped to a class; an empty list makes Allocate carve a new chunk into linked
// blocks, and Free pushes a block back on the list its size selects. Chunks are recorded so that
// Clear and the destructor can release them. The sizes must stay ascending, since the map is built
// in one forward pass.
static constexpr int32_t kBlockSizes[b2_blockSizeCount] = {
    16, 32, 64, 96, 128, 160, 192, 224, 256, 320, 384, 448, 512, 640,
};

// Request size -> smallest class that holds it. Built at compile time, so it is
// filled before any allocator exists and never changes.
struct b2SizeMap
{
    constexpr b2SizeMap() : values()
    {
        int32_t j = 0;
        values[0] = 0;
        for (int32_t i = 1; i <= b2_maxBlockSize; ++i)
        {
            // The class index only moves forward: sizes 1 to 16 give 0, 17 moves it to 1 (32
            // bytes), and 640 ends at 13.
            while (kBlockSizes[j] < i)
                ++j;
            values[i] = static_cast<uint8_t>(j);
        }
    }
    uint8_t values[b2_maxBlockSize + 1];
};

static constexpr b2SizeMap kSizeMap;

struct b2Chunk
{
    int32_t blockSize;
    b2Block* blocks;
};

// The link is stored in the free block's own bytes, so a block in use carries no header and its
// first bytes are overwritten on Free.
struct b2Block
{
    b2Block* next;
};

b2BlockAllocator::b2BlockAllocator()
{
    m_ChunkSpace = b2_chunkArrayIncrement;
    m_ChunkCount = 0;
    m_Chunks = static_cast<b2Chunk*>(b2Alloc(m_ChunkSpace * static_cast<int32_t>(sizeof(b2Chunk))));
    memset(m_Chunks, 0, m_ChunkSpace * sizeof(b2Chunk));
    memset(m_FreeLists, 0, sizeof(m_FreeLists));
}

b2BlockAllocator::~b2BlockAllocator()
{
    for (int32_t i = 0; i < m_ChunkCount; ++i)
        b2Free(m_Chunks[i].blocks);
    b2Free(m_Chunks);
}

int32_t b2BlockAllocator::GetBlockClassSize(int32_t size)
{
    if (size <= 0 || size > b2_maxBlockSize)
        return 0;
    return kBlockSizes[kSizeMap.values[size]];
}

void* b2BlockAllocator::Allocate(int32_t size)
{
    if (size <= 0)
        return nullptr;
    if (size > b2_maxBlockSize)
        return b2Alloc(size);

    int32_t index = kSizeMap.values[size];
    if (m_FreeLists[index])
    {
        b2Block* block = m_FreeLists[index];
        m_FreeLists[index] = block->next;
        return block;
    }

    // Only the array of chunk records moves here; the chunks stay put, so blocks already handed
    // out remain valid.
    if (m_ChunkCount == m_ChunkSpace)
    {
        b2Chunk* oldChunks = m_Chunks;
        m_ChunkSpace += b2_chunkArrayIncrement;
        m_Chunks = static_cast<b2Chunk*>(b2Alloc(m_ChunkSpace * static_cast<int32_t>(sizeof(b2Chunk))));
        memcpy(m_Chunks, oldChunks, m_ChunkCount * sizeof(b2Chunk));
        memset(m_Chunks + m_ChunkCount, 0, b2_chunkArrayIncrement * sizeof(b2Chunk));
        b2Free(oldChunks);
    }

    b2Chunk* chunk = m_Chunks + m_ChunkCount;
    chunk->blocks = static_cast<b2Block*>(b2Alloc(b2_chunkSize));
    int32_t blockSize = kBlockSizes[index];
    chunk->blockSize = blockSize;
    // Rounds down: 96-byte blocks give 170 per chunk, with the last 64 bytes unused.
    int32_t blockCount = b2_chunkSize / blockSize;
    char* base = reinterpret_cast<char*>(chunk->blocks);
    for (int32_t i = 0; i < blockCount - 1; ++i)
    {
        b2Block* block = reinterpret_cast<b2Block*>(base + blockSize * i);
        block->next = reinterpret_cast<b2Block*>(base + blockSize * (i + 1));
    }
    reinterpret_cast<b2Block*>(base + blockSize * (blockCount - 1))->next = nullptr;

    // The first block goes to the caller, so the free list starts at the second.
    m_FreeLists[index] = chunk->blocks->next;
    ++m_ChunkCount;
    return chunk->blocks;
}

void b2BlockAllocator::Free(void* p, int32_t size)
{
    if (size <= 0 || p == nullptr)
        return;
    if (size > b2_maxBlockSize)
    {
        b2Free(p);
        return;
    }
    // A size from another class would put the block on the wrong list, to be handed out later as
    // that class.
    int32_t index = kSizeMap.values[size];
    b2Block* block = static_cast<b2Block*>(p);
    block->next = m_FreeLists[index];
    m_FreeLists[index] = block;
}

void b2BlockAllocator::Clear()
{
    for (int32_t i = 0; i < m_ChunkCount; ++i)
        b2Free(m_Chunks[i].blocks);
    // The record array keeps its grown capacity for reuse.
    m_ChunkCount = 0;
    memset(m_Chunks, 0, m_ChunkSpace * sizeof(b2Chunk));
    memset(m_FreeLists, 0, sizeof(m_FreeLists));
}
