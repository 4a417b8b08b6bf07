// System-heap blocks with an owner header. Layout: [padding][header][block]; the
// header's size word carries a flag for padded blocks, whose padding length sits
// in the 8 bytes before the header.
#include "Runtime/Core/Memory/SystemHeapAllocator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/SmallBlockCache.h"

namespace
{
struct BlockHeader
{
    uint64_t sizeAndPadded; // (size << 1) | padded
    uint64_t tag;
};

enum : size_t
{
    kHeaderSize = sizeof(BlockHeader),
    kPlainAlignment = 16,
};

static_assert(kHeaderSize == 16 && static_cast<size_t>(kSmallBlockHeader) == kHeaderSize,
              "blocks stay 16-byte aligned behind the header");
static_assert(alignof(max_align_t) >= kPlainAlignment, "the system heap must return 16-byte aligned blocks");

const uint64_t kTagSeed = 0x5EA1A11C0C0FFEE5ull;
} // namespace

static BlockHeader* HeaderOf(const void* ptr)
{
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<uintptr_t>(ptr) - kHeaderSize);
}

static size_t PaddingOf(const BlockHeader* header)
{
    if ((header->sizeAndPadded & 1) == 0)
        return kHeaderSize;
    uint64_t padding;
    memcpy(&padding, reinterpret_cast<const char*>(header) - sizeof(uint64_t), sizeof(padding));
    return static_cast<size_t>(padding);
}

// Reads the tag of a pointer that may belong to anyone; the words before any heap
// or arena block are readable, but not to the address sanitizer's eyes.
__attribute__((no_sanitize("address"))) static uint64_t PeekTag(const void* ptr)
{
    return HeaderOf(ptr)->tag;
}

SystemHeapAllocator::SystemHeapAllocator(const char* name)
    : BaseAllocator(name), m_BlockTag(kTagSeed ^ (static_cast<uint64_t>(m_Identifier) * 0x9E3779B97F4A7C15ull))
{
}

SystemHeapAllocator::~SystemHeapAllocator() = default;

// The block starts `padding` bytes into the raw system block; padding is the header
// alone (16) for plain blocks, or the alignment for larger alignments.
static void* PlaceBlock(void* raw, size_t size, size_t padding, uint64_t tag)
{
    char* block = static_cast<char*>(raw) + padding;
    BlockHeader* header = HeaderOf(block);
    header->sizeAndPadded = (static_cast<uint64_t>(size) << 1) | (padding != kHeaderSize ? 1u : 0u);
    header->tag = tag;
    if (padding != kHeaderSize)
    {
        const uint64_t length = padding;
        memcpy(reinterpret_cast<char*>(header) - sizeof(uint64_t), &length, sizeof(length));
    }
    return block;
}

static size_t PaddingFor(int alignment)
{
    return alignment <= static_cast<int>(kPlainAlignment) ? kHeaderSize : static_cast<size_t>(alignment);
}

// Padded (larger alignment) and large blocks: rare, so kept out of the common path.
__attribute__((noinline)) static void* AllocateRaw(size_t size, int alignment, size_t padding)
{
    if (size > (SIZE_MAX >> 1) - padding)
        return nullptr;
    if (padding == kHeaderSize)
        return malloc(size + padding);
    void* raw;
    if (posix_memalign(&raw, static_cast<size_t>(alignment), size + padding) != 0)
        return nullptr;
    return raw;
}

void* SystemHeapAllocator::Allocate(size_t size, int alignment)
{
    size_t padding = kHeaderSize;
    void* raw;
    if (alignment <= static_cast<int>(kPlainAlignment) && size <= kSmallBlockLargest)
        raw = TakeSmallBlock(size);
    else
    {
        padding = PaddingFor(alignment);
        raw = AllocateRaw(size, alignment, padding);
    }
    if (raw == nullptr)
        return nullptr;
    m_Counters.Add(static_cast<int64_t>(size), static_cast<int64_t>(padding - kHeaderSize));
    return PlaceBlock(raw, size, padding, m_BlockTag);
}

inline void SystemHeapAllocator::Release(void* ptr)
{
    BlockHeader* header = HeaderOf(ptr);
    const uint64_t sizeAndPadded = header->sizeAndPadded;
    const size_t size = static_cast<size_t>(sizeAndPadded >> 1);
    const size_t padding = (sizeAndPadded & 1) == 0 ? kHeaderSize : PaddingOf(header);
    m_Counters.Remove(static_cast<int64_t>(size), static_cast<int64_t>(padding - kHeaderSize));
    header->tag = 0;
    if (padding == kHeaderSize)
        GiveSmallBlock(static_cast<char*>(ptr) - padding, size);
    else
        free(static_cast<char*>(ptr) - padding);
}

void SystemHeapAllocator::ReportForeignPointer(const char* operation) const
{
    char message[256];
    snprintf(message, sizeof(message), "%s: the block does not belong to the allocator %s.", operation, m_Name);
    ErrorString(message);
}

void* SystemHeapAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (!Owns(ptr))
    {
        ReportForeignPointer("Reallocate");
        return nullptr;
    }
    BlockHeader* header = HeaderOf(ptr);
    const size_t oldSize = static_cast<size_t>(header->sizeAndPadded >> 1);
    const size_t oldPadding = PaddingOf(header);
    const size_t padding = PaddingFor(alignment);
    if (padding == kHeaderSize && oldPadding == kHeaderSize)
    {
        if (size > (SIZE_MAX >> 1) - padding)
            return nullptr;
        void* raw = realloc(static_cast<char*>(ptr) - padding, SmallBlockRawSize(size));
        if (raw == nullptr)
            return nullptr;
        m_Counters.Remove(static_cast<int64_t>(oldSize), 0);
        m_Counters.Add(static_cast<int64_t>(size), 0);
        return PlaceBlock(raw, size, padding, m_BlockTag);
    }
    // The system heap cannot keep a larger alignment across realloc: move the block.
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, ptr, oldSize < size ? oldSize : size);
    Release(ptr);
    return moved;
}

void SystemHeapAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    // Freeing a block that is not ours would hand the wrong address to the system heap.
    if (!Owns(ptr))
    {
        ReportForeignPointer("Deallocate");
        return;
    }
    Release(ptr);
}

bool SystemHeapAllocator::DeallocateIfOwned(void* ptr)
{
    if (ptr == nullptr || PeekTag(ptr) != m_BlockTag)
        return false;
    Release(ptr);
    return true;
}

bool SystemHeapAllocator::Owns(const void* ptr) const
{
    return ptr != nullptr && PeekTag(ptr) == m_BlockTag;
}

size_t SystemHeapAllocator::GetBlockSize(const void* ptr) const
{
    return Owns(ptr) ? static_cast<size_t>(HeaderOf(ptr)->sizeAndPadded >> 1) : 0;
}

static size_t NonNegative(int64_t value)
{
    return value > 0 ? static_cast<size_t>(value) : 0;
}

// Every block carries its header; padded blocks add their padding beyond it.
static int64_t OverheadOf(const AllocatorCounters::Totals& totals)
{
    return totals.count * static_cast<int64_t>(kHeaderSize) + totals.extraOverhead;
}

size_t SystemHeapAllocator::GetUsedBytes() const
{
    return NonNegative(m_Counters.GetTotals().used);
}

size_t SystemHeapAllocator::GetReservedBytes() const
{
    const AllocatorCounters::Totals totals = m_Counters.GetTotals();
    return NonNegative(totals.used + OverheadOf(totals));
}

size_t SystemHeapAllocator::GetPeakUsedBytes() const
{
    return NonNegative(m_Counters.GetPeak());
}

size_t SystemHeapAllocator::GetOverheadBytes() const
{
    return NonNegative(OverheadOf(m_Counters.GetTotals()));
}

int32_t SystemHeapAllocator::GetAllocationCount() const
{
    return static_cast<int32_t>(m_Counters.GetTotals().count);
}
