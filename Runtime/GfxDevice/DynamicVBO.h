#pragma once
// The device's per-frame vertex and index memory, handed out in chunks that are
// filled by the CPU, released with the counts written and drawn. Backends
// derive from it; the device core creates it lazily and tells it when a frame ends.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct DynamicVBOChunkHandle
{
    uint32_t id = 0; // 0: no chunk
    uint32_t frame = 0;
    uint8_t* vertices = nullptr;
    uint16_t* indices = nullptr;
    uint32_t stride = 0;
    uint32_t maxVertices = 0;
    uint32_t maxIndices = 0;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t writtenVertices = 0; // set by ReleaseChunk
    uint32_t writtenIndices = 0;
    uint32_t chunkNumber = 0xFFFFFFFFu; // buffers with per-frame chunk records; none yet
};

class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;
    virtual void EndFrame(uint32_t frameIndex) { m_LastEndedFrame = frameIndex; }
    uint32_t GetLastEndedFrame() const { return m_LastEndedFrame; }

    // False when the memory cannot be had; the handle is then empty.
    virtual bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                          DynamicVBOChunkHandle& chunk) = 0;
    virtual void ReleaseChunk(DynamicVBOChunkHandle& chunk, uint32_t vertexCount, uint32_t indexCount) = 0;
    virtual void DrawChunk(const DynamicVBOChunkHandle& chunk, uint32_t channels, uint32_t stride,
                           VertexDeclaration* declaration) = 0;
    // A chunk taken in an earlier frame is no longer the VBO's to release.
    bool IsChunkCurrent(const DynamicVBOChunkHandle& chunk) const { return chunk.frame == m_LastEndedFrame; }

private:
    uint32_t m_LastEndedFrame = 0;
};
