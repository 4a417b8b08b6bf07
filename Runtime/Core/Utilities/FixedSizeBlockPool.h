#pragma once
// Equal-size blocks carved from large pages ("bubbles") and handed out through
// an intrusive free list. Not locked: an instance belongs to one thread or to a
// caller that locks around it.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

class FixedSizeBlockPool
{
public:
    // The block size is raised to at least 8, the bubble size rounded up to a
    // multiple of 4096.
    FixedSizeBlockPool(MemoryLabel label, const char* name, int blockSize, int bubbleSize, int alignment = 16);
    ~FixedSizeBlockPool();

    FixedSizeBlockPool(const FixedSizeBlockPool&) = delete;
    FixedSizeBlockPool& operator=(const FixedSizeBlockPool&) = delete;

    // Null (and an error) when size exceeds the block size or no bubble can be had.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(size_t(m_BlockSize)); }
    // Null is ignored. A block that is not this pool's, or is already free, is
    // reported and left alone.
    void Deallocate(void* block);

    int GetBlockSize() const { return m_BlockSize; }
    int GetBubbleSize() const { return m_BubbleSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }
    size_t GetAllocatedBlockCount() const { return m_AllocatedCount; }
    const char* GetName() const { return m_Name; }
    void SetMayGrow(bool mayGrow) { m_MayGrow = mayGrow; }

private:
    struct BubbleRange
    {
        uintptr_t start;
        uint32_t bubbleIndex;
    };

    void AddBubble();
    // The global block number of a block, or -1 when it is not one of ours.
    int64_t FindBlockNumber(const void* block) const;
    bool IsMarkedAllocated(size_t blockNumber) const;
    void MarkAllocated(size_t blockNumber, bool allocated);

    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    void* m_FreeList;
    bool m_MayGrow;
    int m_Alignment;
    MemoryLabel m_Label;
    const char* m_Name;

    // Bookkeeping for checking what is given back: bubbles sorted by address,
    // and one bit per block (set while it is handed out).
    dynamic_array<BubbleRange> m_SortedBubbles;
    dynamic_array<uint32_t> m_AllocatedBits;
    size_t m_AllocatedCount;
};

// Registers a pool (made with EngineNew under kMemPoolAlloc) to be destroyed at
// shutdown.
void RegisterFixedSizeBlockPool(FixedSizeBlockPool* pool);
// The shutdown step: destroys every registered pool and the registry.
void DestroyRegisteredFixedSizeBlockPools();
size_t GetRegisteredFixedSizeBlockPoolCount();
