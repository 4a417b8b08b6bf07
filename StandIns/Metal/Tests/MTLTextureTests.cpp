// Textures of the Metal stand-in: exact bytes in and out, views, and the region rules.
#include <cstring>
#include <numeric>
#include <vector>

#include "StandIns/Metal/Tests/MetalKitTestSupport.h"

namespace
{
MTLTextureDescriptor TextureDesc(MTLPixelFormat format, size_t w, size_t h, size_t levels = 1)
{
    MTLTextureDescriptor d;
    d.pixelFormat = format;
    d.width = w;
    d.height = h;
    d.mipmapLevelCount = levels;
    d.usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget;
    return d;
}
std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), uint8_t(1));
    return v;
}
} // namespace

using MTLTextureTest = MetalKitTest;

TEST_F(MTLTextureTest, SubRegionUploadReadsBackExactly)
{
    // Plain and block formats: an interior region written with padded rows reads back the same.
    struct Case
    {
        MTLPixelFormat format;
        size_t w, h, x, y, rw, rh;
    } cases[] = {
        {MTLPixelFormatRGBA8Unorm, 8, 8, 2, 3, 4, 2},
        {MTLPixelFormatRGBA16Float, 5, 3, 1, 1, 3, 2},
        {MTLPixelFormatBGR10_XR_sRGB, 6, 4, 1, 1, 4, 2}, // wide colour: 4 bytes a pixel
        {MTLPixelFormatETC2_RGB8, 16, 16, 4, 8, 8, 4},
        {MTLPixelFormat(MTLPixelFormatASTC_4x4_LDR + 2), 10, 10, 5, 0, 5, 10}, // 5x5 blocks, reaching the edges
    };
    for (const Case& c : cases)
    {
        MTLRef<MTLTexture> t = device.newTextureWithDescriptor(TextureDesc(c.format, c.w, c.h));
        ASSERT_TRUE(t);
        const MTLPixelFormatInfo info = MTLGetPixelFormatInfo(c.format);
        const size_t row = (c.rw + info.blockWidth - 1) / info.blockWidth * info.bytesPerBlock;
        const size_t rows = (c.rh + info.blockHeight - 1) / info.blockHeight;
        const std::vector<uint8_t> in = Pattern((row + 3) * rows);
        t->replaceRegion(MTLRegionMake2D(c.x, c.y, c.rw, c.rh), 0, in.data(), row + 3);
        // The whole level: the region's rows where they belong, zero elsewhere.
        const size_t texRow = t->RowBytes(0);
        std::vector<uint8_t> expected(MTLImageBytes(c.format, c.w, c.h), 0), whole(expected.size(), 0xEE);
        for (size_t r = 0; r < rows; ++r)
            std::memcpy(expected.data() + (c.y / info.blockHeight + r) * texRow + c.x / info.blockWidth * info.bytesPerBlock,
                        in.data() + r * (row + 3), row);
        t->getBytes(whole.data(), texRow, MTLRegionMake2D(0, 0, c.w, c.h), 0);
        EXPECT_EQ(expected, whole) << "format " << c.format;
    }
}

TEST_F(MTLTextureTest, BrokenRegionRulesAreReported)
{
    MTLRef<MTLTexture> t = device.newTextureWithDescriptor(TextureDesc(MTLPixelFormatETC2_RGB8, 16, 16, 2));
    std::vector<uint8_t> bytes(1024);
    struct Case
    {
        MTLRegion region;
        size_t level, slice;
        const char* expected;
    } cases[] = {
        {MTLRegionMake2D(12, 0, 8, 4), 0, 0, "outside level 0"},
        {MTLRegionMake2D(2, 0, 4, 4), 0, 0, "block grid"},
        {MTLRegionMake2D(0, 0, 4, 4), 2, 0, "level 2"},
        {MTLRegionMake2D(0, 0, 4, 4), 0, 1, "slice 1"},
    };
    for (const Case& c : cases)
    {
        t->replaceRegion(c.region, c.level, c.slice, bytes.data(), 64, 0);
        EXPECT_NE(ExpectViolation().find(c.expected), std::string::npos) << c.expected;
    }
    // A drawable-style texture refuses CPU reads.
    MTLTextureDescriptor d = TextureDesc(MTLPixelFormatBGRA8Unorm, 4, 4);
    d.framebufferOnly = true;
    device.newTextureWithDescriptor(d)->getBytes(bytes.data(), 16, MTLRegionMake2D(0, 0, 4, 4), 0);
    EXPECT_NE(ExpectViolation().find("without CPU access"), std::string::npos);
}

TEST_F(MTLTextureTest, RefusedDescriptorsGiveNoTexture)
{
    MTLTextureDescriptor tooManyLevels = TextureDesc(MTLPixelFormatRGBA8Unorm, 8, 8, 5);
    EXPECT_FALSE(device.newTextureWithDescriptor(tooManyLevels));
    ExpectViolation();
    MTLTextureDescriptor slicesOn2D = TextureDesc(MTLPixelFormatRGBA8Unorm, 8, 8);
    slicesOn2D.arrayLength = 3;
    EXPECT_FALSE(device.newTextureWithDescriptor(slicesOn2D));
    ExpectViolation();
    MTLTextureDescriptor cubeArray = TextureDesc(MTLPixelFormatRGBA8Unorm, 8, 8);
    cubeArray.textureType = MTLTextureTypeCubeArray;
    cubeArray.arrayLength = 2;
    MTLRef<MTLTexture> t = device.newTextureWithDescriptor(cubeArray);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->sliceCount(), 12u);
}

TEST_F(MTLTextureTest, ViewsShareTheParentsBytes)
{
    MTLTextureDescriptor d = TextureDesc(MTLPixelFormatRGBA8Unorm, 4, 4, 3);
    d.textureType = MTLTextureType2DArray;
    d.arrayLength = 2;
    d.usage |= MTLTextureUsagePixelFormatView;
    MTLRef<MTLTexture> t = device.newTextureWithDescriptor(d);
    MTLRef<MTLTexture> view =
        t->newTextureViewWithPixelFormat(MTLPixelFormatRGBA8Unorm_sRGB, MTLTextureType2D, 1, 1, 1, 1);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->width(), 2u);
    const uint8_t pixels[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 2, 3, 4, 5, 6, 7, 8};
    view->replaceRegion(MTLRegionMake2D(0, 0, 2, 2), 0, pixels, 8);
    uint8_t back[16] = {};
    t->getBytes(back, 8, 0, MTLRegionMake2D(0, 0, 2, 2), 1, 1);
    EXPECT_EQ(0, std::memcmp(pixels, back, 16));
    // A view of another pixel size is refused.
    EXPECT_FALSE(t->newTextureViewWithPixelFormat(MTLPixelFormatRGBA16Float, MTLTextureType2D, 0, 1, 0, 1));
    ExpectViolation();
    {
        MTLRef<MTLTexture> held = t->newTextureViewWithPixelFormat(MTLPixelFormatRGBA8Unorm, MTLTextureType2D, 0, 1, 0, 1);
        const int live = MTLGetLiveCounts().textures;
        t.reset();
        EXPECT_EQ(MTLGetLiveCounts().textures, live - 1); // the view keeps the bytes, not the parent object
        uint8_t one[4];
        held->getBytes(one, 4, MTLRegionMake2D(0, 0, 1, 1), 0);
    }
}
