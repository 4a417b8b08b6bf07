#pragma once
// A block source: what a cached block reader reads from. Blocks are numbered
// from 0; the last one of a source may be shorter than the block size.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

class CacheReaderBase
{
public:
    CacheReaderBase() {}
    virtual ~CacheReaderBase() {}

    CacheReaderBase(const CacheReaderBase&) = delete;
    CacheReaderBase& operator=(const CacheReaderBase&) = delete;

    // Copies size bytes at an absolute position straight into dst, bypassing
    // the blocks. False when they could not all be read; dst then holds no
    // promise about its content.
    virtual bool ReadRange(void* dst, uint64_t position, uint64_t size) = 0;
    // Makes the block available and pins it: [start, end) are its bytes. False
    // when the source could not provide them; nothing is pinned then and the
    // range is empty. A block past the end of the source is empty but not a failure.
    virtual bool AcquireBlock(int32_t block, uint8_t*& start, uint8_t*& end) = 0;
    virtual void ReleaseBlock(int32_t block) = 0;
    virtual uint64_t GetBlockSize() const = 0;
    // Names the source in messages.
    virtual core::string GetSourceName() const = 0;
    virtual uint64_t GetLength() const = 0;
    // The whole source when it is one contiguous memory range, else null.
    virtual void* GetAddressOfMemory() = 0;

    // The number of bytes block b holds in a source of this length.
    uint64_t GetBlockBytes(int64_t block) const;
};

// Copies a byte range of any source block by block. False (with an error) when
// the range lies outside the source or a block could not be read.
bool ReadThroughBlocks(CacheReaderBase& source, void* dst, uint64_t position, uint64_t size);
