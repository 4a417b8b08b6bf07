// Image views: validity, owned buffers, flipping (also bottom-up views) and
// clearing colour and alpha bits per format.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/ImageView.h"

TEST(ImageView, ValidityKeepsNumbersAndDropsPixels)
{
    uint8_t pixels[64] = {};
    struct Case
    {
        int32_t width, height, format;
        void* pixels;
        bool valid;
    };
    const Case cases[] = {
        {2, 2, kTexFormatARGB32, pixels, true},   {2, 2, 10, pixels, false},
        {0, 2, kTexFormatARGB32, pixels, false},  {2, -1, kTexFormatARGB32, pixels, false},
        {2, 2, kTexFormatARGB32, nullptr, false}, {2, 2, kTexFormatLuminance8Internal, pixels, false},
        {2, 2, kTexFormatYUV, pixels, true},       {2, 2, kTexFormatARGB1555Internal, pixels, true},
    };
    for (const Case& c : cases)
    {
        ImageView view(c.width, c.height, 8, c.format, c.pixels);
        EXPECT_EQ(c.valid, view.IsValid()) << c.format << " " << c.width << "x" << c.height;
        EXPECT_EQ(c.format, view.GetFormat());
        EXPECT_EQ(c.width, view.GetWidth());
    }
}

TEST(ImageView, OwnedImageRowsAndPadding)
{
    OwnedImage image(3, 2, kTexFormatRGB24);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(9, image.GetRowBytes());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(image.GetPixels()) % 16);
    for (uint32_t i = 0; i < GetImageAllocationPadding(); ++i)
        EXPECT_EQ(0, image.GetPixels()[18 + i]);
    OwnedImage invalid(0, 2, kTexFormatRGB24);
    EXPECT_FALSE(invalid.IsValid());
}

TEST(ImageView, FlipVertical)
{
    for (int32_t format : {kTexFormatAlpha8, kTexFormatRGB565, kTexFormatRGB24, kTexFormatARGB32, kTexFormatRGBAHalf,
                           kTexFormatRGBAFloat, kTexFormatRGBFloat})
    {
        int32_t bpp = int32_t(GetBytesPerPixel(format));
        int32_t rowBytes = 2 * bpp + 3; // padded rows: the padding stays where it is
        std::vector<uint8_t> pixels(size_t(rowBytes) * 3);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i);
        std::vector<uint8_t> original = pixels;
        ImageView view(2, 3, rowBytes, format, pixels.data());
        view.FlipVertical();
        for (int32_t row = 0; row < 3; ++row)
        {
            int32_t from = 2 - row;
            EXPECT_EQ(0, std::memcmp(&pixels[row * rowBytes], &original[from * rowBytes], 2 * bpp)) << format;
            EXPECT_EQ(0, std::memcmp(&pixels[row * rowBytes + 2 * bpp], &original[row * rowBytes + 2 * bpp], 3));
        }
    }
    // One row: unchanged.
    uint8_t single[4] = {1, 2, 3, 4};
    ImageView one(1, 1, 4, kTexFormatARGB32, single);
    one.FlipVertical();
    EXPECT_EQ(1, single[0]);
}

TEST(ImageView, FlipBottomUpView)
{
    uint8_t pixels[3] = {10, 20, 30};
    ImageView bottomUp(1, 3, -1, kTexFormatAlpha8, pixels + 2);
    bottomUp.FlipVertical();
    EXPECT_EQ(30, pixels[0]);
    EXPECT_EQ(20, pixels[1]);
    EXPECT_EQ(10, pixels[2]);
}

TEST(ImageView, ClearColorAndAlphaBits)
{
    struct Case
    {
        int32_t format;
        uint32_t color;
        uint32_t flags;
        uint32_t before;
        uint32_t expected;
    };
    const uint32_t rgba = 0x204080FF; // R 0xFF, G 0x80, B 0x40, A 0x20
    const Case cases[] = {
        {kTexFormatRGB565, 0x004080FF, kImageClearColor, 0, 0xFC08},
        {kTexFormatARGB32, rgba, kImageClearAlpha, 0x11223344, 0x11223320},
        {kTexFormatARGB32, rgba, kImageClearColor, 0x11223344, 0x4080FF44},
        {kTexFormatAlpha8, rgba, kImageClearColor, 0x55, 0x55},
        {kTexFormatAlpha8, rgba, kImageClearAlpha, 0x55, 0x20},
        {kTexFormatARGB4444, rgba, kImageClearColor | kImageClearAlpha, 0, 0x2F84},
        {kTexFormatRGB24, rgba, kImageClearColor, 0, 0x4080FF},
        {kTexFormatBGRA32, rgba, kImageClearColor | kImageClearAlpha, 0, 0x20FF8040},
        {kTexFormatARGB1555Internal, rgba, kImageClearAlpha, 0x7FFF, 0x7FFF},
    };
    for (const Case& c : cases)
    {
        uint32_t bpp = GetBytesPerPixel(c.format);
        uint8_t pixels[2 * 2 * 4] = {};
        for (int i = 0; i < 4; ++i)
            std::memcpy(pixels + i * bpp, &c.before, bpp);
        ImageView view(2, 2, int32_t(2 * bpp), c.format, pixels);
        view.ClearImageIfValid(c.color, c.flags);
        for (int i = 0; i < 4; ++i)
        {
            uint32_t got = 0;
            std::memcpy(&got, pixels + i * bpp, bpp);
            EXPECT_EQ(c.expected, got) << "format " << c.format << " flags " << c.flags;
        }
    }
}

TEST(ImageView, ClearingFloatImagesIsRefused)
{
    GfxLogCapture log;
    float pixels[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    ImageView view(1, 1, 16, kTexFormatRGBAFloat, pixels);
    view.ClearImageIfValid(0xFFFFFFFF, kImageClearColor | kImageClearAlpha);
    EXPECT_TRUE(log.Contains("Clearing float images not supported in player"));
    EXPECT_EQ(0.25f, pixels[0]);
}
