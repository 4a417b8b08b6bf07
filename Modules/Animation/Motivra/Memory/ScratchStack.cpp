// The scratch stack: blocks kept between uses, merged when a use needed more than one.
#include "Modules/Animation/Motivra/Memory/ScratchStack.h"

#include "Modules/Animation/Motivra/Memory/BlockChain.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>

namespace motivra::memory
{
namespace
{
// The header sits in front of the data, which starts at the block alignment: value sets want 64.
constexpr size_t kBlockAlignment = 64;
constexpr size_t kHeaderSize = 64;
// Requests this large cannot be rounded without wrapping; no block could hold them anyway.
constexpr size_t kLargestRequest = SIZE_MAX / 4;

uintptr_t AlignUp(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~uintptr_t(alignment - 1);
}

bool Fits(char* cursor, char* data, size_t capacity, size_t size, size_t alignment)
{
    const uintptr_t start = AlignUp(uintptr_t(cursor), alignment);
    const uintptr_t end = uintptr_t(data) + capacity;
    return start <= end && size <= end - start;
}
} // namespace

char* ScratchStack::DataOf(Block* block)
{
    return reinterpret_cast<char*>(block) + kHeaderSize;
}

ScratchStack::Block* ScratchStack::NewBlock(size_t capacity)
{
    void* memory = AllocateMemory(kHeaderSize + capacity, kBlockAlignment, m_Label,
                                  kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->capacity = capacity;
    return block;
}

bool ScratchStack::MoveToBlockWithRoom(size_t size, size_t alignment)
{
    if (m_Current == nullptr)
    {
        if (m_First == nullptr && (m_First = NewBlock(std::max(m_BlockSize, size + alignment))) == nullptr)
            return false;
        m_Current = m_First;
        m_Cursor = DataOf(m_First);
    }
    if (Fits(m_Cursor, DataOf(m_Current), m_Current->capacity, size, alignment))
        return true;
    // The blocks after the current one are free: the first with room becomes current.
    Block* last = m_Current;
    for (Block* block = m_Current->next; block != nullptr; block = block->next)
    {
        if (Fits(DataOf(block), DataOf(block), block->capacity, size, alignment))
        {
            m_Current = block;
            m_Cursor = DataOf(block);
            return true;
        }
        last = block;
    }
    Block* block = NewBlock(std::max(m_BlockSize, size + alignment));
    if (block == nullptr)
        return false;
    last->next = block;
    m_Current = block;
    m_Cursor = DataOf(block);
    return true;
}

void* ScratchStack::Allocate(size_t size, size_t alignment)
{
    alignment = std::max<size_t>(alignment, 1);
    if (size > kLargestRequest || alignment > kLargestRequest || (alignment & (alignment - 1)) != 0)
        return nullptr;
    if (!MoveToBlockWithRoom(size, alignment))
        return nullptr;
    char* result = reinterpret_cast<char*>(AlignUp(uintptr_t(m_Cursor), alignment));
    m_Cursor = result + size;
    return result;
}

void ScratchStack::Rewind(const Mark& mark)
{
    m_Current = static_cast<Block*>(mark.block);
    m_Cursor = mark.cursor;
    if (m_Current != nullptr || m_First == nullptr || m_First->next == nullptr)
        return;
    // Empty again after a use that spilled: one block of the chain's size serves the next use whole.
    size_t total = 0;
    for (Block* block = m_First; block != nullptr; block = block->next)
        total += block->capacity;
    Release();
    m_First = NewBlock(total);
}

void ScratchStack::Release()
{
    FreeChainBlocks(m_First, m_Label);
    m_First = m_Current = nullptr;
    m_Cursor = nullptr;
}

size_t ScratchStack::GetBlockCount() const
{
    return CountChainBlocks(m_First);
}

size_t ScratchStack::GetCapacity() const
{
    size_t total = 0;
    for (const Block* block = m_First; block != nullptr; block = block->next)
        total += block->capacity;
    return total;
}

} // namespace motivra::memory
