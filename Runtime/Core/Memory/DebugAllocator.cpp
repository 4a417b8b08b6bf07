// Guarded blocks, one mapping each. Block header (the 16 bytes before a block):
// requested size (64 bits), distance from the mapping's start (16 bits), mapping
// size minus requested size (16 bits), tag 0xD09F00D (32 bits).
#include "Runtime/Core/Memory/DebugAllocator.h"

#include <sys/mman.h>
#include <unistd.h>

#include "Runtime/Core/Log/LogMessage.h"

namespace
{
struct DebugHeader
{
    uint64_t size;
    uint16_t distance;
    // Size plus slack gives back the length of the whole mapping, which Deallocate needs for
    // munmap.
    uint16_t slack;
    uint32_t tag;
};
// HeaderOf steps back by this size and Allocate leaves room for 16 bytes, so the header cannot
// grow without changing the sum in Allocate.
static_assert(sizeof(DebugHeader) == 16, "debug header layout");

const uint32_t kDebugTag = 0xD09F00D;
const int kMappingAttempts = 33;
} // namespace

static DebugHeader* HeaderOf(const void* ptr)
{
    return reinterpret_cast<DebugHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) - sizeof(DebugHeader));
}

// Looks at the first character only, so "10" selects read-only just as "1" does. A null value
// selects the inaccessible guard.
DebugAllocator::GuardMode DebugAllocator::GuardModeFromSwitchValue(const char* value)
{
    if (value != nullptr && value[0] == '0')
        return kGuardNone;
    if (value != nullptr && value[0] == '1')
        return kGuardReadOnly;
    return kGuardInaccessible;
}

DebugAllocator::DebugAllocator(const char* name, GuardMode guardMode)
    : BaseAllocator(name), m_PageSize(static_cast<size_t>(getpagesize())), m_Granularity(m_PageSize),
      m_GuardMode(guardMode), m_AddressCursor(0)
{
    // New mappings are placed from just above a page the system chose.
    void* probe = mmap(nullptr, m_PageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // If the probe fails the cursor stays at 0 and the first hint is null, which leaves the choice
    // of address to the system.
    if (probe != MAP_FAILED)
    {
        m_AddressCursor.store(reinterpret_cast<uintptr_t>(probe) + m_PageSize, std::memory_order_relaxed);
        munmap(probe, m_PageSize);
    }
}

DebugAllocator::~DebugAllocator() = default;

// Each attempt moves the cursor further, so that a hint the system cannot honour is left behind.
void* DebugAllocator::MapNear(size_t total)
{
    for (int attempt = 0; attempt < kMappingAttempts; ++attempt)
    {
        // With 4 KiB pages and a total of 12288, the first three attempts advance the cursor by
        // 12288, 16384 and 24576 bytes: the total plus 0, 1 and 3 pages.
        const uintptr_t step =
            (total + (m_PageSize << attempt) + m_Granularity - m_PageSize - 1) & ~(m_Granularity - 1);
        // The atomic add gives every caller its own range to ask for, so threads need no lock
        // here.
        const uintptr_t hint = m_AddressCursor.fetch_add(step, std::memory_order_relaxed);
        void* mapping =
            mmap(reinterpret_cast<void*>(hint), total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
            continue;
        // Without MAP_FIXED the address is only a hint. A mapping that landed more than one
        // granule below it is given back and the next attempt asks further up; one above the hint
        // is accepted.
        if (reinterpret_cast<uintptr_t>(mapping) + m_Granularity < hint)
        {
            munmap(mapping, total);
            continue;
        }
        return mapping;
    }
    return nullptr;
}

void* DebugAllocator::Allocate(size_t size, int alignment)
{
    if (!IsValidAlignment(alignment))
        return nullptr;
    // Rounding the sum down to whole pages still leaves the guard page, the block, the alignment
    // loss and 16 bytes for the header. Size 100 at alignment 16 with 4 KiB pages gives 8323,
    // rounded down to 8192.
    const size_t extra = static_cast<size_t>(alignment) + 2 * m_PageSize + 15;
    if (size > SIZE_MAX - extra)
        return nullptr;
    const size_t total = (size + extra) & ~(m_PageSize - 1);
    // The header keeps the distances in 16 bits: an alignment that would not fit them is refused.
    if (total - size > UINT16_MAX)
    {
        ErrorString("DebugAllocator: the alignment is too large for a guarded block.");
        return nullptr;
    }
    char* mapping = static_cast<char*>(MapNear(total));
    if (mapping == nullptr)
        return nullptr;

    char* guard = mapping + total - m_PageSize;
    if (m_GuardMode == kGuardInaccessible)
    {
        mprotect(guard, m_PageSize, PROT_NONE);
        madvise(guard, m_PageSize, MADV_DONTNEED);
    }
    else if (m_GuardMode == kGuardReadOnly)
        mprotect(guard, m_PageSize, PROT_READ);

    // The block is pushed up against the guard page and then aligned downwards. In the 8192-byte
    // example the guard starts at 4096, the end is 3996 and the block starts at 3984, so 12 bytes
    // lie between its last byte and the guard. There is no gap when the size is a multiple of the
    // alignment.
    const uintptr_t end = reinterpret_cast<uintptr_t>(guard) - size;
    char* ptr = reinterpret_cast<char*>(end & ~(static_cast<uintptr_t>(alignment) - 1));
    DebugHeader* header = HeaderOf(ptr);
    header->size = size;
    header->distance = static_cast<uint16_t>(ptr - mapping);
    header->slack = static_cast<uint16_t>(total - size);
    header->tag = kDebugTag;

    // The mutex covers the statistics only; mapping and header setup touch nothing shared except
    // the atomic cursor.
    Mutex::AutoLock lock(m_StatisticsMutex);
    m_UsedBytes += size;
    m_OverheadBytes += total - size;
    m_ReservedBytes += total;
    ++m_AllocationCount;
    if (m_UsedBytes > m_PeakUsedBytes)
        m_PeakUsedBytes = m_UsedBytes;
    return ptr;
}

void DebugAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    const DebugHeader header = *HeaderOf(ptr);
    if (header.tag != kDebugTag)
    {
        ReportForeignPointer("Deallocate");
        return;
    }
    {
        Mutex::AutoLock lock(m_StatisticsMutex);
        m_UsedBytes -= header.size;
        m_OverheadBytes -= header.slack;
        m_ReservedBytes -= header.size + header.slack;
        --m_AllocationCount;
    }
    // The distance leads back to the start of the mapping, and the length includes the guard page:
    // 100 + 8092 = 8192 in the example above.
    munmap(static_cast<char*>(ptr) - header.distance, header.size + header.slack);
}

// Every resize moves the block to a new mapping, even when it shrinks, so that the new end sits
// against a guard page again. Size 0 is not a free here: it yields a new empty block.
void* DebugAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    return ptr != nullptr ? MoveBlock(ptr, HeaderOf(ptr)->size, size, alignment) : Allocate(size, alignment);
}

// Any pointer may be asked; the tag sits in the words before it.
__attribute__((no_sanitize("address"))) bool DebugAllocator::Owns(const void* ptr) const
{
    return ptr != nullptr && HeaderOf(ptr)->tag == kDebugTag;
}

// Gives the requested size without the padding. The tag is not checked, so ptr must be a block of
// this allocator.
size_t DebugAllocator::GetBlockSize(const void* ptr) const
{
    return static_cast<size_t>(HeaderOf(ptr)->size);
}
