// The meta pass's CPU steps: dilation into the gutters (alpha-weighted, chart-bounded), the 2 x 2
// downsample and the whole post-process, on small hand-made images whose results follow from the
// rules by hand.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Utilities/FloatToHalf.h"
#include "Runtime/GI/Enlighten/GITexelImage.h"
#include "Runtime/GI/Inputs/GIMetaPassImages.h"

namespace
{
using Image8 = std::vector<uint8_t>;

Image8 Blank(int w, int h)
{
    return Image8(size_t(w) * h * 4, 0);
}
void Put(Image8& image, int w, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    uint8_t* t = &image[(size_t(y) * w + x) * 4];
    t[0] = r;
    t[1] = g;
    t[2] = b;
    t[3] = a;
}
std::vector<int> Get(const Image8& image, int w, int x, int y)
{
    const uint8_t* t = &image[(size_t(y) * w + x) * 4];
    return {t[0], t[1], t[2], t[3]};
}

TEST(GIMetaPassImages, DilationFillsTheRingAroundACharTexel)
{
    Image8 source = Blank(3, 3);
    Put(source, 3, 1, 1, 200, 100, 50, 255);
    Image8 out = Blank(3, 3);
    DilateGIImage8(source.data(), out.data(), 3, 3, nullptr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
        {
            const std::vector<int> t = Get(out, 3, x, y);
            // One neighbour of full alpha: its colour (c x 1 / 1, times 255, truncated; 200/255 x 255
            // may land a hair below 200) and alpha 1.
            EXPECT_NEAR(t[0], 200, 1) << x << "," << y;
            EXPECT_NEAR(t[1], 100, 1);
            EXPECT_NEAR(t[2], 50, 1);
            EXPECT_EQ(t[3], 255);
        }
}

TEST(GIMetaPassImages, DilationWeightsByAlphaAndAveragesAlpha)
{
    // Row of three: red of full alpha, empty, blue of alpha 51 (0.2).
    Image8 source = Blank(3, 1);
    Put(source, 3, 0, 0, 255, 0, 0, 255);
    Put(source, 3, 2, 0, 0, 0, 255, 51);
    Image8 out = Blank(3, 1);
    DilateGIImage8(source.data(), out.data(), 3, 1, nullptr);
    const std::vector<int> t = Get(out, 3, 1, 0);
    // red 1 x 1 / 1.2 = 0.8333 -> 212; blue 0.2 / 1.2 = 0.1667 -> 42; alpha 1.2 / 2 = 0.6 -> 153 (less a
    // float hair when truncated).
    EXPECT_EQ(t[0], 212);
    EXPECT_EQ(t[1], 0);
    EXPECT_EQ(t[2], 42);
    EXPECT_NEAR(t[3], 153, 1);
    EXPECT_EQ(Get(out, 3, 0, 0), (std::vector<int>{255, 0, 0, 255})) << "texels with alpha are copied";
}

TEST(GIMetaPassImages, ChartMapKeepsChartsApart)
{
    // 3 x 1: chart 1 | chart 2 (empty) | chart 1. The empty texel's neighbours belong to another chart.
    Image8 source = Blank(3, 1);
    Put(source, 3, 0, 0, 255, 0, 0, 255);
    Put(source, 3, 2, 0, 0, 255, 0, 255);
    uint32_t charts[3] = {1, 2, 1};
    GITexelImage map;
    map.pixels = charts;
    map.width = 3;
    map.height = 1;
    Image8 out = Blank(3, 1);
    DilateGIImage8(source.data(), out.data(), 3, 1, &map);
    EXPECT_EQ(Get(out, 3, 1, 0), (std::vector<int>{0, 0, 0, 0})) << "stays empty";
    // Same chart: filled from both.
    charts[1] = 1;
    DilateGIImage8(source.data(), out.data(), 3, 1, &map);
    EXPECT_EQ(Get(out, 3, 1, 0), (std::vector<int>{127, 127, 0, 255}));
    // A map of another size is not read (it would run past its texels).
    map.width = 2;
    charts[1] = 2;
    DilateGIImage8(source.data(), out.data(), 3, 1, &map);
    EXPECT_EQ(Get(out, 3, 1, 0), (std::vector<int>{127, 127, 0, 255}));
}

TEST(GIMetaPassImages, AnUnfilledTexelKeepsTheDestinationsValue)
{
    Image8 source = Blank(4, 1);
    Put(source, 4, 0, 0, 255, 255, 255, 255);
    Image8 out = Blank(4, 1);
    Put(out, 4, 3, 0, 9, 8, 7, 6);
    DilateGIImage8(source.data(), out.data(), 4, 1, nullptr);
    EXPECT_EQ(Get(out, 4, 3, 0), (std::vector<int>{9, 8, 7, 6}));
}

TEST(GIMetaPassImages, DownsampleTruncatesTheMean)
{
    Image8 image = Blank(2, 2);
    Put(image, 2, 0, 0, 1, 0, 255, 4);
    Put(image, 2, 1, 0, 2, 0, 255, 4);
    Put(image, 2, 0, 1, 3, 0, 255, 4);
    Put(image, 2, 1, 1, 5, 3, 254, 4);
    int32_t w = 2, h = 2;
    DownsampleGIImage8(image.data(), w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(Get(image, 1, 0, 0), (std::vector<int>{2, 0, 254, 4})); // 11>>2, 3>>2, 1019>>2
}

TEST(GIMetaPassImages, HalfImagesDilateAndDownsampleInFloat)
{
    // 2 x 2 emission: one texel (2, 4, 8) with alpha 0.5, the others empty.
    std::vector<uint16_t> source(16, 0);
    const float values[4] = {2.0f, 4.0f, 8.0f, 0.5f};
    for (int c = 0; c < 4; ++c)
        source[c] = FloatToHalf(values[c]);
    std::vector<uint16_t> out(16, 0);
    DilateGIImageHalf(source.data(), out.data(), 2, 2, nullptr);
    for (int texel = 1; texel < 4; ++texel)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(HalfToFloat(out[texel * 4 + c]), values[c]) << texel; // stored as computed, no scaling
    int32_t w = 2, h = 2;
    DownsampleGIImageHalf(out.data(), w, h);
    EXPECT_EQ(w, 1);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(HalfToFloat(out[c]), values[c]);
}

TEST(GIMetaPassImages, PostProcessDilatesThenHalves)
{
    // 4 x 4 render of a 2 x 2 output: one chart texel at (1, 1); one dilation spreads it over
    // (0 ... 2, 0 ... 2), so the output blocks hold four, two, two and one full texels.
    Image8 render = Blank(4, 4);
    Put(render, 4, 1, 1, 255, 255, 255, 255);
    Image8 output(2 * 2 * 4, 0xAB);
    ASSERT_TRUE(PostProcessGIAlbedo(render.data(), 4, 4, 1, 1, output.data(), nullptr));
    EXPECT_EQ(Get(output, 2, 0, 0), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(Get(output, 2, 1, 0), (std::vector<int>{127, 127, 127, 127})); // 510 >> 2
    EXPECT_EQ(Get(output, 2, 0, 1), (std::vector<int>{127, 127, 127, 127}));
    EXPECT_EQ(Get(output, 2, 1, 1), (std::vector<int>{63, 63, 63, 63}));
    // An empty render (no renderers drew) is all zero afterwards.
    Image8 empty = Blank(4, 4);
    ASSERT_TRUE(PostProcessGIAlbedo(empty.data(), 4, 4, 1, 1, output.data(), nullptr));
    EXPECT_EQ(output, Image8(16, 0));
    std::vector<uint16_t> emptyHalf(64, 0), halfOut(16, 1);
    ASSERT_TRUE(PostProcessGIEmission(emptyHalf.data(), 4, 4, 1, 1, halfOut.data(), nullptr));
    EXPECT_EQ(halfOut, std::vector<uint16_t>(16, 0));
}

TEST(GIMetaPassImages, SwizzleTurnsARGBIntoRGBA)
{
    uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    SwizzleARGBToRGBA(pixels, 2, 1);
    const uint8_t expected[8] = {2, 3, 4, 1, 6, 7, 8, 5};
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 8), std::vector<uint8_t>(expected, expected + 8));
}
} // namespace
