// Outline crossings, the inside test and the split by a cut chord, with the documented square cases.
#include <gtest/gtest.h>

#include "Game/Scripts/Geometry/PolygonMath.h"
#include "Game/Scripts/Geometry/PolygonOps.h"
#include "Game/Scripts/Geometry/PolygonPath.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"

namespace
{
const Outline kSquare = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};

void ExpectOutline(const Outline& actual, const Outline& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_FLOAT_EQ(actual[i].x, expected[i].x) << "point " << i;
        EXPECT_FLOAT_EQ(actual[i].y, expected[i].y) << "point " << i;
    }
}
} // namespace

TEST(PolygonOpsTest, DiagonalSplitOfTheSquare)
{
    Outline left, right;
    ASSERT_TRUE(PolygonOps::SplitByLine(kSquare, left, right, {2, 2}, {-2, -2}));
    // The corners on the chord are its ends: each half takes them once, and comes out clockwise.
    ExpectOutline(left, {{-2, -2}, {2, 2}, {2, -2}});
    ExpectOutline(right, {{-2, -2}, {-2, 2}, {2, 2}});
}

TEST(PolygonOpsTest, CornerOnTheChordAwayFromItsEndsGoesToBothHalves)
{
    // The pentagon's corner (0, -2) lies on the line, 0.5 from its lower end.
    const Outline pentagon = {{-2, -2}, {0, -2}, {2, -2}, {2, 2}, {-2, 2}};
    Outline left, right;
    ASSERT_TRUE(PolygonOps::SplitByLine(pentagon, left, right, {0, 2}, {0, -2.5f}));
    // Two corners of a side, the shared corner and both line ends.
    EXPECT_EQ(left.size(), 5u);
    EXPECT_EQ(right.size(), 5u);
    auto holds = [](const Outline& half, Vector2 p)
    {
        for (const Vector2& q : half)
            if (q.x == p.x && q.y == p.y)
                return true;
        return false;
    };
    EXPECT_TRUE(holds(left, {0, -2}));
    EXPECT_TRUE(holds(right, {0, -2}));
}

// Found by the fuzzer: a chord 0.007 long across a small triangle's corner. Compared with 0.001
// unscaled, every corner's cross product counted as on the line, and both halves came out as the
// whole triangle with the chord's ends (twice its area). The corner beyond the chord goes to one
// half, the other two to the other.
TEST(PolygonOpsTest, AShortChordStillSortsTheCornersBySide)
{
    const Outline triangle = {{0.5f, 0.0f}, {0.49759236f, 0.0490085706f}, {0.440960616f, 0.235698372f}};
    const Vector2 a{0.470665008f, 0.117111795f}, b{0.475474596f, 0.121921323f};
    Outline left, right;
    ASSERT_TRUE(PolygonOps::SplitByLine(triangle, left, right, a, b));
    EXPECT_EQ(left.size() + right.size(), 7u) << "three corners and the two chord ends in each half";
    EXPECT_NEAR(PolygonMath::Area(left) + PolygonMath::Area(right), PolygonMath::Area(triangle), 1e-6);
}

TEST(PolygonOpsTest, AChordThatDoesNotCutLeavesBothHalvesEmpty)
{
    Outline left, right;
    // Along an edge: every point is on one side or on the line.
    EXPECT_FALSE(PolygonOps::SplitByLine(kSquare, left, right, {-2, -2}, {2, -2}));
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(right.empty());
}

TEST(PolygonOpsTest, ALineThroughAVertexCrossesOnce)
{
    const Outline diamond = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const std::vector<EdgeCrossing> through = PolygonOps::EdgeCrossings(diamond, {-3, 1}, {3, 1});
    ASSERT_EQ(through.size(), 1u);
    EXPECT_FLOAT_EQ(through[0].point.x, 0.0f);
    EXPECT_FLOAT_EQ(through[0].point.y, 1.0f);
    // Across the middle: two crossings, the one nearer the segment's start first.
    const std::vector<EdgeCrossing> across = PolygonOps::EdgeCrossings(diamond, {3, 0.5f}, {-3, 0.5f});
    ASSERT_EQ(across.size(), 2u);
    EXPECT_FLOAT_EQ(across[0].point.x, 0.5f);
    EXPECT_FLOAT_EQ(across[1].point.x, -0.5f);
}

TEST(PolygonOpsTest, ContainsPoint)
{
    struct Case
    {
        Vector2 p;
        bool outlineCounts;
        bool inside;
    } cases[] = {
        {{0, 0}, false, true}, {{0, 0}, true, true},    {{3, 0}, false, false},
        {{3, 0}, true, false}, {{2, 0}, true, true},    {{2, 0}, false, false},
        {{0, -2}, true, true}, {{0, -2}, false, false}, {{1.9f, 1.9f}, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PolygonOps::ContainsPoint(kSquare, c.outlineCounts, c.p), c.inside)
            << c.p.x << ", " << c.p.y << " outline counts " << c.outlineCounts;
}

TEST(PolygonOpsTest, ScalingWithinToleranceKeepsTheList)
{
    Outline scaled = {{7, 7}};
    EXPECT_FALSE(PolygonOps::ScaleAbout(kSquare, std::nullopt, 1.0005, scaled));
    EXPECT_EQ(scaled.size(), 1u);
    ExpectOutline(PolygonOps::ScaleX(kSquare, 1.0005, 0.0f), kSquare);
    ASSERT_TRUE(PolygonOps::ScaleAbout(kSquare, std::nullopt, 0.5, scaled));
    ExpectOutline(scaled, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    ExpectOutline(PolygonOps::ScaleY(kSquare, 2.0, 2.0f), {{-2, -6}, {2, -6}, {2, 2}, {-2, 2}});
}

TEST(PolygonOpsTest, CrossingOutlines)
{
    const Outline shifted = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
    const Outline apart = {{10, 10}, {11, 10}, {11, 11}};
    EXPECT_TRUE(PolygonOps::OutlinesCross(kSquare, shifted));
    EXPECT_FALSE(PolygonOps::OutlinesCross(kSquare, apart));
    EXPECT_TRUE(PolygonOps::SegmentCrossesOutline(kSquare, {0, 0}, {5, 0}));
    EXPECT_FALSE(PolygonOps::SegmentCrossesOutline(kSquare, {0, 0}, {1, 0}));
}

TEST(PolygonPathTest, HalvesOfTheWholeShape)
{
    const PolygonPath square(kSquare);
    std::vector<PolygonPath> halves;
    ASSERT_TRUE(square.Split(halves, {0, -2}, {0, 2}));
    ASSERT_EQ(halves.size(), 2u);
    for (const PolygonPath& half : halves)
    {
        EXPECT_DOUBLE_EQ(half.get_Area(), 8.0);
        EXPECT_DOUBLE_EQ(half.GetRatio(), 0.5);
        EXPECT_DOUBLE_EQ(half.get_ReferenceArea(), 16.0);
    }
    std::vector<PolygonPath> none;
    EXPECT_FALSE(square.Split(none, {-2, -2}, {2, -2}));
    EXPECT_TRUE(none.empty());
}

TEST(PolygonPathTest, TargetAreaScalesAboutTheMean)
{
    const PolygonPath kept(kSquare, 16.0005);
    EXPECT_DOUBLE_EQ(kept.get_Area(), 16.0);
    ExpectOutline(kept.get_Points(), kSquare);
    const PolygonPath quarter(kSquare, 4.0);
    EXPECT_DOUBLE_EQ(quarter.get_Area(), 4.0);
    ExpectOutline(quarter.get_Points(), {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    // Authored coordinates map through the same scaling.
    const Vector2 mapped = quarter.MapPoint({2, 2});
    EXPECT_FLOAT_EQ(mapped.x, 1.0f);
    EXPECT_FLOAT_EQ(mapped.y, 1.0f);
}

TEST(PolygonPathTest, ResizeByModeAndAnchor)
{
    PolygonPath uniform(kSquare);
    uniform.Resize(0, 1, 0.25);
    EXPECT_NEAR(uniform.get_Area(), 4.0, 1e-6);
    EXPECT_NEAR(uniform.GetRatio(), 0.25, 1e-6);
    // Anchored at the bottom centre: the bottom edge stays.
    EXPECT_FLOAT_EQ(PolygonMath::MinY(uniform.get_Points()), -2.0f);

    PolygonPath wide(kSquare);
    wide.Resize(1, 3, 0.5);
    EXPECT_NEAR(wide.get_Area(), 8.0, 1e-6);
    EXPECT_FLOAT_EQ(PolygonMath::MinX(wide.get_Points()), -2.0f);
    EXPECT_FLOAT_EQ(PolygonMath::MaxX(wide.get_Points()), 0.0f);

    EXPECT_EQ(CatchRaised([&] { wide.AnchorPoint(5); }).className, "OrvixException");
}

TEST(PolygonPathTest, DuplicatePointsAreFound)
{
    EXPECT_TRUE(PolygonPath(kSquare).LogDuplicates());
}
