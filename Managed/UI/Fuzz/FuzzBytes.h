#pragma once
// The UI fuzz targets' reading of their input: bytes past the end read as 0, integers little-endian,
// floats as the bits of one.
#include <cstddef>
#include <cstdint>
#include <cstring>

struct FuzzBytes
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int32_t Int()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(Byte()) << (8 * i);
        int32_t result;
        std::memcpy(&result, &value, sizeof result);
        return result;
    }
    float FloatBits()
    {
        const int32_t bits = Int();
        float result;
        std::memcpy(&result, &bits, sizeof result);
        return result;
    }
};
