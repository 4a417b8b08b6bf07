#pragma once
// The allocator behind nearly every label ("ALLOC_DEFAULT", "ALLOC_GAMEOBJECT",
// "ALLOC_GFX", "ALLOC_PROFILER"). Small blocks come from a size-classed pool with
// per-thread free lists (up to 16 KiB); larger or more aligned blocks come from the system heap
// with an AllocationHeader in front and a bit in a block-start table, so that the
// allocator can answer for any pointer whether it handed it out. The peak is
// sampled: when statistics are read, when the pool grows and at each system-heap
// block.
#include <atomic>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/BlockTracker.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/SmallBlockPool.h"
#include "Runtime/Core/Threads/Mutex.h"

template <class LLAlloc> class OrvixDefaultAllocator : public BaseAllocator
{
public:
    enum : size_t
    {
        // Accounted per system-heap block: the header and the worst padding.
        kLargeBlockOverhead = 23,
    };

    explicit OrvixDefaultAllocator(const char* name, size_t smallPoolReserve = SmallBlockPool::kDefaultReserve);
    ~OrvixDefaultAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool DeallocateIfOwned(void* ptr) override;
    bool Owns(const void* ptr) const override;
    size_t GetBlockSize(const void* ptr) const override;

    size_t GetUsedBytes() const override;
    size_t GetReservedBytes() const override;
    size_t GetPeakUsedBytes() const override;
    size_t GetOverheadBytes() const override;
    int32_t GetAllocationCount() const override;

    // For the memory manager's shortcut to the calling thread's free lists.
    SmallBlockPool& GetSmallBlockPool() { return m_SmallBlocks; }

private:
    __attribute__((noinline)) void* AllocateBeyondSmall(size_t size, int alignment);
    void* AllocateLarge(size_t size, int alignment);
    bool OwnsLarge(const void* ptr) const;
    bool DeallocateLargeIfOwned(void* ptr);
    void UpdateLarge(int64_t bytes, int64_t count);
    void RaisePeak(size_t used) const;

    SmallBlockPool m_SmallBlocks;
    mutable Mutex m_Mutex;
    BlockTracker m_Tracker; // guarded by m_Mutex
    // System-heap blocks, written under m_Mutex and read without it for reports (small blocks
    // are counted by the pool).
    std::atomic<size_t> m_LargeUsedBytes;
    std::atomic<size_t> m_LargeReservedBytes;
    std::atomic<int64_t> m_LargeBlockCount;
    std::atomic<size_t> m_TableBytes;
    mutable std::atomic<size_t> m_PeakUsedBytes;
};

extern template class OrvixDefaultAllocator<LowLevelAllocator>;
