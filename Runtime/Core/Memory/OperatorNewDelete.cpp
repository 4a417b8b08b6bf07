// The global operator new and delete, routed through the memory manager under the
// NewDelete label. Sanitizer builds (ENGINE_SYSTEM_ALLOCATOR) keep the runtime's
// own operators, which check new/delete pairing and sizes.
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

#ifndef ENGINE_SYSTEM_ALLOCATOR
// Forwards each global new to one of two allocation helpers, which differ only in how they treat a
// zero size and a failure, and each global delete to a single release helper. Builds that leave
// the macro undefined get 0 here and therefore these operators.
#define ENGINE_SYSTEM_ALLOCATOR 0
#endif

#if !ENGINE_SYSTEM_ALLOCATOR

// The manager has already reported the failure; the throwing forms must not return null.
static void* AllocateOrThrow(size_t size, size_t alignment, const char* file)
{
    // A zero-byte request becomes 4 bytes, since operator new must return a usable non-null
    // pointer even for size 0. No source line is known here, so the file argument carries the
    // operator's name and the line is 0.
    void* ptr = GetMemoryManager().Allocate(size != 0 ? size : 4, alignment, kMemNewDelete, 0, file, 0);
    if (ptr == nullptr)
        throw std::bad_alloc();
    return ptr;
}

static void* AllocateNoThrow(size_t size, size_t alignment, const char* file) noexcept
{
    // Failure reaches the caller as null, which a nothrow new expression tests before it runs the
    // constructor.
    return GetMemoryManager().Allocate(size, alignment, kMemNewDelete, 0, file, 0);
}

static void Release(void* ptr) noexcept
{
    // Needs only the pointer and the label, so every delete form can drop its size and alignment.
    // The label must match the one used by the helpers above.
    GetMemoryManager().Deallocate(ptr, kMemNewDelete);
}

void* operator new(size_t size)
{
    return AllocateOrThrow(size, 16, "Overloaded New");
}

void* operator new[](size_t size)
{
    return AllocateOrThrow(size, 16, "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t alignment)
{
    // The compiler picks this form for types aligned beyond the default for new; an alignas(64)
    // type passes 64 through.
    return AllocateOrThrow(size, static_cast<size_t>(alignment), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    return AllocateOrThrow(size, static_cast<size_t>(alignment), "Overloaded New[]");
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, 16, "Overloaded New");
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, 16, "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, static_cast<size_t>(alignment), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, static_cast<size_t>(alignment), "Overloaded New[]");
}

void operator delete(void* ptr) noexcept
{
    Release(ptr);
}

void operator delete[](void* ptr) noexcept
{
    Release(ptr);
}

void operator delete(void* ptr, size_t) noexcept
{
    Release(ptr);
}

void operator delete[](void* ptr, size_t) noexcept
{
    Release(ptr);
}

void operator delete(void* ptr, std::align_val_t) noexcept
{
    Release(ptr);
}

void operator delete[](void* ptr, std::align_val_t) noexcept
{
    Release(ptr);
}

void operator delete(void* ptr, size_t, std::align_val_t) noexcept
{
    Release(ptr);
}

void operator delete[](void* ptr, size_t, std::align_val_t) noexcept
{
    Release(ptr);
}

void operator delete(void* ptr, const std::nothrow_t&) noexcept
{
    // Runs when a constructor throws inside a nothrow new expression, to give the memory back.
    Release(ptr);
}

void operator delete[](void* ptr, const std::nothrow_t&) noexcept
{
    Release(ptr);
}

void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    // The same clean-up for over-aligned types.
    Release(ptr);
}

void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    Release(ptr);
}

#endif
