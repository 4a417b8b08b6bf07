// Routing of allocations, frees and reallocations to the allocators, and the free
// functions in front of it. With ENGINE_SYSTEM_ALLOCATOR the free functions go
// straight to the system heap so that a sanitizer sees every block.
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/SmallBlockPool.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"

#ifndef ENGINE_SYSTEM_ALLOCATOR
// Serves a request in stages: first the calling thread's small-block list or temp stack, then the
// allocator routed to the label, and on failure the out-of-memory report. Sizes and alignments are
// checked and raised on the way, and TempAlloc falls over to TempOverflow when the thread's stack
// cannot serve it. A free takes the label as a hint and searches for the owner when the hint is
// wrong, except under the temporary labels, which are trusted. Until m_Initialized is set,
// allocations and reallocations go to the fallback allocator alone, whatever their label.
#define ENGINE_SYSTEM_ALLOCATOR 0
#endif

MemoryManager* MemoryManager::s_ProcessManager = nullptr;

// Room kept below the top of the address range: a request fails when its size,
// its alignment slack and this margin do not fit in a size_t.
static const size_t kOverflowMargin = 65537;
// Alignments must fit the allocators' int argument.
static const size_t kMaxAlignmentMask = (size_t(1) << 30) - 1;

// The mask is tested first, because only a mask of at most 2^30 - 1 keeps the subtraction from
// wrapping. With mask 15 the largest size let through is SIZE_MAX - 65552.
static bool IsOverflow(size_t size, size_t alignmentMask)
{
    return alignmentMask > kMaxAlignmentMask || size > SIZE_MAX - alignmentMask - kOverflowMargin;
}

// Raises the alignment to a multiple of 16; false (logged) when the request overflows.
static bool RaiseAlignment(size_t size, size_t alignment, int options, size_t& raised)
{
    // OR-ing 15 into the mask gives at least 16: alignment 4 gives mask 15 and 16, 64 gives 63 and
    // 64. Alignment 0 wraps to a mask of all ones, which the overflow test then rejects.
    const size_t alignmentMask = (alignment - 1) | 15;
    if (IsOverflow(size, alignmentMask))
    {
        LogMessage("Overflow in memory allocator.", 0, "", __LINE__,
                   (options & kAllocateOptionReturnNullIfOutOfMemory) ? kLogModeWarning : kLogModeErrorDefault);
        return false;
    }
    raised = alignmentMask + 1;
    return true;
}

// A range test, so the temporary labels must stay numbered in one run between these two.
static bool IsTempLabel(MemoryLabel label)
{
    return label >= kMemTempLabels && label <= kMemTempBackgroundJobAlloc;
}

BaseAllocator* MemoryManager::GetAllocator(MemoryLabel label) const
{
    // The unsigned cast sends negative labels past the fixed range, so one comparison guards the
    // array. A debug allocator, when set, replaces the route of every fixed label but not of
    // custom ones.
    if (static_cast<uint32_t>(label) < static_cast<uint32_t>(kMemLabelFixedCount))
        return m_DebugAllocator != nullptr ? m_DebugAllocator : m_Routes[label].allocator;
    // Label 143 becomes slot 0 and 654 slot 511; 655 and negative labels land at 512 or above and
    // give null. An entry counts as an allocator pointer only when its value is above 512, so
    // smaller values may sit in the table without being followed.
    const uint32_t custom = static_cast<uint32_t>(label) - static_cast<uint32_t>(kMemLabelCustomFirst);
    if (custom < static_cast<uint32_t>(kMemLabelCustomCount) && m_CustomTable[custom] > kMemLabelCustomCount)
        return reinterpret_cast<BaseAllocator*>(m_CustomTable[custom]);
    return nullptr;
}

// A stored substitute of 0 means none, so label 0 itself can never be a substitute. Custom labels
// come back unchanged.
MemoryLabel MemoryManager::GetSubstituteLabel(MemoryLabel label) const
{
    if (static_cast<uint32_t>(label) < static_cast<uint32_t>(kMemLabelFixedCount) &&
        m_Routes[label].substituteLabel != 0)
        return m_Routes[label].substituteLabel;
    return label;
}

// Labels 0-4 are served by their route (the debug allocator in the debug configuration) without an ownership test.
BaseAllocator* MemoryManager::TempRouteAllocator(MemoryLabel label) const
{
    return m_DebugAllocator != nullptr ? m_DebugAllocator : m_Routes[label].allocator;
}

// Null here means only that the quick path does not apply or has nothing to give. The caller must
// go on to the general path, which also does the reporting.
inline void* MemoryManager::TryAllocateFromThreadListsInline(size_t size, size_t alignment, MemoryLabel label)
{
    // The initialised test comes first because the thread stacks and route pools are read right
    // after it. Size 0 is left to AllocateSlow, which turns it into 1.
    if (!m_Initialized || alignment > 16 || size == 0)
        return nullptr;
    if (label == kMemTempAlloc)
    {
        StackAllocator* stack = m_ThreadStacks->GetCurrentThreadAllocator();
        return stack != nullptr ? stack->TryAllocate(size, 16) : nullptr;
    }
    if (static_cast<uint32_t>(label) >= static_cast<uint32_t>(kMemLabelFixedCount) ||
        size > SmallBlockPool::kLargestSmallBlock)
        return nullptr;
    SmallBlockPool* pool = m_RoutePools[label];
    return pool != nullptr ? pool->TryAllocateSmallFromThreadList(size) : nullptr;
}

// True means the block has been taken back; after false the caller still has to free it by the
// general path. Under TempAlloc only the block on top of this thread's stack can go this way.
inline bool MemoryManager::TryDeallocateToThreadListsInline(void* ptr, MemoryLabel label)
{
    if (!m_Initialized || static_cast<uint32_t>(label) >= static_cast<uint32_t>(kMemLabelFixedCount))
        return false;
    if (label == kMemTempAlloc)
    {
        StackAllocator* stack = m_ThreadStacks->GetCurrentThreadAllocator();
        return stack != nullptr && stack->TryFreeTop(ptr);
    }
    SmallBlockPool* pool = m_RoutePools[label];
    return pool != nullptr && pool->TryFreeToThreadList(ptr);
}

void* MemoryManager::TryAllocateFromThreadLists(size_t size, size_t alignment, MemoryLabel label)
{
    return TryAllocateFromThreadListsInline(size, alignment, label);
}

bool MemoryManager::TryDeallocateToThreadLists(void* ptr, MemoryLabel label)
{
    return TryDeallocateToThreadListsInline(ptr, label);
}

// The whole allocation algorithm; Allocate takes a shortcut for the common case.
__attribute__((noinline)) void* MemoryManager::AllocateSlow(size_t size, size_t alignment, MemoryLabel label,
                                                            int options, const char* file, int line)
{
    // A request for 0 bytes is served as 1 byte, so null from here still means failure.
    if (size == 0)
        size = 1;
    size_t raised;
    if (!RaiseAlignment(size, alignment, options, raised))
        return nullptr;
    const int raisedAlignment = static_cast<int>(raised);

    // Until initialisation the label plays no part, and a failure gives plain null without a
    // report.
    if (!m_Initialized)
        return m_FallbackAllocator->Allocate(size, raisedAlignment);

    if (label == kMemTempAlloc)
    {
        // Without a stack allocator on this thread the request is served under TempOverflow.
        if (m_ThreadAllocator != nullptr)
        {
            if (void* ptr = m_ThreadAllocator->Allocate(size, raisedAlignment))
                return ptr;
        }
        // Changing the label, not just the allocator, makes both the routing and a later failure
        // report name TempOverflow.
        label = kMemTempOverflow;
    }

    BaseAllocator* allocator = GetAllocator(label);
    if (allocator == nullptr)
    {
        AssertString("Memory was requested under a custom label that has no allocator.");
        return nullptr;
    }
    void* ptr = allocator->Allocate(size, raisedAlignment);
    return ptr != nullptr ? ptr : AllocationFailed(size, raised, label, options, file, line);
}

__attribute__((noinline)) void* MemoryManager::AllocationFailed(size_t size, size_t alignment, MemoryLabel label,
                                                                int options, const char* file, int line)
{
    // The option silences the report only; the caller gets null either way if the report returns.
    if (!(options & kAllocateOptionReturnNullIfOutOfMemory))
        ReportOutOfMemory(size, alignment, label, line, file);
    return nullptr;
}

// Sizes below this need no overflow test.
static const size_t kUncheckedSizeLimit = size_t(1) << 48;

inline void* MemoryManager::AllocateInline(size_t size, size_t alignment, MemoryLabel label, int options,
                                           const char* file, int line)
{
    // Common case: an initialised manager, a fixed label, a plain size and alignment.
    const size_t alignmentMask = (alignment - 1) | 15;
    // Size 0 wraps to SIZE_MAX in size - 1 and so fails this test, as do sizes above 2^48. With
    // the size and mask both bounded, their sum cannot overflow, so RaiseAlignment is not needed
    // here.
    if (m_Initialized && size - 1 < kUncheckedSizeLimit && alignmentMask <= kMaxAlignmentMask &&
        static_cast<uint32_t>(label) < static_cast<uint32_t>(kMemLabelFixedCount))
    {
        if (label == kMemTempAlloc)
        {
            if (StackAllocator* stack = m_ThreadStacks->GetCurrentThreadAllocator())
            {
                if (void* ptr = stack->Allocate(size, static_cast<int>(alignmentMask + 1)))
                    return ptr;
            }
            // No stack allocator on this thread (or its spill failed).
            return AllocateSlow(size, alignment, kMemTempOverflow, options, file, line);
        }
        BaseAllocator* allocator = GetAllocator(label);
        void* ptr = allocator->Allocate(size, static_cast<int>(alignmentMask + 1));
        if (ptr != nullptr)
            return ptr;
        return AllocationFailed(size, alignmentMask + 1, label, options, file, line);
    }
    return AllocateSlow(size, alignment, label, options, file, line);
}

void* MemoryManager::Allocate(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    return AllocateInline(size, alignment, label, options, file, line);
}

// Temporary labels go to their allocator without an ownership test, so such a block must be freed
// under a label that leads to the allocator it came from. Other labels may be wrong at the cost of
// a search.
inline void MemoryManager::DeallocateInline(void* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    if (!m_Initialized)
    {
        DeallocateByOwner(ptr);
        return;
    }
    if (!IsTempLabel(label))
    {
        // A block freed under another label than it was allocated with is found by its owner.
        BaseAllocator* allocator = GetAllocator(label);
        // A custom label whose allocator is gone has a null entry here; the block is still looked
        // up by owner.
        if (allocator == nullptr || !allocator->DeallocateIfOwned(ptr))
            DeallocateByOwner(ptr);
        return;
    }
    if (label == kMemTempAlloc)
    {
        if (StackAllocator* stack = m_ThreadStacks->GetCurrentThreadAllocator())
        {
            stack->DeallocateIfOwned(ptr);
            return;
        }
        label = kMemTempOverflow;
    }
    // Reached by the temporary labels other than TempAlloc, and by TempAlloc on a thread without a
    // stack, whose allocations were served under TempOverflow.
    TempRouteAllocator(label)->Deallocate(ptr);
}

void MemoryManager::Deallocate(void* ptr, MemoryLabel label)
{
    DeallocateInline(ptr, label);
}

void MemoryManager::DeallocateByOwner(void* ptr)
{
    // A block without an owner goes to the system heap once the manager is initialised; before
    // that it is left alone.
    if (BaseAllocator* owner = FindOwningAllocator(ptr))
        owner->Deallocate(ptr);
    else if (m_Initialized)
        free(ptr);
}

// Asks the listed allocators first, then the fallback, the custom ones and finally the thread
// allocator. The cost grows with the number of allocators, so this is the path for wrong or
// unknown labels, not for ordinary frees.
BaseAllocator* MemoryManager::FindOwningAllocator(const void* ptr)
{
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        // IsReady is asked first, so an allocator that is not ready never sees the pointer.
        if (allocator->IsReady() && allocator->Owns(ptr))
            return allocator;
    }
    if (m_FallbackAllocator->Owns(ptr))
        return m_FallbackAllocator;
    // Listed above until the teardown empties the list.
    if (m_NumAllocators == 0 && m_NewDeleteAllocator != nullptr && m_NewDeleteAllocator->Owns(ptr))
        return m_NewDeleteAllocator;
    // The count spares the lock and the walk over 512 slots when no custom allocator exists. The
    // lock is held while Owns runs, so a custom allocator's Owns must not take this mutex again.
    if (m_CustomAllocatorCount > 0)
    {
        Mutex::AutoLock lock(m_CustomTableMutex);
        for (int i = 0; i < kMemLabelCustomCount; ++i)
        {
            if (m_CustomTable[i] > kMemLabelCustomCount)
            {
                BaseAllocator* allocator = reinterpret_cast<BaseAllocator*>(m_CustomTable[i]);
                if (allocator->Owns(ptr))
                    return allocator;
            }
        }
    }
    if (m_ThreadAllocator != nullptr && m_ThreadAllocator->Owns(ptr))
        return m_ThreadAllocator;
    return nullptr;
}

// The size of a block nobody owns: once initialised such a block is taken to be the system heap's.
static size_t UnownedBlockSize(void* ptr, bool initialized)
{
    return initialized ? malloc_usable_size(ptr) : 0;
}

void* MemoryManager::Reallocate(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options,
                                const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    // As with realloc, size 0 frees the block, and the null returned is no failure.
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    size_t raised;
    // A rejected request leaves the old block untouched and still the caller's.
    if (!RaiseAlignment(size, alignment, options, raised))
        return nullptr;
    const int raisedAlignment = static_cast<int>(raised);

    if (!m_Initialized)
        return m_FallbackAllocator->Reallocate(ptr, size, raisedAlignment);

    if (IsTempLabel(label))
    {
        BaseAllocator* allocator = label == kMemTempAlloc ? m_ThreadAllocator : TempRouteAllocator(label);
        void* result = allocator != nullptr ? allocator->Reallocate(ptr, size, raisedAlignment) : nullptr;
        if (result != nullptr)
            return result;
        // Reached when the label's allocator gave null or TempAlloc has no thread allocator; a
        // failure is then reported under TempOverflow.
        result = TempRouteAllocator(kMemTempOverflow)->Reallocate(ptr, size, raisedAlignment);
        return result != nullptr ? result : AllocationFailed(size, raised, kMemTempOverflow, options, file, line);
    }

    BaseAllocator* allocator = GetAllocator(label);
    // Only the owner may resize a block in place, since another allocator would misread its
    // bookkeeping.
    if (allocator != nullptr && allocator->Owns(ptr))
    {
        void* result = allocator->Reallocate(ptr, size, raisedAlignment);
        return result != nullptr ? result : AllocationFailed(size, raised, label, options, file, line);
    }

    // The block lives elsewhere (another label's allocator): move it to this label's allocator.
    void* moved = Allocate(size, alignment, label, options, file, line);
    // Allocate has already dealt with the report, and the old block stays valid.
    if (moved == nullptr)
        return nullptr;
    BaseAllocator* owner = FindOwningAllocator(ptr);
    const size_t oldSize = owner != nullptr ? owner->GetBlockSize(ptr) : UnownedBlockSize(ptr, m_Initialized);
    // Copies the smaller of the two sizes: shrinking 100 bytes to 40 copies 40, growing 40 to 100
    // copies 40 and leaves the rest unset. The old block must be freed only after this.
    memcpy(moved, ptr, oldSize < size ? oldSize : size);
    DeallocateByOwner(ptr);
    return moved;
}

void MemoryManager::PerFrameMaintenance(bool final)
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->PerFrameMaintenance(final);
}

#if ENGINE_SYSTEM_ALLOCATOR

// Every label on the system heap, with the manager's size, alignment and failure rules.
static void* SystemAllocate(size_t size, size_t alignment)
{
    LowLevelAllocator::CountCall();
    // RaiseAlignment has made the alignment at least 16, which malloc already provides; only
    // larger ones need posix_memalign.
    if (alignment <= 16)
        return malloc(size);
    void* ptr = nullptr;
    return posix_memalign(&ptr, alignment, size) == 0 ? ptr : nullptr;
}

void* AllocateMemory(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    if (size == 0)
        size = 1;
    size_t raised;
    if (!RaiseAlignment(size, alignment, options, raised))
        return nullptr;
    void* ptr = SystemAllocate(size, raised);
    // The manager never owns these blocks; it is asked only to apply the null option and report
    // the failure.
    return ptr != nullptr ? ptr : GetMemoryManager().AllocationFailed(size, raised, label, options, file, line);
}

void* ReallocateMemory(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                       int line)
{
    if (ptr == nullptr)
        return AllocateMemory(size, alignment, label, options, file, line);
    if (size == 0)
    {
        free(ptr);
        return nullptr;
    }
    size_t raised;
    if (!RaiseAlignment(size, alignment, options, raised))
        return nullptr;
    void* result;
    // realloc keeps no alignment beyond malloc's own, so a larger one takes a new block, a copy
    // and a free.
    if (raised <= 16)
    {
        LowLevelAllocator::CountCall();
        result = realloc(ptr, size);
    }
    else if ((result = SystemAllocate(size, raised)) != nullptr)
    {
        // The usable size can exceed what was asked for, so the copy is also capped by the new
        // size.
        const size_t oldSize = malloc_usable_size(ptr);
        memcpy(result, ptr, oldSize < size ? oldSize : size);
        free(ptr);
    }
    return result != nullptr ? result : GetMemoryManager().AllocationFailed(size, raised, label, options, file, line);
}

void FreeMemory(void* ptr, MemoryLabel)
{
    free(ptr);
}

void FreeMemoryNoThrow(void* ptr, MemoryLabel) noexcept
{
    free(ptr);
}

#else

// Being noinline, this keeps the large inlined body out of AllocateMemory, whose quick path stays
// short.
__attribute__((noinline)) void* MemoryManager::AllocateGeneral(size_t size, size_t alignment, MemoryLabel label,
                                                               int options, const char* file, int line)
{
    return GetMemoryManager().AllocateInline(size, alignment, label, options, file, line);
}

__attribute__((noinline)) void MemoryManager::DeallocateGeneral(void* ptr, MemoryLabel label)
{
    GetMemoryManager().DeallocateInline(ptr, label);
}

void* AllocateMemory(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    if (MemoryManager* manager = LoadProcessManager())
    {
        // Null from the thread lists is not a failure: the general path starts again with the
        // original size, alignment and label.
        if (void* ptr = manager->TryAllocateFromThreadListsInline(size, alignment, label))
            return ptr;
    }
    return MemoryManager::AllocateGeneral(size, alignment, label, options, file, line);
}

void* ReallocateMemory(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                       int line)
{
    return GetMemoryManager().Reallocate(ptr, size, alignment, label, options, file, line);
}

void FreeMemory(void* ptr, MemoryLabel label)
{
    MemoryManager* manager = LoadProcessManager();
    // The manager may still be null here, in which case the general path obtains it through
    // GetMemoryManager.
    if (manager != nullptr && manager->TryDeallocateToThreadListsInline(ptr, label))
        return;
    MemoryManager::DeallocateGeneral(ptr, label);
}

// Does not try the thread lists first, as FreeMemory does, but goes straight to routing by label.
void FreeMemoryNoThrow(void* ptr, MemoryLabel label) noexcept
{
    GetMemoryManager().DeallocateInline(ptr, label);
}

#endif

void* AllocateMemoryForObject(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    // Options of 0 mean that a failed object allocation is reported as out of memory. Label and
    // alignment swap places between the two signatures.
    return AllocateMemory(size, alignment, label, 0, file, line);
}
