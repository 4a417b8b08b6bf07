#pragma once
// Small pieces the GI input hashes share: the saturating fixed-point form in which positions,
// directions and matrices enter a hash, and the running SpookyHash step.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Hashing/Hash128.h"

// (value x 1000 + 0.5) truncated toward zero, as the hashes quantise their geometry. Values past the
// int32 range saturate and NaN gives 0, where a plain cast would be undefined; every value in range
// gives what the cast gives.
int32_t QuantizeForGIHash(float value);

// Continues the running hash with one value's raw bytes.
template <class T> inline void HashGIValue(const T& value, Hash128& running)
{
    AppendToHash128(&value, sizeof(T), running);
}
