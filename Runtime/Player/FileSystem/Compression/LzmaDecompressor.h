#pragma once
// LZMA decoding (code 1) with the SDK decoder; its tables live under label File.
#include <cstdint>

#include "Runtime/Player/FileSystem/Compression/Decompressor.h"

class LzmaDecompressor : public IDecompressor
{
public:
    CompressionType GetCompressionType() const override { return kCompressionLzma; }
    // The source starts with the five property bytes; the stream may end anywhere.
    bool Decompress(const void* source, size_t* sourceSize, void* destination, size_t* destinationSize) override;
    bool CreateStreamState(void** state) override;
    void ReleaseStreamState(void* state) override;
    // The first call of a stream reads the five property bytes (and counts them as consumed).
    bool DecompressStream(void* state, const void* source, size_t* sourceSize, void* destination,
                          size_t* destinationSize, bool finish) override;
};


// The five property bytes name the dictionary a streaming decoder allocates; a
// stream that makes at most maxOutput bytes never looks further back, so a
// larger dictionary is lowered to that size (at least the format's 4 KiB).
void ClampLzmaDictionary(uint8_t* properties, uint64_t maxOutput);
