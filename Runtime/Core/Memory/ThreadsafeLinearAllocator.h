#pragma once
// Scratch memory for jobs ("ALLOC_TEMP_JOB", "ALLOC_TEMP_BACKGROUND_JOB"): one thread
// allocates, another frees, within a few frames. Requests bump an offset in the
// current block with atomic additions; a block is reused once all of its
// allocations are freed. What does not fit goes to the TempOverflow label. Each
// allocation records its frame, so ones that live longer than four frames are
// reported.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

class MemoryManager;

class ThreadsafeLinearAllocator final : public BaseAllocator
{
public:
    enum
    {
        // The block index has 8 bits in an allocation's tag.
        kMaxBlockCount = 256,
        // The distance to the span start has 23 bits in the tag.
        kMaxAlignment = 1 << 22,
    };

    // Overflow requests go to `manager` under TempOverflow.
    ThreadsafeLinearAllocator(int blockSize, int maxBlockCount, const char* name, MemoryManager& manager);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool DeallocateIfOwned(void* ptr) override;
    bool Owns(const void* ptr) const override;
    size_t GetBlockSize(const void* ptr) const override;
    void PerFrameMaintenance(bool final) override;

    size_t GetUsedBytes() const override;
    size_t GetReservedBytes() const override;
    int32_t GetAllocationCount() const override;

    int GetBlockCount() const { return m_BlockCount.load(std::memory_order_acquire); }

private:
    struct Block
    {
        char* memory;
        std::atomic<int64_t> used;
        std::atomic<int32_t> live;
    };

    bool AcquireBlock();
    bool IsLiveAllocation(const void* ptr) const;

    Block* m_Blocks;
    std::atomic<int32_t> m_CurrentBlock; // -1 = none
    std::atomic<int32_t> m_BlockCount;
    std::atomic<int32_t> m_OverflowCount;
    int32_t m_BlockSize;
    int32_t m_MaxBlockCount;
    Mutex m_Mutex;
    std::atomic<int32_t> m_FrameIndex;
    std::atomic<int32_t> m_FrameLiveCounts[4];
    bool m_RemainingReported;
    MemoryManager& m_Manager;
};
