#pragma once
// Standard-library allocator that takes its memory from the memory manager
// under a fixed label, e.g. std::vector<core::string, stl_allocator<core::string, kMemTempAlloc>>.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryManager.h"

template <typename T, MemoryLabel Label = kMemSTL> class stl_allocator
{
public:
    typedef T value_type;
    // The rest of the classic allocator interface, which sparsehash's tables still use.
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;

    template <typename U> struct rebind
    {
        typedef stl_allocator<U, Label> other;
    };

    stl_allocator() noexcept = default;
    template <typename U> stl_allocator(const stl_allocator<U, Label>&) noexcept {}

    T* allocate(size_t count)
    {
        if (count > max_size())
            return nullptr;
        return static_cast<T*>(AllocateMemory(count * sizeof(T), alignof(T), Label, 0, "", __LINE__));
    }

    void deallocate(T* p, size_t) noexcept { FreeMemoryNoThrow(p, Label); }
    size_t max_size() const noexcept { return SIZE_MAX / sizeof(T); }

    template <typename U> bool operator==(const stl_allocator<U, Label>&) const noexcept { return true; }
    template <typename U> bool operator!=(const stl_allocator<U, Label>&) const noexcept { return false; }
};
