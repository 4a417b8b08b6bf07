#pragma once
// The Metal device's dynamic vertex buffer: each chunk's vertices and indices
// are cut from the device's shared scratch pool (aligned to the vertex stride)
// and drawn from the pool's page buffers, the sub-draws rebased onto them.
#include <map>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

class GfxDeviceMetal;

class MetalDynamicVBO : public DynamicVBO
{
public:
    MetalDynamicVBO(GfxDeviceMetal& device, MetalScratchBuffer& pool) : m_Device(device), m_Pool(pool) {}

    void BeginFrame(uint32_t frameIndex) override;
    DynamicVBOChunkRecord* GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create) override;
    size_t GetChunkCount() const { return m_Chunks.size(); }

protected:
    uint8_t* AllocateVertices(uint32_t bytes, const DynamicVBOChunkHandle& handle) override;
    uint8_t* AllocateIndices(uint32_t bytes, const DynamicVBOChunkHandle& handle) override;
    void DrawChunkRanges(const DynamicVBOChunkHandle& handle, uint32_t channels, uint32_t presentChannels,
                         VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount,
                         uint32_t stride) override;

private:
    struct Chunk
    {
        DynamicVBOChunkRecord record;
        MetalScratchAllocation vertices;
        MetalScratchAllocation indices;
    };
    uint8_t* Allocate(uint32_t bytes, const DynamicVBOChunkHandle& handle, bool indices);

    GfxDeviceMetal& m_Device;
    MetalScratchBuffer& m_Pool;
    std::map<uint32_t, Chunk> m_Chunks; // by chunk number, for one frame
};
