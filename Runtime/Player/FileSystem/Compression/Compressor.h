#pragma once
// One-shot compression behind a small interface; LZ4 is the only encoder the
// engine itself carries.
#include <cstddef>
#include <cstdint>

#include "Runtime/Player/FileSystem/Compression/CompressionType.h"

class ICompressor
{
public:
    ICompressor() {}
    virtual ~ICompressor() {}

    ICompressor(const ICompressor&) = delete;
    ICompressor& operator=(const ICompressor&) = delete;

    virtual CompressionType GetCompressionType() const = 0;
    // The largest compressed size the source size can give.
    virtual size_t GetCompressBound(size_t sourceSize) const = 0;
    // In: the capacity of the destination; out: the compressed size.
    virtual bool Compress(const void* source, size_t sourceSize, void* destination, size_t* destinationSize) = 0;
    // Streaming compression; encoders without it answer false or 0 and do nothing.
    virtual bool BeginStream() = 0;
    virtual void ContinueStream() = 0;
    virtual size_t EndStream() = 0;
};

class Lz4Compressor : public ICompressor
{
public:
    CompressionType GetCompressionType() const override { return kCompressionLz4; }
    size_t GetCompressBound(size_t sourceSize) const override;
    // LZ4's default encoder at acceleration 1.
    bool Compress(const void* source, size_t sourceSize, void* destination, size_t* destinationSize) override;
    bool BeginStream() override { return false; }
    void ContinueStream() override {}
    size_t EndStream() override { return 0; }
};
