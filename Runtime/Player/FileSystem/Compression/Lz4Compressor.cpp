// LZ4 block compression with the library's default encoder.
#include <lz4.h>

#include "Runtime/Player/FileSystem/Compression/Compressor.h"

size_t Lz4Compressor::GetCompressBound(size_t sourceSize) const
{
    if (sourceSize > kMaxCompressionBufferSize)
        return 0;
    return size_t(LZ4_compressBound(int(sourceSize)));
}

bool Lz4Compressor::Compress(const void* source, size_t sourceSize, void* destination, size_t* destinationSize)
{
    if (sourceSize > kMaxCompressionBufferSize || *destinationSize > kMaxCompressionBufferSize)
        return false;
    const int written = LZ4_compress_default(static_cast<const char*>(source), static_cast<char*>(destination),
                                             int(sourceSize), int(*destinationSize));
    *destinationSize = written > 0 ? size_t(written) : 0;
    return written > 0;
}
