// The dynamic VBO's chunk protocol, shared by every implementation.
#include "Runtime/GfxDevice/DynamicVBO.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
// Hands out chunks of per-frame vertex and index memory and keeps callers to the order GetChunk,
// write, ReleaseChunk, DrawChunk. The base class does the bookkeeping, while implementations
// supply the records, the memory and the draw through virtual calls. A handle is a chunk number
// plus a frame number, and it expires when its thread's frame number moves on. The main and render
// threads count separately in the static counters. Quads without native support are turned into
// indexed triangles on release.
const uint32_t kRenderThreadFrameBit = 0x80000000u;
const uint32_t kNoChunk = 0xFFFFFFFFu;
const int kStackDrawRanges = 62;

// Index 0 main thread, 1 render thread.
std::atomic<uint32_t> s_ChunkCounter[2];
std::atomic<uint32_t> s_FrameNumber[2];
} // namespace

// Returns the number before the increment. If it returns 7, the main thread's frame is now 8, and
// BeginFrame(7) brings the render thread to 8 as well.
uint32_t DynamicVBO::NextFrame()
{
    s_ChunkCounter[0].store(0);
    return s_FrameNumber[0].fetch_add(1);
}

void DynamicVBO::ResetFrameCounters()
{
    for (int i = 0; i < 2; ++i)
    {
        s_ChunkCounter[i].store(0);
        s_FrameNumber[i].store(0);
    }
}

uint32_t DynamicVBO::GetFrameNumber(int slot) { return s_FrameNumber[slot & 1].load(); }

void DynamicVBO::BeginFrame(uint32_t frameIndex)
{
    s_ChunkCounter[1].store(0);
    s_FrameNumber[1].store(frameIndex + 1);
}

// The thread bit is masked off because the counters hold plain frame numbers. Chunk numbers
// restart at 0 every frame, so without the frame test an old handle would reach a new chunk's
// record.
bool DynamicVBO::IsHandleValid(const DynamicVBOChunkHandle& handle) const
{
    return handle.chunkNumber != kNoChunk &&
           (handle.frame & ~kRenderThreadFrameBit) == s_FrameNumber[ThreadSlot()].load();
}

void DynamicVBO::RenewHandle(DynamicVBOChunkHandle& handle)
{
    handle.chunkNumber = s_ChunkCounter[ThreadSlot()].fetch_add(1);
    handle.frame = s_FrameNumber[ThreadSlot()].load() | (m_RenderThread ? kRenderThreadFrameBit : 0);
}

void DynamicVBO::ResetHandle(DynamicVBOChunkHandle& handle, uint32_t stride, uint32_t vertexCount,
                             uint32_t indexCount, GfxPrimitiveType renderMode)
{
    handle.vertices = nullptr;
    handle.indices = nullptr;
    handle.stride = stride;
    handle.maxVertices = vertexCount;
    handle.maxIndices = indexCount;
    handle.topology = renderMode;
}

// Called before a chunk is requested or drawn, so an open geometry job chunk is ended first.
// Without a job device there is nothing to end.
void DynamicVBO::FinishPendingGeometryJobs()
{
    if (m_JobDevice)
        m_JobDevice->EndDynamicGeometryChunk();
}

// The defaults own no memory. With no record GetChunk returns false, so an implementation has to
// override this one before the others matter.
DynamicVBOChunkRecord* DynamicVBO::GetChunkRecord(const DynamicVBOChunkHandle&, bool) { return nullptr; }
uint8_t* DynamicVBO::AllocateVertices(uint32_t, const DynamicVBOChunkHandle&) { return nullptr; }
uint8_t* DynamicVBO::AllocateIndices(uint32_t, const DynamicVBOChunkHandle&) { return nullptr; }
void DynamicVBO::DrawChunkRanges(const DynamicVBOChunkHandle&, uint32_t, uint32_t, VertexDeclaration*,
                                 DrawBuffersRange*, int, uint32_t)
{
}
void DynamicVBO::EndWrite(const DynamicVBOChunkHandle&, uint32_t, uint32_t) {}

bool DynamicVBO::GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType renderMode,
                          DynamicVBOChunkHandle& handle)
{
    FinishPendingGeometryJobs();
    // A handle from the current frame keeps its number, so asking again with it reuses and
    // overwrites the same record.
    if (!IsHandleValid(handle))
        RenewHandle(handle);
    ResetHandle(handle, stride, vertexCount, indexCount, renderMode);
    DynamicVBOChunkRecord* record = GetChunkRecord(handle, true);
    if (!record)
    {
        m_LastRequestResult = false;
        return false;
    }
    *record = DynamicVBOChunkRecord();
    record->hasIndices = indexCount != 0;
    record->stride = stride;
    record->vertexCount = vertexCount;
    record->indexCount = indexCount;
    record->renderMode = renderMode;

    bool ok = true;
    uint32_t indexBytes = 2 * indexCount;
    // The caller writes quad indices into scratch memory, and ReleaseChunk allocates the real
    // index memory once the count is known. There is one scratch buffer per object, so a quad
    // chunk with indices must be released before the next one is requested.
    if (renderMode == kPrimitiveQuads && !m_HasNativeQuads)
    {
        m_QuadScratch.resize(indexCount);
        handle.indices = indexCount ? m_QuadScratch.data() : nullptr;
        indexBytes = 0;
    }
    // Computed in 64 bits so that a huge request fails instead of wrapping: 64 * 100,000,000 is
    // 6,400,000,000, which 32 bits would cut to 2,105,032,704. Zero bytes is no failure; the
    // vertex pointer just stays null.
    const uint64_t vertexBytes = uint64_t(stride) * vertexCount;
    if (vertexBytes > 0xFFFFFFFFu)
        ok = false;
    else if (vertexBytes != 0)
        ok = (handle.vertices = AllocateVertices(uint32_t(vertexBytes), handle)) != nullptr;
    if (ok && indexBytes != 0)
        ok = (handle.indices = reinterpret_cast<uint16_t*>(AllocateIndices(indexBytes, handle))) != nullptr;
    if (!ok)
    {
        // The write is closed with nothing written and the record emptied, so a later DrawChunk
        // with this handle draws nothing.
        EndWrite(handle, 0, 0);
        record->vertexCount = record->indexCount = 0;
        record->hasIndices = false;
        handle.vertices = nullptr;
        handle.indices = nullptr;
    }
    m_LastRequestResult = ok;
    return ok;
}

// Takes the counts really written, which may be lower than those requested. DrawChunk relies on
// the record as it is left here, so release has to come first.
void DynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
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
    // Set before the quad conversion, so the handle reports the caller's own counts and not the
    // triangle indices.
    handle.writtenVertices = vertexCount;
    handle.writtenIndices = indexCount;
    if (record->renderMode == kPrimitiveQuads && !m_HasNativeQuads)
    {
        const uint32_t count = record->hasIndices ? indexCount : vertexCount;
        // Vertices or indices beyond the last full four are dropped: 10 vertices give 2 quads.
        const uint32_t quads = count / 4;
        // Each quad takes 6 indices of 2 bytes. Without indices, 8 vertices need 24 bytes and give
        // 0, 1, 2, 0, 2, 3 and 4, 5, 6, 4, 6, 7.
        uint16_t* out = quads ? reinterpret_cast<uint16_t*>(AllocateIndices(quads * 12, handle)) : nullptr;
        if (quads && !out)
        {
            ErrorString("Dynamic vertex buffer: no index memory for the quads of a chunk");
            // hasIndices is still set below, and DrawChunk skips an indexed chunk with no indices.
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
    // Comes last because the conversion above may still allocate index memory, and its count must
    // be the converted one.
    EndWrite(handle, record->vertexCount, record->indexCount);
}

// Ranges for a converted quad chunk refer to its triangles, so one quad is 6 indices. Null ranges
// draw the whole chunk.
void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t channels, uint32_t presentChannels,
                           VertexDeclaration* declaration, const DynamicVBODrawRange* ranges, int rangeCount)
{
    FinishPendingGeometryJobs();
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
    // Also guards the read of ranges[0] at the end.
    if (rangeCount <= 0)
        return;
    DrawBuffersRange stackRanges[kStackDrawRanges];
    std::vector<DrawBuffersRange> heapRanges;
    DrawBuffersRange* draws = stackRanges;
    // Up to 62 ranges need no heap allocation. The vector is declared outside this block because
    // draws may point into it until the final call.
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
    // One stride serves the whole call, taken from the first range, so all ranges must share it.
    DrawChunkRanges(handle, channels, presentChannels, declaration, draws, rangeCount, ranges[0].stride);
}
