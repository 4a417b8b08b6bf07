// The label-bound allocator over the engine's memory manager.
#include "Modules/Animation/Motivra/Memory/Allocator.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace motivra::memory
{

void* MotivraAllocator::Allocate(size_t size, size_t alignment)
{
    return AllocateMemory(size, alignment, m_Label, kAllocateOptionNone, "", __LINE__);
}

void MotivraAllocator::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        FreeMemory(pointer, m_Label);
}

} // namespace motivra::memory
