#pragma once
// Scratch arrays: below 2000 bytes in the caller's stack frame, from 2000 bytes on
// under the TempAlloc label (the thread's stack allocator), freed at scope exit,
// also when an exception unwinds the scope.
#include <alloca.h>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryManager.h"

struct TempAllocation
{
    enum : size_t
    {
        kStackLimit = 2000,
    };

    void* pointer;     // null while the array is on the machine stack
    MemoryLabel label; // Default on the machine stack, TempAlloc from the memory manager

    TempAllocation() : pointer(nullptr), label(kMemDefault) {}
    ~TempAllocation()
    {
        if (pointer != nullptr)
            FreeMemory(pointer, label);
    }
    TempAllocation(const TempAllocation&) = delete;
    TempAllocation& operator=(const TempAllocation&) = delete;

    // count x elementSize, or SIZE_MAX when that does not fit (the allocation then fails as an overflow).
    static size_t Bytes(size_t count, size_t elementSize)
    {
        size_t bytes;
        return __builtin_mul_overflow(count, elementSize, &bytes) ? SIZE_MAX : bytes;
    }
    static bool FitsOnStack(size_t bytes) { return bytes < kStackLimit; }
    static void* AlignStackBuffer(void* buffer, size_t alignment)
    {
        return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(buffer) + alignment - 1) & ~(alignment - 1));
    }
    void* AllocateFromManager(size_t bytes, size_t alignment, int line)
    {
        pointer = AllocateMemory(bytes, alignment, kMemTempAlloc, 0, "", line);
        label = kMemTempAlloc;
        return pointer;
    }
};

// Declares `type* name` with room for `count` elements, valid to the end of the scope. The
// stack case grows the frame each time it runs: not for loops.
#define ENGINE_ALLOC_TEMP(name, type, count)                                                                           \
    TempAllocation name##TempAllocation;                                                                               \
    const size_t name##TempBytes = TempAllocation::Bytes((count), sizeof(type));                                       \
    type* name = static_cast<type*>(                                                                                   \
        TempAllocation::FitsOnStack(name##TempBytes)                                                                   \
            ? TempAllocation::AlignStackBuffer(alloca(name##TempBytes + alignof(type)), alignof(type))                 \
            : name##TempAllocation.AllocateFromManager(name##TempBytes, alignof(type) < 16 ? 16 : alignof(type),       \
                                                       __LINE__))
