// The system heap behind the engine's own allocators.
#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <atomic>
#include <cstdlib>

#include "Runtime/Core/Log/LogMessage.h"

namespace
{
// Passes requests to the C library heap and counts those that ask for memory in one process-wide
// atomic; the count orders no other data, so relaxed access is enough.
std::atomic<uint64_t> s_CallCount{0};
}

uint64_t LowLevelAllocator::GetCallCount()
{
    return s_CallCount.load(std::memory_order_relaxed);
}

void LowLevelAllocator::CountCall()
{
    s_CallCount.fetch_add(1, std::memory_order_relaxed);
}

void* LowLevelAllocator::Malloc(size_t size)
{
    CountCall();
    return malloc(size);
}

void* LowLevelAllocator::Realloc(void* ptr, size_t size)
{
    CountCall();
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
    CountCall();
    // The product is already checked, so one element of that size will do; 2^33 times 2^31 would
    // wrap to 0 and has returned null above.
    return calloc(1, bytes);
}
