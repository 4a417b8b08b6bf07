// Mip counts and in-place mip chains: 2D levels through the image blitter's
// bilinear scaling, volume levels by averaging pairs of downsampled layers.
#include "Runtime/Graphics/Texture/MipMaps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Utilities/FloatToHalf.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"

namespace
{
// Counts mip levels and fills a mip chain inside the buffer that already holds level 0.
// CreateMipMaps walks down the chain and reads each level from the one just written, so the levels
// have to be built in order. While the depth is 1 a level is a single DownsampleImageHalf call; a
// deeper volume has pairs of layers shrunk in the plane and then merged by AverageLayers.
// CreateMipMaps and GetFullMipChainSize both take their level count from CalculateMipMapCount.
int HighestBit(uint32_t v)
{
    // Position of the highest set bit plus one, a nibble at a time.
    static constexpr int8_t kNibbleBits[16] = {0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
    int bits = 0;
    // 256 takes two shifts, leaving bits = 8 and v = 1, so the result is 9. Zero skips the loop
    // and gives 0.
    while (v >= 16)
    {
        v >>= 4;
        bits += 4;
    }
    return bits + kNibbleBits[v];
}

enum ChannelKind
{
    kChannelsInteger,
    kChannelsHalf,
    kChannelsFloat,
};

ChannelKind GetChannelKind(int format)
{
    // Tested first so that two-byte channels are not averaged as four-byte floats. The range test
    // relies on the half formats having consecutive ids.
    if (format >= kTexFormatRHalf && format <= kTexFormatRGBAHalf)
        return kChannelsHalf;
    return IsFloatTextureFormat(format) ? kChannelsFloat : kChannelsInteger;
}

// Layer average of two same-size images: bytes for integer formats, through
// float for half and float formats.
void AverageLayers(uint8_t* inOut, const uint8_t* other, size_t bytes, ChannelKind kind)
{
    if (kind == kChannelsHalf)
    {
        for (size_t i = 0; i + 1 < bytes; i += 2)
        {
            uint16_t a, b;
            memcpy(&a, inOut + i, 2);
            memcpy(&b, other + i, 2);
            const uint16_t h = FloatToHalf((HalfToFloat(a) + HalfToFloat(b)) * 0.5f);
            memcpy(inOut + i, &h, 2);
        }
    }
    else if (kind == kChannelsFloat)
    {
        for (size_t i = 0; i + 3 < bytes; i += 4)
        {
            float a, b;
            memcpy(&a, inOut + i, 4);
            memcpy(&b, other + i, 4);
            const float average = (a + b) * 0.5f;
            memcpy(inOut + i, &average, 4);
        }
    }
    else
    {
        // The sum is formed in int, so 255 + 255 does not overflow; the shift rounds down, so 3
        // and 4 give 3.
        for (size_t i = 0; i < bytes; ++i)
            inOut[i] = uint8_t((inOut[i] + other[i]) >> 1);
    }
}
} // namespace

int CalculateMipMapCount(int width, int height, int depth)
{
    // The 0 keeps negative sizes from turning into huge unsigned values; with no positive size the
    // count is 0.
    const int largest = std::max({width, height, depth, 0});
    return HighestBit(uint32_t(largest));
}

bool DownsampleImageHalf(const uint8_t* source, int width, int height, uint8_t* destination, int format)
{
    const int p = GetBytesPerPixel(format);
    if (!IsBlittableTextureFormat(format) || p == 0 || width <= 0 || height <= 0)
        return false;
    // An axis of 1 stays at 1 and odd sizes round down, so 5 x 1 becomes 2 x 1. Both views are
    // tightly packed, without row padding.
    const int outW = std::max(1, width / 2), outH = std::max(1, height / 2);
    const ImageView from(width, height, width * p, format, const_cast<uint8_t*>(source));
    ImageView to(outW, outH, outW * p, format, destination);
    to.BlitImage(from, kImageBlitBilinear);
    return true;
}

void CreateMipMaps(uint8_t* data, int width, int height, int depth, int format)
{
    if (width == 0 || height == 0)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Invalid width (%d) or height (%d) used for creating mipmaps.", width,
                      height);
        WarningString(message);
        return;
    }
    const int levels = CalculateMipMapCount(width, height, depth);
    if (levels < 2 || width < 0 || height < 0)
        return;
    const int p = GetBytesPerPixel(format);
    if (!IsBlittableTextureFormat(format))
        return;
    const ChannelKind kind = GetChannelKind(format);
    int w = width, h = height, d = std::max(depth, 1);
    uint8_t* current = data;
    std::vector<uint8_t> layer; // one layer of the first reduced level plus a pixel, reused for every level
    if (d >= 2)
        layer.resize(size_t(std::max(1, w / 2)) * std::max(1, h / 2) * p + p);
    for (int level = 0; level < levels - 1; ++level)
    {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2), nd = std::max(1, d / 2);
        const size_t layerBytes = size_t(w) * h * p, nextLayerBytes = size_t(nw) * nh * p;
        // Levels lie back to back, with all layers of one before the next. For 4 x 4 x 4 at 4
        // bytes a pixel, level 1 starts at byte 256 and level 2 at 256 + 32 = 288.
        uint8_t* next = current + layerBytes * d;
        if (d < 2)
            DownsampleImageHalf(current, w, h, next, format);
        else
        {
            for (int j = 0; j < nd; ++j)
            {
                uint8_t* out = next + nextLayerBytes * j;
                // Source layers 2j and 2j + 1 make output layer j, so a depth of 5 gives two
                // layers from the first four. The first is scaled straight into the chain, the
                // second into the scratch layer and then averaged in.
                DownsampleImageHalf(current + layerBytes * (2 * j), w, h, out, format);
                if (2 * j + 1 < d)
                {
                    DownsampleImageHalf(current + layerBytes * (2 * j + 1), w, h, layer.data(), format);
                    AverageLayers(out, layer.data(), nextLayerBytes, kind);
                }
            }
        }
        current = next;
        w = nw;
        h = nh;
        d = nd;
    }
}

int32_t GetFullMipChainSize(int width, int height, int format)
{
    return GetTextureMipChainSize(width, height, format, CalculateMipMapCount(width, height, 1));
}
