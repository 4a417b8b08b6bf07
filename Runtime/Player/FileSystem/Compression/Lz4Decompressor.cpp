// LZ4 decoding never writes past the capacity it is given: a block that does not
// fit fails instead of being cut.
#include "Runtime/Player/FileSystem/Compression/Lz4Decompressor.h"

#include <lz4.h>

bool Lz4Decompressor::Decompress(const void* source, size_t* sourceSize, void* destination, size_t* destinationSize)
{
    if (*sourceSize > kMaxCompressionBufferSize || *destinationSize > kMaxCompressionBufferSize)
        return false;
    const int produced = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
                                             int(*sourceSize), int(*destinationSize));
    *destinationSize = produced > 0 ? size_t(produced) : 0;
    return produced > 0;
}

bool Lz4Decompressor::CreateStreamState(void**)
{
    return false;
}

void Lz4Decompressor::ReleaseStreamState(void*) {}

bool Lz4Decompressor::DecompressStream(void*, const void*, size_t*, void*, size_t*, bool)
{
    return false;
}
