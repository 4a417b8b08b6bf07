// Channel addressing over vertex storage.
#include "Runtime/Graphics/Mesh/VertexChannelAccess.h"

// Turns a channel and vertex index into an address and a stride, with no ownership of the memory.
// The raw lookup adds stream start, channel offset and vertex steps; the begin and end lookups
// check format and dimension first and then go through it. Failure gives a null pointer, with
// stride 1 from the raw lookups and 0 from the checked ones.
ChannelPointer GetChannelDataPointer(const ChannelLayout& channels, const VertexStreamsLayout& streams, uint8_t* data,
                                     int channel, uint32_t vertex)
{
    if (channel < 0 || channel >= kShaderChannelCount || !data || channels.channels[channel].dimension == 0)
        return {nullptr, 1};
    const VertexChannel& c = channels.channels[channel];
    const VertexStream& s = streams[c.stream];
    // Widening the vertex index to size_t first keeps the product from wrapping at 32 bits on
    // 64-bit targets.
    return {data + s.offset + c.offset + size_t(vertex) * s.stride, s.stride};
}

ChannelPointer GetChannelDataPointer(const VertexData& vertices, int channel, uint32_t vertex)
{
    // An out-of-range channel skips HasChannel and is refused by the overload below.
    if (channel >= 0 && channel < kShaderChannelCount && !vertices.HasChannel(channel))
        return {nullptr, 1};
    return GetChannelDataPointer(vertices.GetChannels(), vertices.GetStreams(), vertices.GetDataPtr(), channel, vertex);
}

namespace
{
ChannelPointer CheckedChannel(const VertexData& vertices, int channel, uint32_t format, uint32_t minDimension,
                              uint32_t vertex)
{
    if (channel < 0 || channel >= kShaderChannelCount || !vertices.HasChannel(channel))
        return {nullptr, 0};
    const VertexChannel& c = vertices.GetChannel(channel);
    if (c.format != format || c.dimension < minDimension)
        return {nullptr, 0};
    ChannelPointer p = GetChannelDataPointer(vertices, channel, vertex);
    // Turns the raw lookup's (null, 1) into (null, 0).
    if (!p.pointer)
        return {nullptr, 0};
    return p;
}
} // namespace

ChannelPointer GetChannelIterator(const VertexData& vertices, int channel, uint32_t format, uint32_t minDimension)
{
    return CheckedChannel(vertices, channel, format, minDimension, 0);
}

ChannelPointer GetChannelEndIterator(const VertexData& vertices, int channel, uint32_t format, uint32_t minDimension)
{
    // The vertex count as index gives one past the last element, which is for comparison only;
    // with no vertices it equals begin.
    return CheckedChannel(vertices, channel, format, minDimension, vertices.GetVertexCount());
}
