// GI system textures and the output textures handed to the kit.
#include <cstring>
#include <string>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GI/Enlighten/GISystemTextures.h"
#include "Runtime/GI/Enlighten/OrvixGPUTexture.h"
#include "Runtime/GI/Enlighten/Tests/GITestSupport.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "StandIns/GIKit/TestSupport/GIKitTestSupport.h"

// Checks two things: the textures BuildSystemTexture makes from a size and a kind number, and the
// lifetime of the updater and output texture made in kit memory. The first group compares name,
// format, colour space, wrap, filter and cleared pixels with a table, then covers the fallback
// format and unhandled kinds. The second counts live kit allocations and forces allocations to
// fail.
class GISystemTextureTest : public TextureObjectTest<GfxDeviceNull>
{
};

TEST_F(GISystemTextureTest, KindsGiveNameFormatColourSpaceAndFilter)
{
    struct Case
    {
        int32_t type;
        const char* suffix;
        int32_t format;
        int32_t colorSpace;
        int32_t lightmapFormat;
        bool point;
    } cases[] = {
        {0, " Charting", kTexFormatRGBA32, 1, 0, true},        {1, " Albedo", kTexFormatRGBA32, 1, 0, true},
        {2, " Emissive fp16", kTexFormatRGBAHalf, 0, 0, true}, {3, " Irradiance RGB9e5", kTexFormatRGB9E5, 0, 0, false},
        {4, " Directionality RGBM", kTexFormatRGBA32, 0, 2, false}, {9, " Baked Albedo", kTexFormatARGB32, 1, 0, true},
        {12, " Baked Texel Validity", kTexFormatRGBA32, 1, 0, true},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = BuildSystemTexture(64, 32, c.type);
        ASSERT_NE(texture, nullptr) << c.type;
        // The name is built from size and kind: type 1 at 64 by 32 gives "Orvix GI (64x32)
        // Albedo".
        EXPECT_EQ(std::string(texture->GetName()), std::string("Orvix GI (64x32)") + c.suffix);
        EXPECT_EQ(texture->GetDataWidth(), 64);
        EXPECT_EQ(texture->GetDataHeight(), 32);
        EXPECT_EQ(texture->GetTextureFormat(), c.format) << c.type;
        EXPECT_EQ(texture->GetStoredColorSpace(), c.colorSpace) << c.type;
        EXPECT_EQ(GetGISystemTextureKind(c.type).lightmapFormat, c.lightmapFormat) << c.type;
        EXPECT_EQ(texture->GetSettings().m_WrapU, kTexWrapClamp);
        EXPECT_EQ(texture->GetSettings().m_WrapV, kTexWrapClamp);
        EXPECT_EQ(texture->GetSettings().m_FilterMode == kTexFilterNearest, c.point) << c.type;
        int w = 0, h = 0;
        size_t bytes = 0;
        const uint8_t* pixels = texture->GetWritableImageView(0, 0, w, h, bytes);
        ASSERT_NE(pixels, nullptr);
        // The texels must start as zero, whatever the kind.
        for (size_t i = 0; i < bytes; ++i)
            ASSERT_EQ(pixels[i], 0) << c.type;
    }
}

TEST_F(GISystemTextureTest, IrradianceFallsBackToRGBMWithoutRGB9e5)
{
    // The table is indexed by format number less 15. The entry is cleared before the build because
    // the kind's format is chosen from it.
    GetTextureDeviceCaps().formatSupported[kTexFormatRGB9E5 - 15] = false;
    Texture2D* texture = BuildSystemTexture(8, 8, 3);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "Orvix GI (8x8) Irradiance RGBM");
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32);
    // The lightmap format must change with the texture format: kind 3 gives 0 when RGB9e5 is
    // supported and 2 here.
    EXPECT_EQ(GetGISystemTextureKind(3).lightmapFormat, 2);
}

TEST_F(GISystemTextureTest, UnknownKindsLogAndStillGiveRGBA32)
{
    for (int32_t type : {8, 13})
    {
        // A new capture for each kind keeps the count at exactly one error per build.
        GILogCapture log;
        Texture2D* texture = BuildSystemTexture(16, 8, type);
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetName(), "Orvix GI (16x8)");
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32);
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_EQ(log.Errors()[0], "Explicitly handle all the GI texture types in BuildSystemTexture.");
    }
}

class GIOutputTextureTest : public GIKitMemoryTest
{
};

TEST_F(GIOutputTextureTest, UpdaterAnswersItsFormatAndTextureReleasesItOnce)
{
    uint8_t pixels[64];
    OrvixGPUTextureUpdater* updater = CreateOrvixGPUTextureUpdater(3, 32, pixels + 8, 2, 2, 1, 0);
    ASSERT_NE(updater, nullptr);
    EXPECT_TRUE(updater->HasFormat(3));
    EXPECT_FALSE(updater->HasFormat(11));
    EXPECT_EQ(updater->GetDestination(), pixels + 8);
    EXPECT_EQ(updater->GetRowPitch(), 32);
    EXPECT_EQ(updater->GetSlicePitch(), 0);
    EXPECT_EQ(updater->GetSliceCount(), 1);
    OrvixGPUTexture* texture = CreateOrvixGPUTexture(updater);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetUpdater(), updater);
    // One allocation is the updater, the other the texture that now holds it.
    EXPECT_EQ(m_Allocator.LiveAllocations(), 2);
    // Releasing the texture also frees its updater, taking the count from 2 to 0, so the updater
    // must not be released separately.
    texture->Release();
    EXPECT_EQ(m_Allocator.LiveAllocations(), 0);
}

TEST_F(GIOutputTextureTest, FailedAllocationsGiveNullAndLeaveNothingBehind)
{
    EXPECT_EQ(CreateOrvixGPUTexture(nullptr), nullptr);
    m_Allocator.FailAfter(0);
    EXPECT_EQ(CreateOrvixGPUTextureUpdater(3, 4, nullptr, 1, 1, 0, 0), nullptr);
    // Lets one allocation through: the updater is made, and the texture that should hold it fails.
    m_Allocator.FailAfter(1);
    OrvixGPUTextureUpdater* updater = CreateOrvixGPUTextureUpdater(3, 4, nullptr, 1, 1, 0, 0);
    ASSERT_NE(updater, nullptr);
    // The test does not release the updater after this failure, so the failed call has to free it
    // for nothing to be left behind.
    EXPECT_EQ(CreateOrvixGPUTexture(updater), nullptr);
    m_Allocator.FailAfter(-1);
}
