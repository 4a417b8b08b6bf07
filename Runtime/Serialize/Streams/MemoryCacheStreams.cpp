// Memory sources and sinks. Block numbers come from positions a stream
// computed; a block beyond the data is handed out empty, never as memory past
// the end of the array.
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t** blocks, int32_t length, uint64_t blockSize)
    : m_Blocks(blocks), m_Length(length < 0 ? 0 : length), m_BlockSize(blockSize)
{
}

// The blocks need not be adjacent in memory, so the range is gathered block by block instead of
// with one copy.
bool MemoryCacherReadBlocks::ReadRange(void* dst, uint64_t position, uint64_t size)
{
    return ReadThroughBlocks(*this, dst, position, size);
}

bool MemoryCacherReadBlocks::AcquireBlock(int32_t block, uint8_t*& start, uint8_t*& end)
{
    // With 104 bytes in blocks of 64, block 1 yields 40 bytes and block 2 yields null pointers,
    // still with a true result.
    const uint64_t bytes = GetBlockBytes(block);
    start = bytes > 0 ? m_Blocks[block] : nullptr;
    end = start != nullptr ? start + bytes : nullptr;
    return true;
}

bool MemoryCacheReader::ReadRange(void* dst, uint64_t position, uint64_t size)
{
    const uint64_t length = m_Data->size();
    // Comparing with length - position avoids the wrap that position + size could have.
    if (position > length || size > length - position)
        return false;
    if (size > 0)
        memcpy(dst, m_Data->data() + position, size_t(size));
    return true;
}

bool MemoryCacheReader::AcquireBlock(int32_t block, uint8_t*& start, uint8_t*& end)
{
    const uint64_t bytes = GetBlockBytes(block);
    start = bytes > 0 ? m_Data->data() + uint64_t(block) * kMemoryCacheBlockSize : nullptr;
    end = start != nullptr ? start + bytes : nullptr;
    // An empty block counts as a pin too, so each successful acquire needs its release.
    ++m_PinCount;
    return true;
}

bool MemoryCacheWriter::AcquireBlock(int32_t block, uint8_t*& start, uint8_t*& end)
{
    start = end = nullptr;
    if (block < 0)
        return false;
    // Block 3 needs (3 + 1) * 256 = 1024 bytes. Acquiring an earlier block afterwards keeps the
    // larger size.
    const size_t needed = (size_t(block) + 1) * kMemoryCacheBlockSize;
    const size_t newSize = m_Data->size() > needed ? m_Data->size() : needed;
    if (m_Data->capacity() < newSize)
    {
        // At least doubling the capacity keeps a long run of block-by-block writes from
        // reallocating each time. Growth can move the array, so pointers from an earlier acquire
        // must not be used after this.
        const size_t doubled = m_Data->capacity() * 2;
        m_Data->reserve(newSize > doubled ? newSize : doubled);
        // A failed reservation returns before the pin is counted, so there is nothing to release.
        if (m_Data->capacity() < newSize)
            return false;
    }
    m_Data->resize(newSize, true);
    start = m_Data->data() + size_t(block) * kMemoryCacheBlockSize;
    end = start + kMemoryCacheBlockSize;
    ++m_PinCount;
    return true;
}

bool MemoryCacheWriter::FinishWriting(uint64_t size)
{
    if (size > m_Data->size())
        m_Data->resize(size_t(size), true);
    // Copying into a new array drops the unused tail of the last block. The swap replaces the
    // storage, so block pointers handed out before are dead afterwards.
    dynamic_array<uint8_t> exact(m_Data->data(), m_Data->data() + size, m_Data->get_memory_label());
    m_Data->swap(exact);
    return m_Data->size() == size;
}

void* MemoryCacheWriter::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
