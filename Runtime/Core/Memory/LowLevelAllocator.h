#pragma once
// The system heap as the pooled and default allocators see it. Every engine
// allocator that needs raw memory from the system goes through these, so the
// heap underneath can be swapped in one place.
#include <cstddef>
#include <cstdint>

struct LowLevelAllocator
{
    static void* Malloc(size_t size);
    static void* Realloc(void* ptr, size_t size);
    static void Free(void* ptr);
    // Zeroed memory for count x size bytes; a product that does not fit logs
    // "Overflow in memory allocator." and gives null.
    static void* Calloc(size_t count, size_t size);

    // The memory statistics' count of calls that asked the system heap for memory (allocations and
    // reallocations, frees left out), from every allocator of the memory manager since the process
    // started. A steady frame should add none.
    static uint64_t GetCallCount();
    // Counts one such call of an allocator that calls the system heap itself.
    static void CountCall();
};
