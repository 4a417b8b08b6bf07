#pragma once
// The per-frame dynamic vertex buffer over ordinary device buffers: chunk
// handles valid for one frame, per-chunk records, quads rewritten as triangles
// where the device cannot draw them, and buffers either one per chunk (mode 1)
// or shared and refilled from the first each frame (mode 2).
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxBuffer;
class GfxDevice;

class GenericDynamicVBO : public DynamicVBO
{
public:
    enum Mode
    {
        kModeBufferPerChunk = 1,
        kModeSharedBuffers = 2,
    };

    GenericDynamicVBO(GfxDevice& device, int mode, uint32_t minVertexBytes = 0, uint32_t minIndexBytes = 0,
                      bool renderThread = false);
    ~GenericDynamicVBO() override;

    // The device's frame end rewinds the buffers.
    void EndFrame(uint32_t frameIndex) override;
    void BeginFrame(uint32_t frameIndex) override;
    DynamicVBOChunkRecord* GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create) override;

    size_t GetVertexBufferCount() const { return m_Vertices.buffers.size(); }
    size_t GetIndexBufferCount() const { return m_Indices.buffers.size(); }
    GfxBuffer* GetVertexBuffer(size_t i) const { return m_Vertices.buffers[i]; }
    GfxBuffer* GetIndexBuffer(size_t i) const { return m_Indices.buffers[i]; }

protected:
    uint8_t* AllocateVertices(uint32_t bytes, const DynamicVBOChunkHandle& handle) override;
    uint8_t* AllocateIndices(uint32_t bytes, const DynamicVBOChunkHandle& handle) override;
    void EndWrite(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;
    void DrawChunkRanges(const DynamicVBOChunkHandle& handle, uint32_t channels, uint32_t presentChannels,
                         VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount,
                         uint32_t stride) override;

private:
    struct BufferList
    {
        std::vector<GfxBuffer*> buffers;
        int32_t current = -1;
        uint32_t writeOffset = 0;
        uint32_t minimumBytes = 0;
        uint32_t target = 0;
        GfxBuffer* open = nullptr; // buffer with a device write in progress
    };
    uint8_t* Allocate(BufferList& list, uint32_t bytes, uint32_t stride, GfxBuffer*& recordBuffer);
    void FinishWrite(BufferList& list, uint32_t bytes);

    GfxDevice& m_Device;
    int m_Mode;
    BufferList m_Vertices;
    BufferList m_Indices;
    // Even and odd main-thread frames, then render-thread chunks.
    std::vector<DynamicVBOChunkRecord> m_Records[3];
};

// Devices that keep their geometry in ordinary buffers (the null device among
// them) make this dynamic VBO, in shared-buffer mode, from now on.
void InstallGenericDynamicVBOCreation();
