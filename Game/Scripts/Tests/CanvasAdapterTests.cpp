// The canvas adapter's reference resolution and width-or-height match for the screen's aspect.
#include <gtest/gtest.h>

#include "Game/Scripts/Screens/CanvasAdapter.h"

namespace
{
TEST(CanvasAdapterTest, ReferenceSlidesBetweenTheLayoutsAspects)
{
    const struct
    {
        float width, height;
        float t, tTolerance;
        float x, y, tolerance;
    } cases[] = {
        // 16:9: t close to 0.05 and a reference close to (790, 610).
        {1920, 1080, 0.05f, 0.005f, 790, 610, 1.0f},  {2, 1, 0.0f, 0.0f, 800, 600, 0.0f},
        {4, 3, 1.0f, 0.0001f, 600, 800, 0.01f},       {3, 4, 1.0f, 0.0f, 600, 800, 0.0f},
        {1800, 1000, 0.0f, 0.0001f, 800, 600, 0.01f},
    };
    for (const auto& c : cases)
    {
        const CanvasAdapter::Measures measures = CanvasAdapter::Measure(c.width, c.height);
        EXPECT_NEAR(measures.t, c.t, c.tTolerance) << c.width << ":" << c.height;
        EXPECT_NEAR(measures.reference.x, c.x, c.tolerance) << c.width << ":" << c.height;
        EXPECT_NEAR(measures.reference.y, c.y, c.tolerance) << c.width << ":" << c.height;
    }
}

TEST(CanvasAdapterTest, MatchFollowsTheAspectInEitherMode)
{
    const struct
    {
        float aspect;
        bool wideMode;
        float current, match;
    } cases[] = {
        {2.0f, false, 0.5f, 0.125f},
        {2.0f, true, 0.5f, 0.8f},
        {4.0f / 3, false, 0.5f, 0.0f},
        {4.0f / 3, true, 0.0f, 0.8f / 3},
        {3.5f, false, 0.0f, 0.75f},
        // Wide mode leaves the match alone at square and portrait screens.
        {1.0f, true, 0.4f, 0.4f},
        {0.75f, true, 0.4f, 0.4f},
        {0.75f, false, 0.4f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CanvasAdapter::MatchFor(c.aspect, c.wideMode, c.current), c.match, 1e-5f)
            << c.aspect << (c.wideMode ? " wide" : "");
}
} // namespace
