// Per-format pixel packing: integer formats through the image format table's
// channel masks, float, half and shared-exponent formats by their layouts;
// quantised by truncation after adding one half.
#include "Runtime/Graphics/Texture/PixelPacking.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Utilities/FloatToHalf.h"
#include "Runtime/Graphics/Texture/ImageRegionDecode.h"
#include "Runtime/GfxDevice/formats/ImageFormatInfo.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"

namespace
{
// Converts single pixels between a format's raw bytes and either RGBA bytes or a ColorRGBA. The
// four pack and unpack functions first ask MaskedFormat for a table entry; when there is one, a
// mask-driven helper does the work, otherwise the format is matched against luminance, half, float
// or shared-exponent layouts. A format that matches nothing logs an error and yields false or
// opaque white. GetImagePixel sits on top: it settles the coordinates, then either decodes a
// one-pixel region of a block format or finds the byte offset and calls UnpackPixelToColor.
const char kPackError[] =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const char kReadError[] = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, "
                          "RGBAFloat, RGBAHalf or one of supported compressed formats.";

inline void Store16(uint8_t* p, uint32_t v)
{
    // Copied with memcpy because a pixel pointer need not be aligned for a 16-bit access.
    const uint16_t w = uint16_t(v);
    memcpy(p, &w, 2);
}
inline uint32_t Load16(const uint8_t* p)
{
    uint16_t w;
    memcpy(&w, p, 2);
    return w;
}
inline void StoreFloats(uint8_t* p, const float* values, int count)
{
    memcpy(p, values, size_t(count) * 4);
}
inline int Quantise(float c, int maximum)
{
    // Clamping comes first, so out-of-range input lands on 0 or maximum. The half makes the cast
    // round to nearest: 0.5 with a maximum of 255 gives 128.
    return int(std::clamp(c, 0.0f, 1.0f) * float(maximum) + 0.5f);
}
inline uint32_t Word(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    // Nothing is masked here, so each argument must already fit in a byte.
    return r | g << 8 | b << 16 | a << 24;
}
inline uint8_t FloatToByte(float c)
{
    return uint8_t(Quantise(c, 255));
}

int HalfCount(int format)
{
    // Zero means "not a half format"; callers use the count both as the test and as the loop
    // bound.
    return format == kTexFormatRHalf ? 1 : format == kTexFormatRGHalf ? 2 : format == kTexFormatRGBAHalf ? 4 : 0;
}
int FloatCount(int format)
{
    switch (format)
    {
    case kTexFormatRFloat:
        return 1;
    case kTexFormatRGFloat:
        return 2;
    case kTexFormatRGBFloat:
        return 3;
    case kTexFormatRGBAFloat:
        return 4;
    default:
        return 0;
    }
}

ColorRGBA White()
{
    return ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
}

// The integer formats (all but luminance and the shared exponent) pack and unpack
// through the image format table's channel masks, as the blitter does.
const TextureFormatInfo* MaskedFormat(int format)
{
    // These two are turned away even if the table has masks for them, so that callers reach their
    // dedicated branches.
    if (format == kTexFormatLuminance8Internal || format == kTexFormatRGB9E5)
        return nullptr;
    const TextureFormatInfo* info = GetTextureFormatInfo(format);
    // An entry without any channel mask also gives null, which sends the caller on to the half and
    // float checks.
    return info != nullptr && (info->redMask | info->greenMask | info->blueMask | info->alphaMask) != 0 ? info : nullptr;
}

uint32_t ChannelMask(const TextureFormatInfo& info, int channel)
{
    // The order R, G, B, A matches the byte order of the rgba input and the indexing of ColorRGBA,
    // so one loop index serves all three.
    const uint32_t masks[4] = {info.redMask, info.greenMask, info.blueMask, info.alphaMask};
    return masks[channel];
}

int ChannelBits(uint32_t mask)
{
    // The bit count equals the channel's width only while the mask's bits are contiguous, which
    // the shifts in the helpers rely on.
    return __builtin_popcount(mask);
}

// An alpha-only format reads as white; other absent colour channels read 0, absent alpha 1.
bool ReadsAsWhite(const TextureFormatInfo& info)
{
    return (info.redMask | info.greenMask | info.blueMask) == 0;
}

uint32_t LoadPixel(const uint8_t* s, const TextureFormatInfo& info)
{
    // Starts at zero because formats under four bytes fill only part of it; bytesPerPixel must not
    // exceed 4.
    uint32_t value = 0;
    memcpy(&value, s, info.bytesPerPixel); // little-endian pixel values
    return value;
}

void PackMasked(uint8_t* d, const TextureFormatInfo& info, const uint8_t* rgba)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        if (const uint32_t mask = ChannelMask(info, i))
            value |= ((uint32_t(rgba[i]) >> (8 - ChannelBits(mask))) << __builtin_ctz(mask)) & mask;
    memcpy(d, &value, info.bytesPerPixel);
}

void PackColorMasked(uint8_t* d, const TextureFormatInfo& info, const ColorRGBA& c)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        if (const uint32_t mask = ChannelMask(info, i))
            value |= uint32_t(Quantise(c[i], (1 << ChannelBits(mask)) - 1)) << __builtin_ctz(mask);
    memcpy(d, &value, info.bytesPerPixel);
}

// Channels narrower than a byte repeat their top bits (x 17 for four bits).
uint32_t UnpackMasked(const uint8_t* s, const TextureFormatInfo& info)
{
    const uint32_t value = LoadPixel(s, info);
    const uint32_t absentColor = ReadsAsWhite(info) ? 255 : 0;
    uint32_t bytes[4];
    for (int i = 0; i < 4; ++i)
    {
        const uint32_t mask = ChannelMask(info, i);
        if (mask == 0)
        {
            bytes[i] = i == 3 ? 255 : absentColor;
            continue;
        }
        const int bits = ChannelBits(mask);
        const uint32_t channel = (value & mask) >> __builtin_ctz(mask);
        uint32_t widened = 0;
        int filled = 0;
        // Copies of the channel are appended until at least 8 bits are filled, then the surplus
        // low bits are dropped. A five-bit 22 becomes the ten-bit 726, and 726 >> 2 = 181. A
        // single bit repeats eight times, giving 0 or 255.
        for (; filled < 8; filled += bits)
            widened = widened << bits | channel;
        bytes[i] = (widened >> (filled - 8)) & 255;
    }
    return Word(bytes[0], bytes[1], bytes[2], bytes[3]);
}

ColorRGBA UnpackColorMasked(const uint8_t* s, const TextureFormatInfo& info)
{
    const uint32_t value = LoadPixel(s, info);
    const float absentColor = ReadsAsWhite(info) ? 1.0f : 0.0f;
    ColorRGBA c(absentColor, absentColor, absentColor, 1.0f);
    for (int i = 0; i < 4; ++i)
    {
        const uint32_t mask = ChannelMask(info, i);
        if (mask == 0)
            continue;
        const float channel = float((value & mask) >> __builtin_ctz(mask));
        // The factors are the reciprocals of the channel maxima 15, 31 and 63, so a full channel
        // reads as about 1.
        switch (ChannelBits(mask))
        {
        case 4:
            c[i] = channel * 0.06666667f;
            break;
        case 5:
            c[i] = channel * 0.032258064f;
            break;
        case 6:
            c[i] = channel * 0.015873017f;
            break;
        case 8:
            c[i] = channel / 255.0f;
            break;
        default: // the one-bit alpha
            c[i] = channel;
            break;
        }
    }
    return c;
}

int WrapOrClamp(int v, int size, bool clamp)
{
    // With size 4, x = -1 reads pixel 0 when clamped and pixel 3 when repeated. The size must be
    // positive, which GetImagePixel checks before calling.
    if (clamp)
        return std::clamp(v, 0, size - 1);
    v %= size;
    return v < 0 ? v + size : v;
}
} // namespace

bool PackPixelFromRGBA32(uint8_t* d, const uint8_t* s, int format)
{
    if (const TextureFormatInfo* info = MaskedFormat(format))
    {
        PackMasked(d, *info, s);
        return true;
    }
    if (format == kTexFormatLuminance8Internal)
    {
        // Truncates, while PackPixelFromColor rounds: a red of 100 alone gives 29.9, stored as 29
        // here and as 30 there.
        d[0] = uint8_t(0.299f * float(s[0]) + 0.587f * float(s[1]) + 0.114f * float(s[2]));
        return true;
    }
    if (const int halves = HalfCount(format))
    {
        // Channels are taken from the front, so a two-channel format stores red and green and
        // drops the rest.
        for (int i = 0; i < halves; ++i)
            Store16(d + 2 * i, FloatToHalf(float(s[i]) / 255.0f));
        return true;
    }
    if (const int floats = FloatCount(format))
    {
        float values[4];
        for (int i = 0; i < floats; ++i)
            values[i] = float(s[i]) * 0.003921569f;
        StoreFloats(d, values, floats);
        return true;
    }
    ErrorString(kPackError);
    return false;
}

bool PackPixelFromColor(uint8_t* d, const ColorRGBA& c, int format)
{
    if (const TextureFormatInfo* info = MaskedFormat(format))
    {
        PackColorMasked(d, *info, c);
        return true;
    }
    switch (format)
    {
    case kTexFormatLuminance8Internal:
        d[0] = uint8_t(Quantise(0.299f * c.r + 0.587f * c.g + 0.114f * c.b, 255));
        return true;
    case kTexFormatARGBFloat:
    {
        // Alpha comes first in this layout; UnpackPixelToColor undoes the same order.
        const float values[4] = {c.a, c.r, c.g, c.b};
        StoreFloats(d, values, 4);
        return true;
    }
    case kTexFormatRGB9E5:
    {
        const uint32_t packed = EncodeRGB9E5(c.r, c.g, c.b);
        memcpy(d, &packed, 4);
        return true;
    }
    default:
        break;
    }
    if (const int halves = HalfCount(format))
    {
        // Half and float channels are stored without the 0 to 1 clamp that the integer formats get
        // from Quantise.
        for (int i = 0; i < halves; ++i)
            Store16(d + 2 * i, FloatToHalf(c[i]));
        return true;
    }
    if (const int floats = FloatCount(format))
    {
        StoreFloats(d, c.GetPtr(), floats);
        return true;
    }
    ErrorString(kPackError);
    return false;
}

uint32_t UnpackPixelToRGBA32(const uint8_t* s, int format)
{
    if (const TextureFormatInfo* info = MaskedFormat(format))
        return UnpackMasked(s, *info);
    if (format == kTexFormatLuminance8Internal)
        return Word(s[0], s[0], s[0], 255);
    // The format is checked before handing over to UnpackPixelToColor, so that an unsupported one
    // logs its error once. Values above 1 are cut to 255 by FloatToByte.
    if (HalfCount(format) || FloatCount(format) || format == kTexFormatARGBFloat || format == kTexFormatRGB9E5)
    {
        const ColorRGBA c = UnpackPixelToColor(s, format);
        return Word(FloatToByte(c.r), FloatToByte(c.g), FloatToByte(c.b), FloatToByte(c.a));
    }
    ErrorString(kReadError);
    return 0xFFFFFFFFu;
}

ColorRGBA UnpackPixelToColor(const uint8_t* s, int format)
{
    if (const TextureFormatInfo* info = MaskedFormat(format))
        return UnpackColorMasked(s, *info);
    switch (format)
    {
    case kTexFormatARGBFloat:
    {
        float v[4];
        memcpy(v, s, 16);
        return ColorRGBA(v[1], v[2], v[3], v[0]);
    }
    case kTexFormatRGB9E5:
    {
        uint32_t v;
        memcpy(&v, s, 4);
        // 24 is the exponent bias of 15 plus the 9 mantissa bits. A stored exponent of 16 scales
        // by 2^-8, so a mantissa of 256 reads as 1.0.
        const float scale = std::ldexp(1.0f, int(v >> 27) - 24);
        return ColorRGBA(float(v & 511) * scale, float(v >> 9 & 511) * scale, float(v >> 18 & 511) * scale, 1.0f);
    }
    case kTexFormatLuminance8Internal:
        return ColorRGBA(float(s[0]) / 255.0f, float(s[0]) / 255.0f, float(s[0]) / 255.0f, 1.0f);
    default:
        break;
    }
    // Channels the format lacks keep this 1, so a single-channel half reads as (r, 1, 1, 1),
    // whereas a masked format with some colour reads its missing colours as 0.
    ColorRGBA c(1.0f, 1.0f, 1.0f, 1.0f);
    if (const int halves = HalfCount(format))
    {
        for (int i = 0; i < halves; ++i)
            c[i] = HalfToFloat(uint16_t(Load16(s + 2 * i)));
        return c;
    }
    if (const int floats = FloatCount(format))
    {
        memcpy(c.GetPtr(), s, size_t(floats) * 4);
        return c;
    }
    ErrorString(kReadError);
    return White();
}

uint32_t EncodeRGB9E5(float r, float g, float b)
{
    // 9-bit mantissas, exponent bias 15: the largest value is 511/512 * 2^16.
    const float kMax = 65408.0f;
    auto clampChannel = [&](float v) { return v > 0.0f ? std::min(v, kMax) : 0.0f; }; // NaN and negatives become 0
    r = clampChannel(r);
    g = clampChannel(g);
    b = clampChannel(b);
    const float largest = std::max({r, g, b});
    int exponent = 0;
    std::frexp(largest, &exponent); // largest = m * 2^exponent, m in [0.5, 1)
    // frexp reports exponent 0 for a zero input, so black is given the lowest exponent explicitly;
    // shared then comes out as 0.
    const int floorLog2 = largest > 0.0f ? exponent - 1 : -16;
    int shared = std::max(-16, floorLog2) + 1 + 15;
    float denominator = std::ldexp(1.0f, shared - 15 - 9);
    // Rounding can push the largest mantissa to 512, one past nine bits. For 1.999 the first step
    // is 1/256 and gives 512, so the step doubles to 1/128 and the mantissa becomes 256. The upper
    // clamp lands exactly on 511 at exponent 31, so this never carries the exponent past its five
    // bits.
    if (int(std::floor(largest / denominator + 0.5f)) == 512)
    {
        denominator *= 2.0f;
        ++shared;
    }
    // All three channels use the step chosen for the largest one, so much smaller channels lose
    // precision or round to 0.
    auto mantissa = [&](float v) { return uint32_t(std::floor(v / denominator + 0.5f)); };
    return mantissa(r) | mantissa(g) << 9 | mantissa(b) << 18 | uint32_t(shared) << 27;
}

ColorRGBA GetImagePixel(const uint8_t* data, size_t dataBytes, int width, int height, int format, bool clampX,
                        bool clampY, int x, int y)
{
    // An empty image has no pixel to wrap or clamp to.
    if (data == nullptr || width <= 0 || height <= 0)
    {
        ErrorString(kReadError);
        return White();
    }
    x = WrapOrClamp(x, width, clampX);
    y = WrapOrClamp(y, height, clampY);
    if (format == kTexFormatETCRGB || (format >= kTexFormatETC2RGB && format <= kTexFormatASTCRGBA12x12))
    {
        DecompressedRegion region;
        // Asks for just the one pixel, at coordinates already brought inside the image.
        if (!DecompressImageRegion(data, dataBytes, width, height, format, x, y, 1, 1, region))
        {
            ErrorString(kReadError);
            return White();
        }
        ColorRGBA color;
        // The region is read back by the reader matching its decoded type, bytes or floats.
        if (region.isFloat)
            ReadRegionColorsFloat(region, &color, x, y, 1, 1);
        else
            ReadRegionColors(region, &color, x, y, 1, 1);
        return color;
    }
    // Must come before the offset is computed, which only makes sense for formats with a fixed
    // number of bytes per pixel.
    if (!IsBlittableTextureFormat(format))
    {
        ErrorString(kReadError);
        return White();
    }
    const size_t pixelBytes = size_t(GetBytesPerPixel(format));
    // Widened to size_t before multiplying, so that large images do not overflow int.
    const size_t offset = size_t(y) * size_t(GetRowBytesFromWidthAndFormat(width, format)) + size_t(x) * pixelBytes;
    // The whole pixel has to fit, not just its first byte: a 3-byte pixel at offset 9 needs 12
    // bytes of data.
    if (offset + pixelBytes > dataBytes)
    {
        ErrorString(kReadError);
        return White();
    }
    return UnpackPixelToColor(data + offset, format);
}
