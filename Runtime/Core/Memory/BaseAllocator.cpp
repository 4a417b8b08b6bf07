// Allocator identity and the shared default of the ownership-checked free.
#include "Runtime/Core/Memory/BaseAllocator.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"

// Identifiers start above the range reserved for built-in allocator ids; the first allocator gets 17.
static std::atomic<int32_t> s_NextAllocatorIdentifier{16};

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_Identifier(s_NextAllocatorIdentifier.fetch_add(1) + 1), m_AllocationCount(0), m_UsedBytes(0),
      m_ReservedBytes(0), m_PeakUsedBytes(0), m_OverheadBytes(0)
{
}

BaseAllocator::~BaseAllocator() = default;

bool BaseAllocator::DeallocateIfOwned(void* ptr)
{
    if (!Owns(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

void* BaseAllocator::MoveBlock(void* ptr, size_t oldSize, size_t size, int alignment)
{
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return moved;
}

void BaseAllocator::ReportForeignPointer(const char* operation) const
{
    char message[256];
    snprintf(message, sizeof(message), "%s: the block does not belong to the allocator %s.", operation, m_Name);
    ErrorString(message);
}
