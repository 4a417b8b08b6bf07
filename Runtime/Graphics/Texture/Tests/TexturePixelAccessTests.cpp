// Rectangle reads and writes and bilinear sampling of CPU image copies.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Texture/ImageRegionDecode.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/TexturePixelAccess.h"

namespace
{
// Runs the CPU pixel functions on small hand-built images and compares the results with values
// worked out by hand. Each test passes a byte buffer with its size, dimensions and format straight
// to the reader, the block decoder, the writer or the sampler, so no device texture is involved.
// Refusals show up as a false result or, for the sampler, as a fallback colour. Where the message
// matters too, a GfxLogCapture is created before the refused call so that it can pick the text up.
TEST(ReadImagePixelBlock, ReportsTheLastApplicableRectangleMessage)
{
    GfxLogCapture log;
    std::vector<uint8_t> image(4 * 4 * 4);
    ColorRGBA out[16];
    // Both axes are wrong here: x starts at -1, and y ends at 2 + 3 = 5 on a height of 4. A single
    // message about the vertical axis is expected, so the later check replaces the earlier one
    // instead of adding to it.
    EXPECT_FALSE(ReadImagePixelBlock(image.data(), image.size(), 4, 4, kTexFormatRGBA32, -1, 2, 2, 3, out));
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Texture rectangle is out of bounds (2 + 3 > 4)");
    log.Clear();
    // Zero width with an otherwise fitting rectangle (0 + 3 <= 4) isolates the size check from the
    // bounds check.
    EXPECT_FALSE(ReadImagePixelBlock(image.data(), image.size(), 4, 4, kTexFormatRGBA32, 0, 0, 0, 3, out));
    EXPECT_TRUE(log.Contains("Width and height must be positive"));
}

TEST(ReadImagePixelBlock, PerFormatLayouts)
{
    // RGB565 all bits set / clear; Alpha8 reads white with the stored alpha.
    const uint16_t rgb565[2] = {0xFFFF, 0x0000};
    uint32_t out32[2];
    ASSERT_TRUE(
        ReadImagePixelBlock32(reinterpret_cast<const uint8_t*>(rgb565), 4, 2, 1, kTexFormatRGB565, 0, 0, 2, 1, out32));
    // Red sits in the low byte and alpha in the top byte. RGB565 stores no alpha, so even the
    // all-zero texel comes back opaque, as 0xFF000000.
    EXPECT_EQ(out32[0], 0xFFFFFFFFu);
    EXPECT_EQ(out32[1], 0xFF000000u);
    const uint8_t alpha[1] = {51};
    ColorRGBA color;
    ASSERT_TRUE(ReadImagePixelBlock(alpha, 1, 1, 1, kTexFormatAlpha8, 0, 0, 1, 1, &color));
    // 51 / 255 = 0.2, and the missing colour channels are filled with 1, not 0.
    EXPECT_EQ(color, ColorRGBA(1, 1, 1, 0.2f));
    // BGR24 is not one of the readable layouts.
    GfxLogCapture log;
    EXPECT_FALSE(ReadImagePixelBlock(alpha, 3, 1, 1, kTexFormatBGR24, 0, 0, 1, 1, &color));
    EXPECT_TRUE(log.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32"));
}

TEST(ReadImagePixelBlock, ETCRegionDecodesOnlyTheCoveringBlocks)
{
    // 8x8 ETC: four solid blocks (individual mode, red nibble 1-4). A 2x2 read at (5,5)
    // lies in block 3 alone; only the bytes of that block are valid colour data here.
    std::vector<uint8_t> blocks(32, 0);
    // The first byte of an ETC block in individual mode holds the red nibbles of its two halves.
    // Multiplying by 0x11 makes both nibbles equal (block 3 gets 0x44), so the whole block has one
    // red value.
    for (int b = 0; b < 4; ++b)
        blocks[b * 8] = uint8_t((b + 1) * 0x11);
    uint32_t out[4];
    ASSERT_TRUE(ReadImagePixelBlock32(blocks.data(), blocks.size(), 8, 8, kTexFormatETCRGB, 5, 5, 2, 2, out));
    // Nibble 4 expands to 4 * 17 = 68, and the zero control and index bytes select the modifier
    // +2, which gives red 70.
    for (uint32_t pixel : out)
        EXPECT_EQ(pixel & 0xFF, 4u * 17 + 2);
    // Across blocks: (3,3) 2x2 touches all four.
    ASSERT_TRUE(ReadImagePixelBlock32(blocks.data(), blocks.size(), 8, 8, kTexFormatETCRGB, 3, 3, 2, 2, out));
    // Output runs row by row: (3,3) lies in block 0, (4,3) in block 1, (3,4) in block 2 and (4,4)
    // in block 3. A wrong block order or a swapped axis would therefore change at least one value.
    EXPECT_EQ(out[0] & 0xFF, 1u * 17 + 2);
    EXPECT_EQ(out[1] & 0xFF, 2u * 17 + 2);
    EXPECT_EQ(out[2] & 0xFF, 3u * 17 + 2);
    EXPECT_EQ(out[3] & 0xFF, 4u * 17 + 2);
    // Formats that cannot be read in part.
    GfxLogCapture log;
    EXPECT_FALSE(ReadImagePixelBlock32(blocks.data(), blocks.size(), 8, 8, kTexFormatDXT1, 0, 0, 2, 2, out));
    EXPECT_FALSE(ReadImagePixelBlock32(blocks.data(), blocks.size(), 8, 8, kTexFormatPVRTC4RGB, 0, 0, 2, 2, out));
    EXPECT_EQ(log.Messages().size(), 2u);
    EXPECT_TRUE(log.Contains("Cannot access pixel data of compressed texture formats which cannot be partially "
                             "decompressed (such as Crunch)."));
}

TEST(DecompressImageRegion, WidensToWholeBlocksAndStaysInsideTheData)
{
    std::vector<uint8_t> blocks(32, 0);
    for (int b = 0; b < 4; ++b)
        blocks[b * 8] = uint8_t((b + 1) * 0x11);
    DecompressedRegion region;
    // Pixels x 5-6, y 1-2 lie in block 1, the right block of the top row, so the region widens to
    // x 4-7, y 0-3.
    ASSERT_TRUE(DecompressImageRegion(blocks.data(), blocks.size(), 8, 8, kTexFormatETCRGB, 5, 1, 2, 2, region));
    EXPECT_EQ(region.blockEdge, 4);
    EXPECT_EQ(region.rowWidth, 4); // only the block column that holds x 5-6
    // 4 x 4 pixels at 4 bytes each: 64 bytes, not the 256 of the full image.
    EXPECT_EQ(region.pixels.size(), 4u * 4 * 4);
    uint32_t out[4];
    // The rectangle is still given in image coordinates; the region carries what is needed to map
    // (5,1) into its own smaller buffer.
    ReadRegionRGBA32(region, out, 5, 1, 2, 2);
    for (uint32_t pixel : out)
        EXPECT_EQ(pixel & 0xFF, 2u * 17 + 2);
    // The bottom blocks lie past 16 bytes of data.
    EXPECT_FALSE(DecompressImageRegion(blocks.data(), 16, 8, 8, kTexFormatETCRGB, 5, 5, 2, 2, region));
    // The data is complete here, but 7 + 2 = 9 passes the image width of 8, so the bounds alone
    // cause the refusal.
    EXPECT_FALSE(DecompressImageRegion(blocks.data(), blocks.size(), 8, 8, kTexFormatETCRGB, 7, 0, 2, 2, region));
    EXPECT_FALSE(DecompressImageRegion(blocks.data(), blocks.size(), 8, 8, kTexFormatDXT1, 0, 0, 2, 2, region));
}

TEST(WriteImagePixelBlock, QuantisesClampsAndRefuses)
{
    // The 0xCD fill marks bytes that the write has no business touching.
    std::vector<uint8_t> rgba(4 * 4, 0xCD);
    const ColorRGBA colors[2] = {ColorRGBA(1.5f, -0.2f, 0.5f, 1.0f), ColorRGBA(0, 0, 0, 0)};
    // The rectangle starts at x = 1 and is two texels wide, so it covers bytes 4-11 and leaves
    // texels 0 and 3 alone.
    ASSERT_TRUE(WriteImagePixelBlock(rgba.data(), rgba.size(), 4, 1, kTexFormatRGBA32, 1, 0, 2, 1, 2, colors));
    // 1.5 clamps to 255 and -0.2 to 0, while 0.5 * 255 = 127.5 rounds up to 128.
    EXPECT_EQ(rgba[4], 255);
    EXPECT_EQ(rgba[5], 0);
    EXPECT_EQ(rgba[6], 128);
    EXPECT_EQ(rgba[0], 0xCD);

    uint8_t alpha = 0;
    const ColorRGBA half(0.1f, 0.1f, 0.1f, 0.5f);
    // Colour and alpha differ on purpose: 0.5 gives 128, whereas 0.1 would give about 26, so the
    // result shows which channel was stored.
    ASSERT_TRUE(WriteImagePixelBlock(&alpha, 1, 1, 1, kTexFormatAlpha8, 0, 0, 1, 1, 1, &half));
    EXPECT_EQ(alpha, 128);

    struct Case
    {
        int format, x, count;
        const char* message;
    };
    // BGRA32 is refused for writing although the read error lists it as readable. In the last two
    // rows the format is fine: one colour is fewer than 2 * 1, and 3 + 2 = 5 passes the width of
    // 4.
    const Case cases[] = {
        {kTexFormatBGRA32, 0, 2,
         "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats"},
        {kTexFormatETC2RGB, 0, 2,
         "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats"},
        {kTexFormatRGBA32, 0, 1, "Array size must be at least width*height"},
        {kTexFormatRGBA32, 3, 2, "Texture rectangle is out of bounds"},
    };
    for (const Case& c : cases)
    {
        GfxLogCapture log;
        std::vector<uint8_t> before = rgba;
        EXPECT_FALSE(WriteImagePixelBlock(rgba.data(), rgba.size(), 4, 1, c.format, c.x, 0, 2, 1, c.count, colors));
        EXPECT_TRUE(log.Contains(c.message)) << c.format;
        // Comparing the whole buffer shows that a refusal comes before the first byte is written.
        EXPECT_EQ(rgba, before);
    }
}

TEST(SampleImageBilinear, TexelCornersAndWrapModes)
{
    // 4x4 Alpha8 with alpha = 10 * (x + 1) + 50 * y.
    std::vector<uint8_t> image(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image[y * 4 + x] = uint8_t(10 * (x + 1) + 50 * y);
    // Coordinates scale by the image size with no half-texel shift: u = 0 is exactly texel 0, and
    // u = 0.125 is position 0.5, which mixes 10 and 20 into 15. With wrap arguments of 0, u = 1
    // comes round to texel 0 again (10); with 1 it stays on the last texel (40).
    EXPECT_FLOAT_EQ(SampleImageBilinear(image.data(), 16, 4, 4, kTexFormatAlpha8, 0, 0, 0, 0).a, 10 / 255.0f);
    EXPECT_FLOAT_EQ(SampleImageBilinear(image.data(), 16, 4, 4, kTexFormatAlpha8, 0, 0, 1, 0).a, 10 / 255.0f);
    EXPECT_FLOAT_EQ(SampleImageBilinear(image.data(), 16, 4, 4, kTexFormatAlpha8, 1, 1, 1, 0).a, 40 / 255.0f);
    // Halfway between texels 0 and 1 of row 0.
    EXPECT_NEAR(SampleImageBilinear(image.data(), 16, 4, 4, kTexFormatAlpha8, 0, 0, 0.125f, 0).a, 15 / 255.0f, 1e-6f);
    GfxLogCapture log;
    // The sampler has no failure result, so a refused format yields opaque white plus the message.
    EXPECT_EQ(SampleImageBilinear(image.data(), 16, 4, 4, kTexFormatDXT1, 0, 0, 0, 0), ColorRGBA(1, 1, 1, 1));
    EXPECT_TRUE(log.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32"));
}

// RGB9E5 keeps three 9-bit mantissas with red lowest, and a 5-bit exponent with bias 15 from bit
// 27 up. Here red is 256 / 512 * 2^(16 - 15) = 1.0, and the zero mantissas leave green and blue at
// 0.
TEST(DecodeRGB9E5, SharedExponentToBytes)
{
    // Mantissa 256 with exponent 16 is 1.0: full bytes, alpha 255.
    EXPECT_EQ(DecodeRGB9E5ToColor32(256u | (16u << 27)), 0xFF0000FFu);
}
} // namespace
