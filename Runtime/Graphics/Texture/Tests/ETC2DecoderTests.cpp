// ETC2 and EAC decoding against values worked out from the published block format.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Graphics/Texture/ETC2Decoder.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"

namespace
{
// Individual mode, both sub-blocks the same 4-bit colour, table 0, every index 0 (+2).
void SolidIndividualBlock(uint8_t* block, uint8_t r4, uint8_t g4, uint8_t b4)
{
    block[0] = uint8_t(r4 << 4 | r4);
    block[1] = uint8_t(g4 << 4 | g4);
    block[2] = uint8_t(b4 << 4 | b4);
    memset(block + 3, 0, 5);
}

TEST(ETC2Decoding, PartialBlocksOfASixBySixImageAreClipped)
{
    std::vector<uint8_t> source(32);
    SolidIndividualBlock(&source[0], 1, 0, 0);
    SolidIndividualBlock(&source[8], 2, 0, 0);
    SolidIndividualBlock(&source[16], 3, 0, 0);
    SolidIndividualBlock(&source[24], 4, 0, 0);
    std::vector<uint8_t> out(6 * 6 * 4, 0xCD); // exactly the destination: a write past it fails under ASan
    ASSERT_TRUE(DecodeETC2RGBImage(out.data(), source.data(), source.size(), 6, 6, 6, 6));
    int counts[4] = {0, 0, 0, 0};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const uint8_t* px = &out[(y * 6 + x) * 4];
            const int block = (y / 4) * 2 + (x / 4);
            EXPECT_EQ(px[0], (block + 1) * 17 + 2) << x << "," << y;
            EXPECT_EQ(px[3], 255);
            ++counts[block];
        }
    EXPECT_EQ(counts[0], 16); // 4x4
    EXPECT_EQ(counts[1], 8);  // 2x4
    EXPECT_EQ(counts[2], 8);  // 4x2
    EXPECT_EQ(counts[3], 4);  // 2x2
}

TEST(ETC2Decoding, WholeBlocksAreClippedToASmallerDestination)
{
    // An 8x8 source (whole blocks) into a 6x5 destination: nothing lands past it (checked by ASan).
    std::vector<uint8_t> source(32);
    for (int b = 0; b < 4; ++b)
        SolidIndividualBlock(&source[b * 8], uint8_t(b + 1), 0, 0);
    std::vector<uint8_t> out(6 * 5 * 4, 0xCD);
    ASSERT_TRUE(DecodeETC2RGBImage(out.data(), source.data(), source.size(), 8, 8, 6, 5));
    EXPECT_EQ(out[(4 * 6 + 5) * 4], 4 * 17 + 2); // pixel (5, 4) comes from the last block
}

TEST(ETC2Decoding, ShortSourceIsRefusedWithoutWriting)
{
    // The stored-size rule gives 18 bytes for 6x6, but the four blocks need 32.
    std::vector<uint8_t> source(GetTextureImageSize(6, 6, kTexFormatETC2RGB), 0);
    std::vector<uint8_t> out(6 * 6 * 4, 0xCD);
    EXPECT_FALSE(DecodeETC2RGBImage(out.data(), source.data(), source.size(), 6, 6, 6, 6));
    EXPECT_FALSE(DecodeETC2RGBA1Image(out.data(), source.data(), source.size(), 6, 6, 6, 6));
    EXPECT_FALSE(DecodeETC2RGBA8Image(out.data(), source.data(), 63, 6, 6, 6, 6));
    for (uint8_t b : out)
        EXPECT_EQ(b, 0xCD);
}

TEST(ETC2Decoding, BlocksAreBigEndian)
{
    // Individual mode, no flip: the first byte holds red of sub-block 0 (high nibble)
    // and sub-block 1 (low nibble); sub-block 0 is the left two columns.
    const uint8_t block[8] = {0xA5, 0, 0, 0, 0, 0, 0, 0};
    uint8_t out[64];
    ASSERT_TRUE(DecodeETC2RGBImage(out, block, 8, 4, 4, 4, 4));
    EXPECT_EQ(out[0], 0xAA + 2);
    EXPECT_EQ(out[3 * 4], 0x55 + 2);
}

TEST(ETC2Decoding, PunchThroughWithOpaqueBitNeverTransparent)
{
    std::mt19937 rng(7);
    std::vector<uint8_t> source(64 * 8);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(rng());
    for (size_t i = 0; i < source.size(); i += 8)
        source[i + 3] |= 0x02; // bit 33 of the block word: opaque
    std::vector<uint8_t> out(32 * 32 * 4);
    ASSERT_TRUE(DecodeETC2RGBA1Image(out.data(), source.data(), source.size(), 32, 32, 32, 32));
    for (size_t i = 3; i < out.size(); i += 4)
        ASSERT_EQ(out[i], 255) << i / 4;
}

TEST(ETC2Decoding, PunchThroughIndexTwoIsTransparentBlack)
{
    // Differential mode without the opaque bit; every pixel index 2 (msb set, lsb clear).
    const uint8_t block[8] = {0x80, 0x80, 0x80, 0x00, 0xFF, 0xFF, 0x00, 0x00};
    uint8_t out[64];
    ASSERT_TRUE(DecodeETC2RGBA1Image(out, block, 8, 4, 4, 4, 4));
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(out[i], 0) << i;
}

TEST(EACAlpha, MultiplierZeroGivesTheBaseAlpha)
{
    // base 0x80, multiplier 0, table 5, arbitrary indices.
    const uint64_t block = 0x8005A5F00F5AC3E1ull;
    uint8_t out[16 * 4];
    memset(out, 0xCD, sizeof(out));
    DecodeEACAlphaBlock(block, out + 3, 16, 4, 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i * 4 + 3], 0x80);
    EXPECT_EQ(out[0], 0xCD);
}

TEST(EACAlpha, ModifiersAreReadColumnMajorAndClamped)
{
    // base 250, multiplier 2, table 0 ({-3,-6,-9,-15,2,5,8,14}); pixel (x=0,y=1) has index 7 (+14 -> clamps to 255),
    // every other pixel index 0 (-3 x 2 = 244).
    const uint64_t block = (uint64_t(250) << 56) | (uint64_t(2) << 52) | (uint64_t(7) << (45 - 3 * 1));
    uint8_t out[16 * 4] = {};
    DecodeEACAlphaBlock(block, out + 3, 16, 4, 4);
    EXPECT_EQ(out[(1 * 4 + 0) * 4 + 3], 255);
    EXPECT_EQ(out[(0 * 4 + 1) * 4 + 3], 244);
}
} // namespace
