#pragma once
// How vertex streams feed the shader channels: one 4-byte record per channel.
// Used as the key of vertex declarations, compared bytewise.
#include <cstdint>
#include <cstring>

enum
{
    kShaderChannelCount = 8,
};

struct VertexChannel
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0; // 0: channel unused
};

struct VertexChannelsLayout
{
    VertexChannel channels[kShaderChannelCount];

    bool operator<(const VertexChannelsLayout& other) const { return std::memcmp(this, &other, sizeof(*this)) < 0; }
    bool operator==(const VertexChannelsLayout& other) const
    {
        return std::memcmp(this, &other, sizeof(*this)) == 0;
    }
};
static_assert(sizeof(VertexChannelsLayout) == 32);
