// Half floats, the xorshift generators, robust normalisation and pixel rounding.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "Runtime/Core/Utilities/FloatToHalf.h"
#include "Runtime/Core/Utilities/NormalizeRobust.h"
#include "Runtime/Core/Utilities/Random.h"
#include "Runtime/Core/Utilities/RectInt.h"

// Checks number conversion, random generators, vector normalisation and rectangle rounding against
// fixed expected values, mostly by walking a table of cases. The conversion is tested both by
// chosen values and by a round trip through all 65536 halves. The tests build their own inputs,
// except the one that reseeds the global generator and leaves it advanced.
TEST(FloatToHalf, RoundingRangesAndSpecialValues)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    // Above 65504 the next step would be 65536, so the midpoint that decides between the largest
    // half and infinity is 65520.
    const Case cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65504.0f, 0x7BFF},              // largest half
        {65519.0f, 0x7BFF},              // below the midpoint to infinity
        {65520.0f, 0x7C00},              // the tie rounds away from zero, to infinity
        {1e10f, 0x7C00},                 // overflow
        {std::ldexp(1.0f, -14), 0x0400}, // smallest normal
        {std::ldexp(1.0f, -24), 0x0001}, // smallest denormal
        {std::ldexp(1.0f, -25), 0x0001}, // half of it: a tie, away from zero
        {std::ldexp(1.0f, -26), 0x0000}, // below half: zero
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1.0f + std::ldexp(1.0f, -11), 0x3C01}, // tie between 0x3C00 and 0x3C01
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {-std::numeric_limits<float>::infinity(), 0xFC00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalf(c.value), c.half) << c.value;

    // NaN is checked by its bits: the exponent must be all ones and the mantissa nonzero, or the
    // result would read as infinity.
    const uint16_t nan = FloatToHalf(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan & 0x7C00, 0x7C00);
    EXPECT_NE(nan & 0x03FF, 0);
    EXPECT_NE(nan & 0x0100, 0);
}

TEST(FloatToHalf, EveryHalfValueSurvivesTheRoundTrip)
{
    // The counter is 32 bits wide because a uint16_t would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (uint32_t h = 0; h <= 0xFFFF; ++h)
    {
        // A NaN only has to stay a NaN, since its payload may change; every other pattern, both
        // zeros and denormals included, must return bit for bit.
        const bool isNaN = (h & 0x7C00) == 0x7C00 && (h & 0x3FF) != 0;
        const uint16_t back = FloatToHalf(HalfToFloat(uint16_t(h)));
        if (isNaN)
            EXPECT_TRUE((back & 0x7C00) == 0x7C00 && (back & 0x3FF) != 0) << h;
        else
            ASSERT_EQ(back, h);
    }
}

TEST(FloatToHalf, StartUpBuildGivesTheCompiledTable)
{
    uint32_t rebuilt[256];
    BuildFloatToHalfTable(rebuilt);
    EXPECT_EQ(memcmp(rebuilt, g_FloatToHalfTable.entries, sizeof(rebuilt)), 0);
    // 15 << 11 is 0x7800, twice the 0x3C00 that 1.0 converts to; likewise 0xF800 below is twice
    // the infinity pattern 0x7C00.
    EXPECT_EQ(g_FloatToHalfTable.entries[127], (12u << 16) | (15u << 11)); // exponent 0
    EXPECT_EQ(g_FloatToHalfTable.entries[0], 24u << 16);
    EXPECT_EQ(g_FloatToHalfTable.entries[255], (12u << 16) | 0xF800u);
}

TEST(Random, SeedingAndLanes)
{
    // Each word is the previous one times 1812433253 plus 1, so even seed 0 gives a state that is
    // not all zero.
    Rand r(0);
    EXPECT_EQ(r.x, 0u);
    EXPECT_EQ(r.y, 1u);
    EXPECT_EQ(r.z, 1812433254u);
    EXPECT_EQ(r.w, uint32_t(1812433254u * 1812433253u + 1u));

    RandX4 four;
    four.Seed(1000);
    // Lane seeds lie 367 apart: 1000, 1367, 1734 and 2101.
    for (int k = 0; k < 4; ++k)
    {
        Rand lane(1000 + 367 * k);
        EXPECT_EQ(four.x[k], lane.x);
        EXPECT_EQ(four.w[k], lane.w);
    }
    // Lanes advance like independent generators.
    Rand lane2(1000 + 734);
    uint32_t out[4];
    for (int step = 0; step < 5; ++step)
    {
        four.Get(out);
        EXPECT_EQ(out[2], lane2.Get());
    }
}

TEST(Random, GlobalStateCanBeReseeded)
{
    Rand& global = GetGlobalRand();
    global.SetSeed(42);
    uint32_t first = global.Get();
    global.SetSeed(42);
    EXPECT_EQ(global.Get(), first);
}

TEST(NormalizeRobust, TinyHugeAndZeroVectors)
{
    struct Case
    {
        Vector3f in;
        float epsilon;
        Vector3f out;
        float invLength;
    };
    const Case cases[] = {
        {Vector3f(0, 0, 0), 1e-20f, Vector3f(0, 1, 0), 0.0f},
        {Vector3f(1e-30f, 3, 4), 1e-20f, Vector3f(0, 0.6f, 0.8f), 0.2f},
        {Vector3f(-5, 0, 0), 1e-20f, Vector3f(-1, 0, 0), 0.2f},
        {Vector3f(0, 0, -2), 0.0f, Vector3f(0, 0, -1), 0.5f},
        {Vector3f(3e30f, 4e30f, 0), 0.0f, Vector3f(0.6f, 0.8f, 0), 2e-31f},  // squares would overflow
        {Vector3f(3e-30f, 0, 4e-30f), 0.0f, Vector3f(0.6f, 0, 0.8f), 2e29f}, // squares would underflow
        {Vector3f(1e-25f, 1e-25f, 0), 1e-20f, Vector3f(0, 1, 0), 0.0f},      // all below epsilon
    };
    for (const Case& c : cases)
    {
        // No case expects -1, so an inverse length that is never written fails the check.
        float inv = -1.0f;
        Vector3f n = NormalizeRobust(c.in, inv, c.epsilon);
        EXPECT_NEAR(n.x, c.out.x, 1e-6f);
        EXPECT_NEAR(n.y, c.out.y, 1e-6f);
        EXPECT_NEAR(n.z, c.out.z, 1e-6f);
        // The tolerance is relative because the inverses run from 2e-31 to 2e29; where 0 is
        // expected it shrinks to 0 and the match must be exact.
        EXPECT_NEAR(inv, c.invLength, std::fabs(c.invLength) * 1e-6f);
    }
}

TEST(RectRoundToInt, EdgesRoundToNearestAndNegativeFarEdgesClamp)
{
    struct Case
    {
        Rectf in;
        RectInt out;
    };
    // The edges are rounded, not the size: 0.4 and 10.6 become 0 and 11, so the width is 11
    // although 10.2 alone would give 10. In the second case the far edge -5 is clamped to 0, which
    // makes the width 10.
    const Case cases[] = {
        {Rectf(0.4f, 0.6f, 10.2f, 9.8f), RectInt(0, 1, 11, 9)},
        {Rectf(-10, 0, 5, 1), RectInt(-10, 0, 10, 1)},
        {Rectf(0, 0, 0, 0), RectInt(0, 0, 0, 0)},
        {Rectf(2.5f, 1.49f, 1, 1), RectInt(3, 1, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectRoundToInt(c.in), c.out) << c.in.x << "," << c.in.y;
}
