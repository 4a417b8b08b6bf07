#pragma once
// Reproducible noise bytes for the pixel routine tests (a linear congruential
// sequence, top byte of each step), so that every run checks the same pixels.
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> NoiseBytes(size_t bytes, uint32_t seed)
{
    std::vector<uint8_t> v(bytes);
    for (uint8_t& b : v)
    {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    return v;
}
