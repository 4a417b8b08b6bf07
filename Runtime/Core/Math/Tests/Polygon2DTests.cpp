// Polygon2D path editing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/Math/Polygon2D.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"

namespace
{
const Vector2f kTriangle[] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};

void ExpectNear(const Vector2f& a, const Vector2f& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
}
} // namespace

TEST(Polygon2D, SetPathZeroCreatesTheFirstPath)
{
    Polygon2D polygon(kMemPhysics2D);
    LogRecorder log;
    // Index 0 on an empty polygon creates the path, so no SetPathCount call is needed first. The
    // path takes the polygon's memory label, and nothing is logged.
    polygon.SetPath(0, kTriangle, 3);
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(polygon.GetPath(0).size(), 3u);
    EXPECT_EQ(polygon.GetPath(0).get_memory_label(), kMemPhysics2D);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(Polygon2D, SetPathOutOfRangeLogsAndChangesNothing)
{
    const int indices[] = {1, -1, 5};
    for (int index : indices)
    {
        Polygon2D polygon;
        LogRecorder log;
        // Index 5 is tried on a polygon that already holds one path. The recorder is running by
        // then, so the single entry expected below also shows that this valid call logs nothing.
        if (index == 5)
            polygon.SetPath(0, kTriangle, 3);
        // Two points are offered against the stored three, so a total of 3 shows the old path was
        // not replaced.
        polygon.SetPath(index, kTriangle, 2);
        ASSERT_EQ(log.Entries().size(), 1u) << index;
        EXPECT_EQ(log.Entries()[0].message, "Failed setting path. Index is out of bounds.");
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
        EXPECT_EQ(polygon.GetPathCount(), index == 5 ? 1 : 0);
        EXPECT_EQ(polygon.GetTotalPointCount(), index == 5 ? 3 : 0);
    }
}

TEST(Polygon2D, SetPathCountGrowsWithLabelledEmptyPathsAndShrinks)
{
    Polygon2D polygon(kMemPhysics2D);
    polygon.SetPath(0, kTriangle, 3);
    // Growing from one path to three must reserve room for exactly three and give the new paths
    // the polygon's label.
    polygon.SetPathCount(3);
    ASSERT_EQ(polygon.GetPathCount(), 3);
    EXPECT_EQ(polygon.GetPaths().capacity(), 3u); // exact fit
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_TRUE(polygon.GetPath(i).empty());
        EXPECT_EQ(polygon.GetPath(i).get_memory_label(), kMemPhysics2D);
    }
    polygon.SetPath(2, kTriangle, 3);
    polygon.SetPathCount(1);
    EXPECT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(polygon.GetPath(0).size(), 3u);
    // A negative count acts as zero.
    polygon.SetPathCount(-4);
    EXPECT_EQ(polygon.GetPathCount(), 0);
}

TEST(Polygon2D, CopyIsDeepAndKeepsTheLabel)
{
    Polygon2D polygon(kMemPhysics2D);
    polygon.SetPath(0, kTriangle, 3);
    Polygon2D copy(polygon);
    // Writing through the copy must not reach the original, so the points need their own storage.
    copy.GetPath(0)[0] = Vector2f(5, 5);
    EXPECT_EQ(polygon.GetPath(0)[0], Vector2f(0, 0));
    EXPECT_EQ(copy.GetMemoryLabel(), kMemPhysics2D);
    EXPECT_EQ(copy.GetPath(0).get_memory_label(), kMemPhysics2D);
}

TEST(Polygon2D, RegularPolygon)
{
    Polygon2D polygon;
    // Corner i sits at 90 + i * 90 degrees: up, left, down, right, which is counter-clockwise with
    // y up.
    polygon.SetRegularPolygon(4, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(polygon.GetPathCount(), 1);
    ASSERT_EQ(polygon.GetPath(0).size(), 4u);
    ExpectNear(polygon.GetPath(0)[0], Vector2f(0, 1));
    ExpectNear(polygon.GetPath(0)[1], Vector2f(-1, 0));
    ExpectNear(polygon.GetPath(0)[2], Vector2f(0, -1));
    ExpectNear(polygon.GetPath(0)[3], Vector2f(1, 0));

    // The second argument is a radius per axis and the third the centre, so the first corner has y
    // = 20 + 1 = 21.
    polygon.SetRegularPolygon(3, Vector2f(2, 1), Vector2f(10, 20));
    ExpectNear(polygon.GetPath(0)[0], Vector2f(10, 21));
    EXPECT_EQ(polygon.GetPath(0).size(), 3u);

    // Zero sides leaves one empty path rather than no path.
    polygon.SetRegularPolygon(0, Vector2f(1, 1), Vector2f(0, 0));
    EXPECT_EQ(polygon.GetPathCount(), 1);
    EXPECT_TRUE(polygon.GetPath(0).empty());
}

TEST(Polygon2D, DefaultSquareAndNonFinitePoints)
{
    Polygon2D polygon;
    polygon.SetDefaultSquare();
    ASSERT_EQ(polygon.GetPath(0).size(), 4u);
    EXPECT_EQ(polygon.GetPath(0)[0], Vector2f(-1, -1));
    EXPECT_EQ(polygon.GetPath(0)[2], Vector2f(1, 1));

    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    const Vector2f points[] = {Vector2f(nan, 2), Vector2f(3, 4), Vector2f(1, -inf)};
    polygon.SetPath(0, points, 3);
    // Points are reset, not erased: (nan, 2) becomes (0, 0) although its y is finite, and (3, 4)
    // keeps its index.
    polygon.RemoveNonFinitePoints();
    EXPECT_EQ(polygon.GetPath(0)[0], Vector2f(0, 0));
    EXPECT_EQ(polygon.GetPath(0)[1], Vector2f(3, 4));
    EXPECT_EQ(polygon.GetPath(0)[2], Vector2f(0, 0));
}

TEST(Polygon2D, SetFromShapePathsCopiesAndOffsets)
{
    Polygon2D::PathList shape;
    shape.emplace_back(kTriangle, kTriangle + 3, kMemTempAlloc);
    shape.emplace_back(kMemTempAlloc);
    Polygon2D polygon(kMemPhysics2D);
    // Source points get the offset: (1, 0) + (1, 2) = (2, 2). The empty path is kept, the checked
    // copy has the polygon's label instead of the source's, and the source stays as it was.
    polygon.SetFromShapePaths(shape, Vector2f(1, 2));
    ASSERT_EQ(polygon.GetPathCount(), 2);
    EXPECT_EQ(polygon.GetPath(0)[1], Vector2f(2, 2));
    EXPECT_EQ(polygon.GetPath(0).get_memory_label(), kMemPhysics2D);
    EXPECT_TRUE(polygon.GetPath(1).empty());
    EXPECT_EQ(shape[0][1], Vector2f(1, 0));
}
