// Dynamic VBO chunks as heap blocks, for the null device and tests.
#include "Runtime/GfxDevice/DynamicVBOMemory.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"

// Serves dynamic chunks from heap blocks and records what gets drawn from them. GetChunk places a
// block in m_Open, ReleaseChunk moves it to m_Released with its final counts, and DrawChunk copies
// its bytes into m_Drawn. EndFrame passes the memory of released blocks to m_Spare, where
// TakeMemory looks before it asks the heap. A block is in one list at a time, so the destructor
// frees it once.
DynamicVBOMemory::~DynamicVBOMemory()
{
    for (const Block& b : m_Open)
        Free(b);
    for (const Block& b : m_Released)
        Free(b);
    for (const SpareMemory& spare : m_Spare)
        ENGINE_FREE(kMemGfxDevice, spare.memory);
}

void* DynamicVBOMemory::TakeMemory(size_t bytes)
{
    // Only an exact size matches: a spare of 2400 bytes serves a request for 2400 but not one for
    // 2000. Reused memory still holds its earlier contents.
    for (size_t i = 0; i < m_Spare.size(); ++i)
        if (m_Spare[i].bytes == bytes)
        {
            void* memory = m_Spare[i].memory;
            m_Spare.erase(m_Spare.begin() + ptrdiff_t(i));
            return memory;
        }
    return ENGINE_MALLOC(kMemGfxDevice, bytes);
}

void DynamicVBOMemory::KeepMemory(void* memory, size_t bytes)
{
    const size_t kMaxSpare = 16;
    // At 16 spares the one kept longest is freed, so sizes no longer requested drop out over time.
    if (m_Spare.size() == kMaxSpare)
    {
        ENGINE_FREE(kMemGfxDevice, m_Spare.front().memory);
        m_Spare.erase(m_Spare.begin());
    }
    m_Spare.push_back({bytes, memory});
}

void DynamicVBOMemory::Free(const Block& block)
{
    if (block.vertices)
        ENGINE_FREE(kMemGfxDevice, block.vertices);
    if (block.indices)
        ENGINE_FREE(kMemGfxDevice, block.indices);
}

bool DynamicVBOMemory::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices,
                                GfxPrimitiveType topology, DynamicVBOChunkHandle& chunk)
{
    FinishPendingGeometryJobs();
    chunk = DynamicVBOChunkHandle{};
    // 64-bit products keep the capacity test honest: stride 65536 with 65536 vertices would wrap
    // to 0 in 32 bits. Stride 24 with 100 vertices and 150 indices needs 2400 + 300 = 2700 bytes.
    uint64_t vertexBytes = uint64_t(stride) * maxVertices, indexBytes = uint64_t(maxIndices) * 2;
    if ((vertexBytes == 0 && indexBytes == 0) || vertexBytes + indexBytes > m_Capacity)
        return false;
    Block block{m_NextId++, nullptr, nullptr, size_t(vertexBytes), size_t(indexBytes), {}};
    if (vertexBytes)
        block.vertices = static_cast<uint8_t*>(TakeMemory(size_t(vertexBytes)));
    if (indexBytes)
        block.indices = static_cast<uint16_t*>(TakeMemory(size_t(indexBytes)));
    m_Open.push_back(block);
    chunk.id = block.id;
    // IsHandleValid compares this with the last ended frame, so the next EndFrame with a different
    // number makes the handle stale.
    chunk.frame = GetLastEndedFrame();
    chunk.vertices = block.vertices;
    chunk.indices = block.indices;
    chunk.stride = stride;
    chunk.maxVertices = maxVertices;
    chunk.maxIndices = maxIndices;
    chunk.topology = topology;
    return true;
}

void DynamicVBOMemory::ReleaseChunk(DynamicVBOChunkHandle& chunk, uint32_t vertexCount, uint32_t indexCount)
{
    // A second release finds no open block and changes nothing.
    auto it = std::find_if(m_Open.begin(), m_Open.end(), [&](const Block& b) { return b.id == chunk.id; });
    if (it == m_Open.end())
        return;
    // Clamping keeps the copy in DrawChunk inside the block, even if the caller reports more than
    // it asked for.
    chunk.writtenVertices = std::min(vertexCount, chunk.maxVertices);
    chunk.writtenIndices = std::min(indexCount, chunk.maxIndices);
    it->chunk = chunk;
    m_Released.push_back(*it);
    m_Open.erase(it);
}

void DynamicVBOMemory::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t channels, uint32_t presentChannels,
                                 VertexDeclaration* declaration, const DynamicVBODrawRange* ranges, int rangeCount)
{
    (void)presentChannels, (void)ranges, (void)rangeCount;
    FinishPendingGeometryJobs();
    auto it = std::find_if(m_Released.begin(), m_Released.end(), [&](const Block& b) { return b.id == handle.id; });
    if (it == m_Released.end())
        return;
    // Counts and pointers come from the copy stored at release; the caller's handle supplies just
    // the id.
    const DynamicVBOChunkHandle& chunk = it->chunk;
    DynamicVBODrawnChunk drawn;
    if (chunk.vertices)
        drawn.vertices.assign(chunk.vertices, chunk.vertices + size_t(chunk.writtenVertices) * chunk.stride);
    if (chunk.indices)
        drawn.indices.assign(chunk.indices, chunk.indices + chunk.writtenIndices);
    drawn.stride = chunk.stride;
    drawn.channels = channels;
    drawn.vertexCount = chunk.writtenVertices;
    drawn.indexCount = chunk.writtenIndices;
    drawn.topology = chunk.topology;
    drawn.declaration = declaration;
    m_Drawn.push_back(std::move(drawn));
}

void DynamicVBOMemory::EndFrame(uint32_t frameIndex)
{
    DynamicVBO::EndFrame(frameIndex);
    // Chunks still open keep their memory and can be released in a later frame.
    for (const Block& b : m_Released)
    {
        if (b.vertices)
            KeepMemory(b.vertices, b.vertexBytes);
        if (b.indices)
            KeepMemory(b.indices, b.indexBytes);
    }
    m_Released.clear();
}
