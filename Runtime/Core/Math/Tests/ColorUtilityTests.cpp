// Colour strings, colour temperature and the sRGB curves.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/ColorUtility.h"

// Runs three kinds of colour conversion and compares the results with known values: strings to
// packed colours, temperatures to RGB, and gamma to linear and back. The parser is driven from a
// table that mixes accepted and rejected strings. The temperature tests check limits and
// continuity rather than exact colours, and the curve test sends each pair through both
// directions.
TEST(ColorUtility, ParseHtmlColorCases)
{
    struct Case
    {
        const char* text;
        bool ok;
        PackedColorRGBA expected;
    };
    const PackedColorRGBA white(255, 255, 255, 255);
    // A single hex digit is doubled, so the 8 in "#F008" becomes 0x88 = 136. Without alpha digits
    // the alpha is 255. Names ignore case but must match as a whole: "re" and "reddish" both fail
    // although "red" is known.
    const Case cases[] = {
        {"#f00", true, PackedColorRGBA(255, 0, 0, 255)},
        {"#F008", true, PackedColorRGBA(255, 0, 0, 136)},
        {"#12345", false, white},
        {"#123456", true, PackedColorRGBA(0x12, 0x34, 0x56, 255)},
        {"#12345678", true, PackedColorRGBA(0x12, 0x34, 0x56, 0x78)},
        {"#123456789", false, white},
        {"#1234567890", false, white},
        {"#ggg", false, white},
        {"#", false, white},
        {"RED", true, PackedColorRGBA(255, 0, 0, 255)},
        {"lightBlue", true, PackedColorRGBA(173, 216, 230, 255)},
        {"grey", true, PackedColorRGBA(128, 128, 128, 255)},
        {"reddish", false, white},
        {"re", false, white},
        {"", false, white},
    };
    for (const Case& c : cases)
    {
        // No case expects (1, 2, 3, 4), so a rejected string passes only if the parser itself
        // writes opaque white to the output.
        PackedColorRGBA out(1, 2, 3, 4);
        EXPECT_EQ(ParseHtmlColor(core::string(c.text), out), c.ok) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(ColorUtility, SynonymsGiveTheSameColour)
{
    PackedColorRGBA a, b;
    ASSERT_TRUE(ParseHtmlColor(core::string("cyan"), a));
    ASSERT_TRUE(ParseHtmlColor(core::string("aqua"), b));
    EXPECT_EQ(a, b);
    ASSERT_TRUE(ParseHtmlColor(core::string("fuchsia"), a));
    ASSERT_TRUE(ParseHtmlColor(core::string("magenta"), b));
    EXPECT_EQ(a, b);
}

TEST(ColorUtility, ColorTemperatureIsClampedToItsRange)
{
    EXPECT_EQ(CorrelatedColorTemperatureToRGB(500.0f), CorrelatedColorTemperatureToRGB(1000.0f));
    EXPECT_EQ(CorrelatedColorTemperatureToRGB(50000.0f), CorrelatedColorTemperatureToRGB(40000.0f));
    // Comparisons with NaN are false, so the way the clamp is written decides where NaN ends up;
    // it has to be the upper limit.
    const ColorRGBA nan = CorrelatedColorTemperatureToRGB(std::nanf(""));
    EXPECT_EQ(nan, CorrelatedColorTemperatureToRGB(40000.0f));
}

TEST(ColorUtility, ColorTemperatureRunsFromRedToBlueWithoutAJump)
{
    const ColorRGBA warm = CorrelatedColorTemperatureToRGB(1500.0f);
    const ColorRGBA cold = CorrelatedColorTemperatureToRGB(20000.0f);
    EXPECT_EQ(warm.r, 1.0f);
    EXPECT_LT(warm.b, 0.2f);
    EXPECT_EQ(cold.b, 1.0f);
    EXPECT_LT(cold.r, 0.8f);
    // The two fits meet at 6570 K.
    const ColorRGBA below = CorrelatedColorTemperatureToRGB(6560.0f);
    const ColorRGBA above = CorrelatedColorTemperatureToRGB(6580.0f);
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(below[c], above[c], 0.03f) << c;
        EXPECT_GE(below[c], 0.0f);
        EXPECT_LE(below[c], 1.0f);
    }
    EXPECT_EQ(below.a, 1.0f);
}

// The sRGB curve of IEC 61966-2-1 below 1 (the segments meet at 0.04045 / 0.0031308; 0.5 maps to
// 0.21404114), and a plain 2.2 power above it (2^2.2 = 4.5947938).
TEST(ColorUtility, SrgbCurvesBothWays)
{
    const struct
    {
        float gamma, linear;
    } cases[] = {{0.0f, 0.0f}, {0.04045f, 0.0031308f}, {0.5f, 0.21404114f}, {1.0f, 1.0f}, {2.0f, 4.5947938f}};
    for (const auto& c : cases)
    {
        // The tolerance grows with the expected value: 1e-6 at 0, about 5.6e-6 at 4.59.
        EXPECT_NEAR(GammaToLinearSpaceForDecode(c.gamma), c.linear, 1e-6f * (1.0f + c.linear)) << c.gamma;
        EXPECT_NEAR(LinearToGammaSpace(c.linear), c.gamma, 1e-5f * (1.0f + c.gamma)) << c.linear;
    }
    EXPECT_EQ(LinearToGammaSpace(-1.0f), 0.0f);
}
