/*
 * Hands out pointers straight into the backing memory, so a block costs no copy; only ReadRange
 * copies bytes out. A caller acquires a block, works between start and end, and releases it again.
 * The array classes refer to the caller's array, which has to outlive them, and count acquires
 * against releases. The writer grows the array as blocks are acquired, and FinishWriting then cuts
 * it to the size really written.
 */
#pragma once
// Block sources and sinks in memory: a table of blocks someone else owns, and a
// growable byte array read or written in 256-byte blocks.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Streams/CacheReaderBase.h"
#include "Runtime/Serialize/Streams/CacheWriterBase.h"

class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    // The table and its blocks are not owned; a negative length counts as 0.
    MemoryCacherReadBlocks(uint8_t** blocks, int32_t length, uint64_t blockSize);

    bool ReadRange(void* dst, uint64_t position, uint64_t size) override;
    bool AcquireBlock(int32_t block, uint8_t*& start, uint8_t*& end) override;
    void ReleaseBlock(int32_t) override {}
    uint64_t GetBlockSize() const override { return m_BlockSize; }
    core::string GetSourceName() const override { return core::string("none"); }
    uint64_t GetLength() const override { return uint64_t(m_Length); }
    // Only the first block's address: the bytes after it need not continue into the second block.
    void* GetAddressOfMemory() override { return m_Length > 0 ? m_Blocks[0] : nullptr; }

private:
    uint8_t** m_Blocks;
    // Total bytes over all blocks, not the number of table entries.
    int32_t m_Length;
    uint64_t m_BlockSize;
};

const uint64_t kMemoryCacheBlockSize = 256;

class MemoryCacheReader : public CacheReaderBase
{
public:
    explicit MemoryCacheReader(dynamic_array<uint8_t>& data) : m_Data(&data), m_PinCount(0) {}

    bool ReadRange(void* dst, uint64_t position, uint64_t size) override;
    bool AcquireBlock(int32_t block, uint8_t*& start, uint8_t*& end) override;
    void ReleaseBlock(int32_t) override { --m_PinCount; }
    uint64_t GetBlockSize() const override { return kMemoryCacheBlockSize; }
    core::string GetSourceName() const override { return core::string("MemoryStream"); }
    uint64_t GetLength() const override { return m_Data->size(); }
    void* GetAddressOfMemory() override { return m_Data->data(); }
    int32_t GetPinCount() const { return m_PinCount; }

private:
    dynamic_array<uint8_t>* m_Data;
    // Acquires minus releases; 0 once every lock has been given back.
    int32_t m_PinCount;
};

// Until FinishWriting the array's size is a multiple of the block size or its initial size,
// whichever is larger, not the count of bytes written.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    explicit MemoryCacheWriter(dynamic_array<uint8_t>& data) : m_Data(&data), m_PinCount(0) {}

    // Leaves exactly size bytes, with no spare capacity.
    bool FinishWriting(uint64_t size) override;
    bool AcquireBlock(int32_t block, uint8_t*& start, uint8_t*& end) override;
    void ReleaseBlock(int32_t) override { --m_PinCount; }
    uint64_t GetBlockSize() const override { return kMemoryCacheBlockSize; }
    core::string GetSourceName() const override { return core::string("MemoryStream"); }
    void* GetAddressOfMemory() override;
    int32_t GetPinCount() const { return m_PinCount; }

private:
    dynamic_array<uint8_t>* m_Data;
    int32_t m_PinCount;
};
