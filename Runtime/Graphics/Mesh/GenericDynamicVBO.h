#pragma once
// The per-frame dynamic vertex buffer over ordinary device buffers: chunk
// handles valid for one frame, per-chunk records, quads rewritten as triangles
// where the device cannot draw them, and buffers either one per chunk (mode 1)
// or shared and refilled from the first each frame (mode 2).
#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxBuffer;
class GfxDevice;

struct DynamicVBOChunkRecord
{
    bool hasIndices = false;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    int32_t renderMode = -1; // a GfxPrimitiveType; -1 unused
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
};

// A part of a chunk to draw; only the first range's stride is used.
struct DynamicVBODrawRange
{
    uint32_t stride = 0;
    uint32_t vertexOffset = 0; // bytes inside the chunk
    uint32_t vertexCount = 0;
    uint32_t firstIndex = 0; // bytes inside the chunk's indices
    uint32_t indexCount = 0;
};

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

    // Main thread, once per rendered frame: invalidates main-thread handles.
    // Returns the previous frame number.
    static uint32_t NextFrame();
    // Tests: both threads' counters and frame numbers back to 0.
    static void ResetFrameCounters();

    bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType renderMode,
                  DynamicVBOChunkHandle& handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t channels, uint32_t stride,
                   VertexDeclaration* declaration) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t channels, uint32_t presentChannels,
                   VertexDeclaration* declaration, const DynamicVBODrawRange* ranges, int rangeCount);
    // The device's frame end rewinds the buffers.
    void EndFrame(uint32_t frameIndex) override;
    virtual void BeginFrame(uint32_t frameIndex);

    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const;
    DynamicVBOChunkRecord* GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create);
    bool GetLastRequestResult() const { return m_LastRequestResult; }
    // Taken from the draw capabilities at creation; without it quads are rewritten as triangles.
    void SetHasNativeQuads(bool on) { m_HasNativeQuads = on; }

    size_t GetVertexBufferCount() const { return m_Vertices.buffers.size(); }
    size_t GetIndexBufferCount() const { return m_Indices.buffers.size(); }
    GfxBuffer* GetVertexBuffer(size_t i) const { return m_Vertices.buffers[i]; }
    GfxBuffer* GetIndexBuffer(size_t i) const { return m_Indices.buffers[i]; }

protected:
    uint8_t* AllocateVertices(uint32_t bytes, const DynamicVBOChunkHandle& handle);
    uint8_t* AllocateIndices(uint32_t bytes, const DynamicVBOChunkHandle& handle);
    void EndWrite(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount);
    void DrawChunkRanges(const DynamicVBOChunkHandle& handle, uint32_t channels, uint32_t presentChannels,
                         VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount, uint32_t stride);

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
    void RenewHandle(DynamicVBOChunkHandle& handle);

    GfxDevice& m_Device;
    int m_Mode;
    bool m_RenderThread;
    bool m_HasNativeQuads;
    bool m_LastRequestResult = false;
    BufferList m_Vertices;
    BufferList m_Indices;
    std::vector<uint16_t> m_QuadScratch;
    // Even and odd main-thread frames, then render-thread chunks.
    std::vector<DynamicVBOChunkRecord> m_Records[3];
};
