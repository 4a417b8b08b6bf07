// Resampling through the resize library: format layouts, filters by direction, refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/formats/ImageResample.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"

namespace
{
// Feeds small images to ResampleImage and checks properties that hold for any reasonable filter
// instead of exact pixels: flat images stay flat, a bright line keeps its place, and float results
// stay within the source range. Each call passes a pitch in bytes for both images, and the return
// value tells whether the image was resampled. Destinations start with a marker or an out-of-range
// value where a stray or missing write has to show.
TEST(ResampleImage, ConstantImagesStayConstantInEveryCarriedFormat)
{
    // Any normalised filter maps a flat image to the same flat image, up and down.
    const int formats[] = {kTexFormatAlpha8,    kTexFormatRGB24,    kTexFormatBGR24,
                           kTexFormatRGBA32,    kTexFormatBGRA32,   kTexFormatARGB32,
                           kTexFormatRGBAFloat, kTexFormatRGBFloat, kTexFormatARGBFloat};
    for (int format : formats)
    {
        const int p = GetBytesPerPixel(format);
        std::vector<uint8_t> source(size_t(8) * 8 * p);
        for (size_t i = 0; i < source.size(); i += 4)
        {
            if (IsFloatTextureFormat(format))
            {
                const float v = 0.375f;
                memcpy(&source[i], &v, 4);
            }
            else
                memset(&source[i], 77, std::min<size_t>(4, source.size() - i));
        }
        for (const int size : {3, 13})
        {
            // One byte more than the image needs, to catch a write past the end.
            std::vector<uint8_t> destination(size_t(size) * size * p + 1, 0xCD);
            ASSERT_TRUE(
                ResampleImage(source.data(), 8, 8, 8 * p, destination.data(), size, size, size * p, format, false))
                << "format " << format;
            EXPECT_EQ(destination.back(), 0xCD) << "wrote past the image, format " << format;
            // Leaves out the extra byte, so the four-byte float read stays within the image.
            for (size_t i = 0; i + 4 <= destination.size() - 1; i += 4)
            {
                if (IsFloatTextureFormat(format))
                {
                    float v;
                    memcpy(&v, &destination[i], 4);
                    EXPECT_NEAR(v, 0.375f, 1e-6f) << "format " << format;
                }
                else
                    EXPECT_EQ(destination[i], 77) << "format " << format;
            }
        }
    }
}

TEST(ResampleImage, RefusesFormatsItCannotCarry)
{
    std::vector<uint8_t> source(64, 1), destination(64, 0xCD);
    EXPECT_FALSE(ResampleImage(source.data(), 4, 4, 8, destination.data(), 2, 2, 4, kTexFormatRGB565, false));
    EXPECT_FALSE(ResampleImage(source.data(), 4, 4, 16, destination.data(), 2, 2, 8, kTexFormatDXT1, false));
    // RGBA32 itself is accepted elsewhere; here the source pitch of 15 is one byte too small for
    // four pixels, 4 * 4 = 16.
    EXPECT_FALSE(ResampleImage(source.data(), 4, 4, 15, destination.data(), 2, 2, 8, kTexFormatRGBA32, false));
    EXPECT_EQ(destination[0], 0xCD);
}

TEST(ResampleImage, ShrinkingKeepsAnIsolatedLineWhereItWas)
{
    // A 1-pixel bright line at x = 3 of a dark 8x1 row lands in output pixel 1 of 4.
    std::vector<uint8_t> source(8, 0);
    source[3] = 255;
    std::vector<uint8_t> destination(4, 0);
    ASSERT_TRUE(ResampleImage(source.data(), 8, 1, 8, destination.data(), 4, 1, 4, kTexFormatAlpha8, false));
    // The line's centre is at 3.5 of 8, which is 1.75 of 4 and so inside output pixel 1. Pixel 2
    // is its near neighbour and may take some of the light, so only the two outer pixels are
    // compared.
    EXPECT_GT(destination[1], destination[0]);
    EXPECT_GT(destination[1], destination[3]);
}

TEST(ResampleImage, ShrinkingFloatImagesNeverRingsPastTheSourceRange)
{
    // A step from 0 to 1: the plain Mitchell kernel's negative lobes undershoot below 0
    // beside the edge; the lifted kernel float images use stays within [0, 1].
    const int width = 16, shrunk = 5;
    std::vector<float> source(size_t(width) * 4, 0.0f);
    for (int x = width / 2; x < width; ++x)
        for (int c = 0; c < 4; ++c)
            source[size_t(x) * 4 + c] = 1.0f;
    // -9 is outside the allowed range, so a float that was never written fails the lower check.
    std::vector<float> destination(size_t(shrunk) * 4, -9.0f);
    ASSERT_TRUE(ResampleImage(reinterpret_cast<const uint8_t*>(source.data()), width, 1, width * 16,
                              reinterpret_cast<uint8_t*>(destination.data()), shrunk, 1, shrunk * 16,
                              kTexFormatRGBAFloat, false));
    bool between = false;
    for (float v : destination)
    {
        EXPECT_GE(v, 0.0f);
        // The upper bound leaves room for rounding in the sum of the weights.
        EXPECT_LE(v, 1.0f + 1e-6f);
        between |= v > 0.01f && v < 0.99f;
    }
    // The edge at x = 8 falls at 8 / 3.2 = 2.5, the middle of output pixel 2, so a filtered result
    // needs a value between 0 and 1. Copying the nearest pixels would pass the range checks but
    // fail here.
    EXPECT_TRUE(between);
}
} // namespace
