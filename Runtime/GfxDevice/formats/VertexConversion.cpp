// Carrying vertex contents between layouts: the per-channel format converter
// and the VertexData operations built on it.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/FloatToHalf.h"
#include "Runtime/GfxDevice/formats/VertexData.h"

namespace
{
// Groups the two formats that DecodeFloat and EncodeFloat carry without clamping. Their 8-bit
// partners are clamped to a fixed range on encoding.
bool IsFloatVertexFormat(uint32_t f)
{
    return f == kVertexFormatFloat32 || f == kVertexFormatFloat16;
}
bool IsByteNormVertexFormat(uint32_t f)
{
    return f == kVertexFormatColor8 || f == kVertexFormatUNorm8 || f == kVertexFormatSNorm8;
}
// Depends on the enum numbering: the integer formats run without a gap from UInt8 (7) to SInt32
// (12). An enumerator inserted in that span would be treated as an integer by the converter.
bool IsIntegerVertexFormat(uint32_t f)
{
    return f >= kVertexFormatUInt8 && f <= kVertexFormatSInt32;
}

// Decides which pairs of different formats ConvertChannel accepts; equal formats are copied before
// this is asked. Byte-normalized data converts only to floats, so SNorm8 to UNorm8 is refused.
// UNorm16 and SNorm16 belong to none of the three groups and are refused in both directions.
bool IsConvertible(uint32_t from, uint32_t to)
{
    if (IsFloatVertexFormat(from))
        return IsFloatVertexFormat(to) || IsByteNormVertexFormat(to);
    if (IsByteNormVertexFormat(from))
        return IsFloatVertexFormat(to);
    return IsIntegerVertexFormat(from) && IsIntegerVertexFormat(to);
}

// Reads one component into the float that EncodeFloat takes. The destination format matters only
// for SNorm8, where it selects the arithmetic. memcpy is used because a component may lie at an
// address not aligned for its type.
float DecodeFloat(uint32_t format, const uint8_t* p, uint32_t destinationFormat)
{
    switch (format)
    {
    case kVertexFormatFloat32: {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
    case kVertexFormatFloat16: {
        uint16_t h;
        std::memcpy(&h, p, 2);
        return HalfToFloat(h);
    }
    case kVertexFormatSNorm8: {
        float s = float(int8_t(*p));
        // Halves take the quotient, floats the product with the nearest float to 1/127.
        return destinationFormat == kVertexFormatFloat16 ? s / 127.0f : s * 0.007874016f;
    }
    // Color8 and UNorm8 arrive here, since IsConvertible admits no other format to the float path.
    // A byte of 255 gives 1.0 and 51 gives 0.2.
    default:
        return float(*p) / 255.0f;
    }
}

void EncodeFloat(uint32_t format, float x, uint8_t* p)
{
    switch (format)
    {
    case kVertexFormatFloat32:
        std::memcpy(p, &x, 4);
        break;
    case kVertexFormatFloat16: {
        uint16_t h = FloatToHalf(x);
        std::memcpy(p, &h, 2);
        break;
    }
    // The clamp comes before the cast because converting a float outside the int8_t range is
    // undefined. An input of 1.0 gives 127.5 and then 127; -1.0 gives -126.5 and then -127, so
    // -128 is not produced. A NaN becomes -1.0 in fmax and is stored as -127.
    case kVertexFormatSNorm8: {
        // floor keeps exact negative values exact (-0.5 gives -63); adding
        // -0.99999994 rounds -63.0 to -64 in single precision.
        float v = std::fmin(std::fmax(x, -1.0f), 1.0f) * 127.0f + 0.5f;
        *p = uint8_t(int8_t(std::floor(v)));
        break;
    }
    // Color8 and UNorm8: adding 0.5 before the truncating cast rounds to nearest, so 0.5 gives
    // 128.0 and is stored as 128. Negative input and NaN both end as 0.
    default: {
        float v = std::fmin(std::fmax(x, 0.0f), 1.0f) * 255.0f + 0.5f;
        *p = uint8_t(v);
        break;
    }
    }
}

// Widens one component to 32 bits, sign-extending the signed formats, so that EncodeInteger can
// simply cut the value to the destination size. An SInt8 of -1 becomes 0xFFFFFFFF and is written
// to a UInt16 as 0xFFFF.
uint32_t DecodeInteger(uint32_t format, const uint8_t* p)
{
    switch (format)
    {
    case kVertexFormatUInt8:
        return *p;
    case kVertexFormatSInt8:
        return uint32_t(int32_t(int8_t(*p)));
    case kVertexFormatUInt16: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case kVertexFormatSInt16: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return uint32_t(int32_t(v));
    }
    // Both 32-bit formats share this case because their bits pass through unchanged.
    default: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// Narrowing wraps instead of saturating: 300 (0x12C) written to a UInt8 is stored as 0x2C, which
// is 44.
void EncodeInteger(uint32_t format, uint32_t v, uint8_t* p)
{
    std::memcpy(p, &v, GetVertexFormatSize(format)); // little-endian: the low bits first
}

// Handles equal formats, where the components need no decoding. Going from two to four floats
// copies 8 bytes and zeroes the next 8; going the other way drops the last two. The buffers must
// not overlap, as memcpy requires.
void CopyChannelBytes(uint32_t count, const uint8_t* src, uint32_t srcStride, uint32_t srcBytes, uint8_t* dst,
                      uint32_t dstStride, uint32_t dstBytes)
{
    uint32_t copied = srcBytes < dstBytes ? srcBytes : dstBytes;
    for (uint32_t v = 0; v < count; ++v, src += srcStride, dst += dstStride)
    {
        std::memcpy(dst, src, copied);
        std::memset(dst + copied, 0, dstBytes - copied);
    }
}

void ConvertChannel(int channel, uint32_t count, const VertexChannel& s, const uint8_t* src, uint32_t srcStride,
                    const VertexChannel& d, uint8_t* dst, uint32_t dstStride)
{
    uint32_t srcElement = GetVertexFormatSize(s.format);
    uint32_t dstElement = GetVertexFormatSize(d.format);
    // Equal formats must be caught before IsConvertible, which would reject a pair such as UNorm16
    // to UNorm16.
    if (s.format == d.format)
    {
        CopyChannelBytes(count, src, srcStride, srcElement * s.dimension, dst, dstStride, dstElement * d.dimension);
        return;
    }
    // A refused pair leaves the destination bytes as they were. After Resize or CopyConstruct
    // those are the zeros written by AllocateBuffer.
    if (!IsConvertible(s.format, d.format))
    {
        char message[160];
        std::snprintf(message, sizeof(message),
                      "Unsupported conversion of vertex data (format %d to %d, dimensions %d to %d)", s.format,
                      d.format, s.dimension, d.dimension);
        ErrorString(message);
        return;
    }
    uint32_t n = s.dimension < d.dimension ? s.dimension : d.dimension;
    bool integers = IsIntegerVertexFormat(d.format);
    // Holds the fourth component for destinations that have one more than the source supplies,
    // already encoded in the destination format. Four bytes fit the largest element. A position
    // going from three Float32 to four Float16 components gets w = 1.0, stored as 0x3C00; other
    // channels and integer formats get zero.
    uint8_t fill[4] = {};
    if (!integers)
        EncodeFloat(d.format, channel == kShaderChannelVertex ? 1.0f : 0.0f, fill);
    for (uint32_t v = 0; v < count; ++v, src += srcStride, dst += dstStride)
    {
        for (uint32_t k = 0; k < n; ++k)
        {
            if (integers)
                EncodeInteger(d.format, DecodeInteger(s.format, src + k * srcElement), dst + k * dstElement);
            else
                EncodeFloat(d.format, DecodeFloat(s.format, src + k * srcElement, d.format), dst + k * dstElement);
        }
        // Components the source lacks are written explicitly, so the result does not depend on
        // what the destination held before.
        for (uint32_t k = n; k < d.dimension; ++k)
        {
            if (k == 3)
                std::memcpy(dst + k * dstElement, fill, dstElement);
            else
                std::memset(dst + k * dstElement, 0, dstElement);
        }
    }
}
} // namespace

void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const VertexStreamsLayout& sourceStreams,
                           const ChannelLayout& sourceChannels, const uint8_t* sourceBuffer,
                           const VertexStreamsLayout& destinationStreams, const ChannelLayout& destinationChannels,
                           uint8_t* destinationBuffer)
{
    // The second condition ends the loop once the remaining bits lie above the highest bit in the
    // mask. Both buffers must hold vertexCount vertices, as no bounds are checked here.
    for (int c = 0; c < kShaderChannelCount && (1u << c) <= channelMask; ++c)
    {
        if (!(channelMask & (1u << c)))
            continue;
        const VertexChannel& s = sourceChannels.channels[c];
        const VertexChannel& d = destinationChannels.channels[c];
        const VertexStream& ss = sourceStreams[s.stream];
        const VertexStream& ds = destinationStreams[d.stream];
        ConvertChannel(c, vertexCount, s, sourceBuffer + ss.offset + s.offset, ss.stride, d,
                       destinationBuffer + ds.offset + d.offset, ds.stride);
    }
}

// Saves the old layout, lets UpdateStreams write the new one, then either resizes the block or
// converts into a fresh one. The old streams and records must be saved first because UpdateStreams
// overwrites them and the conversion still needs them to find the source bytes.
void VertexData::Resize(uint32_t vertexCount, uint32_t newChannels, uint32_t keepMask,
                        const uint32_t streamMasks[kMaxVertexStreams],
                        const VertexChannelFormat formats[kShaderChannelCount])
{
    ChannelLayout oldChannels = m_Channels;
    VertexStreamsLayout oldStreams;
    std::memcpy(&oldStreams, &m_Streams, sizeof(oldStreams));
    uint8_t* oldData = m_Data;
    bool ownedOldData = m_OwnsData;
    uint32_t oldMask = m_CurrentChannels;
    uint32_t oldCount = m_VertexCount;
    size_t oldDataSize = m_DataSize;

    UpdateStreams(vertexCount, newChannels, keepMask, streamMasks, formats);
    if (vertexCount == 0)
    {
        Deallocate();
        return;
    }
    bool sameStreams = true;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        sameStreams = sameStreams && oldStreams[s].channelMask == m_Streams[s].channelMask &&
                      oldStreams[s].offset == m_Streams[s].offset && oldStreams[s].stride == m_Streams[s].stride;
    // With equal offsets, strides and records, a vertex keeps its byte position, so no conversion
    // is needed. A single stream starts at offset 0 for any count, so changing just the vertex
    // count takes this path.
    if (oldData && sameStreams && oldChannels == m_Channels)
    {
        ReallocateBuffer(oldDataSize);
        return;
    }
    // AllocateBuffer begins with Deallocate, which would free the old block while it is still
    // needed as the conversion source. Clearing the pointer prevents that; oldData keeps the
    // address.
    m_Data = nullptr;
    AllocateBuffer();
    if (oldData)
    {
        uint32_t count = vertexCount < oldCount ? vertexCount : oldCount;
        // Only channels present before and after have contents to carry. With an old mask of 0x3
        // and a new one of 0x5, channel 0 is converted and channel 2 keeps the zeros from
        // AllocateBuffer.
        ConvertVertexChannels(count, m_CurrentChannels & oldMask, oldStreams, oldChannels, oldData, m_Streams,
                              m_Channels, m_Data);
        if (ownedOldData)
            ENGINE_FREE(kMemVertexData, oldData);
    }
}

void VertexData::CopyConstruct(const VertexData& source, uint32_t channelMask, MemoryLabel ownerLabel)
{
    Deallocate();
    Clear();
    m_OwnerLabel = ownerLabel;
    uint32_t masks[kMaxVertexStreams];
    VertexChannelFormat formats[kShaderChannelCount];
    // The copy takes over the source's stream assignment and formats. UpdateStreams intersects
    // these masks with channelMask, so a requested channel that the source lacks is left out.
    source.GetStreamMasks(masks);
    source.GetChannelFormats(formats);
    UpdateStreams(source.m_VertexCount, channelMask, 0, masks, formats);
    AllocateBuffer();
    // The buffer is allocated before this test, so a source without data yields a zeroed buffer of
    // the right size.
    if (!source.m_Data)
        return;
    if (m_DataSize == source.m_DataSize)
        std::memcpy(m_Data, source.m_Data, m_DataSize);
    else
        ConvertVertexChannels(source.m_VertexCount, channelMask, source.m_Streams, source.m_Channels, source.m_Data,
                              m_Streams, m_Channels, m_Data);
}

// Writes into the existing buffer without changing this object's layout. vertexCount must not
// exceed the count of either object.
void VertexData::ConvertChannelsFrom(uint32_t vertexCount, uint32_t channelMask, const VertexData& source)
{
    if (!m_Data || !source.m_Data)
        return;
    ConvertVertexChannels(vertexCount, channelMask, source.m_Streams, source.m_Channels, source.m_Data, m_Streams,
                          m_Channels, m_Data);
}

// Fills a range of vertices in place, stepping by the stream stride so that neighbouring
// interleaved channels are untouched. The range must lie within the buffer. A channel without a
// record has size 0 and nothing is written for it.
void VertexData::InitChannelsToDefault(uint32_t firstVertex, uint32_t vertexCount, uint32_t channelMask)
{
    if (!m_Data)
        return;
    for (int c = 0; c < kShaderChannelCount && (1u << c) <= channelMask; ++c)
    {
        if (!(channelMask & (1u << c)))
            continue;
        const VertexChannel& record = m_Channels.channels[c];
        uint32_t size = GetChannelSize(record);
        uint32_t stride = m_Streams[record.stream].stride;
        uint8_t* p = m_Data + m_Streams[record.stream].offset + record.offset + size_t(firstVertex) * stride;
        int value = c == kShaderChannelColor ? 0xFF : 0;
        for (uint32_t v = 0; v < vertexCount; ++v, p += stride)
            std::memset(p, value, size);
    }
}

void VertexData::SwapEndianess()
{
    if (!m_Data)
        return;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const VertexStream& stream = m_Streams[s];
        if (stream.stride == 0 || m_VertexCount == 0)
            continue;
        for (uint32_t v = 0; v < m_VertexCount; ++v)
        {
            uint8_t* vertex = m_Data + stream.offset + size_t(v) * stream.stride;
            // Adding up channel sizes in ascending order gives the same offsets UpdateStreams
            // assigned, since it packs a stream in that order without gaps.
            uint32_t offset = 0;
            for (int c = 0; c < kShaderChannelCount; ++c)
            {
                if (!(stream.channelMask & (1u << c)))
                    continue;
                const VertexChannel& record = m_Channels.channels[c];
                uint32_t element = GetVertexFormatSize(record.format);
                bool swaps = record.format == kVertexFormatFloat32 || record.format == kVertexFormatFloat16;
                for (uint32_t k = 0; swaps && k < record.dimension; ++k)
                {
                    uint8_t* e = vertex + offset + k * element;
                    // Exchanges bytes from both ends towards the middle, so 00 00 80 3F becomes 3F
                    // 80 00 00.
                    for (uint32_t i = 0; i < element / 2; ++i)
                        std::swap(e[i], e[element - 1 - i]);
                }
                offset += GetChannelSize(record);
            }
        }
    }
}
