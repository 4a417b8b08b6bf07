// Rectangle reads and writes over the per-pixel packers; block formats are
// decoded block by block (PVRTC only as a whole image) into a temporary image.
#include "Runtime/Graphics/Texture/TexturePixelAccess.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Graphics/Texture/ImageRegionDecode.h"
#include "Runtime/Graphics/Texture/PixelPacking.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"

namespace
{
// Moves rectangles of pixels between an image in memory and colour arrays, and samples single
// points with bilinear filtering. Both readers go through one template, ReadBlock, which validates
// the rectangle and then either decompresses the region or converts pixel by pixel. Writing takes
// uncompressed formats only and finishes its checks before the first pixel changes. The sampler
// fetches four neighbouring texels and blends them. No state is kept between calls.
const char kReadError[] = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, "
                          "RGBAFloat, RGBAHalf or one of supported compressed formats.";
const char kWriteError[] =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const char kPartialError[] = "Cannot access pixel data of compressed texture formats which cannot be partially "
                             "decompressed (such as Crunch).";

// Kept apart from IsWritable because the lists differ: format 14 can be read but not written,
// while 15, 16, 18 and 19 can be written but are refused by ReadBlock.
bool IsReadableUncompressed(int format)
{
    switch (format)
    {
    case 1:
    case 3:
    case 4:
    case 5:
    case 7:
    case 14:
    case 17:
    case 20:
    case 22:
        return true;
    default:
        return false;
    }
}

bool IsWritable(int format)
{
    switch (format)
    {
    case 1:
    case 3:
    case 4:
    case 5:
    case 7:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 22:
        return true;
    default:
        return false;
    }
}

// The range test relies on the numeric order of the format constants: whatever has a value between
// the two ends counts as decodable by block.
bool IsBlockDecodable(int format)
{
    return format == kTexFormatETCRGB || (format >= kTexFormatETC2RGB && format <= kTexFormatASTCRGBA12x12);
}

bool IsPVRTC(int format)
{
    return format >= kTexFormatPVRTC2RGB && format <= kTexFormatPVRTC4RGBA;
}

bool CheckRectangle(int width, int height, int x, int y, int blockWidth, int blockHeight)
{
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // Later checks overwrite earlier ones: the last that applies is reported.
    char message[128] = "";
    if (x < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
    // 64-bit sums keep a large x plus blockWidth from overflowing and slipping through. For a
    // width of 64, x = 60 with blockWidth = 8 gives 68 and is refused; x = 56 ends exactly at 64
    // and is accepted.
    const int64_t right = int64_t(x) + blockWidth, bottom = int64_t(y) + blockHeight;
    if (right > width || right < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth,
                      width);
    if (bottom > height || bottom < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight,
                      height);
    if (message[0] != 0)
    {
        ErrorString(message);
        return false;
    }
    return true;
}

// convert turns one uncompressed pixel into an Output, and readRegion fills the same array from a
// decompressed region. The output is packed by the rectangle's width w, not by the image's, so it
// needs w * h elements.
template <typename Output, typename Convert, typename ReadRegion>
bool ReadBlock(const uint8_t* pixels, size_t dataBytes, int width, int height, int format, int x, int y, int w, int h,
               Output* output, Convert convert, ReadRegion readRegion)
{
    if (pixels == nullptr || output == nullptr || !CheckRectangle(width, height, x, y, w, h))
        return false;
    if (IsCompressedTextureFormat(format))
    {
        // PVRTC blends each block with its neighbours, so a part cannot be decoded alone and only
        // a request for the full image is let through.
        const bool whole = x == 0 && y == 0 && w == width && h == height;
        if (!IsBlockDecodable(format) && !(IsPVRTC(format) && whole))
        {
            ErrorString(kPartialError);
            return false;
        }
        DecompressedRegion region;
        if (!DecompressImageRegion(pixels, dataBytes, width, height, format, x, y, w, h, region))
        {
            ErrorString(kReadError);
            return false;
        }
        readRegion(region, output, x, y, w, h);
        return true;
    }
    if (!IsReadableUncompressed(format))
    {
        ErrorString(kReadError);
        return false;
    }
    const size_t rowBytes = size_t(GetRowBytesFromWidthAndFormat(width, format));
    const size_t pixelBytes = size_t(GetBytesPerPixel(format));
    // The last row counts only up to the rectangle's right edge, so bytes after it may be absent.
    // With 16-byte rows and 4-byte pixels, a 2x2 block at (1, 1) needs 2 * 16 + 3 * 4 = 44 bytes.
    if (size_t(y + h - 1) * rowBytes + size_t(x + w) * pixelBytes > dataBytes)
    {
        ErrorString(kReadError);
        return false;
    }
    for (int row = 0; row < h; ++row)
    {
        const uint8_t* source = pixels + size_t(y + row) * rowBytes + size_t(x) * pixelBytes;
        for (int column = 0; column < w; ++column, source += pixelBytes)
            output[size_t(row) * w + column] = convert(source, format);
    }
    return true;
}

// In C++ the remainder keeps the sign of v, so repeating adds the size to a negative one: with
// size 4, -1 becomes 3 and 4 becomes 0. Clamping gives 0 and 3 instead. An empty size returns
// first, as % would divide by zero and clamp would get reversed bounds.
int WrapCoordinate(int v, int size, int wrapMode)
{
    if (size <= 0)
        return 0;
    if (wrapMode != 0)
        return std::clamp(v, 0, size - 1);
    v %= size;
    return v < 0 ? v + size : v;
}
} // namespace

bool ReadImagePixelBlock(const uint8_t* pixels, size_t dataBytes, int width, int height, int format, int x, int y,
                         int blockWidth, int blockHeight, ColorRGBA* output)
{
    return ReadBlock(
        pixels, dataBytes, width, height, format, x, y, blockWidth, blockHeight, output,
        [](const uint8_t* p, int f) { return UnpackPixelToColor(p, f); }, &ReadRegionColors);
}

bool ReadImagePixelBlock32(const uint8_t* pixels, size_t dataBytes, int width, int height, int format, int x, int y,
                           int blockWidth, int blockHeight, uint32_t* output)
{
    return ReadBlock(
        pixels, dataBytes, width, height, format, x, y, blockWidth, blockHeight, output,
        [](const uint8_t* p, int f) { return UnpackPixelToRGBA32(p, f); }, &ReadRegionRGBA32);
}

bool WriteImagePixelBlock(uint8_t* pixels, size_t dataBytes, int width, int height, int format, int x, int y,
                          int blockWidth, int blockHeight, int colorCount, const ColorRGBA* colors)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kWriteError);
        return false;
    }
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // The product is formed in 64 bits so that a huge rectangle cannot wrap to a small count.
    // Surplus colours are accepted and ignored.
    if (colors == nullptr || int64_t(colorCount) < int64_t(blockWidth) * blockHeight)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    const int64_t right = int64_t(x) + blockWidth, bottom = int64_t(y) + blockHeight;
    if (x < 0 || y < 0 || right > width || bottom > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    const size_t rowBytes = size_t(GetRowBytesFromWidthAndFormat(width, format));
    const size_t pixelBytes = size_t(GetBytesPerPixel(format));
    if (!IsWritable(format) || pixels == nullptr ||
        size_t(bottom - 1) * rowBytes + size_t(right) * pixelBytes > dataBytes)
    {
        ErrorString(kWriteError);
        return false;
    }
    for (int row = 0; row < blockHeight; ++row)
    {
        uint8_t* destination = pixels + size_t(y + row) * rowBytes + size_t(x) * pixelBytes;
        for (int column = 0; column < blockWidth; ++column, destination += pixelBytes)
            PackPixelFromColor(destination, colors[size_t(row) * blockWidth + column], format);
    }
    return true;
}

ColorRGBA SampleImageBilinear(const uint8_t* pixels, size_t dataBytes, int width, int height, int format, int wrapU,
                              int wrapV, float u, float v)
{
    const bool uncompressed = !IsCompressedTextureFormat(format);
    if (!uncompressed && !IsBlockDecodable(format))
    {
        ErrorString(kReadError);
        return ColorRGBA(1, 1, 1, 1);
    }
    // Coordinates scale without a half-texel shift, so u = 0 falls on texel 0 itself. For width 4,
    // u = 0.375 gives 1.5, which is texels 1 and 2 at weight 0.5 each.
    const float fx = u * float(width), fy = v * float(height);
    // A plain cast would round toward zero and make the weights negative below 0. With floor, -0.5
    // gives texel -1 and weight 0.5, and wrapping then picks the real texel.
    const float floorX = std::floor(fx), floorY = std::floor(fy);
    const float wx = fx - floorX, wy = fy - floorY;
    const int x0 = int(floorX), y0 = int(floorY);
    ColorRGBA c[4];
    for (int i = 0; i < 4; ++i)
    {
        // Bit 0 of i picks the right neighbour and bit 1 the next row. Each neighbour is wrapped
        // on its own, so repeating at the edge blends the last texel with the first.
        const int x = WrapCoordinate(x0 + (i & 1), width, wrapU), y = WrapCoordinate(y0 + (i >> 1), height, wrapV);
        c[i] = GetImagePixel(pixels, dataBytes, width, height, format, true, true, x, y);
    }
    ColorRGBA result;
    for (int k = 0; k < 4; ++k)
        result[k] = (c[0][k] * (1 - wx) + c[1][k] * wx) * (1 - wy) + (c[2][k] * (1 - wx) + c[3][k] * wx) * wy;
    return result;
}

uint32_t DecodeRGB9E5ToColor32(uint32_t texel)
{
    uint8_t bytes[4];
    memcpy(bytes, &texel, 4);
    return UnpackPixelToRGBA32(bytes, kTexFormatRGB9E5);
}
