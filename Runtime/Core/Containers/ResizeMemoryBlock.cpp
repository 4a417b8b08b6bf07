// The allocator serves fresh small blocks faster than it reallocates them.
#include "Runtime/Core/Containers/ResizeMemoryBlock.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"

static const size_t kReallocateFrom = 4096;

void* ResizeMemoryBlock(void* block, size_t keepBytes, size_t newBytes, size_t alignment, MemoryLabel label)
{
    if (newBytes >= kReallocateFrom)
        return ReallocateMemory(block, newBytes, alignment, label, 0, "", __LINE__);
    void* fresh = AllocateMemory(newBytes, alignment, label, 0, "", __LINE__);
    if (fresh != nullptr)
    {
        // memmove stays a library call; a bounded memcpy is inlined as a slow
        // string instruction.
        memmove(fresh, block, keepBytes < newBytes ? keepBytes : newBytes);
        FreeMemory(block, label);
    }
    return fresh;
}
