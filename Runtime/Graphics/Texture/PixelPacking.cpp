// Per-format pixel packing: the byte and bit layouts of the uncompressed formats,
// quantised by truncation after adding one half.
#include "Runtime/Graphics/Texture/PixelPacking.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Utilities/FloatToHalf.h"
#include "Runtime/Graphics/Texture/ImageRegionDecode.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"

namespace
{
const char kPackError[] =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const char kReadError[] = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, "
                          "RGBAFloat, RGBAHalf or one of supported compressed formats.";

inline void Store16(uint8_t* p, uint32_t v)
{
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
    return int(std::clamp(c, 0.0f, 1.0f) * float(maximum) + 0.5f);
}
inline uint8_t Expand5(uint32_t v)
{
    return uint8_t(v << 3 | v >> 2);
}
inline uint8_t Expand6(uint32_t v)
{
    return uint8_t(v << 2 | v >> 4);
}
inline uint32_t Word(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return r | g << 8 | b << 16 | a << 24;
}
inline uint8_t FloatToByte(float c)
{
    return uint8_t(Quantise(c, 255));
}

int HalfCount(int format)
{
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

int WrapOrClamp(int v, int size, bool clamp)
{
    if (clamp)
        return std::clamp(v, 0, size - 1);
    v %= size;
    return v < 0 ? v + size : v;
}
} // namespace

bool PackPixelFromRGBA32(uint8_t* d, const uint8_t* s, int format)
{
    const uint32_t r = s[0], g = s[1], b = s[2], a = s[3];
    switch (format)
    {
    case kTexFormatAlpha8:
        d[0] = uint8_t(a);
        return true;
    case kTexFormatARGB4444:
        Store16(d, (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
        return true;
    case kTexFormatRGB24:
        d[0] = uint8_t(r);
        d[1] = uint8_t(g);
        d[2] = uint8_t(b);
        return true;
    case kTexFormatRGBA32:
        memcpy(d, s, 4);
        return true;
    case kTexFormatARGB32:
        d[0] = uint8_t(a);
        d[1] = uint8_t(r);
        d[2] = uint8_t(g);
        d[3] = uint8_t(b);
        return true;
    case kTexFormatRGB565:
        Store16(d, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        return true;
    case kTexFormatBGR24:
        d[0] = uint8_t(b);
        d[1] = uint8_t(g);
        d[2] = uint8_t(r);
        return true;
    case kTexFormatRGBA4444:
        Store16(d, (r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | a >> 4);
        return true;
    case kTexFormatBGRA32:
        d[0] = uint8_t(b);
        d[1] = uint8_t(g);
        d[2] = uint8_t(r);
        d[3] = uint8_t(a);
        return true;
    case kTexFormatABGR32Internal:
        d[0] = uint8_t(a);
        d[1] = uint8_t(b);
        d[2] = uint8_t(g);
        d[3] = uint8_t(r);
        return true;
    case kTexFormatLuminance8Internal:
        d[0] = uint8_t(0.299f * float(r) + 0.587f * float(g) + 0.114f * float(b));
        return true;
    case kTexFormatARGB1555Internal:
        Store16(d, (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        return true;
    default:
        break;
    }
    if (const int halves = HalfCount(format))
    {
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
    switch (format)
    {
    case kTexFormatAlpha8:
        d[0] = uint8_t(Quantise(c.a, 255));
        return true;
    case kTexFormatARGB4444:
        Store16(d, Quantise(c.a, 15) << 12 | Quantise(c.r, 15) << 8 | Quantise(c.g, 15) << 4 | Quantise(c.b, 15));
        return true;
    case kTexFormatRGBA4444:
        Store16(d, Quantise(c.r, 15) << 12 | Quantise(c.g, 15) << 8 | Quantise(c.b, 15) << 4 | Quantise(c.a, 15));
        return true;
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
    case kTexFormatBGRA32:
    case kTexFormatABGR32Internal:
    {
        const uint8_t bytes[4] = {uint8_t(Quantise(c.r, 255)), uint8_t(Quantise(c.g, 255)), uint8_t(Quantise(c.b, 255)),
                                  uint8_t(Quantise(c.a, 255))};
        return PackPixelFromRGBA32(d, bytes, format);
    }
    case kTexFormatRGB565:
        Store16(d, Quantise(c.r, 31) << 11 | Quantise(c.g, 63) << 5 | Quantise(c.b, 31));
        return true;
    case kTexFormatARGB1555Internal:
        Store16(d, uint32_t(int(std::clamp(c.a, 0.0f, 1.0f) + 0.5f)) << 15 | Quantise(c.r, 31) << 10 |
                       Quantise(c.g, 31) << 5 | Quantise(c.b, 31));
        return true;
    case kTexFormatLuminance8Internal:
        d[0] = uint8_t(Quantise(0.299f * c.r + 0.587f * c.g + 0.114f * c.b, 255));
        return true;
    case kTexFormatARGBFloat:
    {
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
    switch (format)
    {
    case kTexFormatAlpha8:
        return Word(255, 255, 255, s[0]);
    case kTexFormatARGB4444:
    {
        const uint32_t v = Load16(s);
        return Word((v >> 8 & 15) * 17, (v >> 4 & 15) * 17, (v & 15) * 17, (v >> 12) * 17);
    }
    case kTexFormatRGBA4444:
    {
        const uint32_t v = Load16(s);
        return Word((v >> 12) * 17, (v >> 8 & 15) * 17, (v >> 4 & 15) * 17, (v & 15) * 17);
    }
    case kTexFormatRGB24:
        return Word(s[0], s[1], s[2], 255);
    case kTexFormatRGBA32:
        return Word(s[0], s[1], s[2], s[3]);
    case kTexFormatARGB32:
        return Word(s[1], s[2], s[3], s[0]);
    case kTexFormatRGB565:
    {
        const uint32_t v = Load16(s);
        return Word(Expand5(v >> 11), Expand6(v >> 5 & 63), Expand5(v & 31), 255);
    }
    case kTexFormatBGR24:
        return Word(s[2], s[1], s[0], 255);
    case kTexFormatBGRA32:
        return Word(s[2], s[1], s[0], s[3]);
    case kTexFormatABGR32Internal:
        return Word(s[3], s[2], s[1], s[0]);
    case kTexFormatLuminance8Internal:
        return Word(s[0], s[0], s[0], 255);
    case kTexFormatARGB1555Internal:
    {
        const uint32_t v = Load16(s);
        return Word(Expand5(v >> 10 & 31), Expand5(v >> 5 & 31), Expand5(v & 31), (v & 0x8000) ? 255 : 0);
    }
    default:
        break;
    }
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
    switch (format)
    {
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
    {
        const uint32_t v = Load16(s);
        const float k = 0.06666667f;
        const float n[4] = {float(v >> 12) * k, float(v >> 8 & 15) * k, float(v >> 4 & 15) * k, float(v & 15) * k};
        return format == kTexFormatARGB4444 ? ColorRGBA(n[1], n[2], n[3], n[0]) : ColorRGBA(n[0], n[1], n[2], n[3]);
    }
    case kTexFormatRGB565:
    {
        const uint32_t v = Load16(s);
        return ColorRGBA(float(v >> 11) * 0.032258064f, float(v >> 5 & 63) * 0.015873017f, float(v & 31) * 0.032258064f,
                         1.0f);
    }
    case kTexFormatARGB1555Internal:
    {
        const uint32_t v = Load16(s);
        return ColorRGBA(float(v >> 10 & 31) * 0.032258064f, float(v >> 5 & 31) * 0.032258064f,
                         float(v & 31) * 0.032258064f, (v & 0x8000) ? 1.0f : 0.0f);
    }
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
        const float scale = std::ldexp(1.0f, int(v >> 27) - 24);
        return ColorRGBA(float(v & 511) * scale, float(v >> 9 & 511) * scale, float(v >> 18 & 511) * scale, 1.0f);
    }
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
    case kTexFormatBGRA32:
    case kTexFormatABGR32Internal:
    case kTexFormatLuminance8Internal:
    {
        const uint32_t w = UnpackPixelToRGBA32(s, format);
        return ColorRGBA(float(w & 255) / 255.0f, float(w >> 8 & 255) / 255.0f, float(w >> 16 & 255) / 255.0f,
                         float(w >> 24) / 255.0f);
    }
    default:
        break;
    }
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
    const int floorLog2 = largest > 0.0f ? exponent - 1 : -16;
    int shared = std::max(-16, floorLog2) + 1 + 15;
    float denominator = std::ldexp(1.0f, shared - 15 - 9);
    if (int(std::floor(largest / denominator + 0.5f)) == 512)
    {
        denominator *= 2.0f;
        ++shared;
    }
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
        if (!DecompressImageRegion(data, dataBytes, width, height, format, x, y, 1, 1, region))
        {
            ErrorString(kReadError);
            return White();
        }
        ColorRGBA color;
        ReadRegionColors(region, &color, x, y, 1, 1);
        return color;
    }
    if (!IsBlittableTextureFormat(format))
    {
        ErrorString(kReadError);
        return White();
    }
    const size_t pixelBytes = size_t(GetBytesPerPixel(format));
    const size_t offset = size_t(y) * size_t(GetRowBytesFromWidthAndFormat(width, format)) + size_t(x) * pixelBytes;
    if (offset + pixelBytes > dataBytes)
    {
        ErrorString(kReadError);
        return White();
    }
    return UnpackPixelToColor(data + offset, format);
}
