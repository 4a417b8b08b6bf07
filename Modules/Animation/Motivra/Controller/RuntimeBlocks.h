#pragma once
// Allocation of the controller's runtime records: a record with its defaults, zeroed element blocks
// (none for a count of 0), releases that ignore null.
#include "Modules/Animation/Motivra/Memory/Allocator.h"
#include "Modules/Animation/Motivra/Skeleton/OffsetPtr.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace motivra
{

template <class T> T* NewRuntimeRecord(memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(T), alignof(T) < 8 ? 8 : alignof(T));
    return block == nullptr ? nullptr : new (block) T();
}

template <class T> void ReleaseRuntimeRecord(T* record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    record->~T();
    allocator.Deallocate(record);
}

// `count` zeroed elements (then given their defaults) into `block`; null for 0. False when the
// allocator had no memory.
template <class T> bool NewBlock(T*& block, uint32_t count, memory::Allocator& allocator)
{
    block = nullptr;
    if (count == 0)
        return true;
    void* memory = allocator.Allocate(size_t(count) * sizeof(T), alignof(T));
    if (memory == nullptr)
        return false;
    std::memset(memory, 0, size_t(count) * sizeof(T));
    block = static_cast<T*>(memory);
    for (uint32_t i = 0; i < count; ++i)
        new (block + i) T();
    return true;
}

inline void ReleaseBlock(void* block, memory::Allocator& allocator)
{
    if (block != nullptr)
        allocator.Deallocate(block);
}

} // namespace motivra
