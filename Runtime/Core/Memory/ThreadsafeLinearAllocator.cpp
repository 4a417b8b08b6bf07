// Job-temporary allocator. Header of every allocation (the 16 bytes before it):
// the requested size, then a tag: bits 0-7 block index, bit 8 overflow, bits 9-31
// distance from the reserved span's start, bits 32-59 the live or freed mark,
// bits 60-63 the frame index at allocation.
//
// A block stops being current only once an allocation has overshot its end, so an
// offset addition on a block that is not current always fails; that is what makes
// resetting such a block's offset (when its live count reads 0) safe.
#include "Runtime/Core/Memory/ThreadsafeLinearAllocator.h"

#include <cstdlib>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Each mark fills the 28 bits of kMarkMask. A free replaces one with the other, so a header that
// has not been overwritten tells a live block from a freed one.
const uint64_t kLiveMark = 0xD06F00D;
const uint64_t kFreedMark = 0xDCDCDCD;
const uint64_t kMarkMask = 0xFFFFFFF;
const uint64_t kOverflowBit = 1u << 8;
// 23 bits, so an aligned pointer can lie at most 8388607 bytes after the start of its span.
const uint64_t kDistanceMask = 0x7FFFFF;
} // namespace

// Returns a reference into the header, so the same helper reads and writes the tag; the pointer
// must have at least 16 header bytes before it.
static uint64_t& TagOf(const void* ptr)
{
    return *reinterpret_cast<uint64_t*>(const_cast<char*>(static_cast<const char*>(ptr)) - 8);
}

static uint64_t& SizeOf(const void* ptr)
{
    return *reinterpret_cast<uint64_t*>(const_cast<char*>(static_cast<const char*>(ptr)) - 16);
}

// Any pointer may be asked about; the tag sits in the words before it.
__attribute__((no_sanitize("address"))) static uint64_t PeekTag(const void* ptr)
{
    return TagOf(ptr);
}

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int blockSize, int maxBlockCount, const char* name,
                                                     MemoryManager& manager)
    : BaseAllocator(name), m_Blocks(nullptr), m_CurrentBlock(-1), m_BlockCount(0), m_OverflowCount(0),
      m_BlockSize(blockSize > 0 ? blockSize : 0), m_MaxBlockCount(maxBlockCount < 0                ? 0
                                                                  : maxBlockCount > kMaxBlockCount ? kMaxBlockCount
                                                                                                   : maxBlockCount),
      m_FrameIndex(0), m_FrameLiveCounts(), m_RemainingReported(false), m_Manager(manager)
{
    // At least one entry is requested even when no blocks are allowed. If the table cannot be
    // allocated the limit drops to 0, and every request then goes to overflow.
    m_Blocks = static_cast<Block*>(LowLevelAllocator::Calloc(m_MaxBlockCount > 0 ? m_MaxBlockCount : 1, sizeof(Block)));
    if (m_Blocks == nullptr)
        m_MaxBlockCount = 0;
    Mutex::AutoLock lock(m_Mutex);
    // The result may be ignored: on failure the current index stays -1, which sends allocations to
    // overflow.
    AcquireBlock();
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    for (int i = 0; i < m_BlockCount.load(std::memory_order_relaxed); ++i)
        free(m_Blocks[i].memory);
    free(m_Blocks);
}

// Called with the mutex held.
bool ThreadsafeLinearAllocator::AcquireBlock()
{
    const int32_t current = m_CurrentBlock.load(std::memory_order_acquire);
    const int32_t count = m_BlockCount.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < count; ++i)
    {
        // The current block is skipped even if its live count reads 0, because other threads may
        // be adding to its offset at this moment.
        if (i != current && m_Blocks[i].live.load(std::memory_order_acquire) == 0)
        {
            m_Blocks[i].used.store(0, std::memory_order_relaxed);
            m_CurrentBlock.store(i, std::memory_order_release);
            return true;
        }
    }
    if (count >= m_MaxBlockCount || m_BlockSize == 0)
        return false;
    char* memory = static_cast<char*>(LowLevelAllocator::Malloc(static_cast<size_t>(m_BlockSize)));
    if (memory == nullptr)
        return false;
    Block& block = m_Blocks[count];
    block.memory = memory;
    block.used.store(0, std::memory_order_relaxed);
    block.live.store(0, std::memory_order_relaxed);
    // Published only after the entry is filled in: readers that load the count with acquire then
    // also see the block's memory pointer.
    m_BlockCount.store(count + 1, std::memory_order_release);
    m_CurrentBlock.store(count, std::memory_order_release);
    return true;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, int alignment)
{
    // The size check keeps the span sum below from wrapping to a small number that would seem to
    // fit a block.
    if (!IsValidAlignment(alignment) || alignment > kMaxAlignment ||
        size > SIZE_MAX - static_cast<size_t>(alignment) - 15)
        return nullptr;
    // Room for the 16-byte header and the worst alignment padding: 1000 bytes at alignment 16 take
    // 1031.
    const size_t span = size + static_cast<size_t>(alignment) + 15;
    int32_t index = -1;
    char* spanStart = nullptr;
    if (span < static_cast<size_t>(m_BlockSize))
    {
        index = m_CurrentBlock.load(std::memory_order_acquire);
        while (index != -1)
        {
            Block& block = m_Blocks[index];
            // The live count goes up before any space is claimed, so a block with a successful
            // reservation never looks empty to a thread searching for one to reset.
            block.live.fetch_add(1, std::memory_order_acq_rel);
            // The addition reserves the span without a lock: each thread gets its own end offset,
            // and its span is the bytes just before that.
            const int64_t end = block.used.fetch_add(static_cast<int64_t>(span), std::memory_order_acq_rel) +
                                static_cast<int64_t>(span);
            if (end <= m_BlockSize)
            {
                spanStart = block.memory + end - static_cast<int64_t>(span);
                break;
            }
            // Only the live count is taken back. The offset stays past the end, which marks the
            // block as full for the check under the mutex.
            block.live.fetch_sub(1, std::memory_order_acq_rel);
            {
                Mutex::AutoLock lock(m_Mutex);
                // Replaced only while it is current and really full: a block that was recycled after this
                // thread's addition failed is simply tried again.
                if (m_CurrentBlock.load(std::memory_order_acquire) == index &&
                    block.used.load(std::memory_order_acquire) > m_BlockSize && !AcquireBlock())
                    m_CurrentBlock.store(-1, std::memory_order_release);
                // Reloaded in every case, since another thread may have installed a new block
                // while this one waited for the mutex; -1 ends the loop.
                index = m_CurrentBlock.load(std::memory_order_acquire);
            }
        }
    }
    // Reached when the span is too large for a block or when no block is current.
    if (spanStart == nullptr)
    {
        m_OverflowCount.fetch_add(1, std::memory_order_acq_rel);
        // Alignment 16 is enough here because the span has room to align the result inside it.
        spanStart = static_cast<char*>(m_Manager.Allocate(span, 16, kMemTempOverflow, 0, "", __LINE__));
        if (spanStart == nullptr)
        {
            m_OverflowCount.fetch_sub(1, std::memory_order_acq_rel);
            return nullptr;
        }
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(spanStart);
    // Rounding down after adding alignment + 15 leaves at least 16 bytes for the header and never
    // runs past the span. A start of 0x1010 with alignment 64 gives 0x105F, rounded down to
    // 0x1040, a distance of 48.
    char* result = reinterpret_cast<char*>((start + alignment + 15) & ~(static_cast<uintptr_t>(alignment) - 1));
    const uint64_t distance = static_cast<uint64_t>(result - spanStart);
    const int32_t frame = m_FrameIndex.load(std::memory_order_relaxed);
    SizeOf(result) = size;
    // Block 2, distance 16 and frame 1 give 0x1D06F00D00002002. An overflow tag has index bits of
    // 0, so bit 8 must be tested before the index is used.
    TagOf(result) = (index >= 0 ? static_cast<uint64_t>(index) : kOverflowBit) | (distance << 9) | (kLiveMark << 32) |
                    (static_cast<uint64_t>(frame) << 60);
    // Uses the same loaded frame as the tag, so the free lowers the counter that was raised here
    // even if the frame has advanced.
    m_FrameLiveCounts[frame].fetch_add(1, std::memory_order_relaxed);
    return result;
}

bool ThreadsafeLinearAllocator::IsLiveAllocation(const void* ptr) const
{
    return ((TagOf(ptr) >> 32) & kMarkMask) == kLiveMark;
}

void ThreadsafeLinearAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    const uint64_t tag = TagOf(ptr);
    const int32_t index = static_cast<int32_t>(tag & 0xFF);
    // The index is checked only for block allocations, and before it is used to reach into
    // m_Blocks.
    if (!IsLiveAllocation(ptr) || ((tag & kOverflowBit) == 0 && index >= m_BlockCount.load(std::memory_order_acquire)))
    {
        LogMessage("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!", 0, "", __LINE__,
                   kLogModeError);
        return;
    }
    // Must come before the span is given up: after the live count drops or the manager takes the
    // memory back, these bytes may belong to someone else.
    TagOf(ptr) = (tag & ~(kMarkMask << 32)) | (kFreedMark << 32);
    m_FrameLiveCounts[(tag >> 60) & 3].fetch_sub(1, std::memory_order_relaxed);
    if (tag & kOverflowBit)
    {
        // Subtracting the distance recovers the address the manager returned, which is the only
        // one it can free.
        m_Manager.Deallocate(static_cast<char*>(ptr) - ((tag >> 9) & kDistanceMask), kMemTempOverflow);
        m_OverflowCount.fetch_sub(1, std::memory_order_acq_rel);
        return;
    }
    Block& block = m_Blocks[index];
    // Only the last free of a block while no block is current does more work. Otherwise an emptied
    // block simply waits until AcquireBlock finds it.
    if (block.live.fetch_sub(1, std::memory_order_acq_rel) == 1 && m_CurrentBlock.load(std::memory_order_acquire) == -1)
    {
        Mutex::AutoLock lock(m_Mutex);
        // Checked again under the mutex, since another thread may have made a block current in the
        // meantime.
        if (m_CurrentBlock.load(std::memory_order_acquire) == -1 && block.live.load(std::memory_order_acquire) == 0)
        {
            block.used.store(0, std::memory_order_relaxed);
            m_CurrentBlock.store(index, std::memory_order_release);
        }
    }
}

bool ThreadsafeLinearAllocator::DeallocateIfOwned(void* ptr)
{
    Deallocate(ptr);
    return true;
}

void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (!IsLiveAllocation(ptr))
    {
        LogMessage("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!", 0, "", __LINE__,
                   kLogModeError);
        return nullptr;
    }
    const size_t recorded = static_cast<size_t>(SizeOf(ptr));
    // Stays in place when the recorded size suffices and the address already meets the new
    // alignment. The recorded size is not lowered, and testing the alignment for a positive value
    // first avoids a division by zero.
    if (recorded >= size && alignment > 0 && reinterpret_cast<uintptr_t>(ptr) % alignment == 0)
        return ptr;
    return MoveBlock(ptr, recorded, size, alignment);
}

bool ThreadsafeLinearAllocator::Owns(const void* ptr) const
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    const int32_t count = m_BlockCount.load(std::memory_order_acquire);
    for (int32_t i = 0; i < count; ++i)
    {
        // Unsigned subtraction covers both ends in one comparison: an address below the block
        // wraps to a huge value and fails.
        if (address - reinterpret_cast<uintptr_t>(m_Blocks[i].memory) < static_cast<uintptr_t>(m_BlockSize))
            return true;
    }
    // With no overflow allocation live, the answer is settled without reading the bytes before the
    // pointer.
    if (m_OverflowCount.load(std::memory_order_acquire) < 1 || ptr == nullptr)
        return false;
    // An overflow block belongs to TempOverflow's allocator from the start of its span, before the pointer.
    const uint64_t tag = PeekTag(ptr);
    if (((tag >> 32) & kMarkMask) != kLiveMark || (tag & kOverflowBit) == 0)
        return false;
    // The tag alone is not enough: TempOverflow's allocator must also recognise the start of the
    // span.
    return m_Manager.GetAllocator(kMemTempOverflow)->Owns(static_cast<const char*>(ptr) - ((tag >> 9) & kDistanceMask));
}

size_t ThreadsafeLinearAllocator::GetBlockSize(const void* ptr) const
{
    return static_cast<size_t>(SizeOf(ptr));
}

void ThreadsafeLinearAllocator::PerFrameMaintenance(bool final)
{
    // The frame index cycles through 0 to 3, so the slot about to be reused was last filled four
    // calls ago, and whatever it still counts is that old.
    const int32_t next = (m_FrameIndex.load(std::memory_order_relaxed) + 1) & 3;
    if (m_FrameLiveCounts[next].exchange(0, std::memory_order_acq_rel) > 0)
        LogMessage("Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and "
                   "likely a leak",
                   0, "", __LINE__, kLogModeWarning);
    m_FrameIndex.store(next, std::memory_order_relaxed);
    if (!final || m_RemainingReported)
        return;
    const int32_t count = m_BlockCount.load(std::memory_order_acquire);
    for (int32_t i = 0; i < count; ++i)
    {
        if (m_Blocks[i].live.load(std::memory_order_acquire) != 0)
        {
            // Remembered so that repeated final calls log the leak once, however many blocks are
            // still in use.
            m_RemainingReported = true;
            LogMessage("Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact "
                       "performance",
                       0, "", __LINE__, kLogModeWarning);
            return;
        }
    }
}

// Counts the consumed part of each block that has live allocations, headers, padding and already
// freed spans included; overflow memory is left out.
size_t ThreadsafeLinearAllocator::GetUsedBytes() const
{
    size_t used = 0;
    const int32_t count = m_BlockCount.load(std::memory_order_acquire);
    for (int32_t i = 0; i < count; ++i)
    {
        if (m_Blocks[i].live.load(std::memory_order_relaxed) > 0)
        {
            const int64_t offset = m_Blocks[i].used.load(std::memory_order_relaxed);
            // Failed attempts push the offset past the end, for example to 4124 in a block of
            // 4096, so it is capped at the block size.
            used += static_cast<size_t>(offset < m_BlockSize ? offset : m_BlockSize);
        }
    }
    return used;
}

size_t ThreadsafeLinearAllocator::GetReservedBytes() const
{
    return static_cast<size_t>(m_BlockSize) * static_cast<size_t>(m_BlockCount.load(std::memory_order_relaxed));
}

// While other threads are allocating this is only a snapshot: an attempt that fails on a full
// block raises its live count for a moment.
int32_t ThreadsafeLinearAllocator::GetAllocationCount() const
{
    int32_t count = m_OverflowCount.load(std::memory_order_relaxed);
    const int32_t blocks = m_BlockCount.load(std::memory_order_acquire);
    for (int32_t i = 0; i < blocks; ++i)
        count += m_Blocks[i].live.load(std::memory_order_relaxed);
    return count;
}
