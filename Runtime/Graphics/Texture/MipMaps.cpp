// Mip counts and in-place mip chains: 2D levels by a 2x2 box average, volume
// levels by averaging pairs of downsampled layers.
#include "Runtime/Graphics/Texture/MipMaps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Utilities/FloatToHalf.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"

namespace
{
int HighestBit(uint32_t v)
{
    // Position of the highest set bit plus one, a nibble at a time.
    static constexpr int8_t kNibbleBits[16] = {0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
    int bits = 0;
    while (v >= 16)
    {
        v >>= 4;
        bits += 4;
    }
    return bits + kNibbleBits[v];
}

enum ChannelKind
{
    kChannelsBytes,
    kChannelsHalf,
    kChannelsFloat,
    kChannelsPacked16,
    kChannelsNone,
};

struct PixelLayout
{
    ChannelKind kind;
    int fieldBits[4]; // packed 16-bit formats: widths of the fields from the low bit up
};

PixelLayout GetPixelLayout(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
    case kTexFormatBGRA32:
    case kTexFormatRG16:
    case kTexFormatR8:
    case kTexFormatABGR32Internal:
    case kTexFormatLuminance8Internal:
        return {kChannelsBytes, {}};
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
        return {kChannelsHalf, {}};
    case kTexFormatARGBFloat:
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBAFloat:
    case kTexFormatRGBFloat:
        return {kChannelsFloat, {}};
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
        return {kChannelsPacked16, {4, 4, 4, 4}};
    case kTexFormatRGB565:
        return {kChannelsPacked16, {5, 6, 5, 0}};
    case kTexFormatARGB1555Internal:
        return {kChannelsPacked16, {5, 5, 5, 1}};
    default:
        return {kChannelsNone, {}};
    }
}

// Averages up to four samples of each element of a pixel into destination.
void AveragePixel(const PixelLayout& layout, int bytesPerPixel, const uint8_t* const* samples, int count,
                  uint8_t* destination)
{
    switch (layout.kind)
    {
    case kChannelsBytes:
        for (int c = 0; c < bytesPerPixel; ++c)
        {
            int sum = 0;
            for (int s = 0; s < count; ++s)
                sum += samples[s][c];
            destination[c] = uint8_t((sum + count / 2) / count);
        }
        break;
    case kChannelsHalf:
        for (int c = 0; c < bytesPerPixel; c += 2)
        {
            float sum = 0.0f;
            for (int s = 0; s < count; ++s)
            {
                uint16_t h;
                memcpy(&h, samples[s] + c, 2);
                sum += HalfToFloat(h);
            }
            const uint16_t h = FloatToHalf(sum / float(count));
            memcpy(destination + c, &h, 2);
        }
        break;
    case kChannelsFloat:
        for (int c = 0; c < bytesPerPixel; c += 4)
        {
            float sum = 0.0f;
            for (int s = 0; s < count; ++s)
            {
                float f;
                memcpy(&f, samples[s] + c, 4);
                sum += f;
            }
            const float average = sum / float(count);
            memcpy(destination + c, &average, 4);
        }
        break;
    case kChannelsPacked16:
    {
        uint16_t out = 0;
        int shift = 0;
        for (int field = 0; field < 4 && layout.fieldBits[field] != 0; ++field)
        {
            const uint32_t mask = (1u << layout.fieldBits[field]) - 1;
            uint32_t sum = 0;
            for (int s = 0; s < count; ++s)
            {
                uint16_t v;
                memcpy(&v, samples[s], 2);
                sum += (v >> shift) & mask;
            }
            out |= uint16_t(((sum + count / 2) / count) << shift);
            shift += layout.fieldBits[field];
        }
        memcpy(destination, &out, 2);
        break;
    }
    case kChannelsNone:
        break;
    }
}

// Layer average of two same-size images: bytes for integer formats, through
// float for half and float formats.
void AverageLayers(uint8_t* inOut, const uint8_t* other, size_t bytes, const PixelLayout& layout)
{
    if (layout.kind == kChannelsHalf)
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
    else if (layout.kind == kChannelsFloat)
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
        for (size_t i = 0; i < bytes; ++i)
            inOut[i] = uint8_t((inOut[i] + other[i]) >> 1);
    }
}
} // namespace

int CalculateMipMapCount(int width, int height, int depth)
{
    const int largest = std::max({width, height, depth, 0});
    return HighestBit(uint32_t(largest));
}

bool DownsampleImageHalf(const uint8_t* source, int width, int height, uint8_t* destination, int format)
{
    const PixelLayout layout = GetPixelLayout(format);
    const int p = GetBytesPerPixel(format);
    if (layout.kind == kChannelsNone || p == 0 || width <= 0 || height <= 0)
        return false;
    const int outW = std::max(1, width / 2), outH = std::max(1, height / 2);
    const size_t rowBytes = size_t(width) * p;
    for (int y = 0; y < outH; ++y)
    {
        const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < outW; ++x)
        {
            const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            const uint8_t* samples[4] = {
                source + y0 * rowBytes + size_t(x0) * p, source + y0 * rowBytes + size_t(x1) * p,
                source + y1 * rowBytes + size_t(x0) * p, source + y1 * rowBytes + size_t(x1) * p};
            // A one-pixel axis repeats its sample; counting it once keeps the average exact.
            const uint8_t* unique[4];
            int count = 0;
            for (const uint8_t* s : samples)
                if (std::find(unique, unique + count, s) == unique + count)
                    unique[count++] = s;
            AveragePixel(layout, p, unique, count, destination + (size_t(y) * outW + x) * p);
        }
    }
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
    const PixelLayout layout = GetPixelLayout(format);
    if (!IsBlittableTextureFormat(format) || layout.kind == kChannelsNone)
        return;
    int w = width, h = height, d = std::max(depth, 1);
    uint8_t* current = data;
    std::vector<uint8_t> layer; // one layer of the first reduced level plus a pixel, reused for every level
    if (d >= 2)
        layer.resize(size_t(std::max(1, w / 2)) * std::max(1, h / 2) * p + p);
    for (int level = 0; level < levels - 1; ++level)
    {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2), nd = std::max(1, d / 2);
        const size_t layerBytes = size_t(w) * h * p, nextLayerBytes = size_t(nw) * nh * p;
        uint8_t* next = current + layerBytes * d;
        if (d < 2)
            DownsampleImageHalf(current, w, h, next, format);
        else
        {
            for (int j = 0; j < nd; ++j)
            {
                uint8_t* out = next + nextLayerBytes * j;
                DownsampleImageHalf(current + layerBytes * (2 * j), w, h, out, format);
                if (2 * j + 1 < d)
                {
                    DownsampleImageHalf(current + layerBytes * (2 * j + 1), w, h, layer.data(), format);
                    AverageLayers(out, layer.data(), nextLayerBytes, layout);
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
