// The tweening engine's small maths: the shorter way between angles, the kick's wave and the follow
// functions' smoothing step. Expected values are the documented ones.
#include <gtest/gtest.h>

#include "Game/Plugins/Tween/TweenEngine.h"

namespace
{
TEST(TweenMathsTest, LerpAngleShortestTakesTheShorterWay)
{
    const struct
    {
        float a, b, expected;
    } cases[] = {
        {350.0f, 10.0f, 370.0f},                          // 20 degrees forward through 360
        {10.0f, 350.0f, -10.0f},  {0.0f, 180.0f, 180.0f}, // exactly half a turn takes the plain way
        {0.0f, -180.0f, -180.0f}, {30.0f, 60.0f, 60.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.expected, TweenEngine::LerpAngleShortest(c.a, c.b, 1.0f)) << c.a << " to " << c.b;
    EXPECT_FLOAT_EQ(360.0f, TweenEngine::LerpAngleShortest(350.0f, 10.0f, 0.5f));
}

TEST(TweenMathsTest, KickCurveIsZeroAtTheEndsAndPeaksEarly)
{
    EXPECT_EQ(0.0f, TweenEngine::KickCurve(3.0f, 0.0f));
    EXPECT_EQ(0.0f, TweenEngine::KickCurve(3.0f, 1.0f));
    EXPECT_NEAR(0.5946f, TweenEngine::KickCurve(1.0f, 0.075f), 1e-4);
    EXPECT_NEAR(2.0f * 0.5946f, TweenEngine::KickCurve(2.0f, 0.075f), 2e-4);
}

// One smoothing step at 60 frames a second leaves about 0.8549 of the difference with the default
// smoothing time 0.05, 0.9555 with 0.1 and 0.394 with 0.015; a frame time of 0 moves nothing.
TEST(TweenMathsTest, FollowStepLeavesTheDocumentedShareOfTheDifference)
{
    const float frame = 1.0f / 60.0f;
    const struct
    {
        float smoothTime, remaining;
    } cases[] = {{0.05f, 0.8549f}, {0.1f, 0.9555f}, {0.015f, 0.394f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.remaining, (10.0f - TweenEngine::FollowStep(0.0f, 10.0f, c.smoothTime, frame)) / 10.0f, 5e-4)
            << c.smoothTime;
    EXPECT_EQ(3.0f, TweenEngine::FollowStep(3.0f, 10.0f, 0.05f, 0.0f));
    // Angles take the shorter way: from 350 toward 10 the value rises past 360.
    const float turned = TweenEngine::FollowAngleStep(350.0f, 10.0f, 0.05f, frame);
    EXPECT_GT(turned, 350.0f);
    EXPECT_NEAR(370.0f - 20.0f * 0.8549f, turned, 1e-3);
}
} // namespace
