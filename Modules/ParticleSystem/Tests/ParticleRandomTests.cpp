// The particles' random numbers: seeding, the closed form of the first draw, and the float mapping
// whose top value is exactly 1.
#include <gtest/gtest.h>

#include "Modules/ParticleSystem/ParticleRandom.h"

TEST(ParticleRandomTest, SeedingFollowsTheMultiplierRecurrence)
{
    ParticleRandom random;
    random.Seed(0);
    EXPECT_EQ(random.x, 0u);
    EXPECT_EQ(random.y, 1u);
    EXPECT_EQ(random.z, 1812433254u);
    EXPECT_EQ(random.w, 1900727103u);

    Rand4 four;
    four.SeedAll(0);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(four.x[k], 0u);
        EXPECT_EQ(four.y[k], 1u);
        EXPECT_EQ(four.z[k], 0x6C078966u);
        EXPECT_EQ(four.w[k], 0x714ACB3Fu);
    }
    // Generator k of a seeded Rand4 starts from seed + 367 k.
    four.Seed(5);
    random.Seed(5 + 3 * 367);
    EXPECT_EQ(four.w[3], random.w);
}

TEST(ParticleRandomTest, TheClosedFormIsTheFirstDrawOfASeededGenerator)
{
    const uint32_t cases[][2] = {{0, 0}, {1, 0}, {12345, 0x96AA4DE3u}, {0xFFFFFFFFu, 3401255}, {77, 0x294FB5C7u}};
    for (const auto& c : cases)
    {
        ParticleRandom random;
        random.Seed(c[0] + c[1]);
        const float expected = random.NextFloat();
        EXPECT_EQ(ParticleRandom01(c[0], c[1]), expected) << c[0] << " " << c[1];
    }
}

TEST(ParticleRandomTest, PublishedValuesOfSeedsZeroAndOne)
{
    EXPECT_EQ(ParticleRandom01Bits(0, 0), 4900118u);
    EXPECT_FLOAT_EQ(ParticleRandom01(0, 0), 0.58413965f);
    EXPECT_EQ(ParticleRandom01Bits(1, 0), 8385962u);
    EXPECT_FLOAT_EQ(ParticleRandom01(1, 0), 0.99968469f);
}

TEST(ParticleRandomTest, TwentyThreeBitsSetGiveExactlyOne)
{
    // The scale is one unit above 2^-23, so the largest value rounds to 1 rather than staying below.
    EXPECT_EQ(ParticleRandomBitsToFloat(0x7FFFFFu), 1.0f);
    EXPECT_EQ(ParticleRandomBitsToFloat(0xFF800000u), 0.0f);
    EXPECT_LT(ParticleRandomBitsToFloat(0x7FFFFEu), 1.0f);
}
