// Channel defaults and the single-stream layout builders.
#include "Runtime/GfxDevice/formats/VertexFormat.h"

// Indexed by shader channel. With all eight channels present these formats take 76 bytes per
// vertex. The table is static, so the returned pointer stays valid.
const VertexChannelFormat* GetDefaultChannelFormats()
{
    static const VertexChannelFormat kDefaults[kShaderChannelCount] = {
        {kVertexFormatFloat32, 3}, {kVertexFormatFloat32, 3}, {kVertexFormatColor8, 4}, {kVertexFormatFloat32, 2},
        {kVertexFormatFloat32, 2}, {kVertexFormatFloat32, 2}, {kVertexFormatFloat32, 2}, {kVertexFormatFloat32, 4},
    };
    return kDefaults;
}

namespace
{
// pairsB may be null when maskB is 0.
uint8_t WalkSingleStream(uint32_t maskA, const VertexChannelFormat* pairsA, uint32_t maskB,
                         const VertexChannelFormat* pairsB, VertexChannel* records, uint8_t* offsets)
{
    // Where both masks contain a channel, pairsA supplies its format. Channels are packed in
    // ascending order: position, color and first texture coordinate in default formats (mask 0x0D)
    // get offsets 0, 12 and 16, and the returned stride is 24.
    uint32_t mask = maskA | maskB;
    uint8_t offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        // Output entries of absent channels are not written, so the caller has to initialize them
        // if it reads them later.
        if (!(mask & (1u << channel)))
            continue;
        const VertexChannelFormat& pair = (maskA & (1u << channel)) ? pairsA[channel] : pairsB[channel];
        if (records)
            records[channel] = {0, offset, pair.format, pair.dimension};
        if (offsets)
            offsets[channel] = offset;
        offset = uint8_t(offset + GetVertexFormatSize(pair.format) * pair.dimension);
    }
    return offset;
}
} // namespace

uint8_t BuildSingleStreamChannels(uint32_t mask, const VertexChannelFormat* pairs, VertexChannel* records)
{
    return WalkSingleStream(mask, pairs, 0, nullptr, records, nullptr);
}

uint8_t BuildSingleStreamChannelsMerged(uint32_t maskA, const VertexChannelFormat* pairsA, uint32_t maskB,
                                        const VertexChannelFormat* pairsB, VertexChannel* records)
{
    return WalkSingleStream(maskA, pairsA, maskB, pairsB, records, nullptr);
}

uint8_t BuildSingleStreamOffsets(uint32_t mask, const VertexChannelFormat* pairs, uint8_t* offsets)
{
    return WalkSingleStream(mask, pairs, 0, nullptr, nullptr, offsets);
}

bool IsLayoutDynamicBatchable(const ChannelLayout& layout)
{
    static const int kTransformed[] = {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelTangent};
    for (int channel : kTransformed)
    {
        const VertexChannel& c = layout.channels[channel];
        // An absent channel has dimension 0 and does not prevent batching.
        if (c.dimension != 0 && c.format != kVertexFormatFloat32)
            return false;
    }
    uint32_t texCoordBytes = 0;
    for (int channel = kShaderChannelTexCoord0; channel <= kShaderChannelTexCoord3; ++channel)
        texCoordBytes += GetChannelSize(layout.channels[channel]);
    // The sum is tested, not the single channels: one Float16 coordinate with three components
    // takes 6 bytes and fails, while two of them take 12 and pass.
    return texCoordBytes % 4 == 0;
}
