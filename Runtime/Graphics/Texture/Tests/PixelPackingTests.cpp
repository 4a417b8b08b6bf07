// Single-pixel packing and unpacking, and reading pixels of images.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Texture/ImageRegionDecode.h"
#include "Runtime/Graphics/Texture/PixelPacking.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"

namespace
{
// The 16-bit pixel is stored low byte first with alpha in its top bit, hence the shift of the
// second byte. The two calls differ in alpha alone, 0.49 against 0.5, and pin the threshold from
// both sides.
TEST(PixelPacking, OneBitAlphaRoundsAtOneHalf)
{
    uint8_t out[2];
    PackPixelFromColor(out, ColorRGBA(0.5f, 0.5f, 0.5f, 0.49f), kTexFormatARGB1555Internal);
    EXPECT_EQ(out[1] >> 7, 0);
    PackPixelFromColor(out, ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f), kTexFormatARGB1555Internal);
    EXPECT_EQ(out[1] >> 7, 1);
}

// Repeating the top bits takes 5-bit 31 to 31 << 3 | 31 >> 2 = 255, so full intensity stays full
// and zero stays zero. The format has no alpha, so the top byte of the result is 0xFF even for
// black.
TEST(PixelPacking, RGB565ExpandsByRepeatingTopBits)
{
    const uint8_t white[2] = {0xFF, 0xFF}, black[2] = {0, 0};
    EXPECT_EQ(UnpackPixelToRGBA32(white, kTexFormatRGB565), 0xFFFFFFFFu);
    EXPECT_EQ(UnpackPixelToRGBA32(black, kTexFormatRGB565), 0xFF000000u);
}

TEST(PixelPacking, ByteOrdersOfTheEightBitFormats)
{
    // Four different values, so that two swapped channels cannot go unnoticed.
    const uint8_t rgba[4] = {1, 2, 3, 4};
    const struct
    {
        int format;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {kTexFormatAlpha8, {4}},
        {kTexFormatRGB24, {1, 2, 3}},
        {kTexFormatRGBA32, {1, 2, 3, 4}},
        {kTexFormatARGB32, {4, 1, 2, 3}},
        {kTexFormatBGR24, {3, 2, 1}},
        {kTexFormatBGRA32, {3, 2, 1, 4}},
        {kTexFormatABGR32Internal, {4, 3, 2, 1}},
        // Channel masks of the image format table: R in bits 8-15 of the 16-bit value.
        {kTexFormatRG16, {2, 1}},
        {kTexFormatYUV, {2, 1}},
        {kTexFormatR8, {1}},
    };
    for (const auto& c : cases)
    {
        uint8_t out[4] = {0xCD, 0xCD, 0xCD, 0xCD};
        ASSERT_TRUE(PackPixelFromRGBA32(out, rgba, c.format));
        // Compares as many bytes as the format stores; what follows them in the buffer is not
        // checked.
        EXPECT_EQ(memcmp(out, c.bytes.data(), c.bytes.size()), 0) << "format " << c.format;
    }
    uint8_t luminance;
    // Alpha is 0 to show that it does not scale the luminance.
    const uint8_t grey[4] = {100, 200, 50, 0};
    PackPixelFromRGBA32(&luminance, grey, kTexFormatLuminance8Internal);
    EXPECT_EQ(luminance, 153); // trunc(29.9 + 117.4 + 5.7)
}

// Channels that a format does not store must be given as the value unpacking fills in. That
// differs between formats: RHalf and Alpha8 return 1 for missing colours, while R8 and RG16 return
// 0 for them and 1 for alpha.
TEST(PixelPacking, PackThenUnpackIsExactForRepresentableColours)
{
    // Colours on each format's own grid survive a round trip unchanged.
    const struct
    {
        int format;
        ColorRGBA color;
    } cases[] = {
        {kTexFormatAlpha8, {1, 1, 1, 51 / 255.0f}},
        {kTexFormatARGB4444, {1 / 15.0f, 2 / 15.0f, 3 / 15.0f, 4 / 15.0f}},
        {kTexFormatRGBA4444, {5 / 15.0f, 6 / 15.0f, 7 / 15.0f, 8 / 15.0f}},
        {kTexFormatRGB24, {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1}},
        {kTexFormatRGBA32, {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f}},
        {kTexFormatARGB32, {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f}},
        {kTexFormatBGR24, {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1}},
        {kTexFormatBGRA32, {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f}},
        {kTexFormatABGR32Internal, {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f}},
        {kTexFormatRGB565, {3 / 31.0f, 40 / 63.0f, 17 / 31.0f, 1}},
        {kTexFormatARGB1555Internal, {3 / 31.0f, 4 / 31.0f, 5 / 31.0f, 1}},
        {kTexFormatARGBFloat, {0.1f, -2.0f, 3.5f, 0.25f}},
        {kTexFormatRHalf, {0.5f, 1, 1, 1}},
        {kTexFormatRGHalf, {0.5f, -0.25f, 1, 1}},
        {kTexFormatRGBAHalf, {0.5f, -0.25f, 2.0f, 0.125f}},
        {kTexFormatRFloat, {0.3f, 1, 1, 1}},
        {kTexFormatRGFloat, {0.3f, 0.7f, 1, 1}},
        {kTexFormatRGBAFloat, {0.3f, 0.7f, -1.0f, 9.0f}},
        {kTexFormatRGBFloat, {0.3f, 0.7f, -1.0f, 1}},
        {kTexFormatRGB9E5, {0.5f, 0.25f, 1.0f, 1}},
        {kTexFormatRG16, {10 / 255.0f, 20 / 255.0f, 0, 1}},
        {kTexFormatYUV, {10 / 255.0f, 20 / 255.0f, 0, 1}},
        {kTexFormatR8, {10 / 255.0f, 0, 0, 1}},
    };
    for (const auto& c : cases)
    {
        // 16 bytes hold the largest pixel in the list, four 32-bit floats.
        uint8_t pixel[16] = {};
        ASSERT_TRUE(PackPixelFromColor(pixel, c.color, c.format)) << "format " << c.format;
        const ColorRGBA back = UnpackPixelToColor(pixel, c.format);
        // The tolerance is tighter than an 8-bit step, so RGB565 must unpack by dividing by the
        // channel maximum: 3/31 is 0.0968, but widening to 8 bits first would give 24/255 =
        // 0.0941.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(back[i], c.color[i], 1e-6f) << "format " << c.format << " channel " << i;
    }
}

// Both the packed colour and the buffer are zero, so the white result can only come from the
// fallback for unsupported formats.
TEST(PixelPacking, UnsupportedFormatsReportAndGiveWhite)
{
    GfxLogCapture log;
    uint8_t out[4] = {};
    EXPECT_FALSE(PackPixelFromColor(out, ColorRGBA(0, 0, 0, 0), kTexFormatDXT5));
    EXPECT_TRUE(
        log.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats"));
    const ColorRGBA white = UnpackPixelToColor(out, kTexFormatAlpha16);
    EXPECT_EQ(white, ColorRGBA(1, 1, 1, 1));
}

// A channel is its mantissa x 2^(exponent - 24), with the shared exponent in the top five bits:
// 256 x 2^(16 - 24) = 1.
TEST(PixelPacking, SharedExponentEncoding)
{
    // Published examples: 1.0 is mantissa 256 with exponent 16; zero encodes as all zero bits.
    EXPECT_EQ(EncodeRGB9E5(1.0f, 0.0f, 0.0f), 256u | (16u << 27));
    EXPECT_EQ(EncodeRGB9E5(0.0f, 0.0f, 0.0f), 0u);
    // The largest value is 511 x 2^(31 - 24) = 65408. Without the clamp, 1e9 would need an
    // exponent that does not fit its five bits.
    EXPECT_EQ(EncodeRGB9E5(1e9f, 0.0f, 0.0f), 511u | (31u << 27)); // clamps to the largest value
}

// The two flags choose clamping for x and for y; false wraps. Wrapping x = -1 on a width of 4
// gives column 3, value 40, and clamping gives column 0, value 10.
TEST(GetImagePixel, WrapsOrClampsEachAxis)
{
    // 4x1 Alpha8 image.
    const uint8_t image[4] = {10, 20, 30, 40};
    EXPECT_FLOAT_EQ(GetImagePixel(image, 4, 4, 1, kTexFormatAlpha8, false, false, -1, 0).a, 40 / 255.0f);
    EXPECT_FLOAT_EQ(GetImagePixel(image, 4, 4, 1, kTexFormatAlpha8, true, false, -1, 0).a, 10 / 255.0f);
    // Column 5 wraps to 1, and row 3 of a one-row image wraps to 0.
    EXPECT_FLOAT_EQ(GetImagePixel(image, 4, 4, 1, kTexFormatAlpha8, false, false, 5, 3).a, 20 / 255.0f);
}

// The cases fail for different reasons but share one outcome. DXT5 has the 16 bytes it needs and
// is refused for its format, while 4x4 RGBA32 needs 64 bytes and gets 16.
TEST(GetImagePixel, UnsupportedOrEmptyImagesGiveWhiteAndTheError)
{
    const uint8_t data[16] = {};
    const struct
    {
        int format, width, height;
        size_t bytes;
    } cases[] = {
        {kTexFormatDXT5, 4, 4, 16},
        {kTexFormatRGBA32, 0, 4, 16}, // wrapping would divide by zero
        {kTexFormatRGBA32, 4, 4, 16}, // data shorter than the image
    };
    for (const auto& c : cases)
    {
        // A new capture for each case, so that a message from an earlier one cannot satisfy the
        // check.
        GfxLogCapture log;
        const ColorRGBA pixel = GetImagePixel(data, c.bytes, c.width, c.height, c.format, false, false, 3, 3);
        EXPECT_EQ(pixel, ColorRGBA(1, 1, 1, 1)) << "format " << c.format;
        EXPECT_TRUE(log.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, "
                                 "RGBAFloat, RGBAHalf or one of supported compressed formats."));
    }
}

TEST(GetImagePixel, ReadsOneTexelOfAnETCBlock)
{
    // 8x4 ETC image: the second block is individual mode with red nibbles A (left) and 5 (right).
    uint8_t blocks[16] = {};
    blocks[8] = 0xA5;
    // x = 5 is column 1 of the second block, in its left half: nibble A widens to 0xAA and index 0
    // adds 2. x = 7 is column 3, in the right half. The first block is all zero, so picking it by
    // mistake would give a red of 2.
    const ColorRGBA left = GetImagePixel(blocks, sizeof(blocks), 8, 4, kTexFormatETCRGB, false, false, 5, 2);
    const ColorRGBA right = GetImagePixel(blocks, sizeof(blocks), 8, 4, kTexFormatETCRGB, false, false, 7, 2);
    EXPECT_FLOAT_EQ(left.r, (0xAA + 2) / 255.0f);
    EXPECT_FLOAT_EQ(right.r, (0x55 + 2) / 255.0f);
}
} // namespace

TEST(ImageRegion, FloatBuffersReadFromTheBlockOrigin)
{
    // An 8-pixel-wide float buffer of 4x4 blocks; pixel (i, j) holds (i, j, -1, 2).
    std::vector<float> pixels(8 * 4 * 4);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 8; ++i)
        {
            // Red and green stay within 0 to 1, while blue and alpha lie outside it, so the two
            // readers can be told apart: one keeps such values and the other clamps them.
            float* p = &pixels[(j * 8 + i) * 4];
            p[0] = float(i) / 8.0f;
            p[1] = float(j) / 4.0f;
            p[2] = -1.0f;
            p[3] = 2.0f;
        }
    DecompressedRegion region;
    region.isFloat = true;
    region.blockEdge = 4;
    // The row width is counted in pixels, not bytes, and spans both blocks.
    region.rowWidth = 8;
    // The region stores raw bytes, so its size is the number of floats times 4.
    region.pixels.resize(pixels.size() * 4);
    memcpy(region.pixels.data(), pixels.data(), region.pixels.size());
    // (5, 6) sits at (1, 2) of its block.
    ColorRGBA colors[4];
    // The position is taken modulo the block edge, since the buffer starts at a block origin: (5,
    // 6) becomes (1, 2), which is pixel 2 x 8 + 1 = 17. The last of the 2x2 colours is then (2,
    // 3).
    ReadRegionColorsFloat(region, colors, 5, 6, 2, 2);
    EXPECT_EQ(colors[0], ColorRGBA(1 / 8.0f, 2 / 4.0f, -1, 2));
    EXPECT_EQ(colors[3], ColorRGBA(2 / 8.0f, 3 / 4.0f, -1, 2));
    uint32_t words[4];
    ConvertFloatColorsToRGBA32(pixels.data(), words, 5, 6, 4, 8, 2, 2);
    // Clamped to [0, 1], times 255, plus one half: 0.125 -> 32, 0.5 -> 128, 0.25 -> 64, 0.75 -> 191.
    EXPECT_EQ(words[0], 0xFF008020u);
    // Red is in the low byte: 0x40 is 64 and 0xBF is 191. Blue clamps from -1 to 0 and alpha from
    // 2 to 0xFF.
    EXPECT_EQ(words[3], 0xFF00BF40u);
}
