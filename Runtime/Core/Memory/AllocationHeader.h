#pragma once
// The 8-byte header in front of every block the default allocator (and the
// pooled heap's large allocations) take from the system heap: (requested size
// << 1) | padded. A padded block keeps the padding length, the distance from the
// raw system block to the header, in the 4 bytes before the header.
#include <cstddef>
#include <cstdint>

struct AllocationHeader
{
    enum : size_t
    {
        kHeaderSize = 8,
        kPaddingFill = 0xAA,
    };

    // Raw bytes to request for a block of `size` bytes at `alignment`; 0 when that does not fit a size_t.
    static size_t CalculateNeededAllocationSize(size_t size, int alignment);
    // Writes padding and header into a raw block of the needed size; returns the aligned block.
    static void* Init(void* raw, size_t size, int alignment);

    static size_t GetRequestedSize(const void* ptr) { return static_cast<size_t>(Word(ptr) >> 1); }
    static size_t GetPadding(const void* ptr);
    static void* GetRawBlock(const void* ptr)
    {
        return static_cast<char*>(const_cast<void*>(ptr)) - kHeaderSize - GetPadding(ptr);
    }
    // Keeps the padding, replaces the size.
    static void SetRequestedSize(void* ptr, size_t size);

private:
    static uint64_t Word(const void* ptr)
    {
        return *reinterpret_cast<const uint64_t*>(static_cast<const char*>(ptr) - kHeaderSize);
    }
};
