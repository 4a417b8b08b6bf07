// Mip counts and chains, decode factors, padded block copies, edge replication
// and normal map unpacking.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Texture/MipMaps.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Graphics/Texture/TextureImageRoutines.h"

namespace
{
TEST(MipMapCount, HighestBitOfTheLargestSide)
{
    const int cases[][4] = {{0, 0, 0, 0},   {1, 1, 1, 1}, {256, 256, 1, 9},  {1024, 1, 1, 11},
                            {255, 1, 1, 8}, {3, 1, 1, 2}, {65536, 1, 1, 17}, {1, 1, 300, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(CalculateMipMapCount(c[0], c[1], c[2]), c[3]) << c[0] << "," << c[1] << "," << c[2];
}

TEST(CreateMipMaps, ZeroWidthWarnsAndWritesNothing)
{
    GfxLogCapture log;
    uint8_t data[16] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    CreateMipMaps(data, 0, 4, 1, kTexFormatRGBA32);
    EXPECT_TRUE(log.Contains("Invalid width (0) or height (4) used for creating mipmaps."));
    for (uint8_t b : data)
        EXPECT_EQ(b, 7);
    log.Clear();
    CreateMipMaps(data, 1, 1, 1, kTexFormatRGBA32); // a single level: nothing to build
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(data[4], 7);
}

TEST(CreateMipMaps, TwoDimensionalChainAveragesQuads)
{
    // 2x2 RGBA32 with level 1 (1x1) after it: the box average of the four pixels.
    std::vector<uint8_t> data = {0, 0, 0, 0, 100, 100, 100, 100, 200, 200, 200, 200, 40, 40, 40, 40};
    data.resize(16 + 4, 0xCD);
    CreateMipMaps(data.data(), 2, 2, 1, kTexFormatRGBA32);
    EXPECT_EQ(data[16], 85); // (0 + 100 + 200 + 40) / 4 rounded
    EXPECT_EQ(data[19], 85);
}

TEST(CreateMipMaps, VolumeLevelOneAveragesLayersZeroAndOneOnly)
{
    // 4x4x3 Alpha8: layers hold 10, 30 and 250; level 1 is 2x2x1, level 2 1x1x1.
    const int layer = 16;
    std::vector<uint8_t> data(layer * 3 + 4 + 1, 0xCD);
    memset(data.data(), 10, layer);
    memset(data.data() + layer, 30, layer);
    memset(data.data() + 2 * layer, 250, layer);
    EXPECT_EQ(CalculateMipMapCount(4, 4, 3), 3);
    CreateMipMaps(data.data(), 4, 4, 3, kTexFormatAlpha8);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(data[3 * layer + i], 20) << i;
    EXPECT_EQ(data[3 * layer + 4], 20);
}

TEST(CreateMipMaps, HalfFormatsAverageInFloat)
{
    // RHalf 2x1: 1.0 and 2.0 average to 1.5 (0x3E00).
    uint16_t data[3] = {0x3C00, 0x4000, 0};
    CreateMipMaps(reinterpret_cast<uint8_t*>(data), 2, 1, 1, kTexFormatRHalf);
    EXPECT_EQ(data[2], 0x3E00);
}

TEST(TextureDecodeValues, TableAndScaledForms)
{
    struct Case
    {
        int mode;
        bool linear;
        TextureDecodeValues expected;
    };
    const Case cases[] = {
        {2, true, {34.493244f, 2.2f, 0, 1}},
        {6, true, {1, 1, 0, 0}},
        {1, true, {4.594794f, 1, 0, 0}},
        {7, false, {2, 1, 0, 0}},
        {4, true, {2, 1, -1, 0}},
        {5, false, {5, 1, 0, 1}},
    };
    for (const Case& c : cases)
    {
        const TextureDecodeValues v = GetTextureDecodeValues(c.mode, c.linear);
        EXPECT_FLOAT_EQ(v.x, c.expected.x) << c.mode;
        EXPECT_FLOAT_EQ(v.y, c.expected.y) << c.mode;
        EXPECT_FLOAT_EQ(v.z, c.expected.z) << c.mode;
        EXPECT_FLOAT_EQ(v.w, c.expected.w) << c.mode;
    }
    // 2 x 0.5 is not linearised without the linear-decode flag, even in linear space.
    const TextureDecodeValues scaled = GetTextureDecodeValuesScaled(1, false, 1, 0.5f);
    EXPECT_FLOAT_EQ(scaled.x, 1.0f);
    EXPECT_FLOAT_EQ(GetTextureDecodeValuesScaled(0, false, 1, 1.0f).x, 1.0f);
    EXPECT_NEAR(GetTextureDecodeValuesScaled(0, false, 1, 0.5f).x, 0.2140411f, 1e-6f); // sRGB 0.5 in linear
}

TEST(CopyCompressedImagePadded, DXT1IntoLargerImageWithZeroFill)
{
    const uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t out[32];
    memset(out, 0xCD, sizeof(out));
    ASSERT_TRUE(CopyCompressedImagePadded(kTexFormatDXT1, block, sizeof(block), 4, 4, out, 8, 8, true));
    const uint8_t golden[32] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(memcmp(out, golden, sizeof(out)), 0);
}

TEST(CopyCompressedImagePadded, RefusesShortSourcesAndSmallDestinations)
{
    // A 6x6 ETC image is 18 bytes by the stored-size rule, but its four blocks take 32.
    std::vector<uint8_t> source(GetTextureImageSize(6, 6, kTexFormatETCRGB), 0xAB);
    ASSERT_EQ(source.size(), 18u);
    std::vector<uint8_t> out(64, 0xCD);
    EXPECT_FALSE(
        CopyCompressedImagePadded(kTexFormatETCRGB, source.data(), source.size(), 6, 6, out.data(), 8, 8, true));
    EXPECT_FALSE(CopyCompressedImagePadded(kTexFormatDXT5, source.data(), 64, 8, 8, out.data(), 4, 8, true));
    for (uint8_t b : out)
        EXPECT_EQ(b, 0xCD);
    // ASTC 6x6 blocks: a 7x7 image is 2x2 blocks of 16 bytes.
    std::vector<uint8_t> astc(64, 0x11);
    std::vector<uint8_t> padded(9 * 16, 0xCD);
    ASSERT_TRUE(
        CopyCompressedImagePadded(kTexFormatASTCRGBA6x6, astc.data(), astc.size(), 7, 7, padded.data(), 13, 13, false));
    EXPECT_EQ(padded[31], 0x11);
    EXPECT_EQ(padded[32], 0xCD); // without zero fill the rest of the row is left alone
}

TEST(ReplicateImageEdges, LastColumnAndRowRepeat)
{
    // 2x2 Alpha8 source in a 3x3 image.
    uint8_t image[9] = {1, 2, 0, 3, 4, 0, 0, 0, 0};
    ReplicateImageEdges(image, 3, 3, 3, 1, 2, 2);
    const uint8_t expected[9] = {1, 2, 2, 3, 4, 4, 3, 4, 4};
    EXPECT_EQ(memcmp(image, expected, 9), 0);
}

TEST(UnpackNormalMapAG, ReconstructsZ)
{
    uint8_t pixels[8] = {9, 128, 9, 128, 0, 255, 0, 0};
    UnpackNormalMapAG(pixels, 2);
    const uint8_t first[4] = {128, 128, 254, 255};
    EXPECT_EQ(memcmp(pixels, first, 4), 0);
    // X = -1, Y = 1: a negative radicand gives zero.
    const uint8_t second[4] = {0, 255, 0, 255};
    EXPECT_EQ(memcmp(pixels + 4, second, 4), 0);
}
} // namespace

TEST(ColorToActiveColorSpace32, LinearRenderingConvertsColourNotAlpha)
{
    const ColorRGBA color(0.5f, 0.0f, 1.0f, 0.5f);
    EXPECT_EQ(ColorToActiveColorSpace32(color), PackedColorRGBA(128, 0, 255, 128));
    GetTextureHooks().activeColorSpace = [] { return 1; };
    // sRGB 0.5 is 0.21404 linear (the published transfer function): 55 as a byte.
    EXPECT_EQ(ColorToActiveColorSpace32(color), PackedColorRGBA(55, 0, 255, 128));
    ResetTextureHooks();
}
