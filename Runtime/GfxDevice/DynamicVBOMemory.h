#pragma once
// A dynamic VBO in plain memory for devices without a GPU: chunks are heap
// blocks and every drawn chunk is kept, with its bytes, until the frame ends.
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"

struct DynamicVBODrawnChunk
{
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    uint32_t stride = 0;
    uint32_t channels = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    VertexDeclaration* declaration = nullptr;
};

class DynamicVBOMemory : public DynamicVBO
{
public:
    // Chunks larger than this many bytes are refused, as a GPU ring would.
    explicit DynamicVBOMemory(size_t capacityBytes = 16u << 20) : m_Capacity(capacityBytes) {}
    ~DynamicVBOMemory() override;

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                  DynamicVBOChunkHandle& chunk) override;
    void ReleaseChunk(DynamicVBOChunkHandle& chunk, uint32_t vertexCount, uint32_t indexCount) override;
    using DynamicVBO::DrawChunk;
    // Ranges are not kept: the whole released chunk is recorded.
    void DrawChunk(const DynamicVBOChunkHandle& chunk, uint32_t channels, uint32_t presentChannels,
                   VertexDeclaration* declaration, const DynamicVBODrawRange* ranges, int rangeCount) override;
    void EndFrame(uint32_t frameIndex) override;
    // Chunks stay current until the device ends the frame they were taken in.
    bool IsHandleValid(const DynamicVBOChunkHandle& chunk) const override
    {
        return chunk.id != 0 && chunk.frame == GetLastEndedFrame();
    }

    const std::vector<DynamicVBODrawnChunk>& GetDrawnChunks() const { return m_Drawn; }
    void ClearDrawnChunks() { m_Drawn.clear(); }
    size_t GetOpenChunkCount() const { return m_Open.size(); }
    void SetCapacity(size_t bytes) { m_Capacity = bytes; }

private:
    struct Block
    {
        uint32_t id;
        uint8_t* vertices;
        uint16_t* indices;
        size_t vertexBytes;
        size_t indexBytes;
        DynamicVBOChunkHandle chunk; // as released
    };
    struct SpareMemory
    {
        size_t bytes;
        void* memory;
    };
    void Free(const Block& block);
    // Memory of chunks whose frame ended is kept for later chunks: a real dynamic
    // VBO reuses its buffer, and fresh heap blocks would fault their pages in each frame.
    void* TakeMemory(size_t bytes);
    void KeepMemory(void* memory, size_t bytes);

    size_t m_Capacity;
    std::vector<SpareMemory> m_Spare;
    uint32_t m_NextId = 1;
    std::vector<Block> m_Open;     // taken, not yet released
    std::vector<Block> m_Released; // released, drawable until the frame ends
    std::vector<DynamicVBODrawnChunk> m_Drawn;
};
