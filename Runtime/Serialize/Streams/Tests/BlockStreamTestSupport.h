#pragma once
// A block source over a byte string that counts what it is asked for and fails
// on demand: chosen blocks fail outright or come back short.
#include <cstring>
#include <set>
#include <string>

#include "Runtime/Serialize/Streams/CacheReaderBase.h"

class TestBlockSource : public CacheReaderBase
{
public:
    TestBlockSource(const std::string& bytes, uint64_t blockSize) : data(bytes), m_BlockSize(blockSize) {}

    std::string data;
    std::set<int32_t> failingBlocks;
    std::set<int32_t> shortBlocks; // handed out one byte short
    int acquires = 0;
    int pinned = 0;
    int rangeReads = 0;
    uint64_t rangeBytes = 0;

    bool ReadRange(void* dst, uint64_t position, uint64_t size) override
    {
        ++rangeReads;
        rangeBytes += size;
        if (position > data.size() || size > data.size() - position)
            return false;
        memcpy(dst, data.data() + position, size_t(size));
        return true;
    }
    bool AcquireBlock(int32_t block, uint8_t*& start, uint8_t*& end) override
    {
        ++acquires;
        start = end = nullptr;
        if (failingBlocks.count(block))
            return false;
        const uint64_t bytes = GetBlockBytes(block);
        start = reinterpret_cast<uint8_t*>(&data[0]) + (bytes > 0 ? uint64_t(block) * m_BlockSize : 0);
        end = start + bytes - (shortBlocks.count(block) && bytes > 0 ? 1 : 0);
        ++pinned;
        return true;
    }
    void ReleaseBlock(int32_t) override { --pinned; }
    uint64_t GetBlockSize() const override { return m_BlockSize; }
    core::string GetSourceName() const override { return core::string("test source"); }
    uint64_t GetLength() const override { return data.size(); }
    void* GetAddressOfMemory() override { return &data[0]; }

private:
    uint64_t m_BlockSize;
};

// Bytes whose value tells their position.
inline std::string PatternBytes(size_t count)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = char((i * 13 + i / 256) & 0xFF);
    return bytes;
}
