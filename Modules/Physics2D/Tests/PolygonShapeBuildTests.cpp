// Turning polygon paths into convex solver pieces: the convexity check, path transformation and
// welding, tessellation with holes and overlaps, far points and slivers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Modules/Physics2D/ColliderShapeList.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"

namespace
{
// Checks how polygon paths become convex solver pieces, first through IsValidPolygon and
// TransformPath alone, then through the whole of BuildPolygonShapes. Tests describe paths as point
// lists, MakePolygon loads them into a Polygon2D, and BuildShapes returns the pieces together with
// the status and result. Most outcomes are judged by piece count and by summed area, since ground
// that is lost or covered twice changes the sum.
Matrix4x4f Identity()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

// Each list becomes the path with the same index, in the order given.
Polygon2D MakePolygon(std::initializer_list<std::vector<Vector2f>> paths)
{
    Polygon2D polygon;
    int index = 0;
    polygon.SetPathCount(int(paths.size()));
    for (const std::vector<Vector2f>& path : paths)
        polygon.SetPath(index++, path.data(), int(path.size()));
    return polygon;
}

// Takes half the side, so 0.5 gives area 1. The corners run counter-clockwise from the lower left,
// which makes Area positive.
std::vector<Vector2f> Square(float half, Vector2f centre = Vector2f(0.0f, 0.0f))
{
    return {Vector2f(centre.x - half, centre.y - half), Vector2f(centre.x + half, centre.y - half),
            Vector2f(centre.x + half, centre.y + half), Vector2f(centre.x - half, centre.y + half)};
}

// Starts at (radius, 0) and runs counter-clockwise. Angles are worked in double and narrowed once
// per coordinate, to keep the points close to the true circle.
std::vector<Vector2f> RegularPolygon(int sides, float radius)
{
    std::vector<Vector2f> points;
    for (int k = 0; k < sides; ++k)
    {
        const double angle = 2.0 * M_PI * k / sides;
        points.push_back(Vector2f(float(radius * std::cos(angle)), float(radius * std::sin(angle))));
    }
    return points;
}

// The cast is unchecked, so the list must hold polygon shapes and the index must be below
// GetCount.
const b2PolygonShape& PolygonAt(const ColliderShapeList& shapes, int index)
{
    return static_cast<const b2PolygonShape&>(shapes.GetShape(index));
}

// Shoelace sum over the edges. The result is signed: a clockwise piece counts as negative and
// would lower TotalArea instead of hiding in it.
double Area(const b2PolygonShape& shape)
{
    double area = 0.0;
    for (int i = 0; i < shape.m_Count; ++i)
    {
        const b2Vec2& a = shape.m_Vertices[i];
        // The remainder wraps the last vertex round to the first, closing the outline.
        const b2Vec2& b = shape.m_Vertices[(i + 1) % shape.m_Count];
        area += 0.5 * (double(a.x) * b.y - double(a.y) * b.x);
    }
    return area;
}

double TotalArea(const ColliderShapeList& shapes)
{
    double area = 0.0;
    for (int i = 0; i < shapes.GetCount(); ++i)
        area += Area(PolygonAt(shapes, i));
    return area;
}

struct Build
{
    ColliderShapeList shapes;
    // Starts as built, so the sliver test can only see another status if the build itself writes
    // one.
    uint8_t status = Collider2D::kShapesBuilt;
    bool result = false;
};

Build BuildShapes(const Polygon2D& polygon, const Matrix4x4f& matrix = Identity(),
                  Vector2f offset = Vector2f(0.0f, 0.0f))
{
    Build build;
    // The build takes the plain weld tolerance, while IsValidPolygon and TransformPath take its
    // square. Mixing up the two would change which points are welded.
    build.result = PolygonCollider2D::BuildPolygonShapes(build.shapes, polygon, matrix, offset, build.status,
                                                         PolygonCollider2D::kWeldTolerance);
    return build;
}
} // namespace

TEST(PolygonShapeBuild, ConvexityCheckAcceptsWhatTheSolverCanBuild)
{
    const float s = PolygonCollider2D::kWeldToleranceSquared;
    // One more than the eight vertices a solver piece can have; the octagon is the largest that
    // passes.
    const std::vector<Vector2f> nine = RegularPolygon(9, 1.0f);
    const std::vector<Vector2f> eight = RegularPolygon(8, 1.0f);
    const struct
    {
        const char* name;
        std::vector<Vector2f> points;
        bool valid;
    } cases[] = {
        {"unit square", Square(0.5f), true},
        {"triangle", {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)}, true},
        {"two points", {Vector2f(0, 0), Vector2f(1, 0)}, false},
        {"octagon", eight, true},
        {"nine points are too many", nine, false},
        {"collinear", {Vector2f(0, 0), Vector2f(1, 0), Vector2f(2, 0)}, false},
        // Two corners closer than the weld distance leave a line.
        {"welded to two points", {Vector2f(0, 0), Vector2f(0.001f, 0), Vector2f(1, 0)}, false},
        // A concave point lies inside the hull: the hull of the rest is still a valid piece.
        {"concave set takes its hull",
         {Vector2f(0, 0), Vector2f(2, 0), Vector2f(1, 0.5f), Vector2f(2, 2), Vector2f(0, 2)},
         true},
        // Area 0.5 * 0.01 * 0.01 = 5e-5, well above 2^-23 (about 1.19e-7).
        {"small triangle", {Vector2f(0, 0), Vector2f(0.01f, 0), Vector2f(0, 0.01f)}, true},
        // Area 0.5 * 0.1 * 0.000002 = 1e-7, not above 2^-23.
        {"sliver", {Vector2f(0, 0), Vector2f(0.1f, 0), Vector2f(0.05f, 0.000002f)}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.valid, PolygonCollider2D::IsValidPolygon(c.points.data(), int(c.points.size()), s)) << c.name;
}

TEST(PolygonShapeBuild, TransformPathSnapsWeldsAndRejects)
{
    const float s = PolygonCollider2D::kWeldToleranceSquared;
    // Different factors for x and y, so swapped axes would show in the results.
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2.0f, 3.0f, 1.0f));
    Vector2f out[8];

    // Offset first, then the matrix; tiny coordinates snap to zero.
    const Vector2f points[] = {Vector2f(1.0f, 1.0f), Vector2f(-0.5f + 0.0000005f, 2.0f)};
    // The first point gives ((1 + 0.5) * 2, 1 * 3) = (3, 3); with the matrix applied first, x
    // would be 2.5. The second point's x comes to about 0.000001 and must be exactly 0 afterwards.
    ASSERT_EQ(2, PolygonCollider2D::TransformPath(points, 2, scale, Vector2f(0.5f, 0.0f), out, s));
    EXPECT_EQ(3.0f, out[0].x);
    EXPECT_EQ(3.0f, out[0].y);
    EXPECT_EQ(0.0f, out[1].x);
    EXPECT_EQ(6.0f, out[1].y);

    // A point within the weld distance of the one kept before is dropped; the last is not compared
    // with the first.
    const Vector2f close[] = {Vector2f(0, 0), Vector2f(0.002f, 0), Vector2f(1, 0), Vector2f(0.001f, 0.001f)};
    // The second point is 0.002 from the first and goes. The fourth is about 0.0014 from the first
    // but is compared with (1, 0), the last one kept, so three remain.
    EXPECT_EQ(3, PolygonCollider2D::TransformPath(close, 4, Identity(), Vector2f(0, 0), out, s));

    // Farther than 10^6 units, or not finite: the whole path goes.
    const Vector2f far[] = {Vector2f(0, 0), Vector2f(1e7f, 0), Vector2f(0, 1)};
    EXPECT_EQ(0, PolygonCollider2D::TransformPath(far, 3, Identity(), Vector2f(0, 0), out, s));
    const Vector2f nan[] = {Vector2f(0, 0), Vector2f(NAN, 0), Vector2f(0, 1)};
    // One NaN coordinate costs the whole path, not just its point: the return value is 0, not 2.
    EXPECT_EQ(0, PolygonCollider2D::TransformPath(nan, 3, Identity(), Vector2f(0, 0), out, s));
}

TEST(PolygonShapeBuild, SquareIsOneFourVertexPieceWithTheContactSkin)
{
    Build build = BuildShapes(MakePolygon({Square(0.5f)}));
    ASSERT_TRUE(build.result);
    ASSERT_EQ(1, build.shapes.GetCount());
    const b2PolygonShape& shape = PolygonAt(build.shapes, 0);
    EXPECT_EQ(4, shape.m_Count);
    EXPECT_FLOAT_EQ(1.0, float(Area(shape)));
    // The piece's radius is the contact offset itself, copied rather than computed, so it is
    // compared exactly.
    EXPECT_EQ(b2_defaultContactOffset, shape.m_Radius);
    EXPECT_EQ(Collider2D::kShapesBuilt, build.status);
}

TEST(PolygonShapeBuild, ConvexPathOfTwentyPointsIsCoveredByPiecesOfAtMostEight)
{
    Build build = BuildShapes(MakePolygon({RegularPolygon(20, 2.0f)}));
    ASSERT_TRUE(build.result);
    EXPECT_GE(build.shapes.GetCount(), 3); // 20 vertices cannot go in two pieces of 8
    for (int i = 0; i < build.shapes.GetCount(); ++i)
        EXPECT_LE(PolygonAt(build.shapes, i).m_Count, 8);
    // Area of a regular n-gon: n/2 r^2 sin(2 pi / n).
    const double expected = 20.0 / 2.0 * 4.0 * std::sin(2.0 * M_PI / 20.0);
    // The expected value is about 12.36. Matching it rules out gaps and overlaps between pieces,
    // which the vertex limit above would not notice.
    EXPECT_NEAR(expected, TotalArea(build.shapes), 1e-4);
}

TEST(PolygonShapeBuild, OddWindingCutsHolesAndEmptiesDoubleCover)
{
    // A 4 x 4 square around a 2 x 2 hole: 16 - 4 = 12.
    Build hole = BuildShapes(MakePolygon({Square(2.0f), Square(1.0f)}));
    ASSERT_TRUE(hole.result);
    EXPECT_NEAR(12.0, TotalArea(hole.shapes), 1e-4);
    for (int i = 0; i < hole.shapes.GetCount(); ++i)
    {
        b2Transform identity;
        identity.SetIdentity();
        // The total area alone could be right with the hole in the wrong place; the origin, its
        // centre, must lie in no piece.
        EXPECT_FALSE(PolygonAt(hole.shapes, i).TestPoint(identity, b2Vec2(0.0f, 0.0f))) << "piece " << i;
    }

    // The same square twice covers every point an even number of times, so nothing is left to
    // build and the result is false.
    Build twice = BuildShapes(MakePolygon({Square(1.0f), Square(1.0f)}));
    EXPECT_FALSE(twice.result);
    EXPECT_EQ(0, twice.shapes.GetCount());
}

TEST(PolygonShapeBuild, FarPointDropsOnlyItsPath)
{
    Build build = BuildShapes(
        MakePolygon({{Vector2f(0, 0), Vector2f(1e7f, 0), Vector2f(0, 1)}, Square(0.5f, Vector2f(5.0f, 0.0f))}));
    ASSERT_TRUE(build.result);
    ASSERT_EQ(1, build.shapes.GetCount());
    EXPECT_NEAR(1.0, TotalArea(build.shapes), 1e-5);
    // The centroid shows that the surviving piece is the square placed round (5, 0), not a remnant
    // of the rejected triangle.
    EXPECT_NEAR(5.0, PolygonAt(build.shapes, 0).m_Centroid.x, 1e-5);
}

TEST(PolygonShapeBuild, SliverIsDroppedWithStatusTwo)
{
    // Area 0.5 * 0.1 * 0.000002 = 1e-7, below 2^-23; the points are farther apart than the weld
    // distance, so the contour reaches the tessellator.
    Build build = BuildShapes(MakePolygon({{Vector2f(0, 0), Vector2f(0.1f, 0), Vector2f(0.05f, 0.000002f)}}));
    EXPECT_FALSE(build.result);
    // A false result would also fit an empty polygon, so the status is what tells that a piece was
    // formed and then dropped.
    EXPECT_EQ(Collider2D::kShapesPieceDropped, build.status);
}

TEST(PolygonShapeBuild, PathsThatCollapseAddNothing)
{
    const struct
    {
        const char* name;
        Polygon2D polygon;
    } cases[] = {
        {"no path", Polygon2D()},
        {"two points", MakePolygon({{Vector2f(0, 0), Vector2f(1, 0)}})},
        {"welded to two points", MakePolygon({{Vector2f(0, 0), Vector2f(0.001f, 0), Vector2f(1, 0)}})},
    };
    for (const auto& c : cases)
    {
        Build build = BuildShapes(c.polygon);
        EXPECT_FALSE(build.result) << c.name;
        // The result and the list must agree: a false result leaves no half-built pieces behind.
        EXPECT_EQ(0, build.shapes.GetCount()) << c.name;
    }
}

TEST(PolygonShapeBuild, OffsetAndMatrixPlaceThePieces)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(10.0f, 0.0f, 0.0f));
    // Scale joins on the right of the translation, so points are scaled first and moved second.
    // The other way round, the centre's x would be (1 + 10) * 2 = 22 instead of 12.
    matrix.Scale(Vector3f(2.0f, 1.0f, 1.0f));
    Build build = BuildShapes(MakePolygon({Square(0.5f)}), matrix, Vector2f(1.0f, 2.0f));
    ASSERT_EQ(1, build.shapes.GetCount());
    // (p + (1, 2)) scaled by (2, 1) then moved by (10, 0): centre (12, 2), area 2.
    EXPECT_NEAR(12.0, PolygonAt(build.shapes, 0).m_Centroid.x, 1e-5);
    EXPECT_NEAR(2.0, PolygonAt(build.shapes, 0).m_Centroid.y, 1e-5);
    EXPECT_NEAR(2.0, TotalArea(build.shapes), 1e-5);
}
