// Buffer management shared by every dynamic_array instance.
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstring>

#include "Runtime/Core/Containers/ResizeMemoryBlock.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"

// Counts stay below the not-owned bit and their byte size never wraps.
bool dynamic_array_base::CheckElementCount(size_t n, size_t elementSize)
{
    size_t bytes;
    // The builtin catches a product that wraps, which could otherwise pass as a small size. With a
    // 64-bit size_t and 16-byte elements, 2^59 elements give 2^63 bytes, the bit itself, and are
    // refused; one fewer passes.
    if (!__builtin_mul_overflow(n, elementSize, &bytes) && bytes < kNotOwnedBit)
        return true;
    ErrorString("dynamic_array: requested element count exceeds the maximum size");
    return false;
}

void* dynamic_array_base::AllocateElements(size_t n, size_t elementSize, size_t alignment, MemoryLabel label)
{
    if (!CheckElementCount(n, elementSize))
        return nullptr;
    return AllocateMemory(n * elementSize, alignment, label, 0, "", __LINE__);
}

void* dynamic_array_base::GrowBytewise(void* data, size_t keepBytes, bool owned, size_t newBytes, size_t alignment,
                                       MemoryLabel label)
{
    if (data != nullptr && owned)
        return ResizeMemoryBlock(data, keepBytes, newBytes, alignment, label);
    // A foreign buffer is copied, never reallocated or freed.
    void* fresh = AllocateMemory(newBytes, alignment, label, 0, "", __LINE__);
    // With nothing to keep, data may be null, which memcpy must not be given.
    if (fresh != nullptr && keepBytes != 0)
        memcpy(fresh, data, keepBytes);
    return fresh;
}

void dynamic_array_base::FreeBuffer(void* data, size_t capacityBits, MemoryLabel label)
{
    // Takes the raw capacity field, flag included: a value from capacity() has the bit masked off
    // and would make foreign memory look owned.
    if (data != nullptr && (capacityBits & kNotOwnedBit) == 0)
        FreeMemory(data, label);
}
