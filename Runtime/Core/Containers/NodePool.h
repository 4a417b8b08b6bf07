#pragma once
// Single nodes of one size carved from blocks the pool keeps, and the standard-library allocator that
// takes them: a node container filled and emptied in bulk pays no allocator call per node.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryManager.h"

// Not thread-safe: the container's own lock covers it. A pool serves single allocations of the first
// size it is asked for; everything else goes to the label, and so does everything in builds that route
// every label to the system heap.
class NodePool
{
public:
    explicit NodePool(MemoryLabel label) : m_Label(label) {}
    ~NodePool() { ReleaseBlocks(true); }
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    // Null when the request is not for one node of the pool's size; the caller allocates it elsewhere.
    void* TryAllocate(size_t size, size_t alignment);
    // Only for memory TryAllocate handed out.
    void Deallocate(void* node);
    bool Owns(size_t size) const { return size == m_RequestSize; }
    MemoryLabel GetLabel() const { return m_Label; }
    size_t GetLiveCount() const { return m_Live; }
    int32_t GetBlockCount() const;

private:
    struct Block
    {
        Block* next;
        size_t capacity;
    };
    enum
    {
        kHeaderSize = 16,
        kFirstBlockNodes = 64,
        kMaxBlockNodes = 8192,
    };

    void AddBlock();
    // All blocks but the first (all of them when everything is true); the pool starts over.
    void ReleaseBlocks(bool everything);

    MemoryLabel m_Label;
    // The size of the nodes served, as asked for and as laid out in the blocks.
    size_t m_RequestSize = 0;
    size_t m_NodeSize = 0;
    size_t m_Live = 0;
    size_t m_NextCapacity = kFirstBlockNodes;
    // Newest first; the oldest (smallest) block stays when the pool empties.
    Block* m_Blocks = nullptr;
    void* m_FreeList = nullptr;
    char* m_Bump = nullptr;
    char* m_BumpEnd = nullptr;
};

template <typename T> class NodePoolAllocator
{
public:
    typedef T value_type;

    explicit NodePoolAllocator(NodePool& pool) noexcept : m_Pool(&pool) {}
    template <typename U> NodePoolAllocator(const NodePoolAllocator<U>& other) noexcept : m_Pool(other.GetPool()) {}

    T* allocate(size_t count)
    {
        if (count == 1)
            if (void* node = m_Pool->TryAllocate(sizeof(T), alignof(T)))
                return static_cast<T*>(node);
        return static_cast<T*>(AllocateMemory(count * sizeof(T), alignof(T), m_Pool->GetLabel(), 0, "", __LINE__));
    }

    void deallocate(T* p, size_t count) noexcept
    {
        if (count == 1 && m_Pool->Owns(sizeof(T)))
            m_Pool->Deallocate(p);
        else
            FreeMemoryNoThrow(p, m_Pool->GetLabel());
    }

    NodePool* GetPool() const noexcept { return m_Pool; }
    template <typename U> bool operator==(const NodePoolAllocator<U>& other) const noexcept
    {
        return m_Pool == other.GetPool();
    }
    template <typename U> bool operator!=(const NodePoolAllocator<U>& other) const noexcept
    {
        return m_Pool != other.GetPool();
    }

private:
    NodePool* m_Pool;
};
