// Conventions shared by every producer of content hashes.
#include "Runtime/Core/Hashing/Hash128.h"

#include "Runtime/Core/Hashing/SpookyHash.h"
#include "Runtime/Core/Strings/HexString.h"

// Wraps SpookyHash in Hash128 values: the running hash goes in as the seed and is overwritten by
// the result. Combining and folding do this once per 16-byte value, so the order of the values
// matters.
core::string Hash128::ToHexString() const
{
    char digits[32];
    // No terminator is relied on; the length 32 is passed explicitly below.
    BytesToHexString(Bytes(), 16, digits);
    return core::string(digits, size_t(32), kMemString);
}

Hash128 ComputeHash128(const void* data, size_t length, const Hash128& seed)
{
    Hash128 result = seed;
    SpookyHash::Hash128(data, length, &result.u64[0], &result.u64[1]);
    return result;
}

void AppendToHash128(const void* data, size_t length, Hash128& running)
{
    SpookyHash::Hash128(data, length, &running.u64[0], &running.u64[1]);
}

Hash128 CombineHash128(const Hash128& a, const Hash128& b, const Hash128& seed)
{
    Hash128 result = seed;
    AppendToHash128(a.u64, sizeof(a.u64), result);
    AppendToHash128(b.u64, sizeof(b.u64), result);
    return result;
}

Hash128 FoldHash128(const Hash128* values, size_t count)
{
    // A count of 0 returns this (0, 0) without reading values.
    Hash128 result;
    for (size_t i = 0; i < count; ++i)
        AppendToHash128(values[i].u64, sizeof(values[i].u64), result);
    return result;
}
