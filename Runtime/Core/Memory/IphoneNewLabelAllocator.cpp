// System-heap blocks with an owner header. Layout: [padding][size word][tag][block];
// the size word is (size << 1) | padded, and a padded block keeps its padding
// length in the 8 bytes before the header.
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"

namespace
{
struct BlockHeader
{
    uint64_t sizeAndPadded;
    uint64_t tag;
};

enum : size_t
{
    kHeaderSize = sizeof(BlockHeader),
    kPlainAlignment = 16,
};

static_assert(kHeaderSize == 16, "blocks stay 16-byte aligned behind the header");
static_assert(alignof(max_align_t) >= kPlainAlignment, "the system heap must return 16-byte aligned blocks");

const uint64_t kTagSeed = 0x5EA1A11C0C0FFEE5ull;
} // namespace

static BlockHeader* HeaderOf(const void* ptr)
{
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<uintptr_t>(ptr) - kHeaderSize);
}

// Padding is the header alone for plain blocks, the alignment for larger ones.
static size_t PaddingFor(int alignment)
{
    return alignment <= static_cast<int>(kPlainAlignment) ? kHeaderSize : static_cast<size_t>(alignment);
}

static size_t PaddingOf(const BlockHeader* header)
{
    if ((header->sizeAndPadded & 1) == 0)
        return kHeaderSize;
    uint64_t padding;
    memcpy(&padding, reinterpret_cast<const char*>(header) - sizeof(uint64_t), sizeof(padding));
    return static_cast<size_t>(padding);
}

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

// Reads the tag of a pointer that may be anyone's; the words before any block the memory
// manager hands out are readable, though not in the address sanitizer's view. For
// another allocator's block the word is that allocator's bookkeeping, which its
// owner may be rewriting under its own lock: one untorn load of whatever is there
// only has to differ from our tag, so it is taken without that lock and kept out
// of the thread sanitizer's view as well.
__attribute__((no_sanitize("address", "thread"))) static uint64_t PeekTag(const void* ptr)
{
    return __atomic_load_n(&HeaderOf(ptr)->tag, __ATOMIC_RELAXED);
}

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name)
    : BaseAllocator(name), m_Tag(kTagSeed ^ (static_cast<uint64_t>(m_Identifier) * 0x9E3779B97F4A7C15ull))
{
}

void* IphoneNewLabelAllocator::Allocate(size_t size, int alignment)
{
    if (!IsValidAlignment(alignment))
        return nullptr;
    const size_t padding = PaddingFor(alignment);
    if (size > (SIZE_MAX >> 1) - padding)
        return nullptr;
    void* raw = nullptr;
    LowLevelAllocator::CountCall();
    if (padding == kHeaderSize)
        raw = malloc(size + padding);
    else if (posix_memalign(&raw, static_cast<size_t>(alignment), size + padding) != 0)
        raw = nullptr;
    return raw != nullptr ? PlaceBlock(raw, size, padding, m_Tag) : nullptr;
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    // A block that is not ours would hand a wrong address to the system heap.
    if (!Owns(ptr))
    {
        ReportForeignPointer("Deallocate");
        return;
    }
    BlockHeader* header = HeaderOf(ptr);
    const size_t padding = PaddingOf(header);
    header->tag = 0;
    free(static_cast<char*>(ptr) - padding);
}

bool IphoneNewLabelAllocator::DeallocateIfOwned(void* ptr)
{
    if (!Owns(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (!Owns(ptr))
    {
        ReportForeignPointer("Reallocate");
        return nullptr;
    }
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    BlockHeader* header = HeaderOf(ptr);
    const size_t oldSize = static_cast<size_t>(header->sizeAndPadded >> 1);
    if (PaddingFor(alignment) == kHeaderSize && PaddingOf(header) == kHeaderSize)
    {
        if (size > (SIZE_MAX >> 1) - kHeaderSize)
            return nullptr;
        LowLevelAllocator::CountCall();
        void* raw = realloc(static_cast<char*>(ptr) - kHeaderSize, size + kHeaderSize);
        return raw != nullptr ? PlaceBlock(raw, size, kHeaderSize, m_Tag) : nullptr;
    }
    // The system heap cannot keep a larger alignment across realloc: move the block.
    return MoveBlock(ptr, oldSize, size, alignment);
}

bool IphoneNewLabelAllocator::Owns(const void* ptr) const
{
    return ptr != nullptr && PeekTag(ptr) == m_Tag;
}

size_t IphoneNewLabelAllocator::GetBlockSize(const void* ptr) const
{
    return Owns(ptr) ? static_cast<size_t>(HeaderOf(ptr)->sizeAndPadded >> 1) : 0;
}
