// Block management of the clone copy writer.
#include "Runtime/Objects/Cloning/BlockMemoryCacheWriter.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel label)
    : m_Size(0), m_LockCount(0), m_Label(label), m_Blocks(label)
{
    // Reserves room for the block pointers only; the blocks themselves are allocated on demand in
    // AcquireBlock.
    m_Blocks.reserve(kInitialBlockListCapacity);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    FreeBlocksFrom(0);
}

// Expects first to be no greater than the block count, so that the resize only shortens the list.
void BlockMemoryCacheWriter::FreeBlocksFrom(size_t first)
{
    for (size_t i = first; i < m_Blocks.size(); ++i)
        FreeMemory(m_Blocks[i], m_Label);
    m_Blocks.resize(first);
}

bool BlockMemoryCacheWriter::FinishWriting(uint64_t size)
{
    m_Size = size;
    // A size of 600 keeps 3 blocks; 512 also keeps 3, the last one unused, and 0 keeps one for the
    // next object.
    const uint64_t keep = size / kBlockSize + 1;
    if (keep < m_Blocks.size())
        FreeBlocksFrom(size_t(keep));
    return true;
}

bool BlockMemoryCacheWriter::AcquireBlock(int32_t block, uint8_t*& start, uint8_t*& end)
{
    start = end = nullptr;
    if (block < 0)
        return false;
    // Widened before adding one, so the largest int32_t index does not overflow.
    const size_t needed = size_t(block) + 1;
    // Growth at least doubles: the 257th block takes a capacity of 256 to 512.
    if (m_Blocks.capacity() < needed)
    {
        const size_t doubled = m_Blocks.capacity() * 2;
        m_Blocks.reserve(needed > doubled ? needed : doubled);
    }
    // Also fills any gap below the requested index. If an allocation fails, the blocks gained so
    // far stay in the list for the destructor to free.
    while (m_Blocks.size() < needed)
    {
        uint8_t* memory = static_cast<uint8_t*>(AllocateMemory(kBlockSize, 16, m_Label, 0, "", __LINE__));
        if (memory == nullptr)
            return false;
        m_Blocks.push_back(memory);
    }
    start = m_Blocks[size_t(block)];
    end = start + kBlockSize;
    ++m_LockCount;
    return true;
}

void BlockMemoryCacheWriter::ReleaseBlock(int32_t block)
{
    (void)block;
    // Only the count changes; the block stays allocated for reuse.
    --m_LockCount;
}

void* BlockMemoryCacheWriter::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
