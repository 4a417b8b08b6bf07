#pragma once
// "ALLOC_TEMP_THREAD": the allocator the TempAlloc label is routed to. It forwards
// every call to the calling thread's own allocator (a StackAllocator) found in a
// thread-local slot; a thread without one gets null, and the memory manager then
// serves the request under TempOverflow. The table of attached allocators only
// feeds the statistics.
#include <cstdint>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

class MemoryManager;
class StackAllocator;

// The calling thread's allocator and the thread allocator it belongs to (by identifier), so that a
// thread's allocator is never used through another (or a later) thread allocator.
struct TLSAllocatorSlot
{
    int32_t ownerIdentifier;
    void* allocator;
};
extern constinit thread_local TLSAllocatorSlot t_TLSAllocatorSlot;

template <class T> class TLSAllocator final : public BaseAllocator
{
public:
    enum
    {
        kMaxThreads = 128,
    };

    // Frees detached allocators under the Manager label of `manager`.
    TLSAllocator(const char* name, MemoryManager& manager);
    ~TLSAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool DeallocateIfOwned(void* ptr) override;
    bool Owns(const void* ptr) const override;
    size_t GetBlockSize(const void* ptr) const override;
    // Whether the calling thread has its own allocator.
    bool IsReady() const override { return GetCurrentThreadAllocator() != nullptr; }

    size_t GetUsedBytes() const override;
    size_t GetReservedBytes() const override;
    size_t GetOverheadBytes() const override;

    void AttachThreadAllocator(BaseAllocator* allocator) override;
    void DetachThreadAllocator() override;
    void PerFrameMaintenance(bool final) override;

    T* GetCurrentThreadAllocator() const
    {
        const TLSAllocatorSlot& slot = t_TLSAllocatorSlot;
        return slot.ownerIdentifier == m_Identifier ? static_cast<T*>(slot.allocator) : nullptr;
    }

private:
    size_t Sum(size_t (BaseAllocator::*statistic)() const) const;

    T* m_ThreadAllocators[kMaxThreads];
    mutable Mutex m_TableMutex;
    MemoryManager& m_Manager;
};

extern template class TLSAllocator<StackAllocator>;
