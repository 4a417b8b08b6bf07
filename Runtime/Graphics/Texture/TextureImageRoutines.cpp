// Decode factors, padded block copies, edge replication and normal map unpacking.
#include "Runtime/Graphics/Texture/TextureImageRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"

namespace
{
// Supplies colour decode factors and plain memory routines for images. The decode functions choose
// four factors by usage mode, in gamma or linear form, with these constants holding 2 and 5 raised
// to 2.2; the scaled variant also folds in an intensity. The image routines work on the caller's
// buffers: the padded copy checks its sizes before the first write, while edge replication and
// normal unpacking change the pixels in place.
constexpr float kPow2To2Point2 = 4.594794f;
constexpr float kPow5To2Point2 = 34.493244f;
} // namespace

PackedColorRGBA ColorToActiveColorSpace32(const ColorRGBA& color)
{
    if (TextureHookActiveColorSpace() != 1)
        return PackedColorRGBA::FromColorRGBA(color);
    return PackedColorRGBA::FromColorRGBA(ColorRGBA(GammaToLinearSpaceForDecode(color.r),
                                                    GammaToLinearSpaceForDecode(color.g),
                                                    GammaToLinearSpaceForDecode(color.b), color.a));
}

TextureDecodeValues GetTextureDecodeValues(int usageMode, bool linearDecode)
{
    switch (usageMode)
    {
    case 1:
    case 7:
        return linearDecode ? TextureDecodeValues{kPow2To2Point2, 1, 0, 0} : TextureDecodeValues{2, 1, 0, 0};
    case 2:
    case 5:
        return linearDecode ? TextureDecodeValues{kPow5To2Point2, 2.2f, 0, 1} : TextureDecodeValues{5, 1, 0, 1};
    case 4:
        return {2, 1, -1, 0};
    default:
        return {1, 1, 0, 0};
    }
}

// Intensity enters the first factor only, and mode 4 and unlisted modes ignore it. With intensity
// 3 and no linear decode, mode 1 gives 6, and mode 2 gives 15 when the active colour space is not
// 1.
TextureDecodeValues GetTextureDecodeValuesScaled(int usageMode, bool linearDecode, int activeColorSpace,
                                                 float intensity)
{
    const float f = activeColorSpace == 1 ? GammaToLinearSpaceForDecode(intensity) : intensity;
    switch (usageMode)
    {
    case 0:
        return {f, 1, 0, 0};
    case 1:
    case 7:
    {
        // Doubling comes before the gamma conversion, so the 2 is converted along with the
        // intensity and kPow2To2Point2 must not be applied on top.
        const float x = 2.0f * intensity;
        return {linearDecode ? GammaToLinearSpaceForDecode(x) : x, 1, 0, 0};
    }
    case 2:
    case 5:
        if (linearDecode)
            return {GammaToLinearSpaceForDecode(intensity) * kPow5To2Point2, 2.2f, 0, 1};
        return {f * 5.0f, 1, 0, 1};
    case 4:
        return {2, 1, -1, 0};
    default:
        return {1, 1, 0, 0};
    }
}

bool CopyCompressedImagePadded(int format, const uint8_t* source, size_t sourceBytes, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight, bool zeroFill)
{
    if (source == nullptr || destination == nullptr || sourceWidth <= 0 || sourceHeight <= 0)
        return false;
    if (destinationWidth < sourceWidth || destinationHeight < sourceHeight)
        return false;
    int blockBytes = 16;
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatBC4:
    case kTexFormatETCRGB:
    case kTexFormatATCRGB:
    case kTexFormatEACR:
    case kTexFormatEACRSigned:
    case kTexFormatETC2RGB:
    case kTexFormatETC2RGBA1:
        blockBytes = 8;
        break;
    default:
        break;
    }
    // Sizes round up to whole blocks, since a partly covered block is stored in full. A 10x10 DXT1
    // image has 3 rows of 3 blocks at 8 bytes: 24 bytes a row, 72 in all.
    const int edge = IsASTCTextureFormat(format) ? GetASTCBlockEdge(format) : 4;
    const size_t sourceRows = size_t((sourceHeight + edge - 1) / edge);
    const size_t sourceRowBytes = size_t((sourceWidth + edge - 1) / edge) * blockBytes;
    const size_t destinationRows = size_t((destinationHeight + edge - 1) / edge);
    // The destination's length is not passed in, so the caller must provide destinationRows *
    // destinationRowBytes bytes.
    const size_t destinationRowBytes = size_t((destinationWidth + edge - 1) / edge) * blockBytes;
    // Stored ETC data may be shorter than its blocks; never read past what the caller holds.
    if (sourceRows * sourceRowBytes > sourceBytes)
        return false;
    for (size_t row = 0; row < sourceRows; ++row)
    {
        // Rows land at the destination's stride: padding 10x10 DXT1 to 16x16 goes from 24 to 32
        // bytes a row, and zeroFill clears the last 8. Without zeroFill the padding blocks keep
        // what the buffer held.
        uint8_t* out = destination + row * destinationRowBytes;
        memcpy(out, source + row * sourceRowBytes, sourceRowBytes);
        if (zeroFill)
            memset(out + sourceRowBytes, 0, destinationRowBytes - sourceRowBytes);
    }
    if (zeroFill && destinationRows > sourceRows)
        memset(destination + sourceRows * destinationRowBytes, 0, (destinationRows - sourceRows) * destinationRowBytes);
    return true;
}

void ReplicateImageEdges(uint8_t* data, int width, int height, int rowBytes, int p, int w, int h)
{
    if (data == nullptr || w <= 0 || h <= 0 || p <= 0 || w > width || h > height || rowBytes < width * p)
        return;
    if (w < width)
    {
        for (int y = 0; y < h; ++y)
        {
            uint8_t* row = data + size_t(y) * rowBytes;
            for (int x = w; x < width; ++x)
                memcpy(row + size_t(x) * p, row + size_t(w - 1) * p, p);
        }
    }
    if (h < height)
    {
        // Rows below the source are built from its last row and their right part from that row's
        // last pixel, so the corner area repeats the source's bottom right pixel.
        const uint8_t* last = data + size_t(h - 1) * rowBytes;
        for (int y = h; y < height; ++y)
        {
            uint8_t* row = data + size_t(y) * rowBytes;
            memcpy(row, last, size_t(w) * p);
            for (int x = w; x < width; ++x)
                memcpy(row + size_t(x) * p, last + size_t(w - 1) * p, p);
        }
    }
}

void UnpackNormalMapAG(uint8_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t* px = pixels + i * 4;
        const float x = 2.0f * px[3] / 255.0f - 1.0f;
        const float y = 2.0f * px[1] / 255.0f - 1.0f;
        // Bytes that describe no unit vector can push the radicand below zero, as 255 and 255 give
        // 1 - 1 - 1 = -1; z is then 0 instead of the NaN that sqrt would return.
        const float radicand = 1.0f - x * x - y * y;
        const float z = radicand > 0.0f ? std::sqrt(radicand) : 0.0f;
        const int zByte = std::min(255, int(255.0f * z));
        // Red takes alpha's byte before alpha is set to 255; in the other order X would be lost.
        px[0] = px[3];
        px[2] = uint8_t(zByte);
        px[3] = 255;
    }
}
