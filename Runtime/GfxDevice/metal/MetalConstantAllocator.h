#pragma once
// Constant data of the Metal device's draws and dispatches: blocks in chunks of
// the shared scratch buffer. Every draw binds its block and then writes forward
// into a copy, so data the GPU has not read yet is never changed.
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

enum
{
    kMetalConstantStageCount = 6, // 0 compute, 1 vertex, 2 fragment, 3-5 further stages
    kMetalConstantBindingCount = 31,
};

class MetalConstantAllocator
{
public:
    explicit MetalConstantAllocator(MetalScratchBuffer& scratch) : m_Scratch(scratch) {}

    // Frame start: a fresh chunk holding the current block.
    void Reset();
    // Before every commit: the next command buffer never shares this chunk.
    void Drop();
    void BeginBlock();
    void AddBuffer(int stage, uint32_t size, int index);
    void EndLayout();
    // A chunk with room for the current block (after a commit dropped the last one); false without storage.
    bool EnsureStorage();
    // Where a constant buffer of the current block lives; null without a chunk.
    uint8_t* BufferAddress(int stage, int index) const;
    // The current block's first byte; null without a chunk.
    uint8_t* BlockAddress() const { return m_ChunkAddress ? m_ChunkAddress + m_BlockPosition : nullptr; }
    // The chunk buffer and the byte offset a binding of the buffer uses.
    const MTLRef<MTLBuffer>& GetChunkBuffer() const { return m_ChunkBuffer; }
    uint32_t BindingOffset(int stage, int index) const;
    // Copies the current block forward: later writes go to the copy.
    void CloneBlock();
    uint32_t GetBlockSize() const { return m_BlockSize; }

private:
    // False when the scratch buffer has no room (the block then has no storage).
    bool TakeChunk(uint32_t bytes);
    uint32_t ChunkSize() const { return m_Allocation.size; }

    MetalScratchBuffer& m_Scratch;
    MTLRef<MTLBuffer> m_ChunkBuffer;
    uint32_t m_ChunkBase = 0;
    uint8_t* m_ChunkAddress = nullptr;
    uint32_t m_BlockPosition = 0;
    uint32_t m_Table[kMetalConstantStageCount][kMetalConstantBindingCount] = {};
    uint32_t m_BlockSize = 0;
    MetalScratchAllocation m_Allocation;
    std::vector<uint8_t> m_CarriedBlock; // the block's bytes across a dropped chunk
};
