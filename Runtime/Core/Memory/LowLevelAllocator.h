#pragma once
// The system heap as the pooled and default allocators see it. Every engine
// allocator that needs raw memory from the system goes through these, so the
// heap underneath can be swapped in one place.
#include <cstddef>

struct LowLevelAllocator
{
    static void* Malloc(size_t size);
    static void* Realloc(void* ptr, size_t size);
    static void Free(void* ptr);
    // Zeroed memory for count x size bytes; a product that does not fit logs
    // "Overflow in memory allocator." and gives null.
    static void* Calloc(size_t count, size_t size);
};
