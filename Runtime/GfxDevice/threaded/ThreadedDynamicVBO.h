#pragma once
// The client's dynamic VBO: threaded, chunks are written into client-side
// arrays and streamed to the worker, which copies them into the backend's own
// dynamic VBO; unthreaded, every call goes to the backend's dynamic VBO.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDeviceClient;

// The chunk as the stream carries it: pointers and the 8-byte chunk handle.
struct GfxStreamChunk
{
    uint8_t* vertices;
    uint16_t* indices;
    uint64_t handle; // chunk number, frame in the high word
};
static_assert(sizeof(GfxStreamChunk) == 24, "stream format");

class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client);

    bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType renderMode,
                  DynamicVBOChunkHandle& handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;
    using DynamicVBO::DrawChunk;
    void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t channels, uint32_t presentChannels,
                   VertexDeclaration* declaration, const DynamicVBODrawRange* ranges, int rangeCount) override;
    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const override;

    static GfxStreamChunk ToStream(const DynamicVBOChunkHandle& handle);

private:
    DynamicVBO& BackendVBO();
    void FreeArrays();

    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t> m_Vertices;
    dynamic_array<uint16_t> m_Indices;
    uint32_t m_ReleasedVertices = 0;
    uint32_t m_ReleasedIndices = 0;
    uint32_t m_Stride = 0;
    uint32_t m_Topology = 0;
    uint32_t m_RequestedVertices = 0;
    uint32_t m_RequestedIndices = 0;
    bool m_HasMemory = false;
};
