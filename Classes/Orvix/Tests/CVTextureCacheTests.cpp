// Texture caches over in-memory BGRA buffers, with a kind that stands for a backend.
#include <gtest/gtest.h>

#include "Classes/Orvix/CVTextureCache.h"
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"

namespace
{
// Hands out increasing GL names (or the buffer's bytes as the Metal texture) and counts flushes.
class CountingCacheKind : public CVTextureCacheKind
{
public:
    int32_t CreateTexture(CVPixelBuffer& image, uint32_t, uint32_t, CVTexture& texture) override
    {
        texture.glName = ++lastName;
        texture.metalTexture = image.bytes.data();
        ++live;
        return kCVReturnSuccess;
    }
    void ReleaseTexture(CVTexture&) override { --live; }
    void Flush() override { ++flushes; }
    uint32_t lastName = 0;
    int32_t live = 0, flushes = 0;
};

class CVTextureCacheTest : public ::testing::TestWithParam<int32_t>
{
protected:
    void SetUp() override
    {
        ResetSelectedRenderingAPI();
        StoreSelectedRenderingAPI(GetParam());
        SetCVTextureCacheKind(GetParam(), &kind);
    }
    void TearDown() override
    {
        SetCVTextureCacheKind(GetParam(), nullptr);
        ResetSelectedRenderingAPI();
    }
    CountingCacheKind kind;
};

TEST_P(CVTextureCacheTest, ARenderableTextureSharesANewBGRABuffer)
{
    CVTextureCache* cache = NewCVTextureCache();
    ASSERT_NE(cache, nullptr);
    CVPixelBuffer* buffer = nullptr;
    CVTexture* texture = NewRenderableCVTexture(cache, 1920, 1080, &buffer);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->pixelFormat, 0x42475241u);
    EXPECT_EQ(buffer->bytesPerRow, 1920u * 4);
    EXPECT_EQ(buffer->bytes.size(), 1920u * 4 * 1080);
    EXPECT_EQ(buffer->metalCompatible, GetParam() == apiMetal);
    EXPECT_EQ(buffer->glesCompatible, GetParam() != apiMetal);
    EXPECT_EQ(texture->image, buffer);
    if (GetParam() == apiMetal)
        EXPECT_EQ(TextureHandleFromCVTexture(texture), reinterpret_cast<uintptr_t>(buffer->bytes.data()));
    else
        EXPECT_EQ(TextureHandleFromCVTexture(texture), 1u);
    PurgeCVTextureCache(cache);
    EXPECT_EQ(kind.flushes, 1);
    ReleaseCVTexture(texture);
    EXPECT_EQ(kind.live, 0);
    ReleasePixelBuffer(buffer);
    ReleaseCVTextureCache(cache);
}

TEST_P(CVTextureCacheTest, AnEmptyRequestGivesNullAndTheCreationMessage)
{
    CVTextureCache* cache = NewCVTextureCache();
    ShellLogRecord log;
    CVPixelBuffer* buffer = reinterpret_cast<CVPixelBuffer*>(1);
    EXPECT_EQ(NewRenderableCVTexture(cache, 0, 0, &buffer), nullptr);
    EXPECT_EQ(buffer, nullptr);
    // The status is this stand-in's: no pixel buffer is made for an empty size, so the texture
    // request has no image (the invalid-argument code).
    EXPECT_TRUE(ShellLogRecord::Has("Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661"));
    // A texture larger than its buffer is refused by size.
    CVPixelBuffer* small = NewBGRAPixelBuffer(4, 4);
    EXPECT_EQ(NewTextureFromCVImage(cache, small, 8, 4), nullptr);
    EXPECT_TRUE(ShellLogRecord::Has("Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6681"));
    EXPECT_EQ(kind.live, 0);
    ReleasePixelBuffer(small);
    ReleaseCVTextureCache(cache);
}

TEST_P(CVTextureCacheTest, AskingForTheOtherAPIsTextureIsReported)
{
    CVTextureCache* cache = NewCVTextureCache();
    CVPixelBuffer* buffer = nullptr;
    CVTexture* texture = NewRenderableCVTexture(cache, 2, 2, &buffer);
    ShellLogRecord log;
    if (GetParam() == apiMetal)
    {
        EXPECT_EQ(GetGLTextureFromCVTextureCache(texture), 0u);
        EXPECT_TRUE(ShellLogRecord::Has("OrvixSelectedRenderingAPI() != apiMetal"));
    }
    else
    {
        EXPECT_EQ(GetMetalTextureFromCVTextureCache(texture), nullptr);
        EXPECT_TRUE(ShellLogRecord::Has("OrvixSelectedRenderingAPI() == apiMetal"));
    }
    ReleaseCVTexture(texture);
    ReleasePixelBuffer(buffer);
    ReleaseCVTextureCache(cache);
}

INSTANTIATE_TEST_SUITE_P(BothAPIs, CVTextureCacheTest, ::testing::Values(apiOpenGLES3, apiMetal));

TEST(CVTextureCacheKindTest, WithoutABackendNoCacheIsMade)
{
    ResetSelectedRenderingAPI();
    StoreSelectedRenderingAPI(apiOpenGLES2);
    ShellLogRecord log;
    EXPECT_EQ(NewCVTextureCache(), nullptr);
    EXPECT_TRUE(ShellLogRecord::Has("Error at CVOpenGLESTextureCacheCreate: -6660"));
    ResetSelectedRenderingAPI();
}
} // namespace
