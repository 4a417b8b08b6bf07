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

    // The order of memcmp over the 32 bytes, compared a big-endian word at a time
    // (render jobs look layouts up for every draw).
    bool operator<(const VertexChannelsLayout& other) const
    {
        for (int i = 0; i < 4; ++i)
        {
            uint64_t a, b;
            std::memcpy(&a, reinterpret_cast<const uint8_t*>(this) + i * 8, 8);
            std::memcpy(&b, reinterpret_cast<const uint8_t*>(&other) + i * 8, 8);
            if (a != b)
                return __builtin_bswap64(a) < __builtin_bswap64(b);
        }
        return false;
    }
    bool operator==(const VertexChannelsLayout& other) const
    {
        return std::memcmp(this, &other, sizeof(*this)) == 0;
    }
};
static_assert(sizeof(VertexChannelsLayout) == 32);
