// TempAlloc memory for JSON documents.
#include "Runtime/Serialize/JSON/JSONAllocator.h"

#include "Runtime/Core/Memory/MemoryManager.h"

void* JSONAllocator::Malloc(size_t size)
{
    // The document treats a null result of a zero-byte request as "no storage".
    if (size == 0)
        return nullptr;
    return AllocateMemory(size, 16, kMemTempAlloc, 0, "", __LINE__);
}

void* JSONAllocator::Realloc(void* originalPtr, size_t, size_t newSize)
{
    if (newSize == 0)
    {
        Free(originalPtr);
        return nullptr;
    }
    if (originalPtr == nullptr)
        return Malloc(newSize);
    return ReallocateMemory(originalPtr, newSize, 16, kMemTempAlloc, 0, "", __LINE__);
}

void JSONAllocator::Free(void* ptr)
{
    if (ptr != nullptr)
        FreeMemory(ptr, kMemTempAlloc);
}
