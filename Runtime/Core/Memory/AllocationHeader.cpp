// Padding and header placement for system-heap blocks.
#include "Runtime/Core/Memory/AllocationHeader.h"

#include <cstring>

// The padding length is stored as an int32 in the padding itself, so padding is
// either 0 or at least 4 bytes: alignments below 8 are treated as 8.
static size_t EffectiveAlignment(int alignment)
{
    return alignment < 8 ? 8u : static_cast<size_t>(alignment);
}

size_t AllocationHeader::CalculateNeededAllocationSize(size_t size, int alignment)
{
    const size_t extra = EffectiveAlignment(alignment) + kHeaderSize - 1;
    // The header keeps size << 1.
    if (size > (SIZE_MAX >> 1) - extra)
        return 0;
    return size + extra;
}

void* AllocationHeader::Init(void* raw, size_t size, int alignment)
{
    const size_t align = EffectiveAlignment(alignment);
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const size_t padding = (align - ((start + kHeaderSize) & (align - 1))) & (align - 1);
    char* header = static_cast<char*>(raw) + padding;
    uint64_t word = static_cast<uint64_t>(size) << 1;
    if (padding != 0)
    {
        memset(raw, kPaddingFill, padding - sizeof(int32_t));
        const int32_t length = static_cast<int32_t>(padding);
        memcpy(header - sizeof(int32_t), &length, sizeof(length));
        word |= 1;
    }
    memcpy(header, &word, sizeof(word));
    return header + kHeaderSize;
}

size_t AllocationHeader::GetPadding(const void* ptr)
{
    if ((Word(ptr) & 1) == 0)
        return 0;
    int32_t length;
    memcpy(&length, static_cast<const char*>(ptr) - kHeaderSize - sizeof(int32_t), sizeof(length));
    return static_cast<size_t>(length);
}

void AllocationHeader::SetRequestedSize(void* ptr, size_t size)
{
    const uint64_t word = (static_cast<uint64_t>(size) << 1) | (Word(ptr) & 1);
    memcpy(static_cast<char*>(ptr) - kHeaderSize, &word, sizeof(word));
}
