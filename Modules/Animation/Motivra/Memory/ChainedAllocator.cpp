// The chained and in-place bump allocators.
#include "Modules/Animation/Motivra/Memory/ChainedAllocator.h"

#include "Modules/Animation/Motivra/Memory/BlockChain.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>

namespace motivra::memory
{
namespace
{
// Requests this large cannot be rounded without wrapping; no block could hold them anyway.
constexpr size_t kLargestRequest = SIZE_MAX / 4;

// Holds only for power-of-two alignments, since the mask clears the low bits: 13 at alignment 8
// becomes 20, then 16.
uintptr_t AlignUp(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~uintptr_t(alignment - 1);
}
} // namespace

ChainedAllocator::Block* ChainedAllocator::AppendBlock(size_t capacity, size_t alignment)
{
    const size_t blockAlignment = std::max<size_t>(alignment, 16);
    // Both parts are rounded up, so the padding before the data cannot eat into the capacity: at
    // alignment 16, 100 bytes take 32 + 112 = 144.
    const size_t bytes = AlignUp(kBlockHeaderSize, blockAlignment) + AlignUp(capacity, blockAlignment);
    void* memory =
        AllocateMemory(bytes, blockAlignment, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->dataStart = reinterpret_cast<char*>(AlignUp(uintptr_t(block) + kBlockHeaderSize, alignment));
    block->capacity = capacity;
    if (m_Last != nullptr)
        m_Last->next = block;
    else
        m_First = block;
    m_Last = block;
    m_Cursor = block->dataStart;
    return block;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (size > kLargestRequest || alignment > kLargestRequest)
        return nullptr;
    if (m_Last == nullptr && AppendBlock(std::max(m_BlockSize, size), alignment) == nullptr)
        return nullptr;
    uintptr_t result = AlignUp(uintptr_t(m_Cursor), alignment);
    const uintptr_t end = uintptr_t(m_Last->dataStart) + m_Last->capacity;
    // The order matters: aligning can push result past end, and the unsigned end - result would
    // then wrap to a huge room.
    if (result > end || size > end - result)
    {
        // Only the last block is carved from, so the old block's unused tail stays idle until
        // Reset.
        if (AppendBlock(std::max(m_BlockSize, size), alignment) == nullptr)
            return nullptr;
        // The new data start already has this alignment and the capacity is at least size, so the
        // request fits without a second check.
        result = AlignUp(uintptr_t(m_Cursor), alignment);
    }
    m_Cursor = reinterpret_cast<char*>(result + size);
    return reinterpret_cast<void*>(result);
}

void ChainedAllocator::Reserve(size_t n)
{
    if (n == 0 || n > kLargestRequest)
        return;
    // A failed block leaves the chain as it was, and later requests go on from the current block.
    AppendBlock(n, 16);
}

void ChainedAllocator::Reset()
{
    // Every pointer handed out dies here, and no destructors run for the records.
    FreeChainBlocks(m_First, m_Label);
    m_First = m_Last = nullptr;
    m_Cursor = nullptr;
}

size_t ChainedAllocator::GetBlockCount() const
{
    return CountChainBlocks(m_First);
}

void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    const uintptr_t candidate = AlignUp(uintptr_t(m_Cursor), alignment);
    const uintptr_t end = uintptr_t(m_Start) + m_Capacity;
    if (candidate > end || size > end - candidate)
        return nullptr;
    // Alignment padding counts as used: in a 16-aligned buffer, 5 bytes followed by 8 at alignment
    // 8 leave 16 used.
    m_Cursor = reinterpret_cast<char*>(candidate + size);
    return reinterpret_cast<void*>(candidate);
}

} // namespace motivra::memory
