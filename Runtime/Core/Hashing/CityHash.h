#pragma once
// The engine's 64-bit hash for hash-table keys: CityHash64 version 1.1, unseeded.
// Stored and transmitted values depend on it matching the published algorithm.
#include <cstddef>
#include <cstdint>

uint64_t CityHash64(const void* data, size_t length);
