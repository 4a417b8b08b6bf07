#pragma once
// A block sink: what a cached block writer writes into. Blocks are created the
// first time they are acquired.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

class CacheWriterBase
{
public:
    CacheWriterBase() {}
    virtual ~CacheWriterBase() {}

    CacheWriterBase(const CacheWriterBase&) = delete;
    CacheWriterBase& operator=(const CacheWriterBase&) = delete;

    // The stream is complete and exactly size bytes long.
    virtual bool FinishWriting(uint64_t size) = 0;
    // Creates the block when missing and pins it. False when it cannot be made
    // (the sink cannot grow); the range is empty then.
    virtual bool AcquireBlock(int32_t block, uint8_t*& start, uint8_t*& end) = 0;
    virtual void ReleaseBlock(int32_t block) = 0;
    virtual uint64_t GetBlockSize() const = 0;
    virtual core::string GetSourceName() const = 0;
    virtual void* GetAddressOfMemory() = 0;
};
