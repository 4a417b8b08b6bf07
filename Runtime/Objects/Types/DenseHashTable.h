#pragma once
// The open-addressing hash tables of the object model (sparsehash's dense hash
// map) with bucket arrays taken from the memory manager under a fixed label.
// Included by implementation files only; headers keep the tables opaque.
#include <cstddef>
#include <sparsehash/dense_hash_map>
#include <sparsehash/dense_hash_set>

#include "Runtime/Core/Memory/MemoryManager.h"

template <typename T, MemoryLabel Label> class LabelledHashAllocator
{
public:
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;

    template <typename U> struct rebind
    {
        typedef LabelledHashAllocator<U, Label> other;
    };

    LabelledHashAllocator() noexcept = default;
    template <typename U> LabelledHashAllocator(const LabelledHashAllocator<U, Label>&) noexcept {}

    pointer allocate(size_type count)
    {
        if (count > max_size())
            return nullptr;
        return static_cast<pointer>(AllocateMemory(count * sizeof(T), 16, Label, 0, "", __LINE__));
    }
    void deallocate(pointer p, size_type) noexcept { FreeMemoryNoThrow(p, Label); }
    size_type max_size() const noexcept { return size_type(-1) / sizeof(T); }

    template <typename U> bool operator==(const LabelledHashAllocator<U, Label>&) const noexcept { return true; }
    template <typename U> bool operator!=(const LabelledHashAllocator<U, Label>&) const noexcept { return false; }
};
