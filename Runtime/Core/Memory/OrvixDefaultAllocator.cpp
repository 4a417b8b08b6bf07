// Default allocator: small-block pool first, system heap with block tracking for the rest.
#include "Runtime/Core/Memory/OrvixDefaultAllocator.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/AllocationHeader.h"

static size_t NonNegative(int64_t value)
{
    return value > 0 ? static_cast<size_t>(value) : 0;
}

template <class LLAlloc>
OrvixDefaultAllocator<LLAlloc>::OrvixDefaultAllocator(const char* name, size_t smallPoolReserve)
    : BaseAllocator(name), m_SmallBlocks(smallPoolReserve), m_LargeUsedBytes(0), m_LargeReservedBytes(0),
      m_LargeBlockCount(0), m_TableBytes(0), m_PeakUsedBytes(0)
{
}

template <class LLAlloc> OrvixDefaultAllocator<LLAlloc>::~OrvixDefaultAllocator() = default;

template <class LLAlloc> void* OrvixDefaultAllocator<LLAlloc>::Allocate(size_t size, int alignment)
{
    if (SmallBlockPool::ServesSmall(size, alignment))
    {
        if (void* ptr = m_SmallBlocks.AllocateSmall(size))
            return ptr;
    }
    return AllocateBeyondSmall(size, alignment);
}

// Out of line, so that the small path above is all a small block costs.
template <class LLAlloc> void* OrvixDefaultAllocator<LLAlloc>::AllocateBeyondSmall(size_t size, int alignment)
{
    if (size > SmallBlockPool::kLargestSmallBlock && SmallBlockPool::Serves(size, alignment))
    {
        if (void* ptr = m_SmallBlocks.AllocateMedium(size))
            return ptr;
    }
    return AllocateLarge(size, alignment);
}

template <class LLAlloc> void* OrvixDefaultAllocator<LLAlloc>::AllocateLarge(size_t size, int alignment)
{
    const size_t rawSize = AllocationHeader::CalculateNeededAllocationSize(size, alignment);
    if (rawSize == 0)
        return nullptr;
    void* raw = LLAlloc::Malloc(rawSize);
    if (raw == nullptr)
        return nullptr;
    void* ptr = AllocationHeader::Init(raw, size, alignment);
    {
        Mutex::AutoLock lock(m_Mutex);
        // A block that cannot be tracked could not be freed again: give it back and fail.
        if (!m_Tracker.Insert(ptr))
        {
            LLAlloc::Free(raw);
            return nullptr;
        }
        UpdateLarge(static_cast<int64_t>(size), 1);
    }
    RaisePeak(m_LargeUsedBytes.load(std::memory_order_relaxed) +
              static_cast<size_t>(m_SmallBlocks.GetSampledUsedBytes()));
    return ptr;
}

// Called with the mutex held.
template <class LLAlloc> void OrvixDefaultAllocator<LLAlloc>::UpdateLarge(int64_t bytes, int64_t count)
{
    const size_t used = m_LargeUsedBytes.load(std::memory_order_relaxed) + static_cast<size_t>(bytes);
    m_LargeUsedBytes.store(used, std::memory_order_relaxed);
    m_LargeReservedBytes.store(m_LargeReservedBytes.load(std::memory_order_relaxed) + static_cast<size_t>(bytes) +
                                   static_cast<size_t>(count * kLargeBlockOverhead),
                               std::memory_order_relaxed);
    m_LargeBlockCount.store(m_LargeBlockCount.load(std::memory_order_relaxed) + count, std::memory_order_relaxed);
    m_TableBytes.store(m_Tracker.GetTableBytes(), std::memory_order_relaxed);
}

template <class LLAlloc> void OrvixDefaultAllocator<LLAlloc>::RaisePeak(size_t used) const
{
    size_t peak = m_PeakUsedBytes.load(std::memory_order_relaxed);
    while (used > peak && !m_PeakUsedBytes.compare_exchange_weak(peak, used, std::memory_order_relaxed))
    {
    }
}

template <class LLAlloc> bool OrvixDefaultAllocator<LLAlloc>::OwnsLarge(const void* ptr) const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Tracker.Contains(ptr);
}

template <class LLAlloc> bool OrvixDefaultAllocator<LLAlloc>::DeallocateLargeIfOwned(void* ptr)
{
    size_t size;
    {
        Mutex::AutoLock lock(m_Mutex);
        // The size word is only read once the block is known to be ours.
        if (!m_Tracker.Remove(ptr))
            return false;
        size = AllocationHeader::GetRequestedSize(ptr);
        UpdateLarge(-static_cast<int64_t>(size), -1);
    }
    LLAlloc::Free(AllocationHeader::GetRawBlock(ptr));
    return true;
}

template <class LLAlloc> bool OrvixDefaultAllocator<LLAlloc>::DeallocateIfOwned(void* ptr)
{
    if (ptr == nullptr)
        return false;
    size_t size;
    if (m_SmallBlocks.FreeIfOwned(ptr, size))
        return true;
    return DeallocateLargeIfOwned(ptr);
}

template <class LLAlloc> void OrvixDefaultAllocator<LLAlloc>::Deallocate(void* ptr)
{
    // Freeing a block that is not ours would hand a wrong address to the system heap.
    if (ptr != nullptr && !DeallocateIfOwned(ptr))
        ReportForeignPointer("Deallocate");
}

template <class LLAlloc> void* OrvixDefaultAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    const bool small = m_SmallBlocks.Owns(ptr);
    if (!small && !OwnsLarge(ptr))
    {
        ReportForeignPointer("Reallocate");
        return nullptr;
    }
    const size_t oldSize = AllocationHeader::GetRequestedSize(ptr);
    // A medium block stays only within its class: shrinking it further would strand most of it.
    const size_t capacity = small ? m_SmallBlocks.GetBlockCapacity(ptr) : 0;
    if (small && SmallBlockPool::Serves(size, alignment) && size <= capacity &&
        (capacity <= SmallBlockPool::kLargestSmallBlock ||
         SmallBlockPool::GetFootprint(size) == capacity + SmallBlockPool::kBlockHeader))
    {
        m_SmallBlocks.ResizeInPlace(ptr, size);
        return ptr;
    }
    // Moved rather than resized by the system heap: the new block is tracked before the old
    // one is given up, so a failure leaves the old block as it was.
    return MoveBlock(ptr, oldSize, size, alignment);
}

template <class LLAlloc> bool OrvixDefaultAllocator<LLAlloc>::Owns(const void* ptr) const
{
    return m_SmallBlocks.Owns(ptr) || OwnsLarge(ptr);
}

template <class LLAlloc> size_t OrvixDefaultAllocator<LLAlloc>::GetBlockSize(const void* ptr) const
{
    return AllocationHeader::GetRequestedSize(ptr);
}

template <class LLAlloc> size_t OrvixDefaultAllocator<LLAlloc>::GetUsedBytes() const
{
    const size_t used =
        NonNegative(m_SmallBlocks.GetStatistics().usedBytes) + m_LargeUsedBytes.load(std::memory_order_relaxed);
    RaisePeak(used);
    return used;
}

template <class LLAlloc> size_t OrvixDefaultAllocator<LLAlloc>::GetReservedBytes() const
{
    return m_SmallBlocks.GetCommittedBytes() + m_LargeReservedBytes.load(std::memory_order_relaxed) +
           m_TableBytes.load(std::memory_order_relaxed);
}

template <class LLAlloc> size_t OrvixDefaultAllocator<LLAlloc>::GetPeakUsedBytes() const
{
    GetUsedBytes();
    RaisePeak(NonNegative(m_SmallBlocks.GetPeakUsedBytes()));
    return m_PeakUsedBytes.load(std::memory_order_relaxed);
}

// Pool blocks carry their block header, medium ones their class rounding too; system-heap blocks
// header and padding (class rounding of small blocks shows as reserved but unused).
template <class LLAlloc> size_t OrvixDefaultAllocator<LLAlloc>::GetOverheadBytes() const
{
    const SmallBlockPool::Statistics pooled = m_SmallBlocks.GetStatistics();
    const int64_t largeBlocks = m_LargeBlockCount.load(std::memory_order_relaxed);
    return NonNegative(pooled.blockCount) * SmallBlockPool::kBlockHeader + NonNegative(pooled.roundingBytes) +
           NonNegative(largeBlocks) * kLargeBlockOverhead + m_TableBytes.load(std::memory_order_relaxed);
}

template <class LLAlloc> int32_t OrvixDefaultAllocator<LLAlloc>::GetAllocationCount() const
{
    return static_cast<int32_t>(m_SmallBlocks.GetStatistics().blockCount +
                                m_LargeBlockCount.load(std::memory_order_relaxed));
}

template class OrvixDefaultAllocator<LowLevelAllocator>;
