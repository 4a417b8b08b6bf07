// Outline geometry: areas, means, extents and anchors, intersections and the tolerance edges, with
// the values the game's geometry documents for each case.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Scripts/Geometry/PolygonMath.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"

namespace
{
// The same square in both directions, so a test can show whether a result depends on the winding.
const Outline kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Outline kUnitSquareClockwise = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

void ExpectPoint(Vector2 actual, float x, float y)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
}
} // namespace

TEST(PolygonMathTest, AreaIsAbsoluteAndZeroBelowThreePoints)
{
    struct Case
    {
        Outline points;
        double area;
    } cases[] = {{{}, 0.0}, {{{5, 7}}, 0.0}, {{{0, 0}, {3, 4}}, 0.0}, {kUnitSquare, 1.0}, {kUnitSquareClockwise, 1.0}};
    // Compared exactly: these areas have no rounding error, and the clockwise square must not come
    // out as -1.
    for (const Case& c : cases)
        EXPECT_EQ(PolygonMath::Area(c.points), c.area);
}

TEST(PolygonMathTest, CentroidIsTheMeanOfEveryPoint)
{
    ExpectPoint(PolygonMath::Centroid(Outline{{0, 0}, {3, 0}, {0, 3}}), 1.0f, 1.0f);
    // A repeated corner counts again: the mean is not the area centroid.
    ExpectPoint(PolygonMath::Centroid(Outline{{0, 0}, {3, 0}, {0, 3}, {0, 0}}), 0.75f, 0.75f);
    const Vector2 empty = PolygonMath::Centroid(Outline{});
    // With no points the mean divides 0 by 0, so a caller has to check for an empty outline
    // itself.
    EXPECT_TRUE(std::isnan(empty.x) && std::isnan(empty.y));
}

TEST(PolygonMathTest, ExtentsNeedTwoPoints)
{
    // A single point gives 0 and not its own coordinate, so a 0 here doesn't tell where the point
    // lies.
    EXPECT_EQ(PolygonMath::MinX(Outline{{5, 7}}), 0.0f);
    EXPECT_EQ(PolygonMath::MaxY(Outline{{5, 7}}), 0.0f);
    EXPECT_EQ(PolygonMath::MinX(Outline{{5, 7}, {3, 9}}), 3.0f);
    EXPECT_EQ(PolygonMath::MaxY(Outline{{5, 7}, {3, 9}}), 9.0f);
}

TEST(PolygonMathTest, BoundsAndAnchorsOfTheBox)
{
    // The box runs from (0, 0) to (4, 2), so its centre is (2, 1) and its extents, which are half
    // sizes, are 2 and 1.
    const Outline triangle = {{0, 0}, {4, 0}, {4, 2}};
    const OrvixEngine::Bounds bounds = PolygonMath::GetBounds(triangle);
    EXPECT_EQ(bounds.m_Center.x, 2.0f);
    EXPECT_EQ(bounds.m_Center.y, 1.0f);
    EXPECT_EQ(bounds.m_Center.z, 0.0f);
    EXPECT_EQ(bounds.m_Extents.x, 2.0f);
    EXPECT_EQ(bounds.m_Extents.y, 1.0f);
    EXPECT_EQ(bounds.m_Extents.z, 0.0f);

    struct Case
    {
        // The anchors belong to the box and not to the outline: the top left is (0, 2), which is
        // no corner of this triangle. Top means the larger y.
        Vector2 (*anchor)(OutlineView);
        float x, y;
    } cases[] = {{&PolygonMath::BottomCenter, 2, 0}, {&PolygonMath::TopCenter, 2, 2},
                 {&PolygonMath::TopLeft, 0, 2},      {&PolygonMath::TopRight, 4, 2},
                 {&PolygonMath::BottomRight, 4, 0},  {&PolygonMath::BottomLeft, 0, 0},
                 {&PolygonMath::LeftCenter, 0, 1},   {&PolygonMath::RightCenter, 4, 1}};
    for (const Case& c : cases)
        ExpectPoint(c.anchor(triangle), c.x, c.y);
}

TEST(PolygonMathTest, ScalingAboutACentre)
{
    // The point lies 2 to the right of the centre; half of that puts it at 1 + 1 = 2. A factor of
    // 1 leaves it where it was.
    ExpectPoint(PolygonMath::ScalePoint({1, 1}, {3, 1}, 0.5), 2.0f, 1.0f);
    ExpectPoint(PolygonMath::ScalePoint({1, 1}, {3, 1}, 1.0), 3.0f, 1.0f);
    const Outline scaled = PolygonMath::ScalePoints(kUnitSquare, {0, 0}, 2.0);
    ASSERT_EQ(scaled.size(), 4u);
    ExpectPoint(scaled[2], 2.0f, 2.0f);
}

TEST(PolygonMathTest, CrossGivesTheTurn)
{
    // The first point is the corner from which the other two are seen. A left turn is positive, a
    // right turn negative, and three points in line give 0.
    EXPECT_EQ(PolygonMath::Cross({0, 0}, {1, 0}, {0, 1}), 1.0f);
    EXPECT_EQ(PolygonMath::Cross({0, 0}, {0, 1}, {1, 0}), -1.0f);
    EXPECT_EQ(PolygonMath::Cross({0, 0}, {1, 1}, {2, 2}), 0.0f);
}

TEST(PolygonMathTest, LineAndSegmentIntersections)
{
    struct Case
    {
        // The expected linePoint is (0, 0) where the lines count as parallel, as the function
        // clears its output when it fails.
        Vector2 a1, a2, b1, b2;
        bool lines;
        Vector2 linePoint;
        bool segments;
    } cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}, true},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false, {0, 0}, false},
        // Two short segments: det 0.0001 counts as parallel.
        {{0, 0}, {0.01f, 0}, {0, 0}, {0, 0.01f}, false, {0, 0}, false},
        // The lines cross at (2, 0), beyond the first segment.
        {{0, 0}, {1, 0}, {2, -1}, {2, 1}, true, {2, 0}, false},
        // A crossing at a shared end counts.
        {{0, 0}, {1, 0}, {1, 0}, {1, 1}, true, {1, 0}, true},
    };
    for (const Case& c : cases)
    {
        // Starts at a value no case expects, so an output that was left untouched shows up.
        Vector2 point{9, 9};
        EXPECT_EQ(PolygonMath::LineIntersection(c.a1, c.a2, c.b1, c.b2, point), c.lines);
        ExpectPoint(point, c.linePoint.x, c.linePoint.y);
        // The point still holds the line result here. In the case that meets at (2, 0) the
        // segments don't reach each other, so it must be cleared to (0, 0).
        EXPECT_EQ(PolygonMath::SegmentIntersection(c.a1, c.a2, c.b1, c.b2, point), c.segments);
        if (!c.segments)
            ExpectPoint(point, 0.0f, 0.0f);
    }
}

TEST(PolygonMathTest, PointOnSegmentTolerance)
{
    // The tolerance lies just under 0.001: a point 0.0009 away is on the segment, one 0.001 away
    // is not.
    EXPECT_TRUE(PolygonMath::IsPointOnSegment({0.5f, 0.0009f}, {0, 0}, {1, 0}));
    EXPECT_FALSE(PolygonMath::IsPointOnSegment({0.5f, 0.001f}, {0, 0}, {1, 0}));
    // A zero-length segment divides 0 by 0: not even its own point is on it.
    EXPECT_FALSE(PolygonMath::IsPointOnSegment({1, 1}, {1, 1}, {1, 1}));
    // The point (2, 1) projects to (2, 0), beyond the end. The last argument decides whether that
    // is pulled back to the end at (1, 0) or kept.
    ExpectPoint(PolygonMath::ClosestPointOnSegment({0, 0}, {1, 0}, {2, 1}, true), 1.0f, 0.0f);
    ExpectPoint(PolygonMath::ClosestPointOnSegment({0, 0}, {1, 0}, {2, 1}, false), 2.0f, 0.0f);
}

TEST(PolygonMathTest, OutlineMembership)
{
    // On the closing edge, from the last point back to the first.
    EXPECT_TRUE(PolygonMath::IsPointOnOutline(kUnitSquare, {0, 0.5f}));
    // A point inside the square is not on its outline.
    EXPECT_FALSE(PolygonMath::IsPointOnOutline(kUnitSquare, {0.5f, 0.5f}));
    EXPECT_FALSE(PolygonMath::IsPointOnOutline(Outline{}, {0, 0}));
    // Collinear beyond the edge's ends still counts.
    EXPECT_TRUE(PolygonMath::IsSegmentOnLine({2, 0}, {3, 0}, {0, 0}, {1, 0}));
    // One end on the edge's line is not enough; (3, 1) lies off it.
    EXPECT_FALSE(PolygonMath::IsSegmentOnLine({2, 0}, {3, 1}, {0, 0}, {1, 0}));
    // The segment lies to the right of the square but on the line of its top edge, and that is
    // enough.
    EXPECT_TRUE(PolygonMath::IsSegmentOnOutline(kUnitSquare, {2, 1}, {3, 1}));
    // A single point has no edge that a segment could lie on.
    EXPECT_FALSE(PolygonMath::IsSegmentOnOutline(Outline{{0, 0}}, {0, 0}, {1, 0}));
}

TEST(PolygonMathTest, NearestPointKeepsTheEarliestWithinTolerance)
{
    // The second point is nearer by only 0.0005, so the first is kept. In the next case the gain
    // is 0.5 and the second wins.
    ExpectPoint(PolygonMath::NearestPoint(Outline{{1, 0}, {0.9995f, 0}}, {0, 0}), 1.0f, 0.0f);
    ExpectPoint(PolygonMath::NearestPoint(Outline{{1, 0}, {0.5f, 0}}, {0, 0}), 0.5f, 0.0f);
    // An empty outline has no point to return, so it raises instead of giving a default.
    EXPECT_EQ(CatchRaised(
                  [] {
                      PolygonMath::NearestPoint(Outline{}, {0, 0});
                  })
                  .className,
              "ArgumentOutOfRangeException");
}

TEST(PolygonMathTest, MeshCentroidWeighsByArea)
{
    // Areas 3 and 9 (the documented 1 : 3 weighting in exact floats), centroids (0, 0) and (4, 0).
    const Vector3 vertices[] = {{-1, -1, 0}, {1, -1, 0}, {0, 2, 0}, {1, -1, 0}, {7, -1, 0}, {4, 2, 0}};
    // Each three indices form a triangle. Weighted by area the x is (3 * 0 + 9 * 4) / 12 = 3,
    // while a plain mean of the centroids would give 2.
    const int32_t triangles[] = {0, 1, 2, 3, 4, 5};
    ExpectPoint(PolygonMath::MeshCentroid(triangles, vertices), 3.0f, 0.0f);
    // Without triangles the total area is 0 and the division gives NaN; nothing is raised.
    const Vector2 none = PolygonMath::MeshCentroid(std::span<const int32_t>(), vertices);
    EXPECT_TRUE(std::isnan(none.x));
    // There are six vertices, so 5 is the last valid index and 6 must raise.
    const int32_t beyond[] = {0, 1, 6};
    EXPECT_EQ(CatchRaised([&] { PolygonMath::MeshCentroid(beyond, vertices); }).className, "IndexOutOfRangeException");
    // A list that ends in the middle of a triangle raises as well, when its third index is read.
    const int32_t partial[] = {0, 1};
    EXPECT_EQ(CatchRaised([&] { PolygonMath::MeshCentroid(partial, vertices); }).className, "IndexOutOfRangeException");
}
