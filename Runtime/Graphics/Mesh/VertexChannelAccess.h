#pragma once
// Addressing one channel's data inside vertex storage: a pointer to a vertex's
// element and the stride to the next vertex, with format and size checks.
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/formats/VertexData.h"
#include "Runtime/Graphics/Mesh/ColorRGBA32.h"
#include "Runtime/Graphics/Mesh/StrideIterator.h"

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

// The stored form each element type reads: a channel matches when it has this
// format and at least this many components.
template <class T> struct ChannelElementFormat;
template <> struct ChannelElementFormat<Vector2f>
{
    static constexpr uint32_t format = kVertexFormatFloat32, dimension = 2;
};
template <> struct ChannelElementFormat<Vector3f>
{
    static constexpr uint32_t format = kVertexFormatFloat32, dimension = 3;
};
template <> struct ChannelElementFormat<Vector4f>
{
    static constexpr uint32_t format = kVertexFormatFloat32, dimension = 4;
};
template <> struct ChannelElementFormat<ColorRGBA32>
{
    static constexpr uint32_t format = kVertexFormatColor8, dimension = 4;
};

// Typed begin and end of a channel; both null when it is absent or stored otherwise.
template <class T> StrideIterator<T> GetChannelIterator(const VertexData& vertices, int channel)
{
    ChannelPointer p =
        GetChannelIterator(vertices, channel, ChannelElementFormat<T>::format, ChannelElementFormat<T>::dimension);
    return StrideIterator<T>(p.pointer, p.stride);
}
template <class T> StrideIterator<T> GetChannelEndIterator(const VertexData& vertices, int channel)
{
    ChannelPointer p =
        GetChannelEndIterator(vertices, channel, ChannelElementFormat<T>::format, ChannelElementFormat<T>::dimension);
    return StrideIterator<T>(p.pointer, p.stride);
}
