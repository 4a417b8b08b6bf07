#pragma once
// The pooled heap ("ALLOC_FALLBACK"): blocks carved by two-level segregated fit out
// of large pools taken from the system heap, and requests of a quarter pool or more
// sent to the system heap one by one. It serves every label before the memory
// manager is initialised and the Bootstrap label afterwards.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/Tlsf.h"
#include "Runtime/Core/Threads/Mutex.h"

template <class LLAlloc> class DynamicHeapAllocator : public BaseAllocator
{
public:
    // Requests whose rounded size is below splitSize use a pool list of their own.
    DynamicHeapAllocator(uint32_t poolSize, size_t splitSize, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool DeallocateIfOwned(void* ptr) override;
    bool Owns(const void* ptr) const override;
    size_t GetBlockSize(const void* ptr) const override;
    bool CheckIntegrity() override;

private:
    struct Pool
    {
        Pool* prev;
        Pool* next;
        Tlsf::Handle tlsf;
        char* memory;
        uint32_t size;
        int32_t liveCount;
    };

    struct LargeAllocation
    {
        LargeAllocation* next;
        void* raw;
        void* ptr;
        size_t rawSize;
        size_t size;
    };

    class Lock
    {
    public:
        Lock(const DynamicHeapAllocator& owner, bool take);
        ~Lock();

    private:
        Mutex* m_Mutex;
    };

    static bool IsEmpty(const Pool& list) { return list.next == &list; }
    static void Unlink(Pool* pool);
    static void PushFront(Pool& list, Pool* pool);
    Pool* FindPool(const void* ptr) const;
    LargeAllocation* FindLarge(const void* ptr) const;
    void* AllocateFromPool(Pool* pool, size_t size, int alignment);
    void* AllocateInNewPool(Pool& list, size_t size, size_t rounded, int alignment);
    void* AllocateLarge(size_t size, int alignment);
    void AddUsed(size_t bytes);

    Pool m_SmallPools;
    Pool m_Pools;
    mutable Mutex m_Mutex;
    bool m_UseLocking;
    uint32_t m_PoolSize;
    size_t m_SplitSize;
    LargeAllocation* m_LargeAllocations;
};

extern template class DynamicHeapAllocator<LowLevelAllocator>;
