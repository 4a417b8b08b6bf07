// Pooled heap: pool lists with the most recently successful pool first, large
// allocations on a list of their own, statistics under the allocator's mutex.
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"

#include <initializer_list>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Threads/Thread.h"

enum
{
    kLargeAllocationProbes = 5,
};

// With take false the object holds no mutex and both ends do nothing, so one code path serves
// allocators with and without locking.
template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::Lock::Lock(const DynamicHeapAllocator& owner, bool take)
    : m_Mutex(take ? &owner.m_Mutex : nullptr)
{
    if (m_Mutex != nullptr)
        m_Mutex->Lock();
}

template <class LLAlloc> DynamicHeapAllocator<LLAlloc>::Lock::~Lock()
{
    if (m_Mutex != nullptr)
        m_Mutex->Unlock();
}

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::DynamicHeapAllocator(uint32_t poolSize, size_t splitSize, bool useLocking,
                                                    const char* name)
    : BaseAllocator(name), m_UseLocking(useLocking), m_PoolSize(poolSize), m_SplitSize(splitSize),
      m_LargeAllocations(nullptr)
{
    // The list heads are sentinels of circular lists, and an empty list points to itself. Unlink
    // and PushFront therefore need no null checks. No pool is made until an allocation asks for
    // one.
    m_SmallPools.prev = m_SmallPools.next = &m_SmallPools;
    m_Pools.prev = m_Pools.next = &m_Pools;
}

template <class LLAlloc> DynamicHeapAllocator<LLAlloc>::~DynamicHeapAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    for (Pool* list : {&m_SmallPools, &m_Pools})
    {
        while (!IsEmpty(*list))
        {
            Pool* pool = list->next;
            Unlink(pool);
            // The TLSF control structure lies inside pool->memory, so it has to be destroyed
            // before that memory is freed.
            Tlsf::Destroy(pool->tlsf);
            LLAlloc::Free(pool->memory);
            LLAlloc::Free(pool);
        }
    }
    // Large blocks stay with the system; only their records go.
    while (m_LargeAllocations != nullptr)
    {
        LargeAllocation* record = m_LargeAllocations;
        m_LargeAllocations = record->next;
        LLAlloc::Free(record);
    }
}

// The pool's own links are left as they were; the caller must push it onto a list again or free
// it.
template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::Unlink(Pool* pool)
{
    pool->prev->next = pool->next;
    pool->next->prev = pool->prev;
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::PushFront(Pool& list, Pool* pool)
{
    pool->prev = &list;
    pool->next = list.next;
    list.next->prev = pool;
    list.next = pool;
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::AddUsed(size_t bytes)
{
    m_UsedBytes += bytes;
    if (m_UsedBytes > m_PeakUsedBytes)
        m_PeakUsedBytes = m_UsedBytes;
}

// Counts the size TLSF really gave, not the requested one, because DeallocateIfOwned subtracts the
// same Tlsf::BlockSize. Except for the constructor's empty state nothing here is synchronised: the
// caller holds the lock.
template <class LLAlloc> void* DynamicHeapAllocator<LLAlloc>::AllocateFromPool(Pool* pool, size_t size, int alignment)
{
    void* ptr = Tlsf::Memalign(pool->tlsf, static_cast<size_t>(alignment), size);
    if (ptr != nullptr)
    {
        ++pool->liveCount;
        AddUsed(Tlsf::BlockSize(ptr));
        ++m_AllocationCount;
    }
    return ptr;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateInNewPool(Pool& list, size_t size, size_t rounded, int alignment)
{
    // Halve the pool while the system refuses, as long as it stays well above the request
    // and large enough for the pool's own control structure.
    size_t poolSize = m_PoolSize;
    char* memory = nullptr;
    // With 1 MiB pools and a request of 100 KiB this tries 1 MiB, 512 KiB and 256 KiB, then stops
    // because 128 KiB is not above 200 KiB, provided the TLSF minimum does not end it sooner.
    while (poolSize > 2 * size && poolSize >= Tlsf::kMinimumBytes)
    {
        memory = static_cast<char*>(LLAlloc::Malloc(poolSize));
        if (memory != nullptr)
            break;
        poolSize /= 2;
    }
    if (memory == nullptr)
        return nullptr;
    Pool* pool = static_cast<Pool*>(LLAlloc::Malloc(sizeof(Pool)));
    Tlsf::Handle tlsf = pool != nullptr ? Tlsf::CreateWithPool(memory, poolSize) : nullptr;
    // Covers a missing record as well as a failed TLSF setup. The pool is not in a list yet, so
    // giving both pieces back undoes everything.
    if (tlsf == nullptr)
    {
        LLAlloc::Free(pool);
        LLAlloc::Free(memory);
        return nullptr;
    }
    pool->tlsf = tlsf;
    pool->memory = memory;
    // The cast loses nothing, as poolSize starts from a 32-bit value and is only ever halved.
    pool->size = static_cast<uint32_t>(poolSize);
    pool->liveCount = 0;
    PushFront(list, pool);
    m_ReservedBytes += poolSize;
    return AllocateFromPool(pool, rounded, alignment);
}

template <class LLAlloc> void* DynamicHeapAllocator<LLAlloc>::Allocate(size_t size, int alignment)
{
    if (!IsValidAlignment(alignment))
        return nullptr;
    {
        Lock lock(*this, m_UseLocking);
        // Rounded so that the list the size maps to only holds blocks that are large enough.
        size_t rounded;
        // First rounds up to the alignment, noting a wrapped sum instead of using it. The masked
        // value is meaningless after an overflow, so it is checked before any use.
        bool overflow = __builtin_add_overflow(size, static_cast<size_t>(alignment - 1), &rounded);
        rounded &= ~static_cast<size_t>(alignment - 1);
        if (!overflow && rounded > 32)
        {
            // The step is 1/32 of the highest power of two in the size, so less than 1/32 is
            // added. Size 5000 at alignment 16 becomes 5008; its top bit is 4096, the step 128,
            // and the result 5120. Above 32 the top bit is at least bit 5, so the shift cannot go
            // negative.
            const size_t step = size_t(1) << (63 - __builtin_clzll(rounded) - 5);
            overflow = __builtin_add_overflow(rounded, step - 1, &rounded);
            rounded &= ~(step - 1);
        }
        if (overflow)
        {
            LogMessage("Size overflow in allocator.", 0, "", __LINE__, kLogModeErrorDefault);
            return nullptr;
        }

        // The rounded size decides, so a request just under the split size can land in the larger
        // list.
        Pool& list = rounded < m_SplitSize ? m_SmallPools : m_Pools;
        if (size < m_PoolSize && !IsEmpty(list))
        {
            if (void* ptr = AllocateFromPool(list.next, rounded, alignment))
                return ptr;
        }
        // With 1 MiB pools, a request of 300 KiB tries only the front pool and then becomes a
        // large allocation, while one of 200 KiB searches the whole list and may add a pool.
        if (size < m_PoolSize / 4)
        {
            for (Pool* pool = list.prev; pool != &list; pool = pool->prev)
            {
                if (void* ptr = AllocateFromPool(pool, rounded, alignment))
                {
                    // Moving the pool to the front makes it the one tried first by the next
                    // request of this list.
                    Unlink(pool);
                    PushFront(list, pool);
                    return ptr;
                }
            }
            if (void* ptr = AllocateInNewPool(list, size, rounded, alignment))
                return ptr;
        }
    }
    // The system heap is probed without holding the lock: a failure sleeps between attempts.
    return AllocateLarge(size, alignment);
}

// Takes the lock only at the end, to publish the finished record; until then the block and its
// record are known to this thread alone.
template <class LLAlloc> void* DynamicHeapAllocator<LLAlloc>::AllocateLarge(size_t size, int alignment)
{
    const size_t rawSize = AllocationHeader::CalculateNeededAllocationSize(size, alignment);
    if (rawSize == 0)
        return nullptr;
    void* raw = nullptr;
    for (int attempt = 1; attempt <= kLargeAllocationProbes; ++attempt)
    {
        raw = LLAlloc::Malloc(rawSize);
        if (raw != nullptr)
            break;
        // The wait grows with each failure, with 0.05, 0.10, 0.15 and 0.20 passed to Sleep. The
        // fifth failure gives up without waiting.
        if (attempt < kLargeAllocationProbes)
        {
            PrintConsole("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large allocation "
                         "%llu.\n",
                         attempt, static_cast<unsigned long long>(size));
            Thread::Sleep(attempt * 0.05);
        }
        else
        {
            PrintConsole("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n",
                         static_cast<unsigned long long>(size));
            return nullptr;
        }
    }
    LargeAllocation* record = static_cast<LargeAllocation*>(LLAlloc::Malloc(sizeof(LargeAllocation)));
    // Without a record the block could never be found or freed again, so it is returned to the
    // system and the request fails.
    if (record == nullptr)
    {
        LLAlloc::Free(raw);
        return nullptr;
    }
    void* ptr = AllocationHeader::Init(raw, size, alignment);
    record->raw = raw;
    record->ptr = ptr;
    record->rawSize = rawSize;
    record->size = size;

    Lock lock(*this, m_UseLocking);
    record->next = m_LargeAllocations;
    m_LargeAllocations = record;
    // Reserved and used bytes grow by the requested size, and the header and alignment share goes
    // to the overhead. DeallocateIfOwned has to subtract exactly the same amounts.
    m_ReservedBytes += size;
    AddUsed(size);
    m_OverheadBytes += rawSize - size;
    ++m_AllocationCount;
    return ptr;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::Pool* DynamicHeapAllocator<LLAlloc>::FindPool(const void* ptr) const
{
    const char* address = static_cast<const char*>(ptr);
    for (const Pool* list : {&m_SmallPools, &m_Pools})
    {
        for (Pool* pool = list->next; pool != list; pool = pool->next)
        {
            // Any address inside the pool's memory matches, not just the start of a block. Both
            // lists are searched because a block resized in its pool may have crossed the split
            // size.
            if (address >= pool->memory && address < pool->memory + pool->size)
                return pool;
        }
    }
    return nullptr;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::LargeAllocation* DynamicHeapAllocator<LLAlloc>::FindLarge(const void* ptr) const
{
    for (LargeAllocation* record = m_LargeAllocations; record != nullptr; record = record->next)
    {
        // Only the exact pointer handed out matches, unlike the range test for pools.
        if (record->ptr == ptr)
            return record;
    }
    return nullptr;
}

template <class LLAlloc> bool DynamicHeapAllocator<LLAlloc>::DeallocateIfOwned(void* ptr)
{
    // Null counts as handled, so Deallocate does not report it as foreign.
    if (ptr == nullptr)
        return true;
    Lock lock(*this, m_UseLocking);
    if (Pool* pool = FindPool(ptr))
    {
        // A second free of the same block would corrupt the pool's free lists.
        if (Tlsf::IsBlockFree(ptr))
        {
            ErrorString("DynamicHeapAllocator: the block was already freed.");
            // Still true: the address lies in one of our pools, and false would make Deallocate
            // report a foreign pointer as well.
            return true;
        }
        // The size has to be read before Tlsf::Free, which may merge the block with its
        // neighbours.
        m_UsedBytes -= Tlsf::BlockSize(ptr);
        --m_AllocationCount;
        --pool->liveCount;
        Tlsf::Free(pool->tlsf, ptr);
        // An empty pool goes back to the system at once. It is unlinked first, and its record is
        // freed last because memory and size are still read from it.
        if (pool->liveCount == 0)
        {
            Unlink(pool);
            Tlsf::Destroy(pool->tlsf);
            LLAlloc::Free(pool->memory);
            m_ReservedBytes -= pool->size;
            LLAlloc::Free(pool);
        }
        return true;
    }
    LargeAllocation* previous = nullptr;
    for (LargeAllocation* record = m_LargeAllocations; record != nullptr; previous = record, record = record->next)
    {
        if (record->ptr != ptr)
            continue;
        m_UsedBytes -= record->size;
        m_OverheadBytes -= record->rawSize - record->size;
        --m_AllocationCount;
        (previous != nullptr ? previous->next : m_LargeAllocations) = record->next;
        m_ReservedBytes -= record->size;
        // The system must get back the raw pointer it returned, not the aligned one given to the
        // caller. The record holds it and so is freed after it.
        LLAlloc::Free(record->raw);
        LLAlloc::Free(record);
        return true;
    }
    return false;
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::Deallocate(void* ptr)
{
    if (!DeallocateIfOwned(ptr))
        ReportForeignPointer("Deallocate");
}

// Null acts as an allocation and size 0 as a free. Otherwise the block is resized in its pool if
// possible, and moved by copying if not. When that fails the result is null and the old block
// stays valid.
template <class LLAlloc> void* DynamicHeapAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    size_t oldSize;
    {
        Lock lock(*this, m_UseLocking);
        if (Pool* pool = FindPool(ptr))
        {
            oldSize = Tlsf::BlockSize(ptr);
            size_t rounded;
            // An overflow here falls through to MoveBlock, whose Allocate detects it again, logs
            // it and returns null.
            if (!__builtin_add_overflow(size, static_cast<size_t>(alignment - 1), &rounded))
            {
                rounded &= ~static_cast<size_t>(alignment - 1);
                if (void* resized = Tlsf::Realloc(pool->tlsf, ptr, static_cast<size_t>(alignment), rounded))
                {
                    const size_t newSize = Tlsf::BlockSize(resized);
                    // The new size is added before the old one is taken off, so the peak counts
                    // both: going from 1000 to 1504 bytes with nothing else in use leaves 1504
                    // used and a peak of at least 2504. Allocation counts stay as they are, since
                    // it is still one block.
                    AddUsed(newSize);
                    m_UsedBytes -= oldSize;
                    return resized;
                }
            }
        }
        else if (const LargeAllocation* record = FindLarge(ptr))
        {
            // Large blocks are not resized in place, but one asked for its own size (a buffer
            // laid out again the same way) stays where it is instead of being copied.
            if (size == record->size && (reinterpret_cast<uintptr_t>(ptr) & static_cast<uintptr_t>(alignment - 1)) == 0)
                return ptr;
            oldSize = record->size;
        }
        else
        {
            ReportForeignPointer("Reallocate");
            return nullptr;
        }
    }
    // Runs after the lock is released, because Allocate and Deallocate lock for themselves and a
    // large allocation may sleep.
    return MoveBlock(ptr, oldSize, size, alignment);
}

template <class LLAlloc> bool DynamicHeapAllocator<LLAlloc>::Owns(const void* ptr) const
{
    // Off the main thread the mutex is taken even when the allocator was created without locking.
    Lock lock(*this, m_UseLocking || !Thread::CurrentThreadIsMainThread());
    return FindPool(ptr) != nullptr || FindLarge(ptr) != nullptr;
}

// For a pool block this is the size TLSF gave, which can exceed the request; for a large one it is
// the requested size from its header. A pointer outside the pools is taken to be a large block
// without a search, so ptr must belong to this allocator.
template <class LLAlloc> size_t DynamicHeapAllocator<LLAlloc>::GetBlockSize(const void* ptr) const
{
    Lock lock(*this, m_UseLocking || !Thread::CurrentThreadIsMainThread());
    if (FindPool(ptr) != nullptr)
        return Tlsf::BlockSize(ptr);
    return AllocationHeader::GetRequestedSize(ptr);
}

// Locks whatever m_UseLocking says. It goes on after a failed pool and checks them all; large
// allocations are not examined.
template <class LLAlloc> bool DynamicHeapAllocator<LLAlloc>::CheckIntegrity()
{
    Lock lock(*this, true);
    int errors = 0;
    for (const Pool* list : {&m_SmallPools, &m_Pools})
    {
        for (Pool* pool = list->next; pool != list; pool = pool->next)
            errors += Tlsf::Check(pool->tlsf) + Tlsf::CheckPool(Tlsf::GetPool(pool->tlsf));
    }
    return errors == 0;
}

// The member definitions are in this source file, so other sources can link only against the
// instantiations made here. Another low-level allocator type needs a line of its own.
template class DynamicHeapAllocator<LowLevelAllocator>;
