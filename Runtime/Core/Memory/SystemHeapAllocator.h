#pragma once
// An allocator straight on the system heap that still answers for its blocks: a
// 16-byte header in front of each block names the owner and the size, so the
// memory manager can route, search owners and report as with any other allocator.
#include "Runtime/Core/Memory/AllocatorCounters.h"
#include "Runtime/Core/Memory/BaseAllocator.h"

class SystemHeapAllocator : public BaseAllocator
{
public:
    explicit SystemHeapAllocator(const char* name);
    ~SystemHeapAllocator() override;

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

private:
    void Release(void* ptr);
    void ReportForeignPointer(const char* operation) const;

    // Differs between allocators and between successive allocators at one address,
    // so a block is never taken for another allocator's.
    uint64_t m_BlockTag;
    AllocatorCounters m_Counters;
};
