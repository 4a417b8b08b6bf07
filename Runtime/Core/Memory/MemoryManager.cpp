// Interim: system heap for every label until the routed manager lands.
#include "Runtime/Core/Memory/MemoryManager.h"
#include <cstdlib>
#include <cstring>
#include <malloc.h>

static size_t RaiseAlignment(size_t a) { return ((a - 1) | 15) + 1; }

void* AllocateMemory(size_t size, size_t alignment, MemoryLabel, int, const char*, int)
{
    void* p = nullptr;
    if (posix_memalign(&p, RaiseAlignment(alignment), size ? size : 1) != 0)
        return nullptr;
    return p;
}
void* AllocateMemoryForObject(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return AllocateMemory(size, alignment, label, 0, file, line);
}
void* ReallocateMemory(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                       int line)
{
    if (!ptr)
        return AllocateMemory(size, alignment, label, options, file, line);
    if (size == 0)
    {
        free(ptr);
        return nullptr;
    }
    void* p = AllocateMemory(size, alignment, label, options, file, line);
    if (!p)
        return nullptr;
    size_t old = malloc_usable_size(ptr);
    memcpy(p, ptr, old < size ? old : size);
    free(ptr);
    return p;
}
void FreeMemory(void* ptr, MemoryLabel) { free(ptr); }
void FreeMemoryNoThrow(void* ptr, MemoryLabel) noexcept { free(ptr); }
const char* GetMemoryLabelName(MemoryLabel) { return "Custom"; }
