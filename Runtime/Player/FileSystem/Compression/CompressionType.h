#pragma once
// Compression codes of archive blocks and info blocks: the low six bits of
// their flags.
#include <cstdint>

enum CompressionType : uint32_t
{
    kCompressionNone = 0,
    kCompressionLzma = 1,
    kCompressionLz4 = 2,
    kCompressionLz4HC = 3, // same block format as kCompressionLz4, another encoder
    kCompressionCount = 5, // 4 and above: not supported here
};

const uint32_t kCompressionTypeMask = 0x3F;

// Buffers of 2 GiB or more are refused before a library is called.
const uint64_t kMaxCompressionBufferSize = 2147483646u;
