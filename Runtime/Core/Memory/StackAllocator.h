#pragma once
// One thread's scratch memory: a single block used as a LIFO stack. Blocks are
// freed in any order but their space only returns once everything above them is
// gone. Requests that do not fit spill to the fallback label's allocator. Only its
// own thread touches it, so it takes no lock. Used bytes are the occupied part of
// the stack (blocks, their headers and freed blocks not yet popped), so that the
// statistics cost nothing per allocation.
//
// Block header (the 16 bytes before a block): the previous top, then a 32-bit word
// (size << 1) | freed.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

class MemoryManager;

class StackAllocator final : public BaseAllocator
{
public:
    enum : size_t
    {
        kHeaderSize = 16,
        // Block headers keep size << 1 in 32 bits.
        kMaxBlockSize = (size_t(1) << 31) - 1,
    };

    // The block comes from the system heap; spills go to `manager`'s allocator for fallbackLabel.
    StackAllocator(size_t blockSize, MemoryLabel fallbackLabel, const char* name, MemoryManager& manager);
    ~StackAllocator() override;

    inline void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    // Stack blocks are popped (or marked freed below the top); anything else goes to the fallback.
    void Deallocate(void* ptr) override { DeallocateIfOwned(ptr); }
    // Always true: what is not on the stack is the fallback allocator's.
    inline bool DeallocateIfOwned(void* ptr) override;
    bool Owns(const void* ptr) const override;
    size_t GetBlockSize(const void* ptr) const override;

    // Read by other threads for reports.
    size_t GetUsedBytes() const override { return m_FreePosition.load(std::memory_order_relaxed) - Start(); }
    size_t GetReservedBytes() const override { return m_BlockSize; }
    size_t GetPeakUsedBytes() const override { return m_PeakPosition.load(std::memory_order_relaxed) - Start(); }
    size_t GetOverheadBytes() const override { return kHeaderSize * static_cast<size_t>(GetAllocationCount()); }
    int32_t GetAllocationCount() const override
    {
        return m_Allocations.load(std::memory_order_relaxed) - m_Frees.load(std::memory_order_relaxed);
    }

    // The stack part alone: null when the block does not fit (nothing spills), false when ptr is not the top.
    inline void* TryAllocate(size_t size, int alignment);
    inline bool TryFreeTop(void* ptr);

    bool IsOnStack(const void* ptr) const { return reinterpret_cast<uintptr_t>(ptr) - Start() < m_BlockSize; }
    const void* GetTop() const { return m_Top; }
    MemoryLabel GetFallbackLabel() const { return m_FallbackLabel; }

private:
    static char*& PreviousTop(char* ptr) { return *reinterpret_cast<char**>(ptr - kHeaderSize); }
    static uint32_t& SizeWord(const char* ptr)
    {
        return *reinterpret_cast<uint32_t*>(const_cast<char*>(ptr) - kHeaderSize + sizeof(char*));
    }
    static size_t SizeOf(const char* ptr) { return SizeWord(ptr) >> 1; }
    static bool IsFreed(const char* ptr) { return (SizeWord(ptr) & 1) != 0; }
    uintptr_t Start() const { return reinterpret_cast<uintptr_t>(m_Block); }
    void SetFreePosition(uintptr_t position) { m_FreePosition.store(position, std::memory_order_relaxed); }
    // Counted apart, so that an allocation and its free do not wait on each other's count.
    static void Bump(std::atomic<int32_t>& counter)
    {
        counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }

    BaseAllocator* Fallback() const;
    void* Spill(size_t size, int alignment);
    bool DeallocateBelowTop(void* ptr);

    char* m_Block;
    size_t m_BlockSize; // never changes: no maintenance to shrink it back
    MemoryLabel m_FallbackLabel;
    char* m_Top;
    MemoryManager& m_Manager;
    // End of the top block (the block start when empty), and the highest it has been.
    std::atomic<uintptr_t> m_FreePosition;
    std::atomic<uintptr_t> m_PeakPosition;
    std::atomic<int32_t> m_Allocations;
    std::atomic<int32_t> m_Frees;
};

inline void* StackAllocator::TryAllocate(size_t size, int alignment)
{
    const uintptr_t align = static_cast<uintptr_t>(alignment);
    if (size > kMaxBlockSize || alignment <= 0 || (align & (align - 1)) != 0)
        return nullptr;
    const uintptr_t start = (m_FreePosition.load(std::memory_order_relaxed) + align - 1) & ~(align - 1);
    const uintptr_t header = (kHeaderSize + align - 1) & ~(align - 1);
    const uintptr_t result = start + header;
    // Within the block (an empty block has no room: its start and size are 0).
    if (result + size - Start() > m_BlockSize || result - Start() > m_BlockSize)
        return nullptr;
    char* block = reinterpret_cast<char*>(result);
    PreviousTop(block) = m_Top;
    SizeWord(block) = static_cast<uint32_t>(size << 1);
    m_Top = block;
    SetFreePosition(result + size);
    if (result + size > m_PeakPosition.load(std::memory_order_relaxed))
        m_PeakPosition.store(result + size, std::memory_order_relaxed);
    Bump(m_Allocations);
    return block;
}

inline void* StackAllocator::Allocate(size_t size, int alignment)
{
    void* block = TryAllocate(size, alignment);
    return block != nullptr ? block : Spill(size, alignment);
}

inline bool StackAllocator::TryFreeTop(void* ptr)
{
    char* block = static_cast<char*>(ptr);
    if (block != m_Top || block == nullptr)
        return false;
    // Blocks below that were freed earlier come off the stack with it.
    char* top = PreviousTop(block);
    while (top != nullptr && IsFreed(top))
        top = PreviousTop(top);
    m_Top = top;
    SetFreePosition(top != nullptr ? reinterpret_cast<uintptr_t>(top) + SizeOf(top) : Start());
    Bump(m_Frees);
    return true;
}

inline bool StackAllocator::DeallocateIfOwned(void* ptr)
{
    return TryFreeTop(ptr) || DeallocateBelowTop(ptr);
}
