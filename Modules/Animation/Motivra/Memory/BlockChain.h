#pragma once
// The singly linked chains of blocks behind the bump allocators: a block record's first field is
// its successor (`next`), the memory came from the memory manager under the allocator's label.
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstddef>

namespace motivra::memory
{

template <class Block> size_t CountChainBlocks(const Block* first)
{
    size_t count = 0;
    for (const Block* block = first; block != nullptr; block = block->next)
        ++count;
    return count;
}

template <class Block> void FreeChainBlocks(Block* first, MemoryLabel label)
{
    for (Block* block = first; block != nullptr;)
    {
        Block* next = block->next;
        FreeMemory(block, label);
        block = next;
    }
}

} // namespace motivra::memory
