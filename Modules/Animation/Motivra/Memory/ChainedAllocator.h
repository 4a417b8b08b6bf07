#pragma once
// Bump allocators of the runtime's blobs. `ChainedAllocator` carves records from a chain of blocks
// that are freed only all together (Reset or destruction); `InPlaceAllocator` carves them from one
// buffer the caller owns. Neither locks: each belongs to one owner used from one thread at a time.
// Both report exhaustion by returning null and log nothing.
#include "Modules/Animation/Motivra/Memory/Allocator.h"

#include <cstddef>
#include <cstdint>

namespace motivra::memory
{

class ChainedAllocator final : public Allocator
{
public:
    static constexpr size_t kDefaultBlockSize = 4096;
    // Bytes of a block's header (next block, data start, capacity).
    static constexpr size_t kBlockHeaderSize = 24;

    explicit ChainedAllocator(MemoryLabel label, size_t blockSize = kDefaultBlockSize)
        : m_BlockSize(blockSize), m_Label(label)
    {
    }
    ~ChainedAllocator() { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    // From the current block when the request fits after aligning the cursor, else from a new block of
    // at least the block size (exactly the request's size when larger).
    void* Allocate(size_t size, size_t alignment) override;
    // Memory returns only through Reset.
    void Deallocate(void*) override {}
    // Opens one block of exactly n bytes of room (data start 16-aligned) and makes it current, so a
    // blob of known size read next lies in one block; nothing for n = 0 or when the block fails.
    void Reserve(size_t n);
    // Frees every block; the chain becomes empty.
    void Reset();

    size_t GetBlockCount() const;
    MemoryLabel GetLabel() const { return m_Label; }

private:
    struct Block
    {
        Block* next;
        char* dataStart;
        size_t capacity;
    };
    static_assert(sizeof(Block) == kBlockHeaderSize);

    // A block with room for capacity bytes at the given alignment, linked at the end of the chain and
    // made current; null (chain unchanged) when the memory manager has none.
    Block* AppendBlock(size_t capacity, size_t alignment);

    Block* m_First = nullptr;
    Block* m_Last = nullptr;
    char* m_Cursor = nullptr;
    size_t m_BlockSize;
    MemoryLabel m_Label;
};

// Carves allocations from [buffer, buffer + capacity); a request that would pass the end returns null
// and leaves the cursor where it was.
class InPlaceAllocator final : public Allocator
{
public:
    InPlaceAllocator(void* buffer, size_t capacity)
        : m_Cursor(static_cast<char*>(buffer)), m_Start(static_cast<char*>(buffer)), m_Capacity(capacity)
    {
    }
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}
    size_t GetUsedBytes() const { return size_t(m_Cursor - m_Start); }

private:
    char* m_Cursor;
    char* m_Start;
    size_t m_Capacity;
};

} // namespace motivra::memory
