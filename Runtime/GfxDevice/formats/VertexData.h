#pragma once
// CPU-side vertex storage: up to eight channels in up to four interleaved
// streams, each stream starting on a 16-byte boundary, 16 zero bytes after the data.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"

struct VertexStream
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint8_t stride = 0;
};

typedef VertexStream VertexStreamsLayout[kMaxVertexStreams];

class VertexData
{
public:
    VertexData();
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Recomputes the whole layout; the buffer is left as it is.
    void UpdateStreams(uint32_t vertexCount, uint32_t newChannels, uint32_t keepMask,
                       const uint32_t streamMasks[kMaxVertexStreams], const VertexChannelFormat formats[kShaderChannelCount]);
    // Re-lays out and carries the existing contents over, converting formats.
    void Resize(uint32_t vertexCount, uint32_t newChannels, uint32_t keepMask,
                const uint32_t streamMasks[kMaxVertexStreams], const VertexChannelFormat formats[kShaderChannelCount]);
    void ReallocateBuffer(size_t oldDataSize);
    void AllocateBuffer();
    void Deallocate();

    void GetChannelFormats(VertexChannelFormat formats[kShaderChannelCount]) const;
    void GetStreamMasks(uint32_t masks[kMaxVertexStreams]) const;

    // Describes caller-owned memory holding one channel; the memory is never freed here.
    void InitFromExternalChannel(void* memory, uint32_t vertexCount, int channel, VertexChannelFormat format);
    void CopyConstruct(const VertexData& source, uint32_t channelMask, MemoryLabel ownerLabel);
    void ConvertChannelsFrom(uint32_t vertexCount, uint32_t channelMask, const VertexData& source);
    void InitChannelsToDefault(uint32_t firstVertex, uint32_t vertexCount, uint32_t channelMask);
    void SwapEndianess();
    void Swap(VertexData& other);

    // Lays out stored data read from a file: the channel records (0, 6 or 8 of
    // them) decide the layout, the stored offsets are recomputed. Damaged records
    // or too few bytes leave the object empty with an error. Returns false then.
    bool ReadStored(uint32_t currentChannels, uint32_t vertexCount, const VertexChannel* records, size_t recordCount,
                    const uint8_t* bytes, size_t byteCount);

    static const char* GetTypeString() { return "VertexData"; }
    // Defined in VertexDataTransfer.h, which pulls in the serialization headers.
    template <class V> void Transfer(V& transfer);

    const ChannelLayout& GetChannels() const { return m_Channels; }
    const VertexChannel& GetChannel(int channel) const { return m_Channels.channels[channel]; }
    const VertexStream& GetStream(int stream) const { return m_Streams[stream]; }
    const VertexStreamsLayout& GetStreams() const { return m_Streams; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetDataPtr() const { return m_Data; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    size_t GetDataSize() const { return m_DataSize; }
    bool IsBatchable() const { return m_Batchable; }
    bool HasChannel(int channel) const { return (m_CurrentChannels & (1u << channel)) != 0; }
    uint32_t GetChannelStride(int channel) const { return m_Streams[m_Channels.channels[channel].stream].stride; }
    uint8_t* GetChannelPointer(int channel) const;

    MemoryLabel GetOwnerLabel() const { return m_OwnerLabel; }
    void SetOwnerLabel(MemoryLabel label) { m_OwnerLabel = label; }

private:
    void Clear();

    ChannelLayout m_Channels;
    VertexStreamsLayout m_Streams;
    uint32_t m_VertexSize;
    uint8_t* m_Data;
    uint32_t m_CurrentChannels;
    uint32_t m_VertexCount;
    size_t m_DataSize;
    bool m_Batchable;
    bool m_OwnsData;
    MemoryLabel m_OwnerLabel;
};

// Converts the channels of the mask for vertexCount vertices from one layout and
// buffer to another; unsupported format pairs are logged and skipped.
void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const VertexStreamsLayout& sourceStreams,
                           const ChannelLayout& sourceChannels, const uint8_t* sourceBuffer,
                           const VertexStreamsLayout& destinationStreams, const ChannelLayout& destinationChannels,
                           uint8_t* destinationBuffer);
