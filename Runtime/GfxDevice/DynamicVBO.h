#pragma once
// The device's per-frame vertex and index memory, handed out in chunks that are
// filled by the CPU, released with the counts written and drawn. The chunk
// protocol (handles valid for one frame, quads rewritten as triangles where the
// device cannot draw them) lives here; subclasses supply the memory.
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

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
    uint32_t chunkNumber = 0xFFFFFFFFu; // none
};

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

class DynamicVBO
{
public:
    explicit DynamicVBO(bool renderThread = false) : m_RenderThread(renderThread) {}
    virtual ~DynamicVBO() = default;

    // False when the memory cannot be had; both pointers are then null.
    virtual bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType renderMode,
                          DynamicVBOChunkHandle& handle);
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount);
    // Without ranges the whole released chunk is drawn.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t channels, uint32_t presentChannels,
                           VertexDeclaration* declaration, const DynamicVBODrawRange* ranges, int rangeCount);
    void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t channels, VertexDeclaration* declaration)
    {
        DrawChunk(handle, channels, channels, declaration, nullptr, 0);
    }
    // Render-thread buffers start their frame here; the main thread uses NextFrame.
    virtual void BeginFrame(uint32_t frameIndex);
    virtual DynamicVBOChunkRecord* GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create);
    // The device's frame end.
    virtual void EndFrame(uint32_t frameIndex) { m_LastEndedFrame = frameIndex; }
    uint32_t GetLastEndedFrame() const { return m_LastEndedFrame; }

    // Main thread, once per rendered frame: invalidates main-thread handles.
    // Returns the previous frame number.
    static uint32_t NextFrame();
    // Tests: both threads' counters and frame numbers back to 0.
    static void ResetFrameCounters();

    virtual bool IsHandleValid(const DynamicVBOChunkHandle& handle) const;
    bool GetLastRequestResult() const { return m_LastRequestResult; }
    bool IsRenderThreadBuffer() const { return m_RenderThread; }
    // Without native quads, quad chunks are rewritten as triangles.
    void SetHasNativeQuads(bool on) { m_HasNativeQuads = on; }
    // The device whose geometry jobs may still be writing into a chunk of this buffer.
    void SetJobDevice(GfxDevice* device) { m_JobDevice = device; }

protected:
    // The memory of a chunk; the defaults have none.
    virtual uint8_t* AllocateVertices(uint32_t bytes, const DynamicVBOChunkHandle& handle);
    virtual uint8_t* AllocateIndices(uint32_t bytes, const DynamicVBOChunkHandle& handle);
    virtual void DrawChunkRanges(const DynamicVBOChunkHandle& handle, uint32_t channels, uint32_t presentChannels,
                                 VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount,
                                 uint32_t stride);
    virtual void EndWrite(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount);

    // Jobs filling the device's shared chunk must be done before another chunk is taken or drawn.
    void FinishPendingGeometryJobs();
    void RenewHandle(DynamicVBOChunkHandle& handle);
    // A request's description in the handle, no memory yet.
    static void ResetHandle(DynamicVBOChunkHandle& handle, uint32_t stride, uint32_t vertexCount, uint32_t indexCount,
                            GfxPrimitiveType renderMode);
    int ThreadSlot() const { return m_RenderThread ? 1 : 0; }
    // The current frame number of the main (0) or render (1) thread.
    static uint32_t GetFrameNumber(int slot);

    bool m_RenderThread;
    bool m_HasNativeQuads = false;
    bool m_LastRequestResult = false;
    std::vector<uint16_t> m_QuadScratch;

private:
    uint32_t m_LastEndedFrame = 0;
    GfxDevice* m_JobDevice = nullptr;
};
