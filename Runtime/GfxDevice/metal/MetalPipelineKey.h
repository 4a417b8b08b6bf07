#pragma once
// What identifies a render pipeline (programs, vertex layout, blending, subpass
// remap, channels, render-target formats and stream strides) and the render-target
// format set it was built for. Both are compared and hashed as plain bytes.
#include <cstdint>
#include <cstring>

class GpuProgramMetal;
struct DeviceBlendState;

// The subpass input remap of a pass without remapping (the identity 0..7).
constexpr uint64_t kMetalNoRemapKey = 0x0123456701234567ull;

struct MetalFormatSet
{
    uint16_t colorFormats[8];
    uint16_t depthFormat;
    uint16_t stencilFormat;
    uint8_t sampleCount;
    uint8_t colorCount;
    bool operator==(const MetalFormatSet& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
    bool operator<(const MetalFormatSet& o) const { return std::memcmp(this, &o, sizeof(*this)) < 0; }
};
static_assert(sizeof(MetalFormatSet) == 22);

// The packed word: bit 0 the default-attribute stream is used; bits 1-5 the first
// vertex-buffer index; bits 6-13 the channels the draw reads; bits 14-29 the
// format-set index (16 bits, so a long run with many target formats never
// gives two format sets the same key); bits 30-31 zero.
enum
{
    kMetalKeyDefaultStreamBit = 1u << 0,
    kMetalKeyFirstBufferShift = 1,
    kMetalKeyChannelShift = 6,
    kMetalKeyFormatSetShift = 14,
    kMetalKeyFormatSetBits = 16,
    kMetalMaxFormatSets = 1 << kMetalKeyFormatSetBits,
};

struct MetalPipelineKey
{
    const GpuProgramMetal* vertexProgram;
    const GpuProgramMetal* fragmentProgram;
    const uint8_t* vertexLayout; // channel table: per channel stream, offset, format, dimension
    const DeviceBlendState* blendState;
    uint64_t remapKey;
    uint32_t packed;
    uint8_t strides[4];

    uint32_t FormatSetIndex() const { return (packed >> kMetalKeyFormatSetShift) & (kMetalMaxFormatSets - 1); }
    uint32_t FirstBufferIndex() const { return (packed >> kMetalKeyFirstBufferShift) & 31u; }
    uint32_t ChannelMask() const { return (packed >> kMetalKeyChannelShift) & 0xFFu; }
    static uint32_t Pack(bool defaultStream, uint32_t firstBuffer, uint32_t channelMask, uint32_t formatSet)
    {
        return (defaultStream ? uint32_t(kMetalKeyDefaultStreamBit) : 0u) | ((firstBuffer & 31u) << kMetalKeyFirstBufferShift) |
               ((channelMask & 0xFFu) << kMetalKeyChannelShift) |
               ((formatSet & (kMetalMaxFormatSets - 1)) << kMetalKeyFormatSetShift);
    }
};
static_assert(sizeof(MetalPipelineKey) == 48);

struct MetalPipelineKeyHash
{
    size_t operator()(const MetalPipelineKey& key) const;
};
struct MetalPipelineKeyEqual
{
    bool operator()(const MetalPipelineKey& a, const MetalPipelineKey& b) const
    {
        return std::memcmp(&a, &b, sizeof(a)) == 0;
    }
};
