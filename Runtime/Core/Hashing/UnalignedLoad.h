#pragma once
// Unaligned little-endian loads for the hash functions: the published hash
// values are defined over little-endian words, which is what every target of
// the engine uses natively.
#include <cstdint>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the hash loads assume a little-endian target");

inline uint64_t LoadUnaligned64(const uint8_t* p)
{
    uint64_t v;
    memcpy(&v, p, 8);
    return v;
}

inline uint64_t LoadUnaligned32(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}
