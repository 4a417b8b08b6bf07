#pragma once
// Byte-order reversal for data written on a machine of the other byte order.
#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint16_t SwapEndianBits(uint16_t v)
{
    return __builtin_bswap16(v);
}
inline uint32_t SwapEndianBits(uint32_t v)
{
    return __builtin_bswap32(v);
}
inline uint64_t SwapEndianBits(uint64_t v)
{
    return __builtin_bswap64(v);
}

// Reverses the bytes of any 1-, 2-, 4- or 8-byte value in place.
template <class T> inline void SwapEndianBytes(T& value)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8, "no such width");
    if constexpr (sizeof(T) == 2)
    {
        uint16_t bits;
        memcpy(&bits, &value, 2);
        bits = SwapEndianBits(bits);
        memcpy(&value, &bits, 2);
    }
    else if constexpr (sizeof(T) == 4)
    {
        uint32_t bits;
        memcpy(&bits, &value, 4);
        bits = SwapEndianBits(bits);
        memcpy(&value, &bits, 4);
    }
    else if constexpr (sizeof(T) == 8)
    {
        uint64_t bits;
        memcpy(&bits, &value, 8);
        bits = SwapEndianBits(bits);
        memcpy(&value, &bits, 8);
    }
}

// Reverses each of count elements of elementSize (1, 2, 4 or 8) bytes.
void SwapEndianArray(void* data, size_t count, size_t elementSize);
