// The outline fuzzer's property on a fixed sweep of its recipes (convex outlines on ellipses, chords
// from a line's crossings, ends not within 0.01 of a corner): halves empty together, or at least 3
// points each with areas summing to the whole within 0.001.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Game/Scripts/Fuzz/OutlineRecipe.h"
#include "Game/Scripts/Geometry/PolygonMath.h"
#include "Game/Scripts/Geometry/PolygonOps.h"

TEST(OutlineSplitPropertyTest, HalvesKeepTheWholeArea)
{
    uint32_t state = 12345;
    auto next = [&]
    {
        state = state * 1664525u + 1013904223u;
        return uint8_t(state >> 24);
    };
    int splits = 0;
    for (int round = 0; round < 3000; ++round)
    {
        std::vector<uint8_t> bytes(4 + 3 + round % 40);
        for (uint8_t& b : bytes)
            b = next();
        OutlineRecipe recipe;
        if (!ReadOutlineRecipe(bytes.data(), bytes.size(), recipe))
            continue;
        const std::vector<EdgeCrossing> crossings =
            PolygonOps::EdgeCrossings(recipe.points, recipe.lineStart, recipe.lineEnd);
        if (crossings.size() < 2 || ChordEndNearCorner(recipe.points, crossings[0].point, crossings[1].point))
            continue;
        Outline left, right;
        if (!PolygonOps::SplitByLine(recipe.points, left, right, crossings[0].point, crossings[1].point))
        {
            EXPECT_TRUE(left.empty() && right.empty()) << "round " << round;
            continue;
        }
        ++splits;
        ASSERT_GE(left.size(), 3u) << "round " << round;
        ASSERT_GE(right.size(), 3u) << "round " << round;
        EXPECT_LT(std::fabs(PolygonMath::Area(left) + PolygonMath::Area(right) - PolygonMath::Area(recipe.points)),
                  0.001)
            << "round " << round;
    }
    // The sweep must actually cut: most lines pass through the middle region.
    EXPECT_GT(splits, 1000);
}
