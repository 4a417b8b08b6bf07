// Dynamic geometry of the Metal device in the shared scratch pool.
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

// Cuts the vertex and index memory of each chunk out of the scratch pool and remembers, per chunk
// number, which page buffer and offset it got. GetChunkRecord must create the entry first, since
// allocation and drawing only look chunks up and give up on an unknown number. DrawChunkRanges
// then shifts the sub-draws by the remembered offsets and hands them to the device. The entries
// last until the next BeginFrame.
void MetalDynamicVBO::BeginFrame(uint32_t frameIndex)
{
    DynamicVBO::BeginFrame(frameIndex);
    // The pages stay the pool's until the GPU is done with them; the chunks only let go.
    m_Chunks.clear();
}

DynamicVBOChunkRecord* MetalDynamicVBO::GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create)
{
    auto found = m_Chunks.find(handle.chunkNumber);
    if (found != m_Chunks.end())
        return &found->second.record;
    // The number 0xFFFFFFFF gets no entry even when create is set.
    if (!create || handle.chunkNumber == 0xFFFFFFFFu)
        return nullptr;
    // Map nodes do not move, so the returned pointer survives later insertions and ends with the
    // clear in BeginFrame.
    return &m_Chunks[handle.chunkNumber].record;
}

uint8_t* MetalDynamicVBO::Allocate(uint32_t bytes, const DynamicVBOChunkHandle& handle, bool indices)
{
    auto found = m_Chunks.find(handle.chunkNumber);
    if (found == m_Chunks.end())
        return nullptr;
    Chunk& chunk = found->second;
    // Stride-aligned, so the allocation starts on a whole vertex of its page.
    const uint32_t alignment = chunk.record.stride > 0 ? chunk.record.stride : 4;
    MetalScratchAllocation& allocation = indices ? chunk.indices : chunk.vertices;
    uint8_t* memory = m_Pool.Allocate(bytes, &allocation, alignment);
    // A failed request also forgets the chunk's earlier allocation, so no draw reuses old data.
    if (!memory)
        allocation = MetalScratchAllocation();
    return memory;
}

uint8_t* MetalDynamicVBO::AllocateVertices(uint32_t bytes, const DynamicVBOChunkHandle& handle)
{
    return Allocate(bytes, handle, false);
}

uint8_t* MetalDynamicVBO::AllocateIndices(uint32_t bytes, const DynamicVBOChunkHandle& handle)
{
    return Allocate(bytes, handle, true);
}

// The ranges are rewritten in place, so the same array must not be passed twice.
void MetalDynamicVBO::DrawChunkRanges(const DynamicVBOChunkHandle& handle, uint32_t, uint32_t,
                                      VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount,
                                      uint32_t stride)
{
    auto found = m_Chunks.find(handle.chunkNumber);
    if (found == m_Chunks.end() || !found->second.vertices.buffer)
        return;
    const Chunk& chunk = found->second;
    const bool indexed = chunk.record.hasIndices && chunk.indices.buffer;
    // Offsets inside the chunk become offsets inside the page buffers.
    for (int i = 0; i < rangeCount; ++i)
    {
        DrawBuffersRange& r = ranges[i];
        // The start arrives in bytes and leaves as a vertex number, rounded up: offset 96, start
        // 64 and stride 32 give (96 + 64 + 31) / 32 = 5.
        if (indexed)
        {
            r.firstIndexByte += chunk.indices.offset;
            r.baseVertex = stride ? (chunk.vertices.offset + r.baseVertex + stride - 1) / stride : 0;
        }
        else
            r.firstVertex = stride ? (chunk.vertices.offset + r.firstVertex + stride - 1) / stride : 0;
    }
    MetalDrawSource source;
    source.streamCount = 1;
    source.streams[0] = chunk.vertices.buffer;
    source.strides[0] = stride;
    if (indexed)
        source.indices = chunk.indices.buffer;
    m_Device.DrawSubDraws(source, ranges, rangeCount, declaration, 1);
}
