// Gradient keys, the four-wide evaluators and the baked form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/GradientOptimized.h"

namespace
{
// Evaluates gradients at four times per call and checks key storage, sorting, time conversion and
// the baked table. Colour and alpha keys are set separately but share the m_Keys slots, each set
// with its own times and count, and ColorAt gathers one result from the per-channel arrays. The
// blend and fixed evaluators are called directly, whereas OptimizedGradient::Build turns a
// finished gradient into a merged table of times and colours.
ColorRGBA ColorAt(const GradientColors4& c, int j)
{
    return ColorRGBA(c.r[j], c.g[j], c.b[j], c.a[j]);
}

// The alpha given in these colour keys is not stored; the gradient keeps its default opaque alpha
// keys. The mode matters to the Build test, which takes its behaviour from the gradient.
Gradient RedToBlue(int mode)
{
    Gradient g;
    const GradientColorKey keys[] = {{ColorRGBA(1, 0, 0, 1), 0.0f}, {ColorRGBA(0, 0, 1, 1), 1.0f}};
    g.SetColorKeys(keys, 2);
    g.m_Mode = mode;
    return g;
}
} // namespace

TEST(Gradient, DefaultIsOpaqueWhiteEverywhere)
{
    const Gradient g;
    const float times[4] = {-1.0f, 0.0f, 0.37f, 2.0f};
    GradientColors4 blend, fixed;
    g.EvaluateBlend4(times, blend);
    g.EvaluateFixed4(times, fixed);
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_EQ(ColorAt(blend, j), ColorRGBA(1, 1, 1, 1)) << j;
        EXPECT_EQ(ColorAt(fixed, j), ColorRGBA(1, 1, 1, 1)) << j;
    }
}

TEST(Gradient, BlendInterpolatesAndFixedSteps)
{
    const float times[4] = {0.5f, 0.0f, -0.5f, 1.5f};
    GradientColors4 blend, fixed;
    RedToBlue(Gradient::kModeBlend).EvaluateBlend4(times, blend);
    RedToBlue(Gradient::kModeFixed).EvaluateFixed4(times, fixed);

    EXPECT_EQ(ColorAt(blend, 0), ColorRGBA(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(ColorAt(blend, 1), ColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(ColorAt(blend, 2), ColorRGBA(1, 0, 0, 1)); // clamped to the first key
    EXPECT_EQ(ColorAt(blend, 3), ColorRGBA(0, 0, 1, 1)); // clamped to the last key

    EXPECT_EQ(ColorAt(fixed, 0), ColorRGBA(0, 0, 1, 1)); // a segment takes its right key
    EXPECT_EQ(ColorAt(fixed, 1), ColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(ColorAt(fixed, 2), ColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(ColorAt(fixed, 3), ColorRGBA(0, 0, 1, 1));
}

TEST(Gradient, AlphaKeysAreIndependentOfColourKeys)
{
    Gradient g = RedToBlue(Gradient::kModeBlend);
    // Each entry is alpha, then time, so alpha rises from 0 to 1 at the middle and falls back to
    // 0. At 0.25 that gives alpha 0.5, while red, on its own two keys, has only dropped to 0.75.
    const GradientAlphaKey alpha[] = {{0.0f, 0.0f}, {1.0f, 0.5f}, {0.0f, 1.0f}};
    g.SetAlphaKeys(alpha, 3);
    const float times[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    GradientColors4 c;
    g.EvaluateBlend4(times, c);
    // Key times are 16-bit: 0.5 is stored as 32768 / 65535.
    EXPECT_NEAR(c.a[0], 0.5f, 1e-4f);
    EXPECT_NEAR(c.a[1], 1.0f, 1e-4f);
    EXPECT_NEAR(c.a[2], 0.5f, 1e-4f);
    EXPECT_EQ(c.a[3], 0.0f);
    EXPECT_FLOAT_EQ(c.r[0], 0.75f);
    EXPECT_EQ(c.r[3], 0.0f);
}

TEST(Gradient, KeysAtTheSameTimeDoNotDivideByZero)
{
    Gradient g;
    const GradientColorKey keys[] = {{ColorRGBA(1, 0, 0, 1), 0.0f},
                                     {ColorRGBA(0, 1, 0, 1), 0.5f},
                                     {ColorRGBA(0, 0, 1, 1), 0.5f},
                                     {ColorRGBA(1, 1, 1, 1), 1.0f}};
    g.SetColorKeys(keys, 4);
    // 0.75 and 0.6 pass through the zero-length segment between keys 1 and 2.
    const float times[4] = {0.25f, 0.75f, 1.0f, 0.6f};
    GradientColors4 c;
    g.EvaluateBlend4(times, c);
    for (int j = 0; j < 4; ++j)
        EXPECT_TRUE(std::isfinite(c.r[j]) && std::isfinite(c.g[j]) && std::isfinite(c.b[j])) << j;
    EXPECT_EQ(ColorAt(c, 2), ColorRGBA(1, 1, 1, 1));
    // At 0.75 the sample is halfway from the blue key at 0.5 to the white key at 1, so blue stays
    // 1 and red reaches 0.5.
    EXPECT_NEAR(c.b[1], 1.0f, 1e-6f);
    EXPECT_NEAR(c.r[1], 0.5f, 1e-4f);
}

TEST(Gradient, SetColorKeysKeepsTheFirstEightAndSortsThem)
{
    GradientColorKey keys[10];
    // Times fall from 0.9 for key 0 to 0.2 for key 7. Keys 8 and 9 have the smallest times, so
    // they would survive if sorting came before the cut to eight; the expected result needs the
    // cut first.
    for (int i = 0; i < 10; ++i)
        keys[i] = {ColorRGBA(float(i), 0, 0, 0.5f), 0.9f - 0.1f * float(i)};
    Gradient g;
    g.SetColorKeys(keys, 10);
    ASSERT_EQ(g.GetColorKeyCount(), 8);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(g.m_Keys[i].r, float(7 - i)) << i; // keys 8 and 9 dropped, the rest reversed
        // The input alpha 0.5 must appear nowhere: slots 0 and 1 keep the default alpha 1, the
        // others 0.
        EXPECT_EQ(g.m_Keys[i].a, i < 2 ? 1.0f : 0.0f) << "alpha untouched " << i;
    }
    for (int i = 0; i + 1 < 8; ++i)
        EXPECT_LE(g.m_ColorTimes[i], g.m_ColorTimes[i + 1]);
}

TEST(Gradient, SortKeepsEqualTimesInOrder)
{
    const GradientAlphaKey keys[] = {{0.1f, 0.5f}, {0.2f, 0.2f}, {0.3f, 0.5f}, {0.4f, 0.2f}};
    Gradient g;
    g.SetAlphaKeys(keys, 4);
    // The two keys at 0.2 come first in input order (0.2, 0.4), then the two at 0.5 (0.1, 0.3). An
    // unstable sort could swap either pair.
    const float expected[] = {0.2f, 0.4f, 0.1f, 0.3f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(g.m_Keys[i].a, expected[i]) << i;
}

TEST(Gradient, FewerThanTwoKeysBecomeTwo)
{
    Gradient g;
    const GradientColorKey one[] = {{ColorRGBA(0.25f, 0.5f, 0.75f, 0), 0.3f}};
    // A lone key is copied to both ends of the range and its own time, 0.3, is dropped, so the
    // evaluators still have a segment to work on.
    g.SetColorKeys(one, 1);
    EXPECT_EQ(g.GetColorKeyCount(), 2);
    EXPECT_EQ(g.m_ColorTimes[0], 0);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    EXPECT_EQ(g.m_Keys[1].r, 0.25f);
    EXPECT_EQ(g.m_Keys[1].b, 0.75f);

    // A null array is accepted with a count of 0; the result is two keys of equal alpha.
    g.SetAlphaKeys(nullptr, 0);
    EXPECT_EQ(g.GetAlphaKeyCount(), 2);
    EXPECT_EQ(g.m_Keys[1].a, g.m_Keys[0].a);
}

TEST(Gradient, TimeConversion)
{
    // Stored times cover 0 to 65535 and are rounded: 0.5 * 65535 = 32767.5 becomes 32768.
    // Out-of-range input is clamped, infinity included, and NaN becomes 0.
    const struct
    {
        float time;
        uint16_t expected;
    } cases[] = {
        {1.2f, 65535},
        {-0.1f, 0},
        {0.5f, 32768},
        {1.0f, 65535},
        {0.0f, 0},
        {std::nanf(""), 0},
        {std::numeric_limits<float>::infinity(), 65535},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Gradient::ConvertTime(c.time), c.expected) << c.time;
}

// Counts come from data unchecked; above eight the evaluators would read past the
// key arrays.
TEST(Gradient, StoredKeyCountsAreClampedToWhatTheEvaluatorsHold)
{
    Gradient g;
    // One count is too high and one too low: 200 comes down to 8 and 0 goes up to 2, the least
    // that forms a segment.
    g.m_NumColorKeys = 200;
    g.m_NumAlphaKeys = 0;
    g.ValidateAfterRead();
    EXPECT_EQ(g.GetColorKeyCount(), 8);
    EXPECT_EQ(g.GetAlphaKeyCount(), 2);

    // ValidateAfterRead is skipped on purpose here, so the evaluators and Build have to limit the
    // counts themselves.
    Gradient unchecked;
    unchecked.m_NumColorKeys = 255;
    unchecked.m_NumAlphaKeys = 255;
    const float times[4] = {0.0f, 0.5f, 1.0f, 2.0f};
    GradientColors4 c;
    unchecked.EvaluateBlend4(times, c);
    unchecked.EvaluateFixed4(times, c);
    OptimizedGradient baked;
    OptimizedGradient::Build(unchecked, baked);
    EXPECT_EQ(baked.count, 3); // key times 0 and 1 of both sets, merged, and the appended 1.0
}

TEST(Gradient, Color32ClampsAndRounds)
{
    Gradient g;
    // 0.5 * 255 = 127.5 rounds to 128, 1.2 is clamped to 255 and -1 to 0. The alpha 0 is ignored
    // in favour of the default keys. Both keys have the same colour, so the result must not depend
    // on time, even when it is NaN.
    const GradientColorKey keys[] = {{ColorRGBA(0.5f, 1.2f, -1.0f, 0), 0.0f}, {ColorRGBA(0.5f, 1.2f, -1, 0), 1.0f}};
    g.SetColorKeys(keys, 2);
    const float times[4] = {0.0f, 0.5f, 1.0f, std::nanf("")};
    PackedColorRGBA out[4];
    g.EvaluateColor32x4(times, out);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(out[j], PackedColorRGBA(128, 255, 0, 255)) << j;
}

TEST(OptimizedGradient, DefaultGradient)
{
    OptimizedGradient baked;
    OptimizedGradient::Build(Gradient(), baked);
    ASSERT_EQ(baked.count, 3);
    EXPECT_EQ(baked.times[0], 0.0f);
    EXPECT_EQ(baked.times[1], 1.0f);
    EXPECT_EQ(baked.times[2], 1.0f);
    EXPECT_EQ(baked.times[3], 1.0f); // padding to four
    // Entry i holds 1 / (times[i] - times[i - 1]). From 0 to 1 that is 1; between the last key and
    // the appended end, both at 1.0, the length is zero and the result is infinity.
    EXPECT_EQ(baked.invDelta[1], 1.0f);
    EXPECT_EQ(baked.invDelta[2], std::numeric_limits<float>::infinity());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(baked.colors[i], PackedColorRGBA(255, 255, 255, 255));
}

TEST(OptimizedGradient, SixteenDistinctTimesFillTheTable)
{
    GradientColorKey colors[8];
    GradientAlphaKey alphas[8];
    for (int i = 0; i < 8; ++i)
    {
        // Colour keys take the even sixteenths and alpha keys the odd ones, from 0 to 15/16, so no
        // two times merge and all sixteen entries are used.
        colors[i] = {ColorRGBA(float(i) / 7.0f, 0, 0, 1), float(2 * i) / 16.0f};
        alphas[i] = {1.0f, float(2 * i + 1) / 16.0f};
    }
    Gradient g;
    g.SetColorKeys(colors, 8);
    g.SetAlphaKeys(alphas, 8);
    OptimizedGradient baked;
    OptimizedGradient::Build(g, baked);
    EXPECT_EQ(baked.count, 16);
    // The table has no room for a seventeenth entry, so the closing 1.0 stands in the last slot
    // where 15/16 would have been.
    EXPECT_EQ(baked.times[15], 1.0f);
    for (int i = 1; i < 15; ++i)
        EXPECT_LT(baked.times[i - 1], baked.times[i]) << i;
}

TEST(OptimizedGradient, FixedModeSamplesJustBeforeEachKey)
{
    OptimizedGradient baked;
    OptimizedGradient::Build(RedToBlue(Gradient::kModeFixed), baked);
    // Key times 0 and 1 (merged with the alpha keys), moved down, then the appended 1.0.
    ASSERT_EQ(baked.count, 3);
    // Shifted times are not clamped, so the key at 0 goes slightly negative. The key at 1 moves by
    // less than 0.00002, enough to stay distinct from the appended 1.0.
    EXPECT_LT(baked.times[0], 0.0f);
    EXPECT_LT(baked.times[1], 1.0f);
    EXPECT_GT(baked.times[1], 0.99998f);
    EXPECT_EQ(baked.times[2], 1.0f);
    EXPECT_EQ(baked.colors[1], PackedColorRGBA(0, 0, 255, 255));
}
