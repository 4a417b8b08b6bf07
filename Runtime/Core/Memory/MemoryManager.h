#pragma once
// The allocation entry points every container, string and object uses. Each
// request names a label (which picks the allocator), an alignment (raised to at
// least 16), and a call site used only in reports.
#include <cstddef>
#include <new>
#include <utility>

#include "Runtime/Core/Memory/MemoryLabel.h"

void* AllocateMemory(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
void* AllocateMemoryForObject(size_t size, MemoryLabel label, size_t alignment, const char* file, int line);
void* ReallocateMemory(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                       int line);
void FreeMemory(void* ptr, MemoryLabel label);
void FreeMemoryNoThrow(void* ptr, MemoryLabel label) noexcept;

class MemoryManager;
MemoryManager& GetMemoryManager();

// Engine call sites name an empty file and their own line.
#define ENGINE_MALLOC(label, size) AllocateMemory((size), 16, (label), 0, "", __LINE__)
#define ENGINE_MALLOC_ALIGNED(label, size, align) AllocateMemory((size), (align), (label), 0, "", __LINE__)
#define ENGINE_MALLOC_NULL(label, size)                                                                               \
    AllocateMemory((size), 16, (label), kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__)
#define ENGINE_REALLOC(label, ptr, size) ReallocateMemory((ptr), (size), 16, (label), 0, "", __LINE__)
#define ENGINE_REALLOC_ALIGNED(label, ptr, size, align)                                                               \
    ReallocateMemory((ptr), (size), (align), (label), 0, "", __LINE__)
#define ENGINE_FREE(label, ptr) FreeMemory((ptr), (label))

// Typed construction and destruction under a label.
template <typename T, typename... Args>
T* EngineNew(MemoryLabel label, Args&&... args)
{
    void* memory = AllocateMemory(sizeof(T), alignof(T) < 16 ? 16 : alignof(T), label, 0, "", 0);
    return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <typename T>
void EngineDelete(T* object, MemoryLabel label)
{
    if (object == nullptr)
        return;
    object->~T();
    FreeMemory(object, label);
}
