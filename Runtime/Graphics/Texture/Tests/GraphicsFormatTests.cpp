// The format tables as data: sizes, names, fallbacks and the two format columns.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/Graphics/Texture/MipMaps.h"

namespace
{
struct SizeCase
{
    int width, height, format;
    int32_t expected;
};

// Block formats such as DXT1 round up: 5x5 takes 2x2 blocks of 8 bytes, 32 in all. The ETC formats
// here count plain bits per pixel instead: 6x6 at 4 bits is 18 bytes. PVRTC has a minimum size, so
// even 1x1 takes 32 bytes.
TEST(TextureFormatSizes, ImageSizesFollowTheFormatRules)
{
    // In the last rows the product has to be formed in more than 32 bits: 32768 x 32768 pixels at
    // 4 bits is 2^32 bits, yet the result is only 2^29 bytes.
    const SizeCase cases[] = {
        {5, 5, kTexFormatDXT1, 32},
        {1, 1, kTexFormatPVRTC2RGB, 32},
        {1, 1, kTexFormatPVRTC4RGBA, 32},
        {5, 5, kTexFormatASTCRGB5x5, 16},
        {0, 7, kTexFormatRGBA32, 0},
        {3, 3, kTexFormatRGB24, 27},
        {6, 6, kTexFormatETCRGB, 18},
        {6, 6, kTexFormatETC2RGBA8, 36},
        {4, 4, kTexFormatBC7, 16},
        {2, 2, kTexFormatYUV, 8},
        {8, 1, kTexFormatDXT1Crunch, 0},
        {10, 10, kTexFormatASTCRGBA6x6, 64},
        {2, 3, kTexFormatLuminance8Internal, 6},
        // Bits-per-pixel formats whose byte count fits 32 bits while their bit count does not.
        {32768, 16384, kTexFormatETCRGB, 268435456},
        {32768, 32768, kTexFormatPVRTC4RGBA, 536870912},
        {65536, 32768, kTexFormatPVRTC2RGB, 536870912},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(GetTextureImageSize(c.width, c.height, c.format), c.expected)
            << c.width << "x" << c.height << " format " << c.format;
}

TEST(TextureFormatSizes, RowBytesAndMipChains)
{
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(10, 1001), 10);
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(10, 1002), 20);
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(10, kTexFormatARGBFloat), 160);
    // 4x4, 2x2 and 1x1 RGBA32 levels.
    EXPECT_EQ(GetTextureMipChainSize(4, 4, kTexFormatRGBA32, 3), 64 + 16 + 4);
    EXPECT_EQ(GetFullMipChainSize(4, 4, kTexFormatRGBA32), 84);
    // A zero dimension makes the whole chain empty; it is not raised to 1 the way a shrinking mip
    // level is.
    EXPECT_EQ(GetTextureMipChainSize(0, 4, kTexFormatRGBA32, 3), 0);
    // Level 3 of an 8x8 image is 1x1, which still occupies one whole 8-byte block.
    EXPECT_EQ(GetMipLevelSize(8, 8, kTexFormatDXT1, 3), 8);
}

TEST(GraphicsFormatSizes, ImageAndVolumeSizes)
{
    // Here a 2x2 image is charged for one full block, without the bits-per-pixel rule that the
    // texture format sizes use for ETC.
    EXPECT_EQ(ComputeGraphicsFormatImageSize(2, 2, 117), 8u);
    // 3x5 pixels need 1x2 blocks of 4x4, so 2 x 8 = 16 bytes.
    EXPECT_EQ(ComputeGraphicsFormatImageSize(3, 5, 93), 16u);
    EXPECT_EQ(ComputeGraphicsFormatImageSize(3, 3, 8), 36u);
    EXPECT_EQ(ComputeGraphicsFormatImageSize(0, 3, 8), 0u);
    EXPECT_EQ(ComputeGraphicsFormatVolumeSize(3, 3, 2, 8), 72u);
}

TEST(GraphicsFormatNames, PrintedNames)
{
    // Different values may print the same name, as 140 and 145 do, so a name cannot be mapped back
    // to a single format. A value beyond the table prints as "None".
    const std::pair<GraphicsFormat, const char*> cases[] = {
        {0, "None"},
        {145, "YUV"},
        {140, "YUV"},
        {143, "RGBA4"},
        {100, "R Compressed BC4 SNorm"},
        {89, "D24 UInt S8 UInt"},
        {8, "RGBA8 UNorm"},
        {61, "Alpha8 UNorm"},
        {64, "BGRA8 sRGB"},
        {93, "RGB Compressed DXT1 sRGB"},
        {52, "RGBA32 SFloat"},
        {86, "ARGB32 SFloat"},
        {55, "RGBA4 UNorm"},
        {59, "RGB9E5 UFloat"},
        {44, "RGBA32 SInt"},
        {1000, "None"},
    };
    for (const auto& [format, name] : cases)
        EXPECT_STREQ(GetGraphicsFormatName(format).c_str(), name) << "format " << format;
}

TEST(GraphicsFormatTable, UnknownValuesReadTheNoneRow)
{
    // Comparing addresses proves that an unknown value yields the None row itself and not a copy.
    // 146 is the value just after 145, the highest one with a name above.
    EXPECT_EQ(&GetGraphicsFormatDesc(146), &GetGraphicsFormatDesc(0));
    EXPECT_EQ(&GetGraphicsFormatDesc(0xFFFFFFFFu), &GetGraphicsFormatDesc(0));
    EXPECT_EQ(GetGraphicsFormatBlockSize(5000), 0u);
}

// Follows the fallbacks from each format until 0. Code that walks such a chain in search of a
// usable format depends on it ending.
TEST(GraphicsFormatTable, EveryFallbackChainEnds)
{
    for (GraphicsFormat format = 0; format < kGraphicsFormatCount; ++format)
    {
        std::set<GraphicsFormat> seen;
        GraphicsFormat current = format;
        while (current != 0)
        {
            // A second visit to the same format means a cycle, and the assertion leaves the test
            // before the loop can run forever.
            ASSERT_TRUE(seen.insert(current).second) << "fallback loop from " << format;
            // Checked before the lookup, because an out-of-range fallback would read the None row
            // and go unnoticed.
            ASSERT_LT(current, kGraphicsFormatCount);
            current = GetGraphicsFormatDesc(current).fallbackFormat;
        }
    }
}

TEST(GraphicsFormatTable, FormatColumnsAgreeBothWays)
{
    // Rows several texture formats share: crunch expands to DXT, RGB and RGBA ASTC use
    // one row, the linear-only ETC formats use the plain rows, ETC1 sRGB data is ETC2;
    // the sRGB R8 and RG8 rows name no texture format of their own.
    const std::set<int> sharedLinear = {28, 29, 54, 55, 56, 57, 58, 59, 60, 61};
    const std::set<int> sharedSRGB = {28, 29, 34, 54, 55, 56, 57, 58, 59, 62, 63};
    // A result of 0 means that the column has no row for this value, so gaps in the numbering are
    // passed over. The shared formats are left out because their row can name just one texture
    // format, which need not be the one started from.
    for (int tex = 0; tex < kTexFormatTotalCount; ++tex)
    {
        const GraphicsFormat linear = GetLinearGraphicsFormat(tex), srgb = GetSRGBGraphicsFormat(tex);
        if (linear != 0 && !sharedLinear.count(tex))
        {
            EXPECT_EQ(GetTextureFormatOfGraphicsFormat(linear), tex) << "texture format " << tex;
        }
        if (srgb != 0 && !sharedSRGB.count(tex))
        {
            EXPECT_EQ(GetTextureFormatOfGraphicsFormat(srgb), tex) << "texture format " << tex;
        }
    }
    // Placeholder rows 141-144 stand for render-texture kinds and map to RGBA4444 data.
    for (GraphicsFormat format = 1; format < 141; ++format)
    {
        // In this direction a match in either column is enough, since a row is reached through the
        // linear or the sRGB lookup. 0 is accepted for rows without a texture format.
        const int tex = GetTextureFormatOfGraphicsFormat(format);
        EXPECT_TRUE(tex == 0 || GetLinearGraphicsFormat(tex) == format || GetSRGBGraphicsFormat(tex) == format)
            << "graphics format " << format;
    }
    EXPECT_EQ(GetGraphicsFormat(kTexFormatRGBAHalf, true), 48u);
    // With the second argument true RGBA32 gives row 4, not the RGBA8 UNorm row 8, whereas
    // RGBAHalf gives the half-float row 48.
    EXPECT_EQ(GetGraphicsFormat(kTexFormatRGBA32, true), 4u);
}

TEST(GraphicsFormatTable, FlagQueries)
{
    EXPECT_TRUE(IsIntegerGraphicsFormat(52));
    EXPECT_FALSE(IsIntegerGraphicsFormat(8));
    EXPECT_TRUE(IsHalfGraphicsFormat(48));
    EXPECT_TRUE(IsFloat32GraphicsFormat(52));
    EXPECT_FALSE(IsHalfGraphicsFormat(52));
    EXPECT_TRUE(IsAlphaOnlyGraphicsFormat(61));
    EXPECT_TRUE(IsDepthGraphicsFormat(89) && IsStencilGraphicsFormat(89));
    EXPECT_TRUE(IsSRGBGraphicsFormat(64));
    EXPECT_TRUE(IsCompressedGraphicsFormat(133));
    EXPECT_EQ(GetGraphicsFormatMinDimension(107), 16u);
    EXPECT_EQ(GetGraphicsFormatMinDimension(117), 4u);
    // The minimum dimension is not the block size: DXT1 has 4x4 blocks but accepts an image one
    // pixel wide.
    EXPECT_EQ(GetGraphicsFormatMinDimension(93), 1u);
    EXPECT_EQ(GetGraphicsFormatColorComponents(89), 2u);
    EXPECT_EQ(GetGraphicsFormatAlphaComponents(85), 1u);
    // Rows that are not normalized count as integer: float, depth and stencil rows included.
    int notNormalized = 0;
    for (GraphicsFormat format = 0; format < kGraphicsFormatCount; ++format)
        notNormalized += IsIntegerGraphicsFormat(format) ? 1 : 0;
    // The terms add up to 53. Adding a row that is not normalized, or changing whether a row is,
    // means updating this sum.
    EXPECT_EQ(notNormalized, 1 + 8 + 24 + 4 + 4 + 1 + 7 + 2 + 2);
}

TEST(GraphicsFormatTable, UsageBits)
{
    EXPECT_EQ(GetFormatUsageBit(0).capabilityBitIndex, 3);
    EXPECT_EQ(GetFormatUsageBit(3).usageFlag, 8u);
    // -1 says that the usage has no capability bit, so a caller must test for it before using the
    // index in a shift.
    EXPECT_EQ(GetFormatUsageBit(4).capabilityBitIndex, -1);
}

TEST(GraphicsFormatNames, DecompressionWarningNamesTheFormat)
{
    // The capture has to exist before the warning is raised.
    GfxLogCapture log;
    WarnFormatDecompressed(133);
    EXPECT_NE(log.Console().find("RGBA Compressed ASTC6X6 UNorm"), std::string::npos) << log.Console();
    EXPECT_NE(log.Console().find("not supported"), std::string::npos);
}

TEST(TextureFormatPredicates, FamiliesAndBlocks)
{
    EXPECT_TRUE(IsValidTextureFormat(63));
    EXPECT_FALSE(IsValidTextureFormat(28));
    EXPECT_FALSE(IsValidTextureFormat(38));
    EXPECT_EQ(GetFormatMinBlockDimension(30), 16);
    EXPECT_EQ(GetFormatMinBlockDimension(61), 8);
    EXPECT_EQ(GetFormatMinBlockDimension(45), 4);
    EXPECT_EQ(GetFormatMinBlockDimension(50), 1);
    // Format 28 has a block size although IsValidTextureFormat rejects it, so an answer here does
    // not imply a valid format.
    EXPECT_EQ(GetTextureFormatBlockSize(28), 4);
    EXPECT_TRUE(TextureFormatHasAlpha(56));
    EXPECT_FALSE(TextureFormatHasAlpha(50));
    EXPECT_TRUE(IsReadPixelsFormatSupported(1, 11));
    EXPECT_FALSE(IsReadPixelsFormatSupported(1, 17));
    EXPECT_TRUE(IsFloatOrHalfRenderTextureFormat(22));
    EXPECT_TRUE(IsDepthRenderTextureFormat(3));
    EXPECT_EQ(GetBytesPerPixel(1000), 4);
}
} // namespace
