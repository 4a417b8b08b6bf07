// Dynamic VBO chunks of the device client.
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

// Hands out client-side memory for one dynamic geometry chunk at a time, then records commands
// that carry its bytes and draws to the worker. GetChunk sizes two arrays and points the handle at
// them, the caller fills them, ReleaseChunk streams the used part, and DrawChunk names the same
// handle. Stride, topology, requested counts and the memory flag pass between these calls through
// members, so the order must be get, release, draw. When the client is not threaded, the chunk
// calls go straight to the backend's VBO and these members stay unused.
ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client)
    : m_Client(client), m_Vertices(kMemGfxThread), m_Indices(kMemGfxThread)
{
}

DynamicVBO& ThreadedDynamicVBO::BackendVBO() { return m_Client.GetBackend()->GetDynamicVBO(); }

GfxStreamChunk ThreadedDynamicVBO::ToStream(const DynamicVBOChunkHandle& handle)
{
    // The frame is widened before the shift so its bits land in the high word: chunk 5 of frame 2
    // becomes 0x0000000200000005.
    return GfxStreamChunk{handle.vertices, handle.indices, uint64_t(handle.chunkNumber) | uint64_t(handle.frame) << 32};
}

bool ThreadedDynamicVBO::IsHandleValid(const DynamicVBOChunkHandle& handle) const
{
    if (!m_Client.IsThreaded())
        return const_cast<ThreadedDynamicVBO*>(this)->BackendVBO().IsHandleValid(handle);
    // The qualified call runs the base class check; an unqualified one would re-enter this
    // override.
    return DynamicVBO::IsHandleValid(handle);
}

// Addresses that GetChunk put in a handle must not be written through after this.
void ThreadedDynamicVBO::FreeArrays()
{
    m_Vertices.clear_dealloc();
    m_Indices.clear_dealloc();
}

bool ThreadedDynamicVBO::GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount,
                                  GfxPrimitiveType renderMode, DynamicVBOChunkHandle& handle)
{
    if (!m_Client.IsThreaded())
        return BackendVBO().GetChunk(stride, vertexCount, indexCount, renderMode, handle);
    FinishPendingGeometryJobs();
    // ReleaseChunk gets only the handle and counts, so the rest of the request is kept here for
    // its header and its clamping.
    m_Stride = stride;
    m_Topology = uint32_t(renderMode);
    m_RequestedVertices = vertexCount;
    m_RequestedIndices = indexCount;
    RenewHandle(handle);
    ResetHandle(handle, stride, vertexCount, indexCount, renderMode);
    // Multiplied in 64 bits: stride 64 with 70,000,000 vertices is 4,480,000,000 bytes, which 32
    // bits would wrap to 185,032,704 and let past the limit. On failure the memory flag is false,
    // so a following ReleaseChunk streams nothing.
    const uint64_t vertexBytes = uint64_t(stride) * vertexCount;
    if (vertexBytes > 0xFFFFFFFFu)
        return m_HasMemory = m_LastRequestResult = false;
    if (vertexCount)
    {
        m_Vertices.resize(size_t(vertexBytes));
        handle.vertices = m_Vertices.data();
    }
    if (indexCount)
    {
        m_Indices.resize(indexCount);
        handle.indices = m_Indices.data();
    }
    // A count of zero needs no array, so a request for vertices alone succeeds without an index
    // pointer.
    m_HasMemory = (!vertexCount || handle.vertices) && (!indexCount || handle.indices);
    m_LastRequestResult = m_HasMemory;
    return m_HasMemory;
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    if (!m_Client.IsThreaded())
        return BackendVBO().ReleaseChunk(handle, vertexCount, indexCount);
    // More than was requested would stream bytes past the arrays.
    if (vertexCount > m_RequestedVertices || indexCount > m_RequestedIndices)
    {
        ErrorString("Dynamic vertex buffer chunk released with more vertices or indices than requested");
        vertexCount = std::min(vertexCount, m_RequestedVertices);
        indexCount = std::min(indexCount, m_RequestedIndices);
    }
    m_ReleasedVertices = vertexCount;
    m_ReleasedIndices = indexCount;
    handle.writtenVertices = vertexCount;
    handle.writtenIndices = indexCount;
    // Clearing the flag makes a second release of the same chunk take the empty path below.
    const bool hadMemory = m_HasMemory;
    m_HasMemory = false;
    // A chunk requested with 4 vertices and 6 indices but released with 4 and 0 has nothing to
    // draw; one requested with 4 and 0 is non-indexed and is streamed.
    if (!hadMemory || vertexCount == 0 || (indexCount == 0 && m_RequestedIndices != 0))
    {
        // Zero here makes a later DrawChunk without ranges return before it records anything.
        m_ReleasedVertices = 0;
        FreeArrays();
        return;
    }
    GfxCommandWriter& writer = m_Client.GetWriter();
    writer.Begin(kGfxCmdDynamicVBOReleaseChunk);
    struct
    {
        uint32_t stride, vertexCount, indexCount, topology;
        GfxStreamChunk chunk;
    } header{m_Stride, vertexCount, indexCount, m_Topology, ToStream(handle)};
    static_assert(sizeof(header) == 40, "stream format");
    writer.Write(header, 8);
    // This 32-bit product cannot wrap: GetChunk refused larger sizes and the count was clamped to
    // the request.
    writer.WriteStreamed(m_Vertices.data(), vertexCount * m_Stride);
    if (indexCount)
        writer.WriteStreamed(m_Indices.data(), indexCount * 2);
    writer.End();
    FreeArrays();
}

void ThreadedDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t channels, uint32_t presentChannels,
                                   VertexDeclaration* declaration, const DynamicVBODrawRange* ranges, int rangeCount)
{
    if (!m_Client.IsThreaded())
    {
        ThreadedVertexDeclaration* proxy = static_cast<ThreadedVertexDeclaration*>(declaration);
        // The backend declaration is looked up at the first draw and kept in the proxy for later
        // ones.
        if (proxy && !proxy->backend)
            proxy->backend = m_Client.GetBackend()->GetVertexDeclaration(proxy->layout);
        return BackendVBO().DrawChunk(handle, channels, presentChannels, proxy ? proxy->backend : nullptr, ranges,
                                      rangeCount);
    }
    FinishPendingGeometryJobs();
    m_Client.BeforeDrawCall();
    // No ranges means the whole released chunk, written as a count of 0. Resetting the count also
    // keeps a negative one from turning into a huge unsigned value in the header.
    if (!ranges || rangeCount <= 0)
    {
        rangeCount = 0;
        if (m_ReleasedVertices == 0)
            return;
    }
    else if (ranges[0].vertexCount == 0)
        return;
    GfxCommandWriter& writer = m_Client.GetWriter();
    writer.Begin(kGfxCmdDynamicVBODrawChunk);
    struct
    {
        uint32_t channels, presentChannels;
        VertexDeclaration* declaration;
        GfxStreamChunk chunk;
        uint32_t rangeCount, padding;
    } header{channels, presentChannels, declaration, ToStream(handle), uint32_t(rangeCount), 0};
    // 4 + 4 + 8 + 24 + 4 + 4 bytes; the padding field keeps the size a multiple of 8.
    static_assert(sizeof(header) == 48, "stream format");
    writer.Write(header, 8);
    static_assert(sizeof(DynamicVBODrawRange) == 20, "stream format");
    writer.WriteInline(ranges, uint32_t(rangeCount) * uint32_t(sizeof(DynamicVBODrawRange)));
    writer.End();
}
