// Vertex data layout, buffer management and the reading of stored layouts.
#include "Runtime/GfxDevice/formats/VertexData.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
const size_t kVertexDataPadding = 16;
const size_t kVertexDataAlignment = 32;
// Used by ReadStored when no record describes a channel: stream 0 takes all eight channels.
const uint32_t kDefaultStreamMasks[kMaxVertexStreams] = {0xFF, 0, 0, 0};
} // namespace

VertexData::VertexData()
{
    Clear();
    m_OwnerLabel = kMemVertexData;
}

VertexData::~VertexData()
{
    Deallocate();
}

// Resets the layout and drops the data pointer without freeing it, so an owned buffer must go
// through Deallocate first. The owner label is left alone, which is why the constructor sets it
// separately.
void VertexData::Clear()
{
    m_Channels = ChannelLayout{};
    for (VertexStream& stream : m_Streams)
        stream = VertexStream{};
    m_VertexSize = 0;
    m_Data = nullptr;
    m_CurrentChannels = 0;
    m_VertexCount = 0;
    m_DataSize = 0;
    m_Batchable = true;
    m_OwnsData = true;
}

// Frees the block only if it is owned, then returns to the owning state so that the next
// allocation will be freed. Layout, vertex count and data size stay, and calling it twice is
// harmless because the pointer is null the second time.
void VertexData::Deallocate()
{
    if (m_Data && m_OwnsData)
        ENGINE_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
    m_OwnsData = true;
}

// Takes its size from m_DataSize, so the layout must be computed first. Earlier contents are
// discarded, and the new block is zeroed including its padding.
void VertexData::AllocateBuffer()
{
    Deallocate();
    size_t size = m_DataSize + kVertexDataPadding;
    m_Data = static_cast<uint8_t*>(ENGINE_MALLOC_ALIGNED(kMemVertexData, size, kVertexDataAlignment));
    std::memset(m_Data, 0, size);
}

void VertexData::ReallocateBuffer(size_t oldDataSize)
{
    // External memory cannot be passed to the reallocator, and without a block there is nothing to
    // extend, so both cases start with a fresh zeroed buffer.
    if (!m_Data || !m_OwnsData)
    {
        AllocateBuffer();
        return;
    }
    size_t size = m_DataSize + kVertexDataPadding;
    m_Data = static_cast<uint8_t*>(ENGINE_REALLOC_ALIGNED(kMemVertexData, m_Data, size, kVertexDataAlignment));
    if (size > oldDataSize)
        std::memset(m_Data + oldDataSize, 0, size - oldDataSize);
    else
        std::memset(m_Data + m_DataSize, 0, kVertexDataPadding);
}

// Bits set in keepMask remove existing channels unless newChannels names them too. With current
// channels 0x0B, keepMask 0x02 and newChannels 0x04 the result is 0x0D. A channel that no stream
// mask contains is dropped even if requested. The stream masks must not overlap, or a channel
// would count in two strides while its record points to the later stream.
void VertexData::UpdateStreams(uint32_t vertexCount, uint32_t newChannels, uint32_t keepMask,
                               const uint32_t streamMasks[kMaxVertexStreams],
                               const VertexChannelFormat formats[kShaderChannelCount])
{
    uint32_t channels = (m_CurrentChannels & ~keepMask) | newChannels;
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    size_t offset = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        VertexStream& stream = m_Streams[s];
        stream = VertexStream{};
        uint32_t mask = streamMasks[s] & channels;
        if (mask == 0)
            continue;
        m_CurrentChannels |= mask;
        stream.channelMask = mask;
        for (int c = 0; c < kShaderChannelCount && (1u << c) <= mask; ++c)
        {
            if (!(mask & (1u << c)))
                continue;
            VertexChannel& channel = m_Channels.channels[c];
            channel.stream = uint8_t(s);
            channel.offset = stream.stride;
            // Only new channels read the formats array; a surviving channel keeps the format and
            // dimension already in its record.
            if (newChannels & (1u << c))
            {
                channel.format = formats[c].format;
                channel.dimension = formats[c].dimension;
            }
            // Eight channels of four 4-byte components add up to 128, so a stride fits in one byte
            // as long as dimensions stay at four or less.
            stream.stride = uint8_t(stream.stride + GetChannelSize(channel));
        }
        // Rounds the stream start up to 16 bytes. Three vertices of stride 12 end at 36, so the
        // next stream starts at 48. The end of the last stream is not rounded.
        offset = (offset + 15) & ~size_t(15);
        stream.offset = uint32_t(offset);
        offset += size_t(stream.stride) * vertexCount;
        m_VertexSize += stream.stride;
    }
    // Records of absent channels are reset so that their size reads as 0. This comes after the
    // stream loop, which still needs the old records of surviving channels.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (!(m_CurrentChannels & (1u << c)))
            m_Channels.channels[c] = VertexChannel{};
    m_DataSize = offset;
    m_Batchable = IsLayoutDynamicBatchable(m_Channels);
}

void VertexData::GetChannelFormats(VertexChannelFormat formats[kShaderChannelCount]) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
        formats[c] = {m_Channels.channels[c].format, m_Channels.channels[c].dimension};
}

void VertexData::GetStreamMasks(uint32_t masks[kMaxVertexStreams]) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        masks[s] = m_Streams[s].channelMask;
}

// Gives the channel's address in vertex 0; later vertices follow at GetChannelStride intervals.
// Without a buffer or the channel the result is null.
uint8_t* VertexData::GetChannelPointer(int channel) const
{
    if (!m_Data || !HasChannel(channel))
        return nullptr;
    const VertexChannel& record = m_Channels.channels[channel];
    return m_Data + m_Streams[record.stream].offset + record.offset;
}

void VertexData::InitFromExternalChannel(void* memory, uint32_t vertexCount, int channel, VertexChannelFormat format)
{
    Deallocate();
    Clear();
    m_Data = static_cast<uint8_t*>(memory);
    // Must follow Clear, which sets the flag to true; otherwise Deallocate would free the caller's
    // memory.
    m_OwnsData = false;
    m_Channels.channels[channel] = {0, 0, format.format, format.dimension};
    uint8_t stride = uint8_t(GetVertexFormatSize(format.format) * format.dimension);
    m_Streams[0].channelMask = 1u << channel;
    m_Streams[0].stride = stride;
    m_VertexSize = stride;
    m_CurrentChannels = 1u << channel;
    m_VertexCount = vertexCount;
    m_DataSize = size_t(vertexCount) * stride;
    m_Batchable = IsLayoutDynamicBatchable(m_Channels);
}

// Exchanges the buffers by pointer without copying vertices. The ownership flag has to travel with
// the pointer, and a member added to the class must be added here as well.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_Batchable, other.m_Batchable);
    std::swap(m_OwnsData, other.m_OwnsData);
    std::swap(m_OwnerLabel, other.m_OwnerLabel);
}

bool VertexData::ReadStored(uint32_t currentChannels, uint32_t vertexCount, const VertexChannel* records,
                            size_t recordCount, const uint8_t* bytes, size_t byteCount)
{
    Deallocate();
    MemoryLabel owner = m_OwnerLabel;
    Clear();
    m_OwnerLabel = owner;
    m_CurrentChannels = currentChannels;

    ChannelLayout stored{};
    if (recordCount == kShaderChannelCount)
    {
        std::copy(records, records + kShaderChannelCount, stored.channels);
    }
    else if (recordCount == 6)
    {
        // Six records are the first five channels followed by the tangent, which moves from index
        // 5 to 7. Texture coordinates 2 and 3 stay empty. A Color8 color is set to four components
        // whatever dimension was stored.
        std::copy(records, records + 5, stored.channels);
        stored.channels[kShaderChannelTangent] = records[5];
        if (stored.channels[kShaderChannelColor].format == kVertexFormatColor8)
            stored.channels[kShaderChannelColor].dimension = 4;
    }
    else if (recordCount == 0)
    {
        // Without records the mask uses the same six-channel numbering, so bit 5 moves to bit 7:
        // 0x2B becomes 0x8B. The formats then come from the defaults.
        m_CurrentChannels = (currentChannels & 0x1F) | ((currentChannels & 0x20) << 2);
    }
    else
    {
        ErrorString("Unknown shader channel count");
        m_CurrentChannels = 0;
    }

    // Records come from a file: a stream, format or dimension out of range would
    // make the layout index past the stream table or the format sizes.
    uint32_t present = 0;
    uint32_t streamMasks[kMaxVertexStreams] = {};
    VertexChannelFormat formats[kShaderChannelCount];
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const VertexChannel& record = stored.channels[c];
        formats[c] = {record.format, record.dimension};
        // A dimension of 0 marks an absent channel, so its other fields are not checked.
        if (record.dimension == 0)
            continue;
        if (record.stream >= kMaxVertexStreams || record.format >= kVertexFormatCount ||
            record.dimension > kMaxVertexDimension)
        {
            ErrorString("Invalid vertex channel in stored vertex data");
            Clear();
            m_OwnerLabel = owner;
            return false;
        }
        present |= 1u << c;
        streamMasks[record.stream] |= 1u << c;
    }
    // Usable records take precedence over the stored mask: passing ~present removes what they do
    // not describe. The mask counts only when no record has a dimension.
    if (present != 0)
        UpdateStreams(vertexCount, present, ~present, streamMasks, formats);
    else
        UpdateStreams(vertexCount, m_CurrentChannels, ~m_CurrentChannels, kDefaultStreamMasks,
                      GetDefaultChannelFormats());

    if (byteCount < m_DataSize)
    {
        ErrorString("Stored vertex data is smaller than its channel layout needs");
        Clear();
        m_OwnerLabel = owner;
        return false;
    }
    // Surplus bytes beyond the computed layout are kept and counted in the data size. The size
    // must be set before AllocateBuffer, which reads it.
    m_DataSize = byteCount;
    AllocateBuffer();
    // An empty source may come with a null pointer, which memcpy does not accept even for zero
    // bytes.
    if (byteCount)
        std::memcpy(m_Data, bytes, byteCount);
    return true;
}
