// Tiled collider shapes: the tiling record's comparison, splitting a shape into
// the sprite's cells (with crossings at every border line between two points'
// columns), tiles of a centre square whole and cut, dropped near-duplicate
// points, and the box's rectangle for a nine-patch renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Graphics/Sprite/NinePatchGeometry.h"
#include "Runtime/Graphics/Sprite/SpriteTiledShapes.h"
#include "Runtime/Graphics/Sprite/SpriteTilingProperty.h"
#include "Runtime/Graphics/Sprite/TestSupport/SpriteTilingTestSupport.h"

namespace
{

Polygon2D PolygonOf(const std::vector<std::vector<Vector2f>>& paths)
{
    Polygon2D polygon;
    polygon.SetPathCount(int(paths.size()));
    for (size_t i = 0; i < paths.size(); ++i)
        polygon.SetPath(int(i), paths[i].data(), int(paths[i].size()));
    return polygon;
}

// A square inside the centre cell.
const std::vector<Vector2f> kCentreSquare = {Vector2f(0.3f, 0.3f), Vector2f(0.7f, 0.3f), Vector2f(0.7f, 0.7f),
                                             Vector2f(0.3f, 0.7f)};

Polygon2D CentreSquare()
{
    return PolygonOf({kCentreSquare});
}

struct Box
{
    float x0, y0, x1, y1;
};

Box BoundsOf(const Polygon2D::Path& path)
{
    Box box{path[0].x, path[0].y, path[0].x, path[0].y};
    for (const Vector2f& p : path)
    {
        box.x0 = std::min(box.x0, p.x);
        box.y0 = std::min(box.y0, p.y);
        box.x1 = std::max(box.x1, p.x);
        box.y1 = std::max(box.y1, p.y);
    }
    return box;
}

void ExpectBox(const Box& expected, const Polygon2D::Path& path)
{
    const Box actual = BoundsOf(path);
    EXPECT_NEAR(expected.x0, actual.x0, 1e-5f);
    EXPECT_NEAR(expected.y0, actual.y0, 1e-5f);
    EXPECT_NEAR(expected.x1, actual.x1, 1e-5f);
    EXPECT_NEAR(expected.y1, actual.y1, 1e-5f);
}

Polygon2D TilePolygon(const SpriteTilingProperty& property, const Polygon2D& source)
{
    Polygon2D output;
    JobFence fence;
    GenerateTiledPolygonShape(fence, property, 3, source, output, 0.0025f);
    fence.Complete();
    return output;
}

bool HasPoint(const Polygon2D& polygon, const Vector2f& point)
{
    for (const Polygon2D::Path& path : polygon.GetPaths())
        for (const Vector2f& p : path)
            if (std::fabs(p.x - point.x) < 1e-5f && std::fabs(p.y - point.y) < 1e-5f)
                return true;
    return false;
}
} // namespace

TEST(SpriteTilingPropertyTest, ThresholdWithinOneMillionthCountsAsEqual)
{
    const SpriteTilingProperty base = BorderedProperty(Vector2f(2.0f, 2.0f), kSpriteDrawModeTiled);
    struct Case
    {
        const char* name;
        void (*change)(SpriteTilingProperty&);
        bool equal;
    };
    const Case cases[] = {
        {"threshold by 1e-7", [](SpriteTilingProperty& p) { p.adaptiveTilingThreshold += 1e-7f; }, true},
        {"threshold by 1e-5", [](SpriteTilingProperty& p) { p.adaptiveTilingThreshold += 1e-5f; }, false},
        {"border", [](SpriteTilingProperty& p) { p.border.w += 1e-7f; }, false},
        {"pivot", [](SpriteTilingProperty& p) { p.pivot.x = 0.5f; }, false},
        {"old size", [](SpriteTilingProperty& p) { p.oldSize.y = 2.0f; }, false},
        {"new size", [](SpriteTilingProperty& p) { p.newSize.x = 2.0000002f; }, false},
        {"draw mode", [](SpriteTilingProperty& p) { p.drawMode = kSpriteDrawModeSliced; }, false},
        {"adaptive", [](SpriteTilingProperty& p) { p.adaptiveTiling = true; }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpriteTilingProperty changed = base;
        c.change(changed);
        EXPECT_EQ(c.equal, changed == base);
        EXPECT_EQ(!c.equal, changed != base);
    }
}

TEST(SpriteTiledShapesTest, CentreSquareTiledThreeByThreeBecomesNineSquares)
{
    // The centre cell's 0.5 source span tiled onto 1.5: three whole tiles per axis.
    const Polygon2D output = TilePolygon(BorderedProperty(Vector2f(2.0f, 2.0f), kSpriteDrawModeTiled), CentreSquare());
    ASSERT_EQ(9, output.GetPathCount());
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            SCOPED_TRACE(row * 3 + column);
            const Polygon2D::Path& path = output.GetPath(row * 3 + column);
            ASSERT_EQ(4u, path.size());
            ExpectBox({0.3f + 0.5f * column, 0.3f + 0.5f * row, 0.7f + 0.5f * column, 0.7f + 0.5f * row}, path);
        }
}

TEST(SpriteTiledShapesTest, ContinuousTilingCutsTheLastRowAndColumnAtTheTileEdge)
{
    // 1.25 over a 0.5 span: two whole tiles and a half; the square reaches past the half.
    const Polygon2D output =
        TilePolygon(BorderedProperty(Vector2f(1.75f, 1.75f), kSpriteDrawModeTiled), CentreSquare());
    ASSERT_EQ(9, output.GetPathCount());
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            SCOPED_TRACE(row * 3 + column);
            const float x1 = column == 2 ? 1.5f : 0.7f + 0.5f * column;
            const float y1 = row == 2 ? 1.5f : 0.7f + 0.5f * row;
            const Polygon2D::Path& path = output.GetPath(row * 3 + column);
            ASSERT_EQ(4u, path.size());
            ExpectBox({0.3f + 0.5f * column, 0.3f + 0.5f * row, x1, y1}, path);
        }
}

TEST(SpriteTiledShapesTest, RepeatedAndNearbyPointsAreDropped)
{
    // At the sprite's own size, nine-patch maps every point onto itself.
    const Polygon2D source = PolygonOf({{Vector2f(0.3f, 0.3f), Vector2f(0.7f, 0.3f), Vector2f(0.701f, 0.301f),
                                         Vector2f(0.7f, 0.7f), Vector2f(0.3f, 0.7f), Vector2f(0.3f, 0.7f)}});
    const Polygon2D output = TilePolygon(BorderedProperty(Vector2f(1.0f, 1.0f), kSpriteDrawModeSliced), source);
    ASSERT_EQ(1, output.GetPathCount());
    EXPECT_EQ(4u, output.GetPath(0).size());
    ExpectBox({0.3f, 0.3f, 0.7f, 0.7f}, output.GetPath(0));
}

TEST(SpriteTiledShapesTest, CellsHoldingSinglePointsOnlyAreEmptied)
{
    Polygon2D cells[9];
    const Polygon2D source = PolygonOf({kCentreSquare, {Vector2f(0.1f, 0.1f)}});
    SplitShapeIntoCells(BorderedProperty(Vector2f(1.0f, 1.0f), kSpriteDrawModeSliced), source, cells);
    EXPECT_EQ(0, cells[0].GetPathCount());
    ASSERT_EQ(1, cells[4].GetPathCount());
    EXPECT_EQ(4u, cells[4].GetPath(0).size());
    const Polygon2D output = TilePolygon(BorderedProperty(Vector2f(1.0f, 1.0f), kSpriteDrawModeSliced), source);
    EXPECT_EQ(1, output.GetPathCount());
}

TEST(SpriteTiledShapesTest, SplitCrossesEveryColumnLineBetweenThePointsColumns)
{
    // From the bottom-right cell (2) to the middle-left one (3): the lower-numbered cell
    // lies to the right, and the segment still crosses x = 0.75 and x = 0.25. Expected
    // points are the segment's crossings worked out by hand; no published reference.
    Polygon2D cells[9];
    const Polygon2D source = PolygonOf({{Vector2f(0.9f, 0.1f), Vector2f(0.1f, 0.5f)}});
    SplitShapeIntoCells(BorderedProperty(Vector2f(1.0f, 1.0f), kSpriteDrawModeSliced), source, cells);
    // (0.75, 0.175) relative to cell 2's origin (0.75, 0); (0.25, 0.425) relative to cell 3's (0, 0.25).
    EXPECT_TRUE(HasPoint(cells[2], Vector2f(0.0f, 0.175f)));
    EXPECT_TRUE(HasPoint(cells[3], Vector2f(0.25f, 0.175f)));
    // The row line y = 0.25 at x = 0.6, in the middle cells on both sides of it.
    EXPECT_TRUE(HasPoint(cells[1], Vector2f(0.35f, 0.25f)));
    EXPECT_TRUE(HasPoint(cells[4], Vector2f(0.35f, 0.0f)));
}

TEST(SpriteTiledShapesTest, WholeSpriteBoxNinePatchBecomesOneRectangleOverTheTarget)
{
    SpriteTilingProperty property = BorderedProperty(Vector2f(3.0f, 2.0f), kSpriteDrawModeSliced);
    property.pivot = Vector2f(0.5f, 0.5f);
    Polygon2D output;
    JobFence fence;
    GenerateTiledBoxShape(fence, property, Vector2f(-0.5f, -0.5f), Vector2f(0.5f, 0.5f), output, 0.0025f);
    fence.Complete();
    ASSERT_EQ(1, output.GetPathCount());
    const Polygon2D::Path& path = output.GetPath(0);
    ASSERT_EQ(4u, path.size());
    const Vector2f expected[4] = {Vector2f(-1.5f, -1.0f), Vector2f(-1.5f, 1.0f), Vector2f(1.5f, 1.0f),
                                  Vector2f(1.5f, -1.0f)};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(expected[i].x, path[size_t(i)].x, 1e-6f);
        EXPECT_NEAR(expected[i].y, path[size_t(i)].y, 1e-6f);
    }
}

TEST(SpriteTiledShapesTest, BoxOverTheCentreTiledGetsOneRectanglePerTile)
{
    // The box covers the centre cell only; tiled 3 x 3 it covers each of the nine centre tiles.
    Polygon2D output;
    JobFence fence;
    GenerateTiledBoxShape(fence, BorderedProperty(Vector2f(2.0f, 2.0f), kSpriteDrawModeTiled), Vector2f(0.3f, 0.3f),
                          Vector2f(0.7f, 0.7f), output, 0.0025f);
    fence.Complete();
    ASSERT_EQ(9, output.GetPathCount());
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            SCOPED_TRACE(row * 3 + column);
            ExpectBox({0.3f + 0.5f * column, 0.3f + 0.5f * row, 0.7f + 0.5f * column, 0.7f + 0.5f * row},
                      output.GetPath(row * 3 + column));
        }
}
