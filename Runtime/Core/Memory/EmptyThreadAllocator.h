#pragma once
// The thread allocator "ALLOC_TEMP_THREAD" while no thread has a stack allocator
// of its own: every request is refused, so the memory manager serves TempAlloc
// under TempOverflow. The per-thread stack allocators attach in its place.
#include "Runtime/Core/Memory/BaseAllocator.h"

class EmptyThreadAllocator : public BaseAllocator
{
public:
    EmptyThreadAllocator() : BaseAllocator("ALLOC_TEMP_THREAD") {}

    void* Allocate(size_t, int) override { return nullptr; }
    void* Reallocate(void*, size_t, int) override { return nullptr; }
    void Deallocate(void*) override {}
    bool DeallocateIfOwned(void*) override { return false; }
    bool Owns(const void*) const override { return false; }
    size_t GetBlockSize(const void*) const override { return 0; }
    // No calling thread has a stack allocator.
    bool IsReady() const override { return false; }
};
