// What scripts call to set and read a mesh's vertex channels: counts checked
// against the vertex count, channels added, converted or removed as asked.
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

namespace
{
// Indexed by channel number, so the order must follow the kShaderChannel constants; the count
// error and GetChannelName both read it.
const char* const kChannelNames[kShaderChannelCount] = {"vertices", "normals", "colors", "uv",
                                                        "uv2",      "uv3",     "uv4",    "tangents"};

// A layout describing a caller's tightly packed array of one channel.
void DescribeArray(int channel, uint8_t format, uint8_t dimension, ChannelLayout& channels,
                   VertexStreamsLayout& streams)
{
    // Both layouts are cleared first, so the conversion sees this one channel and nothing left
    // from an earlier use.
    channels = ChannelLayout{};
    channels.channels[channel] = {0, 0, format, dimension};
    for (VertexStream& stream : streams)
        stream = VertexStream{};
    streams[0].channelMask = 1u << channel;
    // Tightly packed means the stride is one element: three 32-bit floats give 4 * 3 = 12 bytes.
    streams[0].stride = uint8_t(GetVertexFormatSize(format) * dimension);
}

// Describes the caller's array as a one-channel layout and lets ConvertVertexChannels fill it, so
// the stored format may differ from the requested one. The output must have room for
// GetVertexCount() elements, as no size is passed. When the channel is absent the output is left
// untouched, so the caller must not read it as filled.
void CopyChannelOut(const VertexData& vertices, int channel, uint8_t format, uint8_t dimension, void* output)
{
    if (!vertices.HasChannel(channel) || vertices.GetDataPtr() == nullptr || output == nullptr)
        return;
    ChannelLayout channels;
    VertexStreamsLayout streams;
    DescribeArray(channel, format, dimension, channels, streams);
    ConvertVertexChannels(vertices.GetVertexCount(), 1u << channel, vertices.GetStreams(), vertices.GetChannels(),
                          vertices.GetDataPtr(), streams, channels, static_cast<uint8_t*>(output));
}

// The source advances by Size and the destination by the stream's stride. With Size 12 and stride
// 32, reads start at bytes 0, 12, 24 and writes at 0, 32, 64; the bytes between belong to other
// channels and stay as they are.
template <uint32_t Size> void CopyStrided(uint8_t* destination, uint32_t stride, const uint8_t* source, uint32_t count)
{
    for (uint32_t v = 0; v < count; ++v, source += Size, destination += stride)
        std::memcpy(destination, source, Size);
}

// Copies raw bytes without conversion, so the input must already have the channel's stored format
// and dimension, and hold one element per vertex. PrepareChannel has to run first: it sets that
// layout and unshares the data written through here.
void CopyChannelIn(const VertexData& vertices, int channel, const void* input)
{
    const VertexChannel& record = vertices.GetChannel(channel);
    ChannelPointer destination = GetChannelDataPointer(vertices, channel, 0);
    const uint32_t size = GetChannelSize(record);
    const uint32_t count = vertices.GetVertexCount();
    const uint8_t* source = static_cast<const uint8_t*>(input);
    // Element sizes known at compile time turn each copy into a few moves.
    switch (size)
    {
    case 4:
        return CopyStrided<4>(destination.pointer, destination.stride, source, count);
    case 8:
        return CopyStrided<8>(destination.pointer, destination.stride, source, count);
    case 12:
        return CopyStrided<12>(destination.pointer, destination.stride, source, count);
    case 16:
        return CopyStrided<16>(destination.pointer, destination.stride, source, count);
    // The setters in this file pass elements of 4, 8, 12 or 16 bytes; another size takes this
    // slower loop.
    default:
        for (uint32_t v = 0; v < count; ++v, source += size)
            std::memcpy(destination.pointer + size_t(v) * destination.stride, source, size);
    }
}
} // namespace

// The match must be exact: with 100 vertices, arrays of 99 and 101 are both refused, with an error
// naming the channel.
bool Mesh::ValidateChannelCount(size_t count, const char* name) const
{
    if (count == GetVertexCount())
        return true;
    char message[192];
    std::snprintf(message, sizeof(message),
                  "Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
                  name);
    ErrorString(message);
    return false;
}

// Gives the channel the exact format and dimension that CopyChannelIn relies on, converting or
// adding it only when the present layout differs.
void Mesh::PrepareChannel(int channel, uint8_t format, uint8_t dimension)
{
    const VertexData& vertices = GetVertexData();
    const VertexChannel& record = vertices.GetChannel(channel);
    if (vertices.HasChannel(channel) && record.format == format && record.dimension == dimension)
    {
        // The bytes are about to be overwritten in place, and render nodes may hold references to
        // the same geometry, so the mesh needs its own copy first.
        UnshareSharedData();
        return;
    }
    SetChannelFormat(channel, format, dimension);
}

void Mesh::FinishChannelWrite(int channel)
{
    SetChannelsDirty(1u << channel, false);
}

// Of the setters here, this one alone changes the vertex count; the others must match it. Every
// check comes before the first change, so a refused call leaves the mesh as it was.
void Mesh::SetVertices(const Vector3f* positions, size_t count)
{
    if (count > kMaxVertexCount)
    {
        ErrorStringObject("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", GetInstanceID());
        return;
    }
    // Null with a count of zero passes and empties the mesh, provided no index remains.
    if (positions == nullptr && count != 0)
    {
        ErrorStringObject("Mesh.vertices is NULL.", GetInstanceID());
        return;
    }
    const uint32_t oldCount = GetVertexCount();
    // Only shrinking can strand an index. With a new count of 3, an index of 3 is refused, since
    // the last vertex is then 2. Indices are 16-bit, hence half the byte size.
    if (count < oldCount)
    {
        const dynamic_array<uint8_t>& bytes = GetIndexBuffer();
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(bytes.data());
        for (size_t i = 0; i < bytes.size() / 2; ++i)
            if (indices[i] >= count)
            {
                ErrorStringObject("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                                  "referenced by the triangles array.",
                                  GetInstanceID());
                return;
            }
    }
    // Must precede the resize and the colour fill below, which write to the mesh's shared data
    // directly.
    UnshareSharedData();
    if (count != oldCount)
    {
        const uint32_t channels = GetAvailableChannels();
        // The existing channels are kept, and the position bit is added for a mesh that had none.
        ResizeVerticesDefault(uint32_t(count), channels | (1u << kShaderChannelVertex));
        const uint32_t colorBit = 1u << kShaderChannelColor;
        // Only the added vertices get default colours: growing from 4 to 10 fills 6 vertices
        // starting at 4, and the first four keep theirs.
        if (oldCount != 0 && count > oldCount && (channels & colorBit))
            m_SharedData->m_VertexData.InitChannelsToDefault(oldCount, uint32_t(count) - oldCount, colorBit);
    }
    PrepareChannel(kShaderChannelVertex, kVertexFormatFloat32, 3);
    if (count != 0)
        CopyChannelIn(GetVertexData(), kShaderChannelVertex, positions);
    SetChannelsDirty(1u << kShaderChannelVertex, false);
    // Runs after the copy so that the bounds are computed from the new positions.
    if (count != oldCount)
        RecalculateBoundsAndNotify();
}

// The common path of the setters below: prepare the layout, copy, then mark the channel dirty. The
// channel number indexes kChannelNames unchecked, so callers must pass a valid one.
void Mesh::SetChannelData(int channel, const void* elements, size_t count, uint8_t format, uint8_t dimension)
{
    // Tested before the count check, so an empty array removes the channel instead of failing as a
    // size mismatch. The removal is marked dirty like a write.
    if (elements == nullptr || count == 0)
    {
        RemoveChannel(channel);
        FinishChannelWrite(channel);
        return;
    }
    if (!ValidateChannelCount(count, kChannelNames[channel]))
        return;
    PrepareChannel(channel, format, dimension);
    CopyChannelIn(GetVertexData(), channel, elements);
    FinishChannelWrite(channel);
}

void Mesh::SetNormals(const Vector3f* normals, size_t count)
{
    SetChannelData(kShaderChannelNormal, normals, count, kVertexFormatFloat32, 3);
}

void Mesh::SetTangents(const Vector4f* tangents, size_t count)
{
    SetChannelData(kShaderChannelTangent, tangents, count, kVertexFormatFloat32, 4);
}

// The values hold count * dimension floats, and count is in vertices, not floats. A set outside 0
// to 3 or a dimension outside 1 to 4 is ignored without an error.
void Mesh::SetUVs(int set, const float* values, int dimension, size_t count)
{
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    SetChannelData(kShaderChannelTexCoord0 + set, values, count, kVertexFormatFloat32, uint8_t(dimension));
}

// Stores four 8-bit components, whereas SetColors stores four floats in the same channel.
// Switching between the two makes PrepareChannel change the channel's format.
void Mesh::SetColors32(const ColorRGBA32* colors, size_t count)
{
    SetChannelData(kShaderChannelColor, colors, count, kVertexFormatColor8, 4);
}

void Mesh::SetColors(const ColorRGBA* colors, size_t count)
{
    SetChannelData(kShaderChannelColor, colors, count, kVertexFormatFloat32, 4);
}

void Mesh::GetVertices(Vector3f* output) const
{
    CopyChannelOut(GetVertexData(), kShaderChannelVertex, kVertexFormatFloat32, 3, output);
}

void Mesh::GetNormals(Vector3f* output) const
{
    CopyChannelOut(GetVertexData(), kShaderChannelNormal, kVertexFormatFloat32, 3, output);
}

void Mesh::GetTangents(Vector4f* output) const
{
    CopyChannelOut(GetVertexData(), kShaderChannelTangent, kVertexFormatFloat32, 4, output);
}

// The dimension describes the caller's array and need not equal the stored one; the output needs
// dimension floats per vertex.
void Mesh::GetUVs(int set, float* output, int dimension) const
{
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    CopyChannelOut(GetVertexData(), kShaderChannelTexCoord0 + set, kVertexFormatFloat32, uint8_t(dimension), output);
}

void Mesh::GetChannelAsFloats(int channel, float* output, int dimension) const
{
    // The channel comes straight from the caller and is used in a shift and a lookup, so it is
    // bounded here.
    if (channel < 0 || channel >= kShaderChannelCount || dimension < 1 || dimension > 4)
        return;
    CopyChannelOut(GetVertexData(), channel, kVertexFormatFloat32, uint8_t(dimension), output);
}

const char* Mesh::GetChannelName(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount ? kChannelNames[channel] : "";
}

void Mesh::GetColors(ColorRGBA* output) const
{
    CopyChannelOut(GetVertexData(), kShaderChannelColor, kVertexFormatFloat32, 4, output);
}

void Mesh::GetColors32(ColorRGBA32* output) const
{
    CopyChannelOut(GetVertexData(), kShaderChannelColor, kVertexFormatColor8, 4, output);
}
