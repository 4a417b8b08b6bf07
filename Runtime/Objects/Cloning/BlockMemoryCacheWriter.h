#pragma once
// The in-memory target of clone copies: 256-byte blocks that stay allocated
// between objects, so copying many small objects allocates almost nothing.
// Read back through MemoryCacherReadBlocks over GetBlocks() and GetSize().
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Streams/CacheWriterBase.h"

class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    enum
    {
        kBlockSize = 256,
        kInitialBlockListCapacity = 256,
    };

    explicit BlockMemoryCacheWriter(MemoryLabel label);
    ~BlockMemoryCacheWriter() override;

    // Records the size and keeps exactly (size / 256) + 1 blocks.
    bool FinishWriting(uint64_t size) override;
    bool AcquireBlock(int32_t block, uint8_t*& start, uint8_t*& end) override;
    void ReleaseBlock(int32_t block) override;
    uint64_t GetBlockSize() const override { return kBlockSize; }
    core::string GetSourceName() const override { return core::string("MemoryStream"); }
    // The blocks are not contiguous: reported, null.
    void* GetAddressOfMemory() override;

    uint64_t GetSize() const { return m_Size; }
    uint8_t** GetBlocks() { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    int32_t GetLockCount() const { return m_LockCount; }

private:
    void FreeBlocksFrom(size_t first);

    uint64_t m_Size;
    int32_t m_LockCount;
    MemoryLabel m_Label;
    dynamic_array<uint8_t*> m_Blocks;
};
