// Stack allocator: construction, spills, frees below the top, reallocation and ownership.
#include "Runtime/Core/Memory/StackAllocator.h"

#include <cstdlib>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

static int SpillAlignment(int alignment)
{
    return alignment < 16 ? 16 : alignment;
}

StackAllocator::StackAllocator(size_t blockSize, MemoryLabel fallbackLabel, const char* name, MemoryManager& manager)
    : BaseAllocator(name), m_Block(static_cast<char*>(blockSize != 0 ? LowLevelAllocator::Malloc(blockSize) : nullptr)),
      m_BlockSize(m_Block != nullptr ? blockSize : 0), m_FallbackLabel(fallbackLabel), m_Top(nullptr),
      m_Manager(manager), m_FreePosition(reinterpret_cast<uintptr_t>(m_Block)),
      m_PeakPosition(reinterpret_cast<uintptr_t>(m_Block)), m_Allocations(0), m_Frees(0)
{
}

StackAllocator::~StackAllocator()
{
    free(m_Block);
}

BaseAllocator* StackAllocator::Fallback() const
{
    return m_Manager.GetAllocator(m_FallbackLabel);
}

void* StackAllocator::Spill(size_t size, int alignment)
{
    return Fallback()->Allocate(size, SpillAlignment(alignment));
}

// A stack block may only be freed while it is live: at or below the top and not yet freed.
static bool IsLiveBelow(const char* ptr, const char* top, const char* block, bool freed)
{
    return top != nullptr && ptr <= top && ptr >= block + StackAllocator::kHeaderSize && !freed;
}

static void ReportNotAllocated()
{
    ErrorString("StackAllocator: the block is not allocated (freed twice, or not a block of this stack).");
}

bool StackAllocator::DeallocateBelowTop(void* ptr)
{
    if (ptr == nullptr)
        return true;
    char* block = static_cast<char*>(ptr);
    if (!IsOnStack(block))
    {
        Fallback()->Deallocate(ptr);
        return true;
    }
    if (!IsLiveBelow(block, m_Top, m_Block, block <= m_Top && IsFreed(block)))
    {
        ReportNotAllocated();
        return true;
    }
    // Its space returns when the blocks above it are gone.
    SizeWord(block) |= 1;
    Bump(m_Frees);
    return true;
}

void* StackAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    char* block = static_cast<char*>(ptr);
    if (!IsOnStack(block))
        return Fallback()->Reallocate(ptr, size, SpillAlignment(alignment));
    if (!IsLiveBelow(block, m_Top, m_Block, block <= m_Top && IsFreed(block)) || !IsValidAlignment(alignment))
    {
        ReportNotAllocated();
        return nullptr;
    }
    const size_t oldSize = SizeOf(block);
    const uintptr_t align = static_cast<uintptr_t>(alignment);
    const uintptr_t freeStart = (m_FreePosition.load(std::memory_order_relaxed) + align - 1) & ~(align - 1);
    const uintptr_t blockEnd = Start() + m_BlockSize;
    const size_t freeSpace = freeStart < blockEnd ? blockEnd - freeStart : 0;
    if ((oldSize >= size || block == m_Top) && reinterpret_cast<uintptr_t>(block) % align == 0 &&
        size <= kMaxBlockSize && oldSize + freeSpace > size)
    {
        SizeWord(block) = static_cast<uint32_t>(size << 1) | (SizeWord(block) & 1);
        if (block == m_Top)
        {
            const uintptr_t end = reinterpret_cast<uintptr_t>(block) + size;
            SetFreePosition(end);
            if (end > m_PeakPosition.load(std::memory_order_relaxed))
                m_PeakPosition.store(end, std::memory_order_relaxed);
        }
        return block;
    }
    return MoveBlock(block, oldSize, size, alignment);
}

bool StackAllocator::Owns(const void* ptr) const
{
    if (ptr != nullptr && (ptr == m_Top || (m_Top != nullptr && IsOnStack(ptr))))
        return true;
    return Fallback()->Owns(ptr);
}

size_t StackAllocator::GetBlockSize(const void* ptr) const
{
    // A spilled block's size is its own allocator's to tell.
    if (IsOnStack(ptr))
        return SizeOf(static_cast<const char*>(ptr));
    return Fallback()->GetBlockSize(ptr);
}
