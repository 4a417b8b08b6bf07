// GLU-based tessellation, convex merging, and the outline mesh built on it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/Math/OutlineTessellator.h"
#include "Runtime/Core/Math/Tessellator.h"
#include "Runtime/Core/Math/Tests/OutlineTestUtility.h"

namespace
{
// One element of the tessellation with its indices resolved to positions.
struct Polygon
{
    std::vector<Vector2f> points;
};

// Unpacks the element array. Each element takes GetPolygonSize() slots, and a polygon with fewer
// corners ends at the first kUndef. A square tessellated with size 8 fills slots 0 to 3 and has
// kUndef in slot 4, so it yields four points.
std::vector<Polygon> Polygons(const Tessellator& t)
{
    std::vector<Polygon> result;
    const int size = t.GetPolygonSize();
    for (int e = 0; e < t.GetElementCount(); ++e)
    {
        Polygon polygon;
        for (int k = 0; k < size; ++k)
        {
            const int32_t index = t.GetElements()[e * size + k];
            if (index == Tessellator::kUndef)
                break;
            // Vertices are stored as flat x, y pairs, hence the factor of 2.
            polygon.points.push_back(Vector2f(t.GetVertices()[2 * index], t.GetVertices()[2 * index + 1]));
        }
        result.push_back(polygon);
    }
    return result;
}

// Areas are added with their sign, so a clockwise polygon lowers the total and overlapping ones
// raise it. Comparing with the expected area catches gaps as well.
double TotalArea(const std::vector<Polygon>& polygons)
{
    double total = 0.0;
    for (const Polygon& p : polygons)
        total += SignedArea(p.points);
    return total;
}

bool IsConvexCounterClockwise(const std::vector<Vector2f>& p)
{
    for (size_t i = 0; i < p.size(); ++i)
    {
        const Vector2f& a = p[i];
        const Vector2f& b = p[(i + 1) % p.size()];
        const Vector2f& c = p[(i + 2) % p.size()];
        // Cross product of two successive edges: negative means a right turn, which a convex
        // counter-clockwise polygon does not have. The small tolerance lets straight corners
        // through.
        if (double(b.x - a.x) * (c.y - b.y) - double(b.y - a.y) * (c.x - b.x) < -1e-9)
            return false;
    }
    return true;
}

std::vector<Vector2f> Square(float x0, float y0, float size, bool clockwise = false)
{
    std::vector<Vector2f> square = {Vector2f(x0, y0), Vector2f(x0 + size, y0), Vector2f(x0 + size, y0 + size),
                                    Vector2f(x0, y0 + size)};
    // Exchanging the second and fourth corners reverses the direction and keeps the starting
    // point.
    if (clockwise)
        std::swap(square[1], square[3]);
    return square;
}

// Passes the address of the first x and the distance between points, so the vector must not be
// empty.
void AddContour(Tessellator& t, const std::vector<Vector2f>& points)
{
    t.AddContour(&points[0].x, sizeof(Vector2f), int(points.size()));
}

// Coordinates are cut to integers, so the tests pass whole numbers. The area is always given as 1,
// whatever the shape.
OutlinePath PathFrom(const std::vector<Vector2f>& points, char sign)
{
    std::vector<OutlineCorner> corners;
    for (const Vector2f& p : points)
        corners.push_back({int32_t(p.x), int32_t(p.y)});
    return OutlinePath(corners.data(), int(corners.size()), 100, 100, sign, 1.0f, 0.0f);
}
} // namespace

TEST(Tessellator, TrianglesAreCounterClockwiseWhateverTheInputOrientation)
{
    for (bool clockwise : {false, true})
    {
        Tessellator t;
        AddContour(t, Square(0, 0, 2, clockwise));
        ASSERT_TRUE(t.Tessellate(kTessWindingOdd, 3));
        const std::vector<Polygon> triangles = Polygons(t);
        ASSERT_EQ(triangles.size(), 2u);
        // Two triangles have six corners, but the two on the diagonal are shared.
        EXPECT_EQ(t.GetVertexCount(), 4);
        for (const Polygon& p : triangles)
            EXPECT_GT(SignedArea(p.points), 0.0);
        EXPECT_DOUBLE_EQ(TotalArea(triangles), 4.0);
    }
}

TEST(Tessellator, WindingRules)
{
    struct Case
    {
        TessWindingRule rule;
        bool innerClockwise;
        bool duplicate;
        double area;
    };
    // Within the inner square the winding number is 2 if both squares run the same way, and 1 - 1
    // = 0 if the inner one is clockwise. The odd rule leaves out both values, the non-zero rule
    // only 0.
    const Case cases[] = {
        {kTessWindingOdd, false, false, 16.0 - 4.0},    // a path inside another cuts a hole
        {kTessWindingNonZero, true, false, 16.0 - 4.0}, // holes run the other way round
        {kTessWindingNonZero, false, false, 16.0},      // same direction: covered twice, still inside
        {kTessWindingOdd, false, true, 0.0},            // the same path twice: nothing
    };
    for (const Case& c : cases)
    {
        Tessellator t;
        AddContour(t, Square(0, 0, 4));
        if (c.duplicate)
            AddContour(t, Square(0, 0, 4));
        else
            AddContour(t, Square(1, 1, 2, c.innerClockwise));
        ASSERT_TRUE(t.Tessellate(c.rule, 3));
        EXPECT_NEAR(TotalArea(Polygons(t)), c.area, 1e-9) << c.rule;
    }
}

TEST(Tessellator, MergesIntoConvexPolygonsOfBoundedSize)
{
    std::vector<Vector2f> circle;
    for (int i = 0; i < 20; ++i)
    {
        const float angle = 6.2831855f * float(i) / 20.0f;
        circle.push_back(Vector2f(10.0f * std::cos(angle), 10.0f * std::sin(angle)));
    }
    Tessellator t;
    AddContour(t, circle);
    ASSERT_TRUE(t.Tessellate(kTessWindingOdd, 8));
    const std::vector<Polygon> polygons = Polygons(t);
    // Twenty corners make 18 triangles, and a polygon of 8 corners replaces at most 6 of them, so
    // 18 / 6 = 3 is the lower limit. Fewer than 18 shows that merging took place.
    EXPECT_GE(polygons.size(), 3u);
    EXPECT_LT(polygons.size(), 18u);
    for (const Polygon& p : polygons)
    {
        EXPECT_GE(p.points.size(), 3u);
        EXPECT_LE(p.points.size(), 8u);
        EXPECT_TRUE(IsConvexCounterClockwise(p.points));
    }
    // The corners are floats from sine and cosine, so the tolerance is wider than in the tests
    // with whole coordinates.
    EXPECT_NEAR(TotalArea(polygons), SignedArea(circle), 1e-3);

    Tessellator square;
    AddContour(square, Square(0, 0, 1));
    ASSERT_TRUE(square.Tessellate(kTessWindingOdd, 8));
    ASSERT_EQ(square.GetElementCount(), 1);
    EXPECT_EQ(Polygons(square)[0].points.size(), 4u);
    // The square uses four of its eight slots, and the first unused one must hold the end mark
    // that Polygons looks for.
    EXPECT_EQ(square.GetElements()[4], Tessellator::kUndef);
}

TEST(Tessellator, ConcaveShapeStaysCoveredWithoutReflexPolygons)
{
    // An L shape: no convex polygon may span the notch.
    const std::vector<Vector2f> shape = {Vector2f(0, 0), Vector2f(4, 0), Vector2f(4, 1),
                                         Vector2f(1, 1), Vector2f(1, 4), Vector2f(0, 4)};
    Tessellator t;
    AddContour(t, shape);
    ASSERT_TRUE(t.Tessellate(kTessWindingOdd, 8));
    const std::vector<Polygon> polygons = Polygons(t);
    // The corner at (1, 1) turns inwards, so one convex polygon cannot cover the shape and two are
    // the least possible. The area is 4 x 1 + 1 x 3 = 7.
    EXPECT_EQ(polygons.size(), 2u);
    for (const Polygon& p : polygons)
        EXPECT_TRUE(IsConvexCounterClockwise(p.points));
    EXPECT_NEAR(TotalArea(polygons), 7.0, 1e-9);
}

TEST(Tessellator, DegenerateInputGivesNoPolygons)
{
    const float nan = std::nanf("");
    const std::vector<std::vector<Vector2f>> inputs = {
        {},
        {Vector2f(0, 0), Vector2f(1, 1)},
        {Vector2f(0, 0), Vector2f(1, 1), Vector2f(2, 2), Vector2f(3, 3)}, // collinear
        {Vector2f(0, 0), Vector2f(0, 0), Vector2f(0, 0)},                 // zero area
        {Vector2f(0, 0), Vector2f(nan, 1), Vector2f(2, 0)},
    };
    for (const std::vector<Vector2f>& points : inputs)
    {
        Tessellator t;
        // The helper reads points[0], so the empty case leaves out the call and tessellates
        // without a contour.
        if (!points.empty())
            AddContour(t, points);
        // Having nothing to draw counts as success; callers must look at the element count, not at
        // the return value.
        EXPECT_TRUE(t.Tessellate(kTessWindingNonZero, 3));
        EXPECT_EQ(t.GetElementCount(), 0);
        EXPECT_EQ(t.GetVertexCount(), 0);
    }
}

TEST(Tessellator, SelfIntersectionCreatesVertices)
{
    // A bow tie: GLU splits it at the crossing.
    const std::vector<Vector2f> bowTie = {Vector2f(0, 0), Vector2f(2, 2), Vector2f(2, 0), Vector2f(0, 2)};
    Tessellator t;
    AddContour(t, bowTie);
    ASSERT_TRUE(t.Tessellate(kTessWindingOdd, 3));
    // The edges cross at (1, 1), which adds a fifth vertex and leaves two triangles of area 1.
    // They wind in opposite directions in the input, but both come out counter-clockwise, so their
    // areas add up to 2.
    EXPECT_EQ(t.GetElementCount(), 2);
    EXPECT_EQ(t.GetVertexCount(), 5);
    EXPECT_NEAR(TotalArea(Polygons(t)), 2.0, 1e-9);
}

TEST(OutlineTessellator, SquareIsTwoTrianglesWithSharedCorners)
{
    OutlinePathArray paths(kMemTempAlloc);
    paths.push_back(PathFrom(Square(0, 0, 10), '+'));
    dynamic_array<Vector2f> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    ASSERT_TRUE(TessellateOutlinePaths(paths, vertices, indices, 0));
    EXPECT_EQ(vertices.size(), 4u);
    EXPECT_EQ(indices.size(), 6u);
}

TEST(OutlineTessellator, HolesAndRounding)
{
    OutlinePathArray paths(kMemTempAlloc);
    paths.push_back(PathFrom(Square(0, 0, 10), '+'));
    paths.push_back(PathFrom(Square(3, 3, 4, true), '-'));
    // Edits the path's own points. Rounding takes 0.3 back to 0; without it, the check for whole x
    // values further down would fail.
    for (OutlinePoint& p : paths[0].GetPoints())
        if (p.x == 0.0f && p.y == 0.0f)
            p.x = 0.3f; // welded and rounded back onto the corner
    dynamic_array<Vector2f> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    ASSERT_TRUE(TessellateOutlinePaths(paths, vertices, indices, kOutlineTessellateRound));
    EXPECT_EQ(vertices.size(), 8u);
    double area = 0.0;
    for (size_t i = 0; i < indices.size(); i += 3)
        area += SignedArea({vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]});
    // The outer square covers 10 x 10 and the hole takes away 4 x 4. Reversed triangles would
    // lower this sum, so it checks their direction too.
    EXPECT_DOUBLE_EQ(area, 100.0 - 16.0);
    for (const Vector2f& v : vertices)
        EXPECT_EQ(v.x, std::floor(v.x));

    OutlinePathArray none(kMemTempAlloc);
    // Adds a leftover vertex, while indices still holds the triangles from before. An empty set of
    // paths must clear both arrays and still report success.
    vertices.push_back(Vector2f(1, 1));
    EXPECT_TRUE(TessellateOutlinePaths(none, vertices, indices, 0));
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(indices.empty());
}
