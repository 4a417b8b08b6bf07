// Building polygons from point sets, boxes and segments.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"

namespace
{
// Checks how b2PolygonShape builds its outline from a point set, a box or a segment. HasVertex
// asks whether a point survived as a hull vertex; it compares exactly, which works because Set is
// expected to keep input coordinates unchanged. ExpectUnitBox recognises the fallback shape, and
// ExpectConvexCCW checks a result without knowing its vertices in advance. The tests separate two
// outcomes of bad input: too few distinct points still succeed and give the unit box, while
// collinear or non-finite points are refused and leave the earlier shape in place.
bool HasVertex(const b2PolygonShape& polygon, b2Vec2 v)
{
    for (int32_t i = 0; i < polygon.m_Count; ++i)
    {
        if (polygon.m_Vertices[i] == v)
            return true;
    }
    return false;
}

// Vertices run counter-clockwise from the lower left, so index 2 is the upper right corner, and
// normal 1 belongs to the edge from vertex 1 to vertex 2, the right side.
void ExpectUnitBox(const b2PolygonShape& polygon, const char* name)
{
    // A failed ASSERT returns from this helper only; the calling test goes on with its next case.
    ASSERT_EQ(polygon.m_Count, 4) << name;
    EXPECT_EQ(polygon.m_Vertices[0], b2Vec2(-1, -1)) << name;
    EXPECT_EQ(polygon.m_Vertices[2], b2Vec2(1, 1)) << name;
    EXPECT_EQ(polygon.m_Normals[1], b2Vec2(1, 0)) << name;
    EXPECT_EQ(polygon.m_Centroid, b2Vec2(0, 0)) << name;
}

// Counter-clockwise with outward unit normals.
void ExpectConvexCCW(const b2PolygonShape& polygon)
{
    for (int32_t i = 0; i < polygon.m_Count; ++i)
    {
        b2Vec2 a = polygon.m_Vertices[i];
        // The modulo joins the last vertex to the first, so the closing edge is checked too.
        b2Vec2 b = polygon.m_Vertices[(i + 1) % polygon.m_Count];
        EXPECT_NEAR(polygon.m_Normals[i].Length(), 1.0f, 1e-6f);
        EXPECT_NEAR(b2Dot(polygon.m_Normals[i], b - a), 0.0f, 1e-5f);
        // With an outward normal no vertex may lie in front of the edge's line. For the edge (0,0)
        // to (2,0) with normal (0,-1), the vertex (2,2) gives -2, and the edge's own ends give 0.
        for (int32_t j = 0; j < polygon.m_Count; ++j)
            EXPECT_LE(b2Dot(polygon.m_Normals[i], polygon.m_Vertices[j] - a), 1e-5f);
    }
}

TEST(b2PolygonSetTests, TooFewDistinctPoints_GiveTheUnitBox)
{
    const b2Vec2 two[] = {b2Vec2(0, 0), b2Vec2(1, 0)};
    // The third point is about 0.0022 from the first, close enough to be merged with it, so only
    // two distinct points remain.
    const b2Vec2 welded[] = {b2Vec2(0, 0), b2Vec2(3, 0), b2Vec2(0.002f, 0.001f)};
    const struct
    {
        const char* name;
        const b2Vec2* points;
        // The negative count comes with a valid array and the zero count with a null one, so the
        // count has to be tested before a point is read.
        int32_t count;
    } cases[] = {{"two points", two, 2}, {"two welded", welded, 3}, {"none", nullptr, 0}, {"negative", two, -4}};
    for (const auto& c : cases)
    {
        b2PolygonShape polygon;
        // The fallback counts as success: Set returns true here, unlike the refusals tested
        // further down.
        EXPECT_TRUE(polygon.Set(c.points, c.count)) << c.name;
        ExpectUnitBox(polygon, c.name);
    }
}

TEST(b2PolygonSetTests, Hull_UsesTheFirstEightPointsAndDropsInteriorAndCollinearOnes)
{
    // Ten points on a circle: only the first eight are used.
    std::vector<b2Vec2> ring;
    for (int i = 0; i < 10; ++i)
    {
        // The points are 36 degrees apart. The first is exactly (1, 0), the largest x, which is
        // why it is expected as vertex 0 below.
        float angle = 2.0f * b2_pi * i / 10.0f;
        ring.push_back(b2Vec2(std::cos(angle), std::sin(angle)));
    }
    b2PolygonShape polygon;
    ASSERT_TRUE(polygon.Set(ring.data(), 10));
    EXPECT_EQ(polygon.m_Count, 8);
    // Points 8 and 9, at 288 and 324 degrees, lie on the circle and would be hull vertices if they
    // were read. Only the limit on the count can remove them.
    EXPECT_FALSE(HasVertex(polygon, ring[8]));
    EXPECT_FALSE(HasVertex(polygon, ring[9]));
    ExpectConvexCCW(polygon);
    // The walk starts at the rightmost point.
    EXPECT_EQ(polygon.m_Vertices[0], ring[0]);

    // An interior point and a point in the middle of an edge are not vertices.
    const b2Vec2 square[] = {b2Vec2(0, 0), b2Vec2(2, 0), b2Vec2(1, 0), b2Vec2(2, 2), b2Vec2(1, 1), b2Vec2(0, 2)};
    // The polygon still holds the eight-sided hull, so this also shows that a second Set replaces
    // the first result.
    ASSERT_TRUE(polygon.Set(square, 6));
    EXPECT_EQ(polygon.m_Count, 4);
    EXPECT_FALSE(HasVertex(polygon, b2Vec2(1, 0)));
    EXPECT_FALSE(HasVertex(polygon, b2Vec2(1, 1)));
    EXPECT_EQ(polygon.m_Vertices[0], b2Vec2(2, 0)); // largest x, smallest y
    ExpectConvexCCW(polygon);
    EXPECT_NEAR(polygon.m_Centroid.x, 1.0f, 1e-6f);
    EXPECT_NEAR(polygon.m_Centroid.y, 1.0f, 1e-6f);
}

TEST(b2PolygonSetTests, CollinearOrNonFinitePoints_AreRefusedAndLeaveTheShapeUnchanged)
{
    // Four distinct points get past the unit-box fallback, but they span no area, so there is no
    // hull to build.
    const b2Vec2 collinear[] = {b2Vec2(0, 0), b2Vec2(1, 1), b2Vec2(3, 3), b2Vec2(2, 2)};
    const b2Vec2 withNaN[] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(NAN, 1)};
    const b2Vec2 withInfinity[] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(0, INFINITY)};
    const struct
    {
        const char* name;
        const b2Vec2* points;
        int32_t count;
    } cases[] = {{"collinear", collinear, 4}, {"NaN", withNaN, 3}, {"infinity", withInfinity, 3}};

    for (const auto& c : cases)
    {
        b2PolygonShape polygon;
        // These half extents differ from the unit box, so the checks below can tell an unchanged
        // shape from one replaced by the fallback.
        polygon.SetAsBox(0.5f, 0.25f);
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(polygon.Set(c.points, c.count)) << c.name;
        // The capture ends before the ASSERT below, which may leave the test; a capture left open
        // would swallow later output.
        std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("refused"), std::string::npos) << c.name;
        ASSERT_EQ(polygon.m_Count, 4) << c.name;
        EXPECT_EQ(polygon.m_Vertices[2], b2Vec2(0.5f, 0.25f)) << c.name;
        EXPECT_TRUE(polygon.m_Centroid.IsValid()) << c.name;
    }
}

TEST(b2PolygonSetTests, SetAsBox_RotatesAndMovesVerticesAndNormals)
{
    b2PolygonShape box;
    box.SetAsBox(2.0f, 1.0f, b2Vec2(1.0f, 1.0f), b2_pi * 0.5f);
    EXPECT_EQ(box.m_Count, 4);
    EXPECT_EQ(box.m_Centroid, b2Vec2(1.0f, 1.0f));
    // Adding the centre (1, 1) to (1, -2) gives the expected (2, -1).
    EXPECT_NEAR(box.m_Vertices[0].x, 2.0f, 1e-6f); // (-2, -1) turned by 90 degrees is (1, -2)
    EXPECT_NEAR(box.m_Vertices[0].y, -1.0f, 1e-6f);
    // Normals are turned but not moved: the bottom normal (0, -1) becomes (1, 0).
    EXPECT_NEAR(box.m_Normals[0].x, 1.0f, 1e-6f);
    EXPECT_NEAR(box.m_Normals[0].y, 0.0f, 1e-6f);
    ExpectConvexCCW(box);

    ::testing::internal::CaptureStdout();
    box.SetAsBox(NAN, 1.0f);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(box.m_Centroid, b2Vec2(1.0f, 1.0f)); // refused, unchanged
}

TEST(b2PolygonSetTests, SetAsSegment_TwoVerticesWithOpposedNormals)
{
    b2PolygonShape segment;
    segment.SetAsSegment(b2Vec2(0, 0), b2Vec2(2, 0));
    EXPECT_EQ(segment.m_Count, 2);
    EXPECT_EQ(segment.m_Centroid, b2Vec2(1, 0));
    // The first normal points to the right of the direction from the first vertex to the second,
    // the same rule as for a counter-clockwise polygon edge; the second normal is its opposite.
    EXPECT_EQ(segment.m_Normals[0], b2Vec2(0, -1));
    EXPECT_EQ(segment.m_Normals[1], b2Vec2(0, 1));

    segment.SetAsSegment(b2Vec2(1, 1), b2Vec2(1, 1)); // degenerate: normal left unnormalised
    EXPECT_EQ(segment.m_Normals[0], b2Vec2(0, 0));
}
} // namespace
