#pragma once
// The engine's 128-bit content hash: SpookyHash version 2. The two in/out words
// are the seed on entry and the result on return, so pieces chain by passing the
// running result as the next seed.
#include <cstddef>
#include <cstdint>

class SpookyHash
{
public:
    static void Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);
    // The path for messages shorter than 192 bytes; Hash128 picks it itself.
    static void Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);
};
