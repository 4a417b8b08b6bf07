// The system heap behind the engine's own allocators.
#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <cstdlib>

#include "Runtime/Core/Log/LogMessage.h"

void* LowLevelAllocator::Malloc(size_t size)
{
    return malloc(size);
}

void* LowLevelAllocator::Realloc(void* ptr, size_t size)
{
    return realloc(ptr, size);
}

void LowLevelAllocator::Free(void* ptr)
{
    free(ptr);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    size_t bytes;
    if (__builtin_mul_overflow(count, size, &bytes))
    {
        LogMessage("Overflow in memory allocator.", 0, "", __LINE__, kLogModeErrorDefault);
        return nullptr;
    }
    return calloc(1, bytes);
}
