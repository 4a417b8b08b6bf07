#pragma once
// A bump allocator for the temporaries of one evaluation that keeps its memory between uses: memory
// is taken in stack order and given back by rewinding to a mark. A use that spilled into further
// blocks has them merged into one block of their total size when the stack is rewound to empty, so
// a steady workload soon runs from one block without asking the memory manager for anything. No
// locks: one owner uses it from one thread at a time.
#include "Modules/Animation/Motivra/Memory/Allocator.h"

#include <cstddef>
#include <cstdint>

namespace motivra::memory
{

class ScratchStack final : public Allocator
{
public:
    static constexpr size_t kDefaultBlockSize = 16384;

    explicit ScratchStack(MemoryLabel label, size_t blockSize = kDefaultBlockSize)
        : m_BlockSize(blockSize), m_Label(label)
    {
    }
    ~ScratchStack() { Release(); }
    ScratchStack(const ScratchStack&) = delete;
    ScratchStack& operator=(const ScratchStack&) = delete;

    // Null when the memory manager has no block for the request.
    void* Allocate(size_t size, size_t alignment) override;
    // Memory returns only by rewinding.
    void Deallocate(void*) override {}

    struct Mark
    {
        void* block;
        char* cursor;
    };
    Mark GetMark() const { return Mark{m_Current, m_Cursor}; }
    // Gives back everything taken after the mark; to the empty mark, merges a chain of blocks.
    void Rewind(const Mark& mark);
    // Frees every block.
    void Release();

    size_t GetBlockCount() const;
    size_t GetCapacity() const;
    bool IsEmpty() const { return m_Current == nullptr; }

private:
    struct Block
    {
        Block* next;
        size_t capacity;
    };
    static char* DataOf(Block* block);
    // Room for `size` bytes at `alignment` from the current block on, else from a new block at the end.
    bool MoveToBlockWithRoom(size_t size, size_t alignment);
    Block* NewBlock(size_t capacity);

    Block* m_First = nullptr;
    Block* m_Current = nullptr;
    char* m_Cursor = nullptr;
    size_t m_BlockSize;
    MemoryLabel m_Label;
};

// Marks the stack on construction and rewinds it on destruction.
class ScratchStackScope
{
public:
    explicit ScratchStackScope(ScratchStack& stack) : m_Stack(stack), m_Mark(stack.GetMark()) {}
    ~ScratchStackScope() { m_Stack.Rewind(m_Mark); }
    ScratchStackScope(const ScratchStackScope&) = delete;
    ScratchStackScope& operator=(const ScratchStackScope&) = delete;

private:
    ScratchStack& m_Stack;
    ScratchStack::Mark m_Mark;
};

} // namespace motivra::memory
