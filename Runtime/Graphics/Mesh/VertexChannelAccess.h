#pragma once
// Addressing one channel's data inside vertex storage: a pointer to a vertex's
// element and the stride to the next vertex, with format and size checks.
#include <cstdint>

#include "Runtime/GfxDevice/formats/VertexData.h"

struct ChannelPointer
{
    uint8_t* pointer = nullptr;
    uint32_t stride = 0;
};

// (null, 1) for channel -1, no data or an absent channel.
ChannelPointer GetChannelDataPointer(const ChannelLayout& channels, const VertexStreamsLayout& streams, uint8_t* data,
                                     int channel, uint32_t vertex);
ChannelPointer GetChannelDataPointer(const VertexData& vertices, int channel, uint32_t vertex);

// Vertex 0 (begin) or one past the last vertex (end) of a channel stored with
// the format and at least the dimension asked for; (null, 0) otherwise.
ChannelPointer GetChannelIterator(const VertexData& vertices, int channel, uint32_t format, uint32_t minDimension);
ChannelPointer GetChannelEndIterator(const VertexData& vertices, int channel, uint32_t format, uint32_t minDimension);
