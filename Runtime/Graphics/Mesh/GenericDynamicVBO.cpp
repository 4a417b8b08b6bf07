// Dynamic vertex buffer chunks over device buffers.
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"

#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"

namespace
{
// Hands out vertex and index memory for geometry rebuilt each frame and draws it from device
// buffers. Both allocation methods go through Allocate, which picks or creates a buffer, opens a
// device write and notes the buffer in the chunk's record. EndWrite then stores where the chunk
// starts, advances the write offsets and closes the writes; DrawChunkRanges later turns those
// offsets into draw positions. Each list holds one open write, so a chunk must end before the next
// one allocates. BeginFrame rewinds the lists but keeps their buffers for reuse.
const uint32_t kRenderThreadFrameBit = 0x80000000u;
const uint32_t kNoChunk = 0xFFFFFFFFu;

// Doubles from 1, so 0 gives 1 and 300 gives 512. Doubling stops at 0x80000000 because another
// shift would wrap to 0 and the loop would not end; a larger n comes back unchanged.
uint32_t NextPowerOfTwo(uint32_t n)
{
    uint32_t p = 1;
    while (p < n && p < 0x80000000u)
        p <<= 1;
    return p < n ? n : p;
}

// A multiple of 0 returns the value as it is instead of dividing by zero. RoundUp(100, 32)
// computes 131 / 32 * 32 = 128.
uint32_t RoundUp(uint32_t value, uint32_t multiple) { return multiple ? (value + multiple - 1) / multiple * multiple : value; }
uint32_t DivideRoundingUp(uint32_t value, uint32_t divisor) { return divisor ? (value + divisor - 1) / divisor : value; }
} // namespace

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, int mode, uint32_t minVertexBytes, uint32_t minIndexBytes,
                                     bool renderThread)
    : DynamicVBO(renderThread), m_Device(device),
      m_Mode(mode == kModeBufferPerChunk ? kModeBufferPerChunk : kModeSharedBuffers)
{
    m_HasNativeQuads = GetMeshDrawCaps().hasNativeQuads;
    // A mode other than kModeBufferPerChunk has already become kModeSharedBuffers above, so later
    // code needs to test for one value only.
    m_Vertices.minimumBytes = minVertexBytes;
    m_Vertices.target = kGfxBufferTargetVertex;
    m_Indices.minimumBytes = minIndexBytes;
    m_Indices.target = kGfxBufferTargetIndex;
    for (auto& records : m_Records)
        records.reserve(64);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    // The buffers are deleted through the device reference, so the device must outlive this
    // object.
    for (BufferList* list : {&m_Vertices, &m_Indices})
        for (GfxBuffer* buffer : list->buffers)
            if (buffer)
                m_Device.DeleteBuffer(buffer);
}

void GenericDynamicVBO::BeginFrame(uint32_t frameIndex)
{
    DynamicVBO::BeginFrame(frameIndex);
    // Only records of this frame's parity are cleared, so chunks of the frame before can still be
    // looked up. Render-thread chunks share one list, which is cleared on each call.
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
    BeginFrame(m_RenderThread ? frameIndex : GetFrameNumber(0));
}

// The pointer leads into a vector that a later call with create may grow, so it must not be kept
// across one. Without create, an unknown chunk number gives null.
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

void GenericDynamicVBO::EndWrite(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    DynamicVBOChunkRecord* record = GetChunkRecord(handle, false);
    const uint32_t vertexBytes = record ? record->stride * vertexCount : 0;
    if (record)
    {
        // Both offsets are stored before they advance below, so they mark the start of this chunk
        // and not its end.
        record->vertexByteOffset = m_Vertices.writeOffset;
        record->indexByteOffset = m_Indices.writeOffset;
    }
    m_Vertices.writeOffset += vertexBytes;
    // Indices are 16-bit, two bytes each.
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

// Returns write memory for one chunk, or null when no buffer could be had or the device write did
// not start. The list stays at the chunk's start offset; EndWrite advances it once the real counts
// are known.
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
        // The sum is 64-bit so it cannot wrap. An exact fit moves on too: offset 512 plus 512
        // bytes in a 1024-byte buffer goes to the next buffer.
        if (current && uint64_t(list.writeOffset) + bytes >= current->GetSize())
        {
            ++list.current;
            list.writeOffset = 0;
        }
    }

    const uint32_t required = std::max(bytes, list.minimumBytes);
    // Shared buffers are rounded up to leave room for more chunks: 300 bytes ask for 512. A buffer
    // per chunk gets exactly 300.
    const uint32_t wanted = m_Mode == kModeBufferPerChunk ? required : NextPowerOfTwo(required);
    if (size_t(list.current) >= list.buffers.size())
        list.buffers.resize(size_t(list.current) + 1, nullptr);
    GfxBuffer*& buffer = list.buffers[list.current];
    // The slot may hold a buffer from an earlier frame. Per-chunk mode reuses it only at the exact
    // size, shared mode whenever it is large enough.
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
        // The mode number itself reaches the device as the usage, so renumbering the Mode enum
        // would change how buffers are created.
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
    // Ranges are rewritten in place from chunk-relative to buffer positions, so the same array
    // must not be passed twice. With a chunk at byte 640, stride 32 and a base of 0, the base
    // vertex becomes 20.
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
    // vertexEnd is one past the highest vertex the ranges reach, counted from the start of the
    // buffer and not of the chunk.
    AddDefaultStreams(m_Device, buffers, vertexEnd, channels, presentChannels);
    buffers.indexBuffer = record->hasIndices ? record->indexBuffer : nullptr;
    m_Device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, ranges, rangeCount,
                         buffers.declaration, 1);
}

void InstallGenericDynamicVBOCreation()
{
    GetGfxDeviceHooks().createDynamicVBO = [](GfxDevice& device) -> DynamicVBO* {
        // A buffer made off the main thread belongs to the render thread's frames.
        return new GenericDynamicVBO(device, GenericDynamicVBO::kModeSharedBuffers, 0, 0,
                                     !Thread::CurrentThreadIsMainThread());
    };
}
