#pragma once
// Vertex element formats and shader channels: the numbers stored in mesh files
// and channel records, with each format's element size and each channel's defaults.
#include <cstdint>

#include "Runtime/GfxDevice/VertexChannelsLayout.h"

enum VertexFormat : uint8_t
{
    kVertexFormatFloat32 = 0,
    kVertexFormatFloat16 = 1,
    kVertexFormatColor8 = 2,
    kVertexFormatUNorm8 = 3,
    kVertexFormatSNorm8 = 4,
    kVertexFormatUNorm16 = 5,
    kVertexFormatSNorm16 = 6,
    kVertexFormatUInt8 = 7,
    kVertexFormatSInt8 = 8,
    kVertexFormatUInt16 = 9,
    kVertexFormatSInt16 = 10,
    kVertexFormatUInt32 = 11,
    kVertexFormatSInt32 = 12,
    kVertexFormatCount = 13,
};

enum ShaderChannel
{
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTexCoord2 = 5,
    kShaderChannelTexCoord3 = 6,
    kShaderChannelTangent = 7,
};

enum
{
    kMaxVertexStreams = 4,
    kMaxVertexDimension = 4,
};

// One (format, dimension) byte pair per channel, as layouts are requested.
struct VertexChannelFormat
{
    uint8_t format = 0;
    uint8_t dimension = 0;
};

typedef VertexChannelsLayout ChannelLayout;

// Element size of one component; 0 for numbers outside the table.
inline uint32_t GetVertexFormatSize(uint32_t format)
{
    static const uint8_t kSizes[kVertexFormatCount] = {4, 2, 1, 1, 1, 2, 2, 1, 1, 2, 2, 4, 4};
    return format < kVertexFormatCount ? kSizes[format] : 0;
}

inline uint32_t GetChannelSize(const VertexChannel& channel)
{
    return GetVertexFormatSize(channel.format) * channel.dimension;
}

// The formats used when a layout is built without explicit ones.
const VertexChannelFormat* GetDefaultChannelFormats();

inline void CopyChannelLayout(const ChannelLayout& source, ChannelLayout& destination)
{
    destination = source;
}

inline bool ChannelLayoutLess(const ChannelLayout& a, const ChannelLayout& b)
{
    return a < b;
}

// Single-stream interleaved layouts for dynamic geometry builders. Offsets and
// the returned stride are kept in one byte, as the records hold them.
uint8_t BuildSingleStreamChannels(uint32_t mask, const VertexChannelFormat* pairs, VertexChannel* records);
uint8_t BuildSingleStreamChannelsMerged(uint32_t maskA, const VertexChannelFormat* pairsA, uint32_t maskB,
                                        const VertexChannelFormat* pairsB, VertexChannel* records);
uint8_t BuildSingleStreamOffsets(uint32_t mask, const VertexChannelFormat* pairs, uint8_t* offsets);

// Dynamic batching can only transform float positions, normals and tangents,
// and needs the texture coordinates to fill whole 4-byte words.
bool IsLayoutDynamicBatchable(const ChannelLayout& layout);
