// Texture caches over in-memory BGRA buffers, with a kind that stands for a backend.
#include <gtest/gtest.h>

#include "Classes/Orvix/CVTextureCache.h"
#include "Classes/Orvix/CVTextureCacheGLES.h"
#include "StandIns/EAGL/EAGLContext.h"

#include <GLES3/gl3.h>
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"

namespace
{
// Hands out increasing GL names (or the buffer's bytes as the Metal texture) and counts flushes.
class CountingCacheKind : public CVTextureCacheKind
{
public:
    // Both fields are filled whichever API is selected, so the tests can tell from the handle
    // alone which field the code under test picked.
    int32_t CreateTexture(CVPixelBuffer& image, uint32_t, uint32_t, CVTexture& texture) override
    {
        // Counting up before the assignment makes the first texture of a fresh kind 1, which
        // leaves 0 free to mean no texture.
        texture.glName = ++lastName;
        texture.metalTexture = image.bytes.data();
        ++live;
        return kCVReturnSuccess;
    }
    // A balanced run of creations and releases brings live back to 0, while a second release of
    // the same texture would take it below.
    void ReleaseTexture(CVTexture&) override { --live; }
    void Flush() override { ++flushes; }
    uint32_t lastName = 0;
    int32_t live = 0, flushes = 0;
};

// Runs each test once per rendering API, with the counting kind registered for that API, so
// neither run needs a graphics device.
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
        // The registration holds the address of a member of this fixture, so it is withdrawn
        // before the fixture is destroyed.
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
    // Rows carry no padding: 1920 pixels of 4 bytes are 7680 bytes, and 1080 such rows are 8294400
    // bytes.
    EXPECT_EQ(buffer->bytesPerRow, 1920u * 4);
    EXPECT_EQ(buffer->bytes.size(), 1920u * 4 * 1080);
    EXPECT_EQ(buffer->metalCompatible, GetParam() == apiMetal);
    EXPECT_EQ(buffer->glesCompatible, GetParam() != apiMetal);
    EXPECT_EQ(texture->image, buffer);
    // Under Metal the handle is the address of the buffer's own bytes, which proves the memory is
    // shared. Under OpenGL ES it is the first name this test's new kind gave out.
    if (GetParam() == apiMetal)
        EXPECT_EQ(TextureHandleFromCVTexture(texture), reinterpret_cast<uintptr_t>(buffer->bytes.data()));
    else
        EXPECT_EQ(TextureHandleFromCVTexture(texture), 1u);
    PurgeCVTextureCache(cache);
    EXPECT_EQ(kind.flushes, 1);
    // The texture goes before the buffer because its image field, and under Metal its handle,
    // point into that buffer.
    ReleaseCVTexture(texture);
    EXPECT_EQ(kind.live, 0);
    ReleasePixelBuffer(buffer);
    ReleaseCVTextureCache(cache);
}

TEST_P(CVTextureCacheTest, AnEmptyRequestGivesNullAndTheCreationMessage)
{
    CVTextureCache* cache = NewCVTextureCache();
    ShellLogRecord log;
    // A non-null starting value shows that the failing call itself writes null to the output,
    // rather than leaving it as it was.
    CVPixelBuffer* buffer = reinterpret_cast<CVPixelBuffer*>(1);
    EXPECT_EQ(NewRenderableCVTexture(cache, 0, 0, &buffer), nullptr);
    EXPECT_EQ(buffer, nullptr);
    // The status is this stand-in's: no pixel buffer is made for an empty size, so the texture
    // request has no image (the invalid-argument code).
    EXPECT_TRUE(ShellLogRecord::Has("Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661"));
    // A texture larger than its buffer is refused by size.
    CVPixelBuffer* small = NewBGRAPixelBuffer(4, 4);
    // Only the width is too large here, 8 against 4, so one dimension out of range is enough for a
    // refusal.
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
    // The kind sets the GL name and the Metal pointer alike, so the empty answers below come from
    // the check of the selected API and not from an unset field.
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

// No fixture here: the tests above register kinds for OpenGL ES 3 and Metal only, so OpenGL ES 2
// has none to create a cache with.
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

// The OpenGL ES kind on Mesa: the texture holds a copy of the buffer's BGRA pixels and samples as RGBA.
TEST(CVTextureCacheGLES, BGRABufferUploadsAsRGBA)
{
    EAGLContext* context = EAGLContext::Create(EAGLContext::kRenderingAPIOpenGLES3, nullptr, 16, 16);
    if (context == nullptr)
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here: " << EAGLContext::GetLastError();
    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
    ResetSelectedRenderingAPI();
    StoreSelectedRenderingAPI(apiOpenGLES3);
    CVTextureCacheKindGLES kind;
    SetCVTextureCacheKind(apiOpenGLES3, &kind);
    CVTextureCache* cache = NewCVTextureCache();
    ASSERT_NE(cache, nullptr);
    CVPixelBuffer* buffer = NewBGRAPixelBuffer(3, 2);
    ASSERT_NE(buffer, nullptr);
    // All six pixels get the same colour, so the result does not depend on which row counts as the
    // first. Blue and red differ, so swapped channels would show.
    for (size_t i = 0; i < buffer->bytes.size(); i += 4)
    {
        buffer->bytes[i + 0] = 10; // blue
        buffer->bytes[i + 1] = 20;
        buffer->bytes[i + 2] = 30; // red
        buffer->bytes[i + 3] = 255;
    }
    CVTexture* texture = NewTextureFromCVImage(cache, buffer, 3, 2);
    ASSERT_NE(texture, nullptr);
    buffer->bytes[0] = 99; // a copy: later writes do not reach the texture
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // OpenGL ES cannot read a texture's pixels directly, so the texture is attached to a
    // framebuffer and read through that.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GetGLTextureFromCVTextureCache(texture), 0);
    uint8_t pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // A texture in the driver's BGRA format reads back through the implementation's own conversion.
    EXPECT_EQ(pixel[0], 30);
    EXPECT_EQ(pixel[1], 20);
    EXPECT_EQ(pixel[2], 10);
    EXPECT_EQ(pixel[3], 255);
    glDeleteFramebuffers(1, &framebuffer);
    ReleaseCVTexture(texture);
    ReleasePixelBuffer(buffer);
    ReleaseCVTextureCache(cache);
    // The kind is a local object, so its registration ends before it goes out of scope.
    SetCVTextureCacheKind(apiOpenGLES3, nullptr);
    ResetSelectedRenderingAPI();
    EAGLContext::SetCurrentContext(nullptr);
    delete context;
}
