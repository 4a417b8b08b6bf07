#pragma once
// LZ4 block decoding (codes 2 and 3) through the library's bounds-checked decoder.
#include "Runtime/Player/FileSystem/Compression/Decompressor.h"

class Lz4Decompressor : public IDecompressor
{
public:
    CompressionType GetCompressionType() const override { return kCompressionLz4; }
    // Whole blocks only: the source size is left as given.
    bool Decompress(const void* source, size_t* sourceSize, void* destination, size_t* destinationSize) override;
    // No streaming: these answer false and do nothing.
    bool CreateStreamState(void** state) override;
    void ReleaseStreamState(void* state) override;
    bool DecompressStream(void* state, const void* source, size_t* sourceSize, void* destination,
                          size_t* destinationSize, bool finish) override;
};
