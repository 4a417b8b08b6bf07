// The draws of a cube's mip-chain convolution, level by level: the blur chain through the second
// cube, the copies that keep both cubes' levels where the next draw reads them, the roughness
// convolution's sample levels, the depth of each draw and the completion result.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Graphics/Camera/CubemapPasses.h"

namespace
{
// One level's draws of one kind, the same for every face drawn.
struct LevelDraws
{
    CubePassDraw::Shader shader;
    bool readsB;
    bool writesB;
    int level;
    float sampleLevel;
};

// The plan's draws folded into one entry per run of faces of the same level and kind; checks that
// each run covers the faces of the mask in order.
std::vector<LevelDraws> Runs(const CubeConvolutionPlan& plan, uint32_t faceMask)
{
    std::vector<int> faces;
    for (int face = 0; face < 6; ++face)
        if ((faceMask & (1u << face)) != 0)
            faces.push_back(face);
    std::vector<LevelDraws> runs;
    for (size_t i = 0; i < plan.draws.size(); i += faces.size())
    {
        const CubePassDraw& first = plan.draws[i];
        runs.push_back({first.shader, first.readsB, first.writesB, first.level, first.sampleLevel});
        for (size_t f = 0; f < faces.size(); ++f)
        {
            const CubePassDraw& draw = plan.draws[i + f];
            EXPECT_EQ(draw.face, faces[f]);
            EXPECT_EQ(draw.level, first.level);
            EXPECT_EQ(draw.shader, first.shader);
            EXPECT_EQ(draw.sampleLevel, first.sampleLevel);
        }
    }
    return runs;
}

void ExpectRuns(const std::vector<LevelDraws>& actual, const std::vector<LevelDraws>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].shader, expected[i].shader);
        EXPECT_EQ(actual[i].readsB, expected[i].readsB);
        EXPECT_EQ(actual[i].writesB, expected[i].writesB);
        EXPECT_EQ(actual[i].level, expected[i].level);
        EXPECT_NEAR(actual[i].sampleLevel, expected[i].sampleLevel, 1e-5f);
    }
}

const CubePassDraw::Shader kBlur = CubePassDraw::kBlur;
const CubePassDraw::Shader kCopy = CubePassDraw::kCopy;
const uint32_t kAllLevels = uint32_t(-1);

// The sample level of a convolved level: K + D / 2^K - 2 with D = (level / 6)^1.9 * 2 * width and K
// the largest exponent from 8 down with 2^K not above D.
float PartSampleLevel(int level, int width)
{
    const double spread = std::pow(double(level) / 6.0, 1.9) * 2.0 * double(width);
    for (int k = 8; k >= 0; --k)
        if (std::ldexp(1.0, k) <= spread)
            return float(k + spread / std::ldexp(1.0, k) - 2.0);
    return 0.0f;
}
} // namespace

TEST(CubemapConvolutionTest, SampleLevelsOfTheConvolvedLevels)
{
    struct Case
    {
        int level;
        int width;
        bool smallest;
        float expected;
    } cases[] = {
        {1, 128, false, 2.0633f},                   // D = (1/6)^1.9 * 256: K 3
        {4, 128, false, PartSampleLevel(4, 128)},   // K 6
        {6, 1024, false, PartSampleLevel(6, 1024)}, // D = 2048: K stays 8
        {7, 128, true, 7.0f},
        {1, 16, false, PartSampleLevel(1, 16)}, // D just above 1: K 0, a level below 0
        // Narrower than 16, D stays below 1 and no K exists: the sharpest level.
        {1, 8, false, 0.0f},
        {2, 4, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        SCOPED_TRACE(c.level);
        EXPECT_NEAR(GetCubeConvolutionSampleLevel(c.level, c.width, c.smallest), c.expected, 1e-4f);
    }
    EXPECT_NEAR(PartSampleLevel(1, 128), 2.0633f, 1e-4f);
}

// All levels of a 128 cube with convolution: the blur chain fills levels 1 to 7, odd ones in B and
// even ones in A, each read from the level above; B then takes level 0 and the even levels, and the
// convolution draws levels 1 to 7 of A from B at their sample levels, the smallest from level 7.
TEST(CubemapConvolutionTest, AWholeChainWithConvolutionDrawsLevelsOneToSeven)
{
    CubeConvolutionPlan plan;
    PlanCubemapConvolution(128, true, 0, 63, 1, kAllLevels, true, plan);
    std::vector<LevelDraws> expected;
    for (int i = 1; i <= 7; ++i)
        expected.push_back({kBlur, i % 2 == 0, i % 2 == 1, i, float(i - 1)});
    for (int v : {0, 2, 4, 6})
        expected.push_back({kCopy, false, true, v, float(v)});
    for (int v = 1; v <= 7; ++v)
        expected.push_back({kCopy, true, false, v, v == 7 ? 7.0f : PartSampleLevel(v, 128)});
    ExpectRuns(Runs(plan, 63), expected);
    EXPECT_EQ(plan.result, 1);
    EXPECT_EQ(plan.trilinearFrom, 11 * 6);
    EXPECT_NEAR(plan.draws[11 * 6].sampleLevel, 2.0633f, 1e-4f);
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(plan.draws[size_t(i - 1) * 6].texel, 1.0f / float(128 >> i)) << i;
    // Each draw a step of 2^-16 nearer than the one before, from 1 - 2^-16.
    for (size_t i = 0; i < plan.draws.size(); ++i)
        EXPECT_EQ(plan.draws[i].z, 1.0f - float(i + 1) / 65536.0f) << i;
}

// The probes' time-sliced steps: one level of some faces, without convolution. An odd level is
// blurred into B and copied back; an even one is blurred from B straight into A. Starting at an even
// level without option 1, the odd level above it is first copied into B.
TEST(CubemapConvolutionTest, OneLevelStepsAndWhenTheCubeIsComplete)
{
    struct Case
    {
        const char* what;
        int width;
        bool distinct;
        uint32_t options;
        uint32_t faceMask;
        uint32_t first;
        uint32_t last;
        std::vector<LevelDraws> runs;
        int result;
    } cases[] = {
        {"level 1 of every face", 128, true, 1, 63, 1, 1, {{kBlur, false, true, 1, 0}, {kCopy, true, false, 1, 1}}, 0},
        {"an even level", 128, true, 1, 63, 2, 2, {{kBlur, true, false, 2, 1}}, 0},
        {"an even level, the odd one above copied first",
         128,
         true,
         0,
         63,
         2,
         2,
         {{kCopy, false, true, 1, 1}, {kBlur, true, false, 2, 1}},
         0},
        {"the smallest level", 128, true, 1, 63, 7, 7, {{kBlur, false, true, 7, 6}, {kCopy, true, false, 7, 7}}, 1},
        {"the smallest level without face 5",
         128,
         true,
         1,
         0x1F,
         7,
         7,
         {{kBlur, false, true, 7, 6}, {kCopy, true, false, 7, 7}},
         0},
        // Completion means the smallest level was drawn, even when it is an even one blurred into A.
        {"the smallest level of a 64 cube", 64, true, 1, 63, 6, 6, {{kBlur, true, false, 6, 5}}, 1},
        {"one cube for both", 128, false, 0, 63, 1, 1, {{kBlur, false, true, 1, 0}}, 0},
        {"levels from 5 on",
         128,
         true,
         1,
         63,
         5,
         kAllLevels,
         {{kBlur, false, true, 5, 4},
          {kBlur, true, false, 6, 5},
          {kBlur, false, true, 7, 6},
          {kCopy, true, false, 5, 5},
          {kCopy, true, false, 7, 7}},
         1},
        {"a 1 x 1 cube has no levels to draw", 1, true, 0, 63, 1, kAllLevels, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CubeConvolutionPlan plan;
        PlanCubemapConvolution(c.width, c.distinct, c.options, c.faceMask, c.first, c.last, false, plan);
        ExpectRuns(Runs(plan, c.faceMask), c.runs);
        EXPECT_EQ(plan.result, c.result);
        EXPECT_EQ(plan.trilinearFrom, -1);
    }
}

// Convolution from a later first level: B takes every level below it, and the even ones.
TEST(CubemapConvolutionTest, ConvolutionFromALaterLevelCopiesTheLevelsBelowIntoB)
{
    CubeConvolutionPlan plan;
    PlanCubemapConvolution(32, true, 1, 63, 3, kAllLevels, true, plan);
    std::vector<LevelDraws> expected = {
        {kBlur, false, true, 3, 2}, {kBlur, true, false, 4, 3}, {kBlur, false, true, 5, 4}, {kCopy, false, true, 0, 0},
        {kCopy, false, true, 1, 1}, {kCopy, false, true, 2, 2}, {kCopy, false, true, 4, 4},
    };
    for (int v = 1; v <= 5; ++v)
        expected.push_back({kCopy, true, false, v, v == 5 ? 7.0f : PartSampleLevel(v, 32)});
    ExpectRuns(Runs(plan, 63), expected);
    EXPECT_EQ(plan.result, 1);
    // Without reaching the smallest level there is no convolution.
    PlanCubemapConvolution(32, true, 1, 63, 3, 4, true, plan);
    ExpectRuns(Runs(plan, 63), {{kBlur, false, true, 3, 2}, {kBlur, true, false, 4, 3}, {kCopy, true, false, 3, 3}});
    EXPECT_EQ(plan.result, 0);
}
