// Constant blocks in 256 KiB chunks of the shared scratch buffer, 64-byte aligned.
#include "Runtime/GfxDevice/metal/MetalConstantAllocator.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kMetalConstantChunkUnit = 0x40000;
constexpr uint32_t kMetalConstantAlignment = 64;
} // namespace

// Sizes round up to whole chunk units: 300000 bytes take two, 524288. On failure the carried block
// is kept, so a later successful call can still restore it.
bool MetalConstantAllocator::TakeChunk(uint32_t bytes)
{
    const uint32_t size = (bytes + kMetalConstantChunkUnit - 1) / kMetalConstantChunkUnit * kMetalConstantChunkUnit;
    MetalScratchAllocation allocation;
    uint8_t* address = m_Scratch.Allocate(size, &allocation, kMetalConstantAlignment);
    m_BlockPosition = 0;
    if (!address)
    {
        m_ChunkBuffer.reset();
        m_ChunkAddress = nullptr;
        m_Allocation = MetalScratchAllocation();
        return false;
    }
    m_Allocation = allocation;
    m_ChunkBuffer = allocation.buffer;
    m_ChunkBase = allocation.offset;
    m_ChunkAddress = address;
    // The carried values land at position 0, which is where the current block now starts.
    if (!m_CarriedBlock.empty())
    {
        std::memcpy(m_ChunkAddress, m_CarriedBlock.data(), std::min<size_t>(m_CarriedBlock.size(), size));
        m_CarriedBlock.clear();
    }
    return true;
}

void MetalConstantAllocator::Reset()
{
    // The bound programs' block (carried over from the last commit) stays in effect in the new chunk.
    TakeChunk(std::max<uint32_t>(512, m_BlockSize));
}

// The copy has to be made before the chunk is released. With no chunk or an empty block, values
// carried earlier stay as they are.
void MetalConstantAllocator::Drop()
{
    // The current block's values carry over into the next command buffer's chunk.
    if (m_ChunkAddress && m_BlockSize > 0)
        m_CarriedBlock.assign(m_ChunkAddress + m_BlockPosition, m_ChunkAddress + m_BlockPosition + m_BlockSize);
    m_ChunkBuffer.reset();
    m_ChunkAddress = nullptr;
    m_Allocation = MetalScratchAllocation();
}

void MetalConstantAllocator::BeginBlock()
{
    // Carried values belong to the old layout and would be wrong under the new one. The position
    // moves past the old block instead of reusing it, because draws already recorded still read
    // from there.
    m_CarriedBlock.clear();
    m_BlockPosition += m_BlockSize;
    std::memset(m_Table, 0, sizeof(m_Table));
    m_BlockSize = 0;
}

// Call between BeginBlock and EndLayout. Buffers of 100 and 20 bytes get offsets 0 and 128 and
// leave a block size of 192. Indices out of range are ignored.
void MetalConstantAllocator::AddBuffer(int stage, uint32_t size, int index)
{
    if (stage < 0 || stage >= kMetalConstantStageCount || index < 0 || index >= kMetalConstantBindingCount)
        return;
    m_Table[stage][index] = m_BlockSize;
    m_BlockSize = (m_BlockSize + size + kMetalConstantAlignment - 1) / kMetalConstantAlignment * kMetalConstantAlignment;
}

void MetalConstantAllocator::EndLayout()
{
    m_BlockSize = (m_BlockSize + kMetalConstantAlignment - 1) / kMetalConstantAlignment * kMetalConstantAlignment;
    EnsureStorage();
}

bool MetalConstantAllocator::EnsureStorage()
{
    if (m_BlockSize == 0)
        return false;
    // At position 262080 a 128-byte block would end past a 262144-byte chunk, so a new one is
    // taken. After Drop the null address leads here too, and TakeChunk brings the values back.
    if (!m_ChunkAddress || ChunkSize() < m_BlockPosition + m_BlockSize)
        TakeChunk(m_BlockSize);
    return m_ChunkAddress != nullptr;
}

uint8_t* MetalConstantAllocator::BufferAddress(int stage, int index) const
{
    if (!m_ChunkAddress || stage < 0 || stage >= kMetalConstantStageCount || index < 0 ||
        index >= kMetalConstantBindingCount)
        return nullptr;
    return m_ChunkAddress + m_BlockPosition + m_Table[stage][index];
}

// Counts from the start of the scratch buffer, for binding on the GPU, where BufferAddress gives
// the CPU pointer to the same bytes.
uint32_t MetalConstantAllocator::BindingOffset(int stage, int index) const
{
    if (stage < 0 || stage >= kMetalConstantStageCount || index < 0 || index >= kMetalConstantBindingCount)
        return m_ChunkBase + m_BlockPosition;
    return m_ChunkBase + m_BlockPosition + m_Table[stage][index];
}

// Gives the next draw its own copy to change, leaving the values of earlier draws untouched.
void MetalConstantAllocator::CloneBlock()
{
    if (!m_ChunkAddress || m_BlockSize == 0)
        return;
    const uint8_t* source = m_ChunkAddress + m_BlockPosition;
    // Twice the block size covers the current block and its copy behind it.
    if (ChunkSize() >= m_BlockPosition + 2 * m_BlockSize)
    {
        std::memcpy(m_ChunkAddress + m_BlockPosition + m_BlockSize, source, m_BlockSize);
        m_BlockPosition += m_BlockSize;
        return;
    }
    // The copy moves to a new chunk; the old one stays alive until the copy is made.
    const MTLRef<MTLBuffer> keep = m_ChunkBuffer;
    // TakeChunk sets the position to 0, so the copy goes to the chunk's start; source was worked
    // out beforehand and still points into the old chunk.
    if (TakeChunk(m_BlockSize))
        std::memcpy(m_ChunkAddress, source, m_BlockSize);
}
