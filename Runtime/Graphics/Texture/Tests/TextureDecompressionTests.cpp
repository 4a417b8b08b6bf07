// The CPU fallback: warnings, support test, and the PVRTC and ASTC paths.
#include <gtest/gtest.h>

#include <astcenc.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/ASTCDecoder.h"
#include "Runtime/Graphics/Texture/TextureDecompression.h"

namespace
{
TEST(DecompressWarning, FamiliesInOrder)
{
    const std::pair<int, const char*> cases[] = {
        {12, "WARNING: DXT texture format is not supported, decompressing texture\n"},
        {31, "WARNING: PVRTC texture format is not supported, decompressing texture\n"},
        {34, "WARNING: ETC texture format is not supported, decompressing texture\n"},
        {36, "WARNING: ATC texture format is not supported, decompressing texture\n"},
        {43, "WARNING: EAC texture format is not supported, decompressing texture\n"},
        {46, "WARNING: ETC2 texture format is not supported, decompressing texture\n"},
        {55, "WARNING: ASTC texture format is not supported, decompressing texture\n"},
        {24, "WARNING: BC6H/BC7 texture format is not supported, decompressing texture\n"},
        {27, "WARNING: BC4/BC5 texture format is not supported, decompressing texture\n"},
        {29, "WARNING: Crunch texture format is not supported, decompressing texture\n"},
        {61, "WARNING: Compressed texture format (61) is not supported, decompressing texture\n"},
    };
    for (const auto& [format, text] : cases)
    {
        GfxLogCapture log;
        PrintDecompressWarning(format);
        EXPECT_EQ(log.Console(), text);
    }
}

bool SupportsNothing(int)
{
    return false;
}

TEST(DecompressFallback, UnsupportedDXTWarnsAndHasNoDecoder)
{
    SetCompressedFormatSupportQuery(&SupportsNothing);
    EXPECT_TRUE(IsCompressedFormatUnsupported(12));
    EXPECT_FALSE(IsCompressedFormatUnsupported(62)); // uncompressed is never "unsupported compressed"
    GfxLogCapture log;
    if (IsCompressedFormatUnsupported(12))
        PrintDecompressWarning(12);
    std::vector<uint8_t> source(16, 0), out(4 * 4 * 4, 0xCD);
    EXPECT_FALSE(DecompressTextureImage(12, kTexFormatRGBA32, 4, 4, source.data(), source.size(), 4, 4, out.data()));
    EXPECT_EQ(log.Console(), "WARNING: DXT texture format is not supported, decompressing texture\n");
    EXPECT_EQ(out[0], 0xCD);
    SetCompressedFormatSupportQuery(nullptr);
    EXPECT_FALSE(IsCompressedFormatUnsupported(12));
}

TEST(DecompressFallback, RefusesNarrowPitchAndShortSource)
{
    std::vector<uint8_t> source(32, 0), out(8 * 8 * 4, 0xCD);
    EXPECT_FALSE(DecompressTextureImage(kTexFormatETC2RGB, 4, 8, 8, source.data(), source.size(), 7, 8, out.data()));
    EXPECT_FALSE(DecompressTextureImage(kTexFormatETC2RGB, 4, 8, 8, source.data(), 31, 8, 8, out.data()));
    EXPECT_FALSE(DecompressTextureImage(kTexFormatASTCRGB4x4, 4, 8, 8, source.data(), 63, 8, 8, out.data()));
    EXPECT_FALSE(DecompressTextureImage(kTexFormatPVRTC4RGB, 4, 8, 8, source.data(), 31, 8, 8, out.data()));
    for (uint8_t b : out)
        EXPECT_EQ(b, 0xCD);
}

// Compresses a random image with the codec so that the blocks use real encodings.
std::vector<uint8_t> CompressRandomASTC(int width, int height, int edge, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (uint8_t& p : pixels)
        p = uint8_t(rng());
    astcenc_config config;
    EXPECT_EQ(astcenc_config_init(ASTCENC_PRF_LDR, edge, edge, 1, ASTCENC_PRE_FASTEST, 0, &config), ASTCENC_SUCCESS);
    astcenc_context* context = nullptr;
    EXPECT_EQ(astcenc_context_alloc(&config, 1, &context), ASTCENC_SUCCESS);
    void* slices[1] = {pixels.data()};
    astcenc_image image{unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    std::vector<uint8_t> blocks(size_t((width + edge - 1) / edge) * ((height + edge - 1) / edge) * 16);
    EXPECT_EQ(astcenc_compress_image(context, &image, &swizzle, blocks.data(), blocks.size(), 0), ASTCENC_SUCCESS);
    astcenc_context_free(context);
    return blocks;
}

TEST(ASTCDecoding, SixBySixOfTenByTenMatchesTheCodec)
{
    const std::vector<uint8_t> blocks = CompressRandomASTC(10, 10, 6, 3);
    ASSERT_EQ(blocks.size(), 64u); // 2x2 blocks
    // Destination rows of 12 pixels: exactly 10 rows of 40 bytes may change.
    std::vector<uint8_t> out(12 * 4 * 11, 0xCD);
    ASSERT_TRUE(
        DecompressTextureImage(kTexFormatASTCRGBA6x6, 4, 10, 10, blocks.data(), blocks.size(), 12, 10, out.data()));

    astcenc_config config;
    ASSERT_EQ(astcenc_config_init(ASTCENC_PRF_LDR, 6, 6, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY, &config),
              ASTCENC_SUCCESS);
    astcenc_context* context = nullptr;
    ASSERT_EQ(astcenc_context_alloc(&config, 1, &context), ASTCENC_SUCCESS);
    std::vector<uint8_t> direct(10 * 10 * 4);
    void* slices[1] = {direct.data()};
    astcenc_image image{10, 10, 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    ASSERT_EQ(astcenc_decompress_image(context, blocks.data(), blocks.size(), &image, &swizzle, 0), ASTCENC_SUCCESS);
    astcenc_context_free(context);

    for (int y = 0; y < 11; ++y)
    {
        const uint8_t* row = &out[size_t(y) * 48];
        if (y < 10)
        {
            EXPECT_EQ(memcmp(row, &direct[size_t(y) * 40], 40), 0) << "row " << y;
        }
        for (int i = (y < 10 ? 40 : 0); i < 48; ++i)
            EXPECT_EQ(row[i], 0xCD) << "row " << y << " byte " << i;
    }
}

TEST(ASTCDecoding, VoidExtentBlockGivesItsConstantColour)
{
    // A constant-colour block: 16-bit UNORM channels, rounded to 8 bits (0x1200 -> 0x12, 0xFFFF -> 0xFF).
    const uint8_t block[16] = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0x00, 0x12, 0x00, 0x34, 0x00, 0x56, 0xFF, 0xFF};
    uint8_t out[4 * 4 * 4];
    ASSERT_TRUE(DecompressTextureImage(kTexFormatASTCRGB4x4, 4, 4, 4, block, sizeof(block), 4, 4, out));
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(out[i * 4 + 0], 0x12);
        EXPECT_EQ(out[i * 4 + 1], 0x34);
        EXPECT_EQ(out[i * 4 + 2], 0x56);
        EXPECT_EQ(out[i * 4 + 3], 0xFF);
    }
}

TEST(ASTCDecoding, ConcurrentFirstUsesShareOneContext)
{
    // Footprint 10 is used by no other test, so its context is made here.
    const std::vector<uint8_t> blocks = CompressRandomASTC(20, 20, 10, 5);
    const int before = GetASTCDecoderContextCount();
    std::vector<std::vector<uint8_t>> results(4, std::vector<uint8_t>(20 * 20 * 4));
    std::vector<std::thread> threads;
    std::vector<int> ok(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                ok[t] = DecompressTextureImage(kTexFormatASTCRGBA10x10, 4, 20, 20, blocks.data(), blocks.size(), 20, 20,
                                               results[t].data());
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(GetASTCDecoderContextCount() - before, 1);
    for (int t = 0; t < 4; ++t)
    {
        EXPECT_TRUE(ok[t]);
        EXPECT_EQ(results[t], results[0]);
    }
}

// A PVRTC 4 bpp block: modulation word then colour word, both little-endian;
// colour A opaque with 5-bit red r5, colour B opaque black, all modulation 0 (colour A).
void PVRTCBlock(uint8_t* block, uint32_t r5)
{
    const uint32_t color = 0x80000000u | 0x8000u | (r5 << 10);
    memset(block, 0, 4);
    for (int i = 0; i < 4; ++i)
        block[4 + i] = uint8_t(color >> (8 * i));
}

TEST(PVRTCDecoding, FourByFourWrapsItsTwoByTwoGrid)
{
    // Block (0,0) red 31, the other three red 0. Colours sit at block centres and are
    // interpolated bilinearly with wrap-around: pixel (2,2) is block (0,0) alone, (0,2)
    // half of it, (0,0) a quarter. 5-bit values widen as v * 8 + v / 4.
    std::vector<uint8_t> source(32);
    PVRTCBlock(&source[0], 31);
    PVRTCBlock(&source[8], 0);
    PVRTCBlock(&source[16], 0);
    PVRTCBlock(&source[24], 0);
    std::vector<uint8_t> out(4 * 4 * 4, 0xCD);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatPVRTC4RGB, 4, 4, 4, source.data(), source.size(), 4, 4, out.data()));
    auto red = [&](int x, int y) { return out[(y * 4 + x) * 4]; };
    EXPECT_EQ(red(2, 2), 255);
    EXPECT_EQ(red(0, 2), 127);
    EXPECT_EQ(red(2, 0), 127);
    EXPECT_EQ(red(0, 0), 63);
    EXPECT_EQ(red(1, 2), 191); // three quarters: 31 * 12 / 16 in the same widening
    EXPECT_EQ(out[3], 255);

    // The same block stored four times decodes to one flat colour.
    for (int b = 1; b < 4; ++b)
        PVRTCBlock(&source[b * 8], 31);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatPVRTC4RGB, 4, 4, 4, source.data(), source.size(), 4, 4, out.data()));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i * 4], 255);
}

TEST(PVRTCDecoding, TwoBitsPerPixelDirectModulation)
{
    // 2 bpp, direct modulation (mode bit clear): bit set picks colour B (opaque red 31), clear colour A (black).
    std::vector<uint8_t> source(4 * 8);
    for (int b = 0; b < 4; ++b)
    {
        uint8_t* block = &source[b * 8];
        const uint32_t modulation = 0x0000FFFFu; // rows 0 and 1 use colour B
        const uint32_t color = 0x80000000u | (31u << 26) | 0x8000u;
        for (int i = 0; i < 4; ++i)
        {
            block[i] = uint8_t(modulation >> (8 * i));
            block[4 + i] = uint8_t(color >> (8 * i));
        }
    }
    std::vector<uint8_t> out(16 * 8 * 4, 0xCD);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatPVRTC2RGB, 4, 16, 8, source.data(), source.size(), 16, 8, out.data()));
    EXPECT_EQ(out[(0 * 16 + 3) * 4], 255);
    EXPECT_EQ(out[(2 * 16 + 3) * 4], 0);
    EXPECT_EQ(out[(2 * 16 + 3) * 4 + 3], 255);
}

// Blocks are stored twiddled: a grid that is not a power of two in both directions
// (16 x 12 pixels at 4 bpp is 4 x 3 blocks) reaches block 14, past its twelve. A source
// of just twelve blocks is refused instead of read past its end (the fuzzer's find);
// one that holds the padded grid decodes.
TEST(PVRTCDecoding, TwiddledGridMustFitTheSource)
{
    const struct
    {
        size_t blocks;
        bool decodes;
    } cases[] = {{12, false}, {15, true}, {16, true}};
    for (const auto& c : cases)
    {
        std::vector<uint8_t> source(c.blocks * 8, 0x5A), out(16 * 12 * 4, 0xCD);
        EXPECT_EQ(c.decodes, DecompressTextureImage(kTexFormatPVRTC4RGB, 4, 16, 12, source.data(), source.size(), 16,
                                                    12, out.data()))
            << c.blocks;
    }
}

} // namespace
