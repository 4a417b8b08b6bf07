#pragma once
// The 128-bit content identifier: the two output words of SpookyHash. New
// hashes start from the seed (0, 0); pieces chain by passing the running value
// as the next seed. Its serialization arrives with the transfer visitors.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

struct Hash128
{
    uint64_t u64[2];

    Hash128() : u64{0, 0} {}
    Hash128(uint64_t half0, uint64_t half1) : u64{half0, half1} {}

    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(u64); }
    bool IsValid() const { return u64[0] != 0 || u64[1] != 0; }
    // The four 32-bit words combined by exclusive or, for hash tables.
    uint32_t Hash32() const
    {
        return uint32_t(u64[0]) ^ uint32_t(u64[0] >> 32) ^ uint32_t(u64[1]) ^ uint32_t(u64[1] >> 32);
    }

    bool operator==(const Hash128& o) const { return u64[0] == o.u64[0] && u64[1] == o.u64[1]; }
    bool operator!=(const Hash128& o) const { return !(*this == o); }
    bool operator<(const Hash128& o) const { return u64[0] != o.u64[0] ? u64[0] < o.u64[0] : u64[1] < o.u64[1]; }

    // 32 lower-case hex digits, the 16 bytes in storage order.
    core::string ToHexString() const;
};

static_assert(sizeof(Hash128) == 16, "Hash128 is stored as 16 bytes");

// Hashes data with the given running value as the seed (a default one starts a new hash).
Hash128 ComputeHash128(const void* data, size_t length, const Hash128& seed = Hash128());
// Continues a running hash with one more piece.
void AppendToHash128(const void* data, size_t length, Hash128& running);
// Hashes a, then b (each as its 16 bytes), starting from seed.
Hash128 CombineHash128(const Hash128& a, const Hash128& b, const Hash128& seed = Hash128());
// Folds a list of hashes in order, starting from (0, 0).
Hash128 FoldHash128(const Hash128* values, size_t count);
