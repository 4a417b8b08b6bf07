#pragma once
// Bit-count helpers.
#include <cstdint>

// The number of 32-bit words that hold the given number of bits.
inline uint32_t BitsToWords(uint32_t bitCount)
{
    return (bitCount + 31) >> 5;
}
