// Region decoding: one decoder call per block row of the widened region, each
// bounded by the bytes the caller holds.
#include "Runtime/Graphics/Texture/ImageRegionDecode.h"

#include <cstring>

#include "Runtime/Graphics/Texture/TextureDecompression.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"

namespace
{
// Decodes the blocks that cover a rectangle of a compressed image into a buffer, then copies the
// rectangle out of it. The buffer starts on a block boundary, so the readers find the rectangle's
// first pixel from x and y modulo the block edge. The region does not store x and y, so a reader
// needs the same values that were given to the decoder.
bool IsPVRTC(int format)
{
    return format >= kTexFormatPVRTC2RGB && format <= kTexFormatPVRTC4RGBA;
}
} // namespace

bool IsRegionDecodableFormat(int format)
{
    // The range tests rely on the order of the texture format enum: a format inserted between
    // these ends is accepted too.
    return format == kTexFormatETCRGB || (format >= kTexFormatETC2RGB && format <= kTexFormatASTCRGBA12x12) ||
           IsPVRTC(format);
}

bool DecompressImageRegion(const uint8_t* data, size_t dataBytes, int width, int height, int format, int x, int y,
                           int w, int h, DecompressedRegion& region)
{
    // Cleared first, so rejected arguments leave an empty region rather than the pixels of an
    // earlier decode.
    region = DecompressedRegion();
    if (data == nullptr || width <= 0 || height <= 0 || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width ||
        y + h > height || !IsRegionDecodableFormat(format))
        return false;
    // PVRTC blends data from neighbouring blocks, so a lone row of blocks cannot be decoded by
    // itself and the whole image is.
    if (IsPVRTC(format))
    {
        region.pixels.resize(size_t(width) * height * 4);
        region.blockEdge = width;
        region.rowWidth = width;
        return DecompressTextureImage(format, kTexFormatRGBA32, width, height, data, dataBytes, width, height,
                                      region.pixels.data());
    }
    const int edge = IsASTCTextureFormat(format) ? GetASTCBlockEdge(format) : 4;
    const size_t blockBytes = (format == kTexFormatETC2RGBA8 || IsASTCTextureFormat(format)) ? 16 : 8;
    const int blocksPerRow = (width + edge - 1) / edge;
    // First block rounds down and end block rounds up (exclusive). With edge 4, x=5, y=6, w=6, h=3
    // this gives columns 1 to 3 and rows 1 to 3, so rowWidth is 8 and the buffer holds 8x8 pixels.
    const int bx0 = x / edge, by0 = y / edge, bx1 = (x + w + edge - 1) / edge, by1 = (y + h + edge - 1) / edge;
    region.blockEdge = edge;
    region.rowWidth = (bx1 - bx0) * edge;
    region.pixels.resize(size_t(region.rowWidth) * (by1 - by0) * edge * 4);
    for (int by = by0; by < by1; ++by)
    {
        // The bytes of all block rows above plus those of the blocks left of x.
        const size_t offset = (size_t(by) * blocksPerRow + bx0) * blockBytes;
        const size_t rowBytes = size_t(bx1 - bx0) * blockBytes;
        // Tested per block row, before the decoder sees the pointer. In a 16-pixel-wide image with
        // 8-byte blocks, block row 2 from column 1 starts at (2*4+1)*8 = 72 and two blocks need 88
        // bytes. A failure here leaves the earlier rows decoded in the region.
        if (offset + rowBytes > dataBytes)
            return false;
        uint8_t* out = region.pixels.data() + size_t(by - by0) * edge * region.rowWidth * 4;
        if (!DecompressTextureImage(format, kTexFormatRGBA32, region.rowWidth, edge, data + offset, rowBytes,
                                    region.rowWidth, edge, out))
            return false;
    }
    return true;
}

void ReadRegionRGBA32(const DecompressedRegion& region, uint32_t* output, int x, int y, int countPerRow, int rows)
{
    // For x=5, y=6 and edge 4 the rectangle starts at pixel (1, 2) of the buffer. Source rows are
    // rowWidth apart but output rows are packed at countPerRow.
    const int originX = x % region.blockEdge, originY = y % region.blockEdge;
    for (int row = 0; row < rows; ++row)
        memcpy(output + size_t(row) * countPerRow,
               &region.pixels[(size_t(originY + row) * region.rowWidth + originX) * 4], size_t(countPerRow) * 4);
}

void ReadRegionColors(const DecompressedRegion& region, ColorRGBA* output, int x, int y, int countPerRow, int rows)
{
    const int originX = x % region.blockEdge, originY = y % region.blockEdge;
    for (int row = 0; row < rows; ++row)
    {
        // Expects four bytes per pixel; each is scaled from 0-255 to 0-1, so 51 becomes 0.2.
        const uint8_t* p = &region.pixels[(size_t(originY + row) * region.rowWidth + originX) * 4];
        for (int i = 0; i < countPerRow; ++i, p += 4)
            output[size_t(row) * countPerRow + i] =
                ColorRGBA(float(p[0]) / 255.0f, float(p[1]) / 255.0f, float(p[2]) / 255.0f, float(p[3]) / 255.0f);
    }
}

// Expects a buffer of four floats per pixel and does not test isFloat, so the caller has to choose
// the reader that matches the data.
void ReadRegionColorsFloat(const DecompressedRegion& region, ColorRGBA* output, int x, int y, int countPerRow,
                           int rows)
{
    const int originX = x % region.blockEdge, originY = y % region.blockEdge;
    for (int row = 0; row < rows; ++row)
        memcpy(output + size_t(row) * countPerRow,
               &region.pixels[(size_t(originY + row) * region.rowWidth + originX) * sizeof(ColorRGBA)],
               size_t(countPerRow) * sizeof(ColorRGBA));
}

void ConvertFloatColorsToRGBA32(const float* pixels, uint32_t* output, int x, int y, int blockEdge, int rowWidth,
                                int width, int height)
{
    const int originX = x % blockEdge, originY = y % blockEdge;
    for (int row = 0; row < height; ++row)
    {
        // The pointer counts floats, not bytes, hence the factor 4 per pixel.
        const float* p = pixels + (size_t(originY + row) * rowWidth + originX) * 4;
        for (int i = 0; i < width; ++i, p += 4)
            output[size_t(row) * width + i] = PackedColorRGBA::FromColorRGBA(ColorRGBA(p[0], p[1], p[2], p[3])).AsUInt32();
    }
}
