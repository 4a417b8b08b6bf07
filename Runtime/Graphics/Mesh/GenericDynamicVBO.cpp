// Dynamic vertex buffer chunks over device buffers.
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"

#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"

namespace
{
const uint32_t kRenderThreadFrameBit = 0x80000000u;
const uint32_t kNoChunk = 0xFFFFFFFFu;
const int kStackDrawRanges = 62;

// Index 0 main thread, 1 render thread.
std::atomic<uint32_t> s_ChunkCounter[2];
std::atomic<uint32_t> s_FrameNumber[2];

uint32_t NextPowerOfTwo(uint32_t n)
{
    uint32_t p = 1;
    while (p < n && p < 0x80000000u)
        p <<= 1;
    return p < n ? n : p;
}

uint32_t RoundUp(uint32_t value, uint32_t multiple) { return multiple ? (value + multiple - 1) / multiple * multiple : value; }
uint32_t DivideRoundingUp(uint32_t value, uint32_t divisor) { return divisor ? (value + divisor - 1) / divisor : value; }
} // namespace

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, int mode, uint32_t minVertexBytes, uint32_t minIndexBytes,
                                     bool renderThread)
    : m_Device(device), m_Mode(mode == kModeBufferPerChunk ? kModeBufferPerChunk : kModeSharedBuffers),
      m_RenderThread(renderThread), m_HasNativeQuads(GetMeshDrawCaps().hasNativeQuads)
{
    m_Vertices.minimumBytes = minVertexBytes;
    m_Vertices.target = kGfxBufferTargetVertex;
    m_Indices.minimumBytes = minIndexBytes;
    m_Indices.target = kGfxBufferTargetIndex;
    for (auto& records : m_Records)
        records.reserve(64);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    for (BufferList* list : {&m_Vertices, &m_Indices})
        for (GfxBuffer* buffer : list->buffers)
            if (buffer)
                m_Device.DeleteBuffer(buffer);
}

uint32_t GenericDynamicVBO::NextFrame()
{
    s_ChunkCounter[0].store(0);
    return s_FrameNumber[0].fetch_add(1);
}

void GenericDynamicVBO::ResetFrameCounters()
{
    for (int i = 0; i < 2; ++i)
    {
        s_ChunkCounter[i].store(0);
        s_FrameNumber[i].store(0);
    }
}

void GenericDynamicVBO::BeginFrame(uint32_t frameIndex)
{
    s_ChunkCounter[1].store(0);
    s_FrameNumber[1].store(frameIndex + 1);
    m_Records[frameIndex & 1].clear();
    m_Records[2].clear();
    for (BufferList* list : {&m_Vertices, &m_Indices})
    {
        list->writeOffset = 0;
        // One buffer per chunk moves on before each chunk, so it restarts before the first.
        if (list->current != -1)
            list->current = m_Mode == kModeBufferPerChunk ? -1 : 0;
    }
}

void GenericDynamicVBO::EndFrame(uint32_t frameIndex)
{
    DynamicVBO::EndFrame(frameIndex);
    BeginFrame(m_RenderThread ? frameIndex : s_FrameNumber[0].load());
}

bool GenericDynamicVBO::IsHandleValid(const DynamicVBOChunkHandle& handle) const
{
    return handle.chunkNumber != kNoChunk &&
           (handle.frame & ~kRenderThreadFrameBit) == s_FrameNumber[m_RenderThread ? 1 : 0].load();
}

void GenericDynamicVBO::RenewHandle(DynamicVBOChunkHandle& handle)
{
    const int thread = m_RenderThread ? 1 : 0;
    handle.chunkNumber = s_ChunkCounter[thread].fetch_add(1);
    handle.frame = s_FrameNumber[thread].load() | (m_RenderThread ? kRenderThreadFrameBit : 0);
}

DynamicVBOChunkRecord* GenericDynamicVBO::GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create)
{
    if (handle.chunkNumber == kNoChunk)
        return nullptr;
    std::vector<DynamicVBOChunkRecord>& records =
        m_Records[(handle.frame & kRenderThreadFrameBit) ? 2 : (handle.frame & 1)];
    if (create && records.size() <= handle.chunkNumber)
        records.resize(size_t(handle.chunkNumber) + 1);
    return handle.chunkNumber < records.size() ? &records[handle.chunkNumber] : nullptr;
}

bool GenericDynamicVBO::GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount,
                                 GfxPrimitiveType renderMode, DynamicVBOChunkHandle& handle)
{
    if (!IsHandleValid(handle))
        RenewHandle(handle);
    handle.vertices = nullptr;
    handle.indices = nullptr;
    handle.stride = stride;
    handle.maxVertices = vertexCount;
    handle.maxIndices = indexCount;
    handle.topology = renderMode;
    DynamicVBOChunkRecord& record = *GetChunkRecord(handle, true);
    record = DynamicVBOChunkRecord();
    record.hasIndices = indexCount != 0;
    record.stride = stride;
    record.vertexCount = vertexCount;
    record.indexCount = indexCount;
    record.renderMode = renderMode;

    bool ok = true;
    uint32_t indexBytes = 2 * indexCount;
    if (renderMode == kPrimitiveQuads && !m_HasNativeQuads)
    {
        m_QuadScratch.resize(indexCount);
        handle.indices = indexCount ? m_QuadScratch.data() : nullptr;
        indexBytes = 0;
    }
    const uint64_t vertexBytes = uint64_t(stride) * vertexCount;
    if (vertexBytes > 0xFFFFFFFFu)
        ok = false;
    else if (vertexBytes != 0)
        ok = (handle.vertices = AllocateVertices(uint32_t(vertexBytes), handle)) != nullptr;
    if (ok && indexBytes != 0)
        ok = (handle.indices = reinterpret_cast<uint16_t*>(AllocateIndices(indexBytes, handle))) != nullptr;
    if (!ok)
    {
        EndWrite(handle, 0, 0);
        record.vertexCount = record.indexCount = 0;
        record.hasIndices = false;
        handle.vertices = nullptr;
        handle.indices = nullptr;
    }
    m_LastRequestResult = ok;
    return ok;
}

void GenericDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    DynamicVBOChunkRecord* record = IsHandleValid(handle) ? GetChunkRecord(handle, false) : nullptr;
    if (!record)
    {
        ErrorString("Releasing a dynamic vertex buffer chunk that is not from this frame");
        return;
    }
    // More than was requested would advance the write offsets past the chunk.
    if (vertexCount > record->vertexCount || indexCount > record->indexCount)
    {
        ErrorString("Dynamic vertex buffer chunk released with more vertices or indices than requested");
        vertexCount = std::min(vertexCount, record->vertexCount);
        indexCount = std::min(indexCount, record->indexCount);
    }
    record->vertexCount = vertexCount;
    record->indexCount = indexCount;
    handle.writtenVertices = vertexCount;
    handle.writtenIndices = indexCount;
    if (record->renderMode == kPrimitiveQuads && !m_HasNativeQuads)
    {
        const uint32_t count = record->hasIndices ? indexCount : vertexCount;
        const uint32_t quads = count / 4;
        uint16_t* out = quads ? reinterpret_cast<uint16_t*>(AllocateIndices(quads * 12, handle)) : nullptr;
        if (quads && !out)
        {
            ErrorString("Dynamic vertex buffer: no index memory for the quads of a chunk");
            record->indexCount = 0;
        }
        else
        {
            for (uint32_t q = 0; q < quads; ++q)
            {
                uint16_t v[4];
                for (uint32_t j = 0; j < 4; ++j)
                    v[j] = record->hasIndices ? m_QuadScratch[q * 4 + j] : uint16_t(q * 4 + j);
                const uint16_t triangles[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
                std::copy(triangles, triangles + 6, out + q * 6);
            }
            record->indexCount = quads * 6;
        }
        record->renderMode = kPrimitiveTriangles;
        record->hasIndices = true;
        // Capacity is kept: quad chunks come every frame.
        m_QuadScratch.clear();
    }
    EndWrite(handle, record->vertexCount, record->indexCount);
}

void GenericDynamicVBO::EndWrite(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    DynamicVBOChunkRecord* record = GetChunkRecord(handle, false);
    const uint32_t vertexBytes = record ? record->stride * vertexCount : 0;
    if (record)
    {
        record->vertexByteOffset = m_Vertices.writeOffset;
        record->indexByteOffset = m_Indices.writeOffset;
    }
    m_Vertices.writeOffset += vertexBytes;
    m_Indices.writeOffset += 2 * indexCount;
    FinishWrite(m_Vertices, vertexBytes);
    FinishWrite(m_Indices, 2 * indexCount);
}

void GenericDynamicVBO::FinishWrite(BufferList& list, uint32_t bytes)
{
    if (list.open)
        m_Device.EndBufferWrite(list.open, bytes);
    list.open = nullptr;
}

uint8_t* GenericDynamicVBO::AllocateVertices(uint32_t bytes, const DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunkRecord* record = GetChunkRecord(handle, true);
    return Allocate(m_Vertices, bytes, record->stride, record->vertexBuffer);
}

uint8_t* GenericDynamicVBO::AllocateIndices(uint32_t bytes, const DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunkRecord* record = GetChunkRecord(handle, true);
    return Allocate(m_Indices, bytes, record->stride, record->indexBuffer);
}

uint8_t* GenericDynamicVBO::Allocate(BufferList& list, uint32_t bytes, uint32_t stride, GfxBuffer*& recordBuffer)
{
    // A write still open on this list belongs to an abandoned request.
    FinishWrite(list, 0);
    if (m_Mode == kModeBufferPerChunk)
    {
        ++list.current;
        list.writeOffset = 0;
    }
    else if (list.current < 0)
    {
        list.current = 0;
        list.writeOffset = 0;
    }
    else
    {
        // Offsets stay multiples of the stride so base vertices come out whole.
        list.writeOffset = RoundUp(list.writeOffset, stride);
        GfxBuffer* current = size_t(list.current) < list.buffers.size() ? list.buffers[list.current] : nullptr;
        if (current && uint64_t(list.writeOffset) + bytes >= current->GetSize())
        {
            ++list.current;
            list.writeOffset = 0;
        }
    }

    const uint32_t required = std::max(bytes, list.minimumBytes);
    const uint32_t wanted = m_Mode == kModeBufferPerChunk ? required : NextPowerOfTwo(required);
    if (size_t(list.current) >= list.buffers.size())
        list.buffers.resize(size_t(list.current) + 1, nullptr);
    GfxBuffer*& buffer = list.buffers[list.current];
    const bool wrongSize =
        buffer && (m_Mode == kModeBufferPerChunk ? buffer->GetSize() != wanted : buffer->GetSize() < required);
    if (wrongSize)
    {
        m_Device.DeleteBuffer(buffer);
        buffer = nullptr;
    }
    if (!buffer)
    {
        GfxBufferDesc desc;
        desc.size = wanted;
        desc.target = list.target;
        desc.usage = uint32_t(m_Mode);
        desc.flags = 1;
        desc.stride = 0;
        buffer = m_Device.CreateBuffer(desc, nullptr, 0);
    }
    if (!buffer || buffer->GetSize() < uint64_t(list.writeOffset) + bytes)
        return nullptr;
    recordBuffer = buffer;
    uint8_t* pointer = static_cast<uint8_t*>(m_Device.BeginBufferWrite(buffer, list.writeOffset, bytes));
    if (pointer)
        list.open = buffer;
    return pointer;
}

void GenericDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t channels, uint32_t stride,
                                  VertexDeclaration* declaration)
{
    (void)stride; // the chunk's own stride is used
    DrawChunk(handle, channels, channels, declaration, nullptr, 0);
}

void GenericDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t channels, uint32_t presentChannels,
                                  VertexDeclaration* declaration, const DynamicVBODrawRange* ranges, int rangeCount)
{
    const DynamicVBOChunkRecord* record = IsHandleValid(handle) ? GetChunkRecord(handle, false) : nullptr;
    if (!record || (record->hasIndices && record->indexCount == 0) || record->vertexCount == 0)
        return;
    DynamicVBODrawRange whole;
    if (!ranges)
    {
        whole.stride = record->stride;
        whole.vertexCount = record->vertexCount;
        whole.indexCount = record->indexCount;
        ranges = &whole;
        rangeCount = 1;
    }
    if (rangeCount <= 0)
        return;
    DrawBuffersRange stackRanges[kStackDrawRanges];
    std::vector<DrawBuffersRange> heapRanges;
    DrawBuffersRange* draws = stackRanges;
    if (rangeCount > kStackDrawRanges)
    {
        heapRanges.resize(size_t(rangeCount));
        draws = heapRanges.data();
    }
    for (int i = 0; i < rangeCount; ++i)
    {
        DrawBuffersRange& d = draws[i];
        d = DrawBuffersRange();
        d.topology = GfxPrimitiveType(record->renderMode);
        d.vertexCount = ranges[i].vertexCount;
        d.instanceCount = 1;
        if (record->hasIndices)
        {
            d.firstIndexByte = ranges[i].firstIndex;
            d.indexCount = ranges[i].indexCount;
            d.baseVertex = ranges[i].vertexOffset;
        }
        else
            d.firstVertex = ranges[i].vertexOffset;
    }
    DrawChunkRanges(handle, channels, presentChannels, declaration, draws, rangeCount, ranges[0].stride);
}

void GenericDynamicVBO::DrawChunkRanges(const DynamicVBOChunkHandle& handle, uint32_t channels,
                                        uint32_t presentChannels, VertexDeclaration* declaration,
                                        DrawBuffersRange* ranges, int rangeCount, uint32_t stride)
{
    const DynamicVBOChunkRecord* record = GetChunkRecord(handle, false);
    if (!record)
        return;
    MeshDrawBuffers buffers;
    buffers.streamCount = 1;
    buffers.streams[0].buffer = record->vertexBuffer;
    buffers.streams[0].stride = stride;
    buffers.declaration = declaration;
    uint32_t vertexEnd = 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        DrawBuffersRange& d = ranges[i];
        if (record->hasIndices)
        {
            d.firstIndexByte += record->indexByteOffset;
            d.baseVertex = DivideRoundingUp(record->vertexByteOffset + d.baseVertex, stride);
            vertexEnd = std::max(vertexEnd, d.baseVertex + d.vertexCount);
        }
        else
        {
            d.firstVertex = DivideRoundingUp(record->vertexByteOffset + d.firstVertex, stride);
            vertexEnd = std::max(vertexEnd, d.firstVertex + d.vertexCount);
        }
    }
    AddDefaultStreams(m_Device, buffers, vertexEnd, channels, presentChannels);
    buffers.indexBuffer = record->hasIndices ? record->indexBuffer : nullptr;
    m_Device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, ranges, rangeCount,
                         buffers.declaration, 1);
}
