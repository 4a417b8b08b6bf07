// The node pool's blocks: geometric growth, reuse through a free list, and giving the memory back
// whenever the last node is freed, so an emptied container holds one small block.
#include "Runtime/Core/Containers/NodePool.h"

void* NodePool::TryAllocate(size_t size, size_t alignment)
{
#if defined(ENGINE_SYSTEM_ALLOCATOR) && ENGINE_SYSTEM_ALLOCATOR
    // Sanitizer builds give every node its own block, which the sanitizers then watch.
    (void)size;
    (void)alignment;
    return nullptr;
#endif
    if (m_RequestSize == 0)
    {
        if (size == 0 || alignment > kHeaderSize)
            return nullptr;
        // Every node keeps the alignment of the block start; a free node holds the list link.
        const size_t step = alignment > sizeof(void*) ? alignment : sizeof(void*);
        m_RequestSize = size;
        m_NodeSize = (size + step - 1) / step * step;
    }
    else if (size != m_RequestSize)
        return nullptr;
    void* node = nullptr;
    if (m_FreeList != nullptr)
    {
        node = m_FreeList;
        m_FreeList = *static_cast<void**>(node);
    }
    else
    {
        if (m_Bump == m_BumpEnd)
            AddBlock();
        node = m_Bump;
        m_Bump += m_NodeSize;
    }
    ++m_Live;
    return node;
}

void NodePool::Deallocate(void* node)
{
    *static_cast<void**>(node) = m_FreeList;
    m_FreeList = node;
    if (--m_Live == 0)
        ReleaseBlocks(false);
}

int32_t NodePool::GetBlockCount() const
{
    int32_t count = 0;
    for (const Block* block = m_Blocks; block != nullptr; block = block->next)
        ++count;
    return count;
}

void NodePool::AddBlock()
{
    void* memory = AllocateMemory(kHeaderSize + m_NextCapacity * m_NodeSize, kHeaderSize, m_Label, 0, "", __LINE__);
    Block* block = static_cast<Block*>(memory);
    block->next = m_Blocks;
    block->capacity = m_NextCapacity;
    m_Blocks = block;
    m_Bump = static_cast<char*>(memory) + kHeaderSize;
    m_BumpEnd = m_Bump + block->capacity * m_NodeSize;
    if (m_NextCapacity < kMaxBlockNodes)
        m_NextCapacity *= 2;
}

void NodePool::ReleaseBlocks(bool everything)
{
    Block* first = nullptr;
    while (m_Blocks != nullptr)
    {
        Block* next = m_Blocks->next;
        if (next == nullptr && !everything)
            first = m_Blocks;
        else
            FreeMemoryNoThrow(m_Blocks, m_Label);
        m_Blocks = next;
    }
    m_Blocks = first;
    m_FreeList = nullptr;
    m_NextCapacity = first != nullptr ? first->capacity * 2 : size_t(kFirstBlockNodes);
    m_Bump = first != nullptr ? reinterpret_cast<char*>(first) + kHeaderSize : nullptr;
    m_BumpEnd = first != nullptr ? m_Bump + first->capacity * m_NodeSize : nullptr;
}
