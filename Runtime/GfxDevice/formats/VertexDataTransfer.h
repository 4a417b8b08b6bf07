/*
 * Saves and loads vertex data through one template that serves both directions, chosen at compile
 * time. Writing sends the object's mask, count, records and buffer directly. Reading gathers the
 * same fields into temporaries and hands them to ReadStored, which replaces the object's layout
 * and buffer. The order of the transfer calls is shared by both directions and must stay the same.
 */
#pragma once
// The serialized form of vertex data: mask, count, the channel records and the
// raw vertex bytes. Reading recomputes the layout from the records.
#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/formats/VertexData.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"

// Wraps a VertexChannel to give it the type string and Transfer method used when the channel array
// is serialized.
struct ChannelInfo
{
    VertexChannel channel;
    static const char* GetTypeString() { return "ChannelInfo"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(channel.stream, "stream");
        transfer.Transfer(channel.offset, "offset");
        transfer.Transfer(channel.format, "format");
        transfer.Transfer(channel.dimension, "dimension");
    }
};

template <class V> void VertexData::Transfer(V& transfer)
{
    if constexpr (V::IsRemap())
        return; // vertex data holds no references
    else
    {
        int32_t currentChannels = int32_t(m_CurrentChannels);
        uint32_t vertexCount = m_VertexCount;
        transfer.Transfer(currentChannels, "m_CurrentChannels");
        transfer.Transfer(vertexCount, "m_VertexCount");

        dynamic_array<ChannelInfo> channels(kMemTempAlloc);
        if constexpr (!V::IsReading())
        {
            channels.resize(kShaderChannelCount);
            for (int c = 0; c < kShaderChannelCount; ++c)
                channels[c].channel = m_Channels.channels[c];
        }
        // When reading, the array takes its length from the stored data. ReadStored uses that
        // length to tell the layouts with 0, 6 and 8 records apart.
        transfer.Transfer(channels, "m_Channels");
        transfer.Align();

        uint32_t byteCount = m_Data ? uint32_t(m_DataSize) : 0;
        transfer.TransferTypelessData(byteCount, "m_DataSize");
        if constexpr (V::IsReading())
        {
            // The byte count has to be transferred first because it sizes this temporary.
            // ReadStored copies from it into the aligned, padded buffer, so it can be released on
            // return.
            std::vector<uint8_t> bytes(byteCount);
            transfer.TransferTypelessDataBytes(byteCount, bytes.data());
            std::vector<VertexChannel> records(channels.size());
            for (size_t i = 0; i < channels.size(); ++i)
                records[i] = channels[i].channel;
            ReadStored(uint32_t(currentChannels), vertexCount, records.data(), records.size(), bytes.data(),
                       bytes.size());
        }
        else
        {
            transfer.TransferTypelessDataBytes(byteCount, m_Data);
        }
    }
}
