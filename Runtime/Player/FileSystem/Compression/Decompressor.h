#pragma once
// The one way the engine decompresses: one-shot and streaming decoding behind
// a small interface, so callers never touch the LZ4 or LZMA libraries.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Player/FileSystem/Compression/CompressionType.h"

class IDecompressor
{
public:
    IDecompressor() {}
    virtual ~IDecompressor() {}

    IDecompressor(const IDecompressor&) = delete;
    IDecompressor& operator=(const IDecompressor&) = delete;

    virtual CompressionType GetCompressionType() const = 0;
    // In: the sizes of both buffers. Out: bytes consumed (LZMA only) and produced.
    virtual bool Decompress(const void* source, size_t* sourceSize, void* destination, size_t* destinationSize) = 0;
    // Creates the state when *state is null, else resets it for a new stream.
    virtual bool CreateStreamState(void** state) = 0;
    virtual void ReleaseStreamState(void* state) = 0;
    // Continues a stream: in the sizes available, out the bytes consumed and produced.
    virtual bool DecompressStream(void* state, const void* source, size_t* sourceSize, void* destination,
                                  size_t* destinationSize, bool finish) = 0;
};

// Null for code 0 (nothing to decode) and, with a logged error, for codes this
// platform does not decode. The caller frees the object with the same label.
IDecompressor* CreateDecompressor(uint32_t compressionType, MemoryLabel label);
