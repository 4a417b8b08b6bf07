// Immediate-mode drawing: vertices gathered one by one into dynamic-VBO chunks
// of at most 768 vertices, drawn when the primitive ends or the chunk is full.
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/ImmediateClearQuad.h"

namespace
{
// position, normal, colour, texture coordinates 0-3: all floats.
const uint8_t kImmediateOffsets[7] = {0, 12, 24, 40, 52, 64, 76};

// Offsets are fixed whatever the mask, because PackCurrentVertex writes all channels; the mask
// only decides which ones the declaration exposes. Colour, channel 2, has four components and the
// others three.
ChannelLayout MakeImmediateLayout(uint32_t mask)
{
    ChannelLayout layout{};
    for (int c = 0; c < 7; ++c)
        if (mask & (1u << c))
            layout.channels[c] = {0, kImmediateOffsets[c], kVertexFormatFloat32, uint8_t(c == 2 ? 4 : 3)};
    return layout;
}

// The float positions match kImmediateOffsets: 3, 6 and 10 floats are bytes 12, 24 and 40. Both
// have to be changed together.
void PackCurrentVertex(const GfxImmediateState& state, float* out)
{
    std::memcpy(out, state.position, sizeof(state.position));
    std::memcpy(out + 3, state.normal, sizeof(state.normal));
    std::memcpy(out + 6, state.color, sizeof(state.color));
    std::memcpy(out + 10, state.texCoords, sizeof(state.texCoords));
}
} // namespace

void GfxDevice::DestroyBatchingRecords()
{
    delete m_ImmediateRecord;
    m_ImmediateRecord = nullptr;
    delete m_DynamicBatch;
    m_DynamicBatch = nullptr;
}

// A non-null write pointer marks a primitive as open, and a begin inside it is ignored. If no
// chunk can be had, write stays null and the following vertices and the end do nothing.
void GfxDevice::ImmediateBegin(GfxPrimitiveType type, uint32_t channelMask)
{
    if (!m_ImmediateRecord)
        m_ImmediateRecord = new GfxImmediateRecord();
    GfxImmediateRecord& r = *m_ImmediateRecord;
    if (r.write)
        return;
    r.channelMask =
        channelMask == 0xFFFFFFFFu ? uint32_t(kImmediateAllChannels) : (channelMask & kImmediateAllChannels);
    r.topology = type;
    r.vertexCount = 0;
    if (GetDynamicVBO().GetChunk(kImmediateVertexStride, kImmediateMaxVertices, 0, type, r.chunk))
        r.write = r.chunk.vertices;
    // Resets the current attributes, so normal, colour and texture coordinates have to be set
    // after the begin.
    m_Immediate = GfxImmediateState();
}

// Combines the position with the current attributes, which carry over from vertex to vertex until
// they are set again.
void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    if (!m_ImmediateRecord || !m_ImmediateRecord->write)
        return;
    GfxImmediateRecord& r = *m_ImmediateRecord;
    m_Immediate.position[0] = x;
    m_Immediate.position[1] = y;
    m_Immediate.position[2] = z;
    // Packed locally first, because a strip needs this vertex again after its chunk has been
    // released.
    float vertex[kImmediateVertexStride / 4];
    PackCurrentVertex(m_Immediate, vertex);
    std::memcpy(r.write, vertex, kImmediateVertexStride);
    r.write += kImmediateVertexStride;
    ++r.vertexCount;
    // The next triangle of a strip needs the last two vertices, so the 767th is kept here; the
    // 768th is still in the local array when the chunk is full.
    if (r.vertexCount == kImmediateMaxVertices - 1 && r.topology == kPrimitiveTriangleStrip)
        std::memcpy(r.saved, vertex, kImmediateVertexStride);
    // 768 divides by 2, 3 and 4, so separate lines, triangles and quads are not cut at a chunk
    // boundary.
    if (r.vertexCount < kImmediateMaxVertices)
        return;

    // Full: draw what was gathered and go on in a new chunk with the same values.
    GfxPrimitiveType topology = r.topology;
    uint32_t mask = r.channelMask;
    ImmediateEnd();
    if (!GetDynamicVBO().GetChunk(kImmediateVertexStride, kImmediateMaxVertices, 0, topology, r.chunk))
        return;
    r.write = r.chunk.vertices;
    r.topology = topology;
    r.channelMask = mask;
    r.vertexCount = 0;
    // For a strip of 1000 vertices the first chunk draws 766 triangles; the second repeats
    // vertices 766 and 767, counted from zero, takes the other 232 and draws 232 triangles, 998 in
    // all. Restarting at an even vertex keeps the winding.
    if (topology == kPrimitiveTriangleStrip)
    {
        std::memcpy(r.write, r.saved, kImmediateVertexStride);
        std::memcpy(r.write + kImmediateVertexStride, vertex, kImmediateVertexStride);
        r.write += 2 * kImmediateVertexStride;
        r.vertexCount = 2;
    }
}

void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    m_Immediate.normal[0] = x;
    m_Immediate.normal[1] = y;
    m_Immediate.normal[2] = z;
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    m_Immediate.color[0] = r;
    m_Immediate.color[1] = g;
    m_Immediate.color[2] = b;
    m_Immediate.color[3] = a;
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    for (int unit = 0; unit < 4; ++unit)
        ImmediateTexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit > 3) // a negative unit would index before the array
        return;
    m_Immediate.texCoords[unit][0] = x;
    m_Immediate.texCoords[unit][1] = y;
    m_Immediate.texCoords[unit][2] = z;
}

// Draws only if the vertices form at least one primitive and a vertex program is bound; otherwise
// they are dropped.
void GfxDevice::ImmediateEnd()
{
    if (!m_ImmediateRecord || !m_ImmediateRecord->write)
        return;
    GfxImmediateRecord& r = *m_ImmediateRecord;
    int64_t primitives = GetPrimitiveCount(r.topology, r.vertexCount);
    bool programBound = IsShaderActive(kShaderVertex);
    if (!programBound)
        ErrorString("GL.End requires material.SetPass before!");
    VertexDeclaration* declaration = GetVertexDeclaration(MakeImmediateLayout(r.channelMask));
    DynamicVBO& vbo = GetDynamicVBO();
    // Released with the count really written, and before the draw. This also happens when nothing
    // will be drawn, so that the chunk does not stay open.
    vbo.ReleaseChunk(r.chunk, r.vertexCount, 0);
    if (primitives > 0 && programBound)
        vbo.DrawChunk(r.chunk, r.channelMask, declaration);
    // The saved strip vertex is left alone, as ImmediateVertex reads it after this returns.
    r.chunk = DynamicVBOChunkHandle();
    r.write = nullptr;
    r.vertexCount = 0;
}

void DrawImmediateClearQuad(GfxDevice& device, const ColorRGBA& color, uint32_t channelMask)
{
    device.ImmediateBegin(kPrimitiveQuads, channelMask);
    device.ImmediateColor(color.r, color.g, color.b, color.a);
    device.ImmediateVertex(0.0f, 0.0f, -100.0f);
    device.ImmediateVertex(0.0f, 1.0f, -100.0f);
    device.ImmediateVertex(1.0f, 1.0f, -100.0f);
    device.ImmediateVertex(1.0f, 0.0f, -100.0f);
    device.ImmediateEnd();
}
