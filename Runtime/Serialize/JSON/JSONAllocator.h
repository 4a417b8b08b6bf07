#pragma once
// The allocator every JSON document and text buffer of the engine uses: memory
// from the memory manager under TempAlloc, 16-byte aligned. It is stateless, so
// documents built by different visitors can exchange nodes.
#include <cstddef>

class JSONAllocator
{
public:
    static const bool kNeedFree = true;
    void* Malloc(size_t size);
    void* Realloc(void* originalPtr, size_t originalSize, size_t newSize);
    static void Free(void* ptr);
    bool operator==(const JSONAllocator&) const { return true; }
    bool operator!=(const JSONAllocator&) const { return false; }
};
