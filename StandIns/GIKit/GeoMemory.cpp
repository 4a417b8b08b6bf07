// The kit's allocator seam and the engine-memory allocator behind it.
#include "StandIns/GIKit/GeoMemory.h"

#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace Geo
{
namespace
{
// Forwards the kit's allocations to one swappable allocator and implements the engine-backed one,
// with its failure budget and live count. The pointer is loaded afresh on each call, so a block
// must be freed while the allocator that made it is installed; with none installed, a free does
// nothing.
std::atomic<IGeoMemory*> s_Allocator{nullptr};
}

void* AnsiAllocator::AlignedMalloc(size_t size, size_t alignment, const char*)
{
    int64_t budget = m_FailAfter.load();
    // A failed exchange reloads the budget and tries again, so two threads cannot spend the same
    // unit. After FailAfter(2) the counter goes 2, 1, 0 and the third call returns null; a
    // negative budget skips the loop.
    while (budget >= 0)
    {
        if (budget == 0)
            return nullptr;
        if (m_FailAfter.compare_exchange_weak(budget, budget - 1))
            break;
    }
    void* memory = AllocateMemory(size == 0 ? 1 : size, alignment < 16 ? 16 : alignment, kMemGI,
                                  kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
    if (memory != nullptr)
        m_Live.fetch_add(1);
    return memory;
}

void AnsiAllocator::AlignedFree(void* pointer, const char*)
{
    if (pointer == nullptr)
        return;
    m_Live.fetch_sub(1);
    FreeMemory(pointer, kMemGI);
}

void SetMemoryAllocator(IGeoMemory* allocator)
{
    s_Allocator.store(allocator);
}

IGeoMemory* GetMemoryAllocator()
{
    return s_Allocator.load();
}

void* AlignedMalloc(size_t size, size_t alignment, const char* tag)
{
    IGeoMemory* allocator = s_Allocator.load();
    return allocator ? allocator->AlignedMalloc(size, alignment, tag) : nullptr;
}

void AlignedFree(void* pointer, const char* tag)
{
    IGeoMemory* allocator = s_Allocator.load();
    if (pointer != nullptr && allocator != nullptr)
        allocator->AlignedFree(pointer, tag);
}
} // namespace Geo
