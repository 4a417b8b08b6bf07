// Sprite outlines: pixel mask, contour tracing, preparation and simplification.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/Math/OutlineTessellator.h"
#include "Runtime/Core/Math/SpriteOutlineGenerator.h"
#include "Runtime/Core/Math/Tests/OutlineTestUtility.h"

namespace
{
// An RGBA image from rows of '#' (opaque) and '.' (transparent).
struct TestImage
{
    // Both sizes stay 0 when the list of rows is empty, and pixels is then empty too.
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    explicit TestImage(std::initializer_list<const char*> rows)
    {
        height = int(rows.size());
        for (const char* row : rows)
        {
            // Each row overwrites the width, so the rows must be equally long. Pixels are
            // addressed as y * width + x, and a shorter row would shift everything after it.
            width = int(std::string(row).size());
            for (const char* c = row; *c; ++c)
            {
                // The three colour bytes are the same for both kinds of pixel, so only the fourth
                // byte, alpha, can tell them apart.
                const uint8_t alpha = *c == '#' ? 255 : 0;
                pixels.insert(pixels.end(), {200, 100, 50, alpha});
            }
        }
    }
};

// An 8 x 8 block with walls two pixels thick around a 4 x 4 opening, in a 10 x 10 image. The
// opening must be this wide: the wall touches the corners up to 3 and from 7 on, which leaves
// corners 4 to 6 free for a hole contour.
TestImage Ring()
{
    return TestImage({
        "..........",
        ".########.",
        ".########.",
        ".##....##.",
        ".##....##.",
        ".##....##.",
        ".##....##.",
        ".########.",
        ".########.",
        "..........",
    });
}

// Whether p lies inside or on the closed polygon (within a small tolerance).
bool ContainsPoint(const OutlinePointArray& polygon, float x, float y)
{
    // Even-odd test: a ray goes from p towards greater x, and each edge it crosses flips the
    // answer. In a square from 0 to 4, the point (1, 2) crosses just the right edge, so one flip
    // leaves it inside.
    bool inside = false;
    const size_t n = polygon.size();
    // j trails i by one and starts at the last point, so the closing edge is tested as well. With
    // an empty polygon n - 1 wraps round, but the loop body does not run.
    for (size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const Vector2f a(polygon[i].x, polygon[i].y), b(polygon[j].x, polygon[j].y);
        // Points on an edge are settled first, because the crossing test below would put them
        // inside or outside depending on which edge they lie on.
        if (IsPointNearSegment(Vector2f(x, y), a, b, 1e-3f))
            return true;
        // Comparing both ends with the same strict > counts a corner at the height of the ray
        // once, not twice. It also skips horizontal edges, so the division by b.y - a.y never sees
        // zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// A convex-ish blob of 20 corners: every step turns by at least a quarter, so
// every corner survives preparation.
std::vector<OutlineCorner> Crown()
{
    std::vector<OutlineCorner> corners = {{0, 0},  {2, 2},  {4, 0},  {6, 2},   {8, 0},  {10, 2},  {12, 0},
                                          {14, 2}, {16, 0}, {18, 5}, {16, 10}, {14, 8}, {12, 10}, {10, 8},
                                          {8, 10}, {6, 8},  {4, 10}, {2, 8},   {0, 10}, {-2, 5}};
    // The shift takes x from -2..18 to 2..22, while y stays in 0..10; the test uses a 40 x 40
    // image.
    for (OutlineCorner& c : corners)
        c.x += 4; // inside the image, so that clipping leaves it alone
    return corners;
}
// A triangle on a zigzag base, 20 corners, traced the way the tracer orients
// outer contours.
std::vector<OutlineCorner> ZigzagTriangle()
{
    std::vector<OutlineCorner> corners;
    // Counting down runs the base from x = 82 to x = 10, with y = 62 at odd i and 60 at even i.
    // Followed by the tip at (46, 10), this order gives a positive signed area; counting up would
    // turn it negative.
    for (int i = 18; i >= 0; --i)
        corners.push_back({10 + 4 * i, 60 + (i % 2) * 2});
    corners.push_back({46, 10});
    return corners;
}
} // namespace

TEST(SpriteOutlineGenerator, TransparentImageHasNoOutline)
{
    TestImage image({"....", "....", "...."});
    SpriteOutlineGenerator generator;
    generator.Generate(image.pixels.data(), image.width, image.height, 0, 1, 1, 1, 0.5f, 1.0f);
    EXPECT_EQ(generator.GetPathCount(), 0);
    // A null image with a plausible size must give no paths, just like an image without opaque
    // pixels.
    generator.Generate(nullptr, 4, 4, 0, 1, 1, 1, 0.5f, 1.0f);
    EXPECT_EQ(generator.GetPathCount(), 0);
    // A zero width and a negative height count as an empty image, even though the pixel pointer is
    // valid.
    generator.Generate(image.pixels.data(), 0, -3, 0, 1, 1, 1, 0.5f, 1.0f);
    EXPECT_EQ(generator.GetPathCount(), 0);
}

TEST(SpriteOutlineGenerator, AlphaThresholdIsStrict)
{
    // Two pixels with alpha 100 and 101. With a threshold of 100 only the second is solid, so a
    // threshold of 0, used by the other tests, makes each pixel with non-zero alpha solid.
    std::vector<uint8_t> pixels = {0, 0, 0, 100, 0, 0, 0, 101};
    dynamic_array<uint8_t> solid(kMemTempAlloc);
    BuildOutlinePixelMask(pixels.data(), 2, 1, 100, 0, solid);
    EXPECT_EQ(solid[0], 0);
    EXPECT_EQ(solid[1], 1);
}

TEST(SpriteOutlineGenerator, OnePixelGrowsToAPlus)
{
    TestImage image({".....", ".....", "..#..", ".....", "....."});
    dynamic_array<uint8_t> solid(kMemTempAlloc);
    // The fifth argument grows the mask by one pixel. Only the four direct neighbours are added;
    // diagonal ones would give a 3 x 3 block instead.
    BuildOutlinePixelMask(image.pixels.data(), 5, 5, 0, 1, solid);
    // The 5 x 5 mask row by row: index 7 is (2, 1), indices 11 to 13 are the middle row, and 17 is
    // (2, 3).
    const char* expected = ".......#...###...#.......";
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(solid[i], expected[i] == '#' ? 1 : 0) << i;

    SpriteOutlineGenerator generator;
    generator.BuildCornerGrids(solid.data(), 5, 5);
    int corners = 0;
    // Corners lie between pixels, so 5 x 5 pixels have 6 x 6 corners and both loops include 5. The
    // plus touches 2 + 4 + 4 + 2 = 12 of them, in the rows y = 1 to 4.
    for (int y = 0; y <= 5; ++y)
        for (int x = 0; x <= 5; ++x)
            corners += generator.GetReferenceGrid().Get(x, y) ? 1 : 0;
    EXPECT_EQ(corners, 12);
}

TEST(SpriteOutlineGenerator, ContourOfLessThanFourSquareUnitsIsDropped)
{
    TestImage image({"...", ".#.", "..."});
    SpriteOutlineGenerator generator;
    // One pixel without growing encloses a single square unit, which is below the limit of four.
    generator.Generate(image.pixels.data(), 3, 3, 0, 1, 0, 1, 0.0f, 0.0f);
    EXPECT_EQ(generator.GetPathCount(), 0);
    // -1 means that no corner is set. A dropped contour left in the working grid would be found
    // again by the next search for a set corner.
    EXPECT_EQ(generator.GetWorkingGrid().FindFirstSet(), -1); // erased all the same
}

TEST(SpriteOutlineGenerator, TracedSquareIsItsCorners)
{
    TestImage image({"......", ".####.", ".####.", ".####.", ".####.", "......"});
    SpriteOutlineGenerator generator;
    // Detail 0 and no normal offset, so the result shows tracing and the removal of straight runs
    // alone.
    generator.Generate(image.pixels.data(), 6, 6, 0, 1, 0, kOutlineSimplifyTight, 0.0f, 0.0f);
    ASSERT_EQ(generator.GetPathCount(), 1);
    const OutlinePath& path = generator.GetPaths()[0];
    EXPECT_FALSE(path.IsHole());
    // Pixels 1 to 4 cover the corners 1 to 5 on both axes, so the area is 4 x 4 = 16. The contour
    // passes 16 grid corners, of which only the four real corners remain.
    EXPECT_EQ(path.GetArea(), 16.0f);
    ASSERT_EQ(path.GetPointCount(), 4);
    EXPECT_EQ(SignedArea(path.GetPoints()), 16.0);
    for (const OutlinePoint& p : path.GetPoints())
    {
        EXPECT_TRUE(p.x == 1.0f || p.x == 5.0f) << p.x;
        EXPECT_TRUE(p.y == 1.0f || p.y == 5.0f) << p.y;
    }
    EXPECT_EQ(path.GetMinX(), 1.0f);
    EXPECT_EQ(path.GetMaxY(), 5.0f);
}

TEST(SpriteOutlineGenerator, NormalOffsetMovesTheOutlineOutwards)
{
    TestImage image({"......", ".####.", ".####.", ".####.", ".####.", "......"});
    SpriteOutlineGenerator generator;
    generator.Generate(image.pixels.data(), 6, 6, 0, 1, 0, kOutlineSimplifySplit, 0.0f, 1.0f);
    ASSERT_EQ(generator.GetPathCount(), 1);
    // The prepared points are checked here, not the final ones, whose x is a whole number in
    // RandomImagesTraceCompletely even with an offset of 1.
    const OutlinePointArray& prepared = generator.GetPaths()[0].GetPreparedPoints();
    ASSERT_EQ(prepared.size(), 4u);
    // The square spans 1 to 5 around its centre (3, 3). One unit along the diagonal is about
    // 0.7071 on each axis, so a coordinate of 5 becomes 5.7071 and one of 1 becomes 0.2929.
    for (const OutlinePoint& p : prepared)
    {
        // Corners move by one unit along the diagonal.
        EXPECT_NEAR(std::fabs(p.x - 3.0f), 2.0f + std::sqrt(0.5f), 1e-5f);
        EXPECT_NEAR(std::fabs(p.y - 3.0f), 2.0f + std::sqrt(0.5f), 1e-5f);
    }
}

TEST(SpriteOutlineGenerator, HolesAreKeptOnlyWhenAsked)
{
    const TestImage image = Ring();
    SpriteOutlineGenerator generator;
    generator.Generate(image.pixels.data(), 10, 10, 0, 0, 0, kOutlineSimplifyTight, 0.0f, 0.0f);
    ASSERT_EQ(generator.GetPathCount(), 1);
    EXPECT_FALSE(generator.GetPaths()[0].IsHole());

    generator.Generate(image.pixels.data(), 10, 10, 0, SpriteOutlineGenerator::kOutlineKeepHoles, 0,
                       kOutlineSimplifyTight, 0.0f, 0.0f);
    ASSERT_EQ(generator.GetPathCount(), 2);
    // The indices rely on tracing order: the outer contour comes before the hole inside it.
    const OutlinePath& outer = generator.GetPaths()[0];
    const OutlinePath& hole = generator.GetPaths()[1];
    EXPECT_FALSE(outer.IsHole());
    EXPECT_TRUE(hole.IsHole());
    // The sign of the signed area carries the direction: outer contours are positive and holes
    // negative. GetArea is positive for both, so code that has to tell them apart needs IsHole or
    // the sign.
    EXPECT_GT(SignedArea(outer.GetPoints()), 0.0);
    EXPECT_LT(SignedArea(hole.GetPoints()), 0.0);
    EXPECT_GT(hole.GetArea(), 0.0f);
    // The hole runs through the corners not touched by solid pixels: 2 x 2 units.
    EXPECT_EQ(hole.GetArea(), 4.0f);
    EXPECT_EQ(outer.GetArea(), 64.0f);

    // Automatic detail drops holes smaller than a quarter of the image.
    generator.Generate(image.pixels.data(), 10, 10, 0, SpriteOutlineGenerator::kOutlineKeepHoles, 0,
                       kOutlineSimplifyTight, -1.0f, 0.0f);
    // A quarter of the 10 x 10 image is 25, so the hole with its area of 4 goes while the outer
    // contour with 64 stays.
    EXPECT_EQ(generator.GetPathCount(), 1);
}

TEST(SpriteOutlineGenerator, IslandInsideAHoleIsAnOuterContour)
{
    // The gap around the island is two pixels wide. The frame touches the corners up to 2 and from
    // 9 on, the island touches 4 to 7, and the ring of free corners at 3 and 8 keeps the two
    // apart.
    TestImage image({
        "...........",
        ".#########.",
        ".#.......#.",
        ".#.......#.",
        ".#..###..#.",
        ".#..###..#.",
        ".#..###..#.",
        ".#.......#.",
        ".#.......#.",
        ".#########.",
        "...........",
    });
    SpriteOutlineGenerator generator;
    generator.Generate(image.pixels.data(), 11, 11, 0, 1, 0, kOutlineSimplifyTight, 0.0f, 0.0f);
    ASSERT_EQ(generator.GetPathCount(), 3);
    int holes = 0;
    for (const OutlinePath& path : generator.GetPaths())
        holes += path.IsHole() ? 1 : 0;
    EXPECT_EQ(holes, 1);
    // The island is expected last, after the frame and its hole. Its 3 x 3 pixels give 9, while
    // the frame would give 81.
    EXPECT_EQ(generator.GetPaths()[2].GetArea(), 9.0f); // the island
}

TEST(SpriteOutlineGenerator, AutomaticDetail)
{
    const TestImage image = Ring();
    SpriteOutlineGenerator generator;
    generator.Generate(image.pixels.data(), 10, 10, 0, 0, 0, kOutlineSimplifyTight, 0.0f, 0.0f);
    // The outer contour has four points, so the weight is 2. The first case below then expects 1 -
    // 0.01 * 64 / 2 = 0.68.
    const float weight = float(generator.GetPaths()[0].GetPointCount() - 2);
    EXPECT_FLOAT_EQ(CalculateAutomaticOutlineDetail(generator, 0.01f, 64.0f), 1.0f - 0.64f / weight);
    // The same formula would give about -500000 here and +500000 for the negative area in the next
    // line; results are held to the range 0 to 1.
    EXPECT_EQ(CalculateAutomaticOutlineDetail(generator, 1.0f, 1e6f), 0.0f);
    EXPECT_EQ(CalculateAutomaticOutlineDetail(generator, 1.0f, -1e6f), 1.0f);
    // Without paths the weight is 0, and the answer must be 0 and not the result of a division by
    // zero.
    EXPECT_EQ(CalculateAutomaticOutlineDetail(SpriteOutlineGenerator(), 1.0f, 5.0f), 0.0f);
}

TEST(OutlinePath, PreparationKeepsCornersOfAStraightRunOnly)
{
    // Walks round a 10 x 4 rectangle and lists each of its 11 + 4 + 10 + 3 = 28 grid corners once.
    // The later loops start one step past the end of the previous one, so no corner is repeated.
    std::vector<OutlineCorner> line;
    for (int x = 0; x <= 10; ++x)
        line.push_back({x, 0});
    for (int y = 1; y <= 4; ++y)
        line.push_back({10, y});
    for (int x = 9; x >= 0; --x)
        line.push_back({x, 4});
    for (int y = 3; y >= 1; --y)
        line.push_back({0, y});
    OutlinePath path(line.data(), int(line.size()), 20, 20, '+', 40.0f, 0.0f);
    // The reduction from 28 points to 4 is already visible after construction, without a call to
    // Simplify.
    EXPECT_EQ(path.GetPointCount(), 4);
}

TEST(OutlinePath, SimplifyingTheCrown)
{
    const std::vector<OutlineCorner> crown = Crown();
    OutlinePath path(crown.data(), 20, 40, 40, '+', 150.0f, 0.0f);
    ASSERT_EQ(path.GetPreparedPoints().size(), 20u);

    // Detail 0 asks for no reduction, so the 20 points remain.
    path.Simplify(kOutlineSimplifyTight, 0.0f);
    EXPECT_EQ(path.GetPointCount(), 20);

    // Tight mode only ever grows the outline.
    path.Simplify(kOutlineSimplifyTight, 1.0f);
    // Tight mode may have to leave a point in place, so only a range can be expected here. Five is
    // the least it goes down to; the zigzag triangle below reaches it.
    EXPECT_GE(path.GetPointCount(), 5);
    EXPECT_LT(path.GetPointCount(), 20);
    for (const OutlinePoint& p : path.GetPreparedPoints())
        EXPECT_TRUE(ContainsPoint(path.GetPoints(), p.x, p.y)) << p.x << ", " << p.y;

    path.Simplify(kOutlineSimplifySplit, 1.0f);
    EXPECT_EQ(path.GetPointCount(), 4);
    // The count rises from 4 to 10, and then to 20, so each call must start from the prepared
    // points and not from the last result. Detail 0.5 halves the 20 points.
    path.Simplify(kOutlineSimplifySplit, 0.5f);
    EXPECT_EQ(path.GetPointCount(), 10);
    // NaN behaves like detail 0 and keeps the outline whole.
    path.Simplify(kOutlineSimplifySplit, std::nanf(""));
    EXPECT_EQ(path.GetPointCount(), 20);
}

TEST(OutlinePath, TightModeReachesFivePointsWhenEveryRemovalSucceeds)
{
    const std::vector<OutlineCorner> corners = ZigzagTriangle();
    OutlinePath path(corners.data(), 20, 100, 100, '+', 1000.0f, 0.0f);
    ASSERT_EQ(path.GetPreparedPoints().size(), 20u);
    // Tight mode has to know which side is outside, so the corners must run in the positive
    // direction, like those of a traced outer contour.
    ASSERT_GT(SignedArea(path.GetPreparedPoints()), 0.0);
    path.Simplify(kOutlineSimplifyTight, 1.0f);
    EXPECT_EQ(path.GetPointCount(), 5);
    for (const OutlinePoint& p : path.GetPreparedPoints())
        EXPECT_TRUE(ContainsPoint(path.GetPoints(), p.x, p.y)) << p.x << ", " << p.y;
    // Going back from 5 points to 10 shows that the stronger simplification before it left the
    // prepared points alone.
    path.Simplify(kOutlineSimplifyTight, 0.5f);
    EXPECT_EQ(path.GetPointCount(), 10);
}

TEST(OutlinePath, TightModeClipsOuterPathsToTheirBounds)
{
    // A triangle whose tip lies outside the image: the bounds are clamped to it.
    const OutlineCorner corners[] = {{2, -6}, {8, 4}, {-4, 4}};
    OutlinePath path(corners, 3, 10, 10, '+', 60.0f, 0.0f);
    EXPECT_EQ(path.GetMinX(), 0.0f);
    EXPECT_EQ(path.GetMinY(), 0.0f);
    // With detail 0 no point is removed, so a change in the points comes from clipping.
    path.Simplify(kOutlineSimplifyTight, 0.0f);
    for (const OutlinePoint& p : path.GetPoints())
    {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_GE(p.y, 0.0f);
    }
    // Cutting the triangle at x = 0 and y = 0 leaves (0, 0), (5.6, 0), (8, 4) and (0, 4): two cut
    // corners add a point to the original three.
    EXPECT_GT(path.GetPointCount(), 3);

    // Same corners, but '-' marks the path as a hole.
    OutlinePath hole(corners, 3, 10, 10, '-', 60.0f, 0.0f);
    hole.Simplify(kOutlineSimplifyTight, 0.0f);
    EXPECT_EQ(hole.GetPointCount(), 3); // holes are not clipped
}

TEST(OutlinePath, RemoveCollinearPoints)
{
    auto make = [](std::initializer_list<Vector2f> points)
    {
        OutlinePointArray array(kMemTempAlloc);
        for (const Vector2f& v : points)
        {
            // Set to zero as a whole, so that members other than x and y do not start out
            // undefined.
            OutlinePoint p = {};
            p.x = v.x;
            p.y = v.y;
            array.push_back(p);
        }
        return array;
    };
    // Three of the seven points lie in the middle of an edge: (1, 0), (2, 1) and (0, 1). The last
    // one is straight only when the closing edge back to (0, 0) is taken into account.
    OutlinePointArray square = make({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}, {0, 1}});
    RemoveCollinearOutlinePoints(square);
    ASSERT_EQ(square.size(), 4u);
    // With (1, 0) gone, (2, 0) has moved up to index 1.
    EXPECT_EQ(square[1].x, 2.0f);

    // Here the first point itself has to go. Its neighbours are (2, 0) and, round the end of the
    // array, (0, 0).
    OutlinePointArray startsMidEdge = make({{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
    RemoveCollinearOutlinePoints(startsMidEdge);
    EXPECT_EQ(startsMidEdge.size(), 4u);

    OutlinePointArray line = make({{0, 0}, {1, 0}, {2, 0}});
    RemoveCollinearOutlinePoints(line);
    // A shape without area shrinks to its two ends, not to an empty array, so callers can still
    // see fewer than three points.
    EXPECT_EQ(line.size(), 2u);
}

TEST(OutlinePath, BoundsOfPaths)
{
    // Starts with a non-empty rectangle to show that the call resets it when there are no paths.
    Rectf bounds(1, 2, 3, 4);
    EXPECT_FALSE(GetOutlinePathsBounds(OutlinePathArray(kMemTempAlloc), bounds));
    EXPECT_EQ(bounds, Rectf());

    const OutlineCorner a[] = {{1, 1}, {4, 1}, {4, 3}};
    const OutlineCorner b[] = {{2, 5}, {6, 5}, {6, 8}};
    OutlinePathArray paths(kMemTempAlloc);
    paths.emplace_back(a, 3, 10, 10, '+', 3.0f, 0.0f);
    paths.emplace_back(b, 3, 10, 10, '+', 6.0f, 0.0f);
    EXPECT_TRUE(GetOutlinePathsBounds(paths, bounds));
    // The paths cover x from 1 to 6 and y from 1 to 8. Rectf takes position and size, hence 5 and
    // 7.
    EXPECT_EQ(bounds, Rectf(1, 1, 5, 7));

    // A 5 x 5 image limits the second path to x 2..5 and y 5..5. Joined with the first, this
    // covers 1 to 5 on both axes, so width and height become 4.
    paths[1].SetImageSize(5, 5);
    EXPECT_TRUE(GetOutlinePathsBounds(paths, bounds));
    EXPECT_EQ(bounds, Rectf(1, 1, 4, 4));
}

// Random blobs: every contour is traced and erased, and every mode gives closed
// paths the tessellator accepts.
TEST(SpriteOutlineGenerator, RandomImagesTraceCompletely)
{
    // A fixed seed gives the same images in each run, so a failing round can be repeated.
    uint32_t state = 2024u;
    auto next = [&state]()
    {
        // Unsigned arithmetic wraps modulo 2^32, which this generator depends on. Its low bits
        // repeat after short periods, so the return below drops eight of them before callers take
        // a remainder.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 24; ++round)
    {
        const int width = 8 + int(next() % 24);
        const int height = 8 + int(next() % 24);
        std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
        for (size_t i = 0; i < size_t(width) * height; ++i)
            pixels[4 * i + 3] = (next() % 100) < 45 ? 255 : 0;
        // The remainders by 2, 3, 4 and 5 mix modes, growth and detail across the rounds. Each
        // fourth round asks for automatic detail with -1; the others use steps of 0.25 from 0 to
        // 1.
        const int mode = round % 2;
        const int extrude = round % 3;
        const float detail = round % 4 == 0 ? -1.0f : float(round % 5) * 0.25f;
        SpriteOutlineGenerator generator;
        generator.Generate(pixels.data(), width, height, 0, 1, extrude, mode, detail, 1.0f);
        EXPECT_EQ(generator.GetWorkingGrid().FindFirstSet(), -1) << round;
        for (const OutlinePath& path : generator.GetPaths())
        {
            EXPECT_GE(path.GetPointCount(), 3) << round;
            // x must be whole even though a normal offset of 1 moves corners by fractions.
            for (const OutlinePoint& p : path.GetPoints())
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && p.x == std::floor(p.x)) << round;
        }
        dynamic_array<Vector2f> vertices(kMemTempAlloc);
        dynamic_array<uint16_t> indices(kMemTempAlloc);
        EXPECT_TRUE(TessellateOutlinePaths(generator.GetPaths(), vertices, indices, kOutlineTessellateRound));
        EXPECT_EQ(indices.size() % 3, 0u);
        // Paths without vertices, or vertices without paths, would mean that tessellation and
        // tracing disagree.
        EXPECT_EQ(vertices.empty(), generator.GetPaths().empty()) << round;
    }
}

TEST(SpriteOutlineGenerator, OnePixelSetsAllFourCornersOfATwoByTwoGrid)
{
    const uint8_t solid[1] = {1};
    SpriteOutlineGenerator generator;
    generator.BuildCornerGrids(solid, 1, 1);
    // Both grids start out alike. Tracing later clears the working grid, so they can be compared
    // only before it.
    for (const OutlineCornerGrid* grid : {&generator.GetReferenceGrid(), &generator.GetWorkingGrid()})
    {
        ASSERT_EQ(grid->GetWidth(), 2);
        ASSERT_EQ(grid->GetHeight(), 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_TRUE(grid->Get(x, y)) << x << ", " << y;
    }
}

TEST(OutlinePath, EqualPointsGiveNoDirection)
{
    OutlinePoint same = {};
    same.x = 3.0f;
    same.y = 7.0f;
    const OutlinePoint points[3] = {same, same, same};
    // Coincident points leave no edge to take a direction from; normalising a zero length would
    // yield NaN. The three indices also cover the neighbours that wrap round the array.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ComputeOutlineNormal(points, 3, i), Vector2f::zero) << i;
}

TEST(OutlinePath, CollinearRunReducesToItsEndCorners)
{
    OutlinePointArray run(kMemTempAlloc);
    for (int i = 0; i <= 5; ++i)
    {
        OutlinePoint p = {};
        p.x = float(i);
        p.y = float(2 * i);
        run.push_back(p);
    }
    RemoveCollinearOutlinePoints(run);
    ASSERT_EQ(run.size(), 2u);
    // Either end may come first after the reduction, so the checks below look up the order instead
    // of assuming it.
    const bool forward = run[0].x == 0.0f;
    EXPECT_EQ(run[forward ? 0 : 1].y, 0.0f);
    EXPECT_EQ(run[forward ? 1 : 0].x, 5.0f);
    EXPECT_EQ(run[forward ? 1 : 0].y, 10.0f);
}

TEST(OutlinePath, PathInsideItsBoundsClipsUnchanged)
{
    const OutlineCorner corners[] = {{2, 2}, {7, 2}, {7, 6}, {4, 8}, {2, 6}};
    OutlinePath path(corners, 5, 10, 10, '+', 30.0f, 0.0f);
    path.Simplify(kOutlineSimplifySplit, 0.0f);
    // A copy is needed because ClipToBounds changes the points of the path in place.
    std::vector<Vector2f> before;
    for (const OutlinePoint& p : path.GetPoints())
        before.push_back(Vector2f(p.x, p.y));
    path.ClipToBounds();
    // The same closed polygon, though clipping may start it at another point.
    const OutlinePointArray& after = path.GetPoints();
    ASSERT_EQ(after.size(), before.size());
    size_t shift = 0;
    // Finds where the old first point has gone. If it is missing, shift ends at the size and the
    // assertion below stops the test before the comparison.
    while (shift < after.size() && !(after[shift].x == before[0].x && after[shift].y == before[0].y))
        ++shift;
    ASSERT_LT(shift, after.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        // The remainder wraps round the closed polygon: with five points and shift = 4, old point
        // 1 is compared with new point 0.
        EXPECT_EQ(after[(i + shift) % after.size()].x, before[i].x) << i;
        EXPECT_EQ(after[(i + shift) % after.size()].y, before[i].y) << i;
    }
}

// Tight simplification only ever grows an outline: whatever the detail, every
// opaque pixel of a random sprite stays inside a traced outline. A removal that
// leaves a neighbour's cost stale cuts into opaque pixels in a few of these sprites.
TEST(SpriteOutlineGenerator, TightOutlinesLeaveNoOpaquePixelOutside)
{
    uint32_t state = 77u;
    auto next = [&state]()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 300; ++round)
    {
        const int width = 6 + int(next() % 40);
        const int height = 6 + int(next() % 40);
        std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
        for (size_t i = 0; i < size_t(width) * height; ++i)
            pixels[4 * i + 3] = (next() % 100) < 40 ? 255 : 0;
        const float detail = float(1 + round % 4) * 0.25f;
        // The offset changes after each four rounds while the detail changes every round, so each
        // of the four details runs both with and without an offset.
        const float normalOffset = float((round / 4) % 2);
        SpriteOutlineGenerator generator;
        // Growing by one pixel keeps every shape above the smallest traced area.
        generator.Generate(pixels.data(), width, height, 0, 0, 1, kOutlineSimplifyTight, detail, normalOffset);
        int outside = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                if (pixels[(size_t(y) * width + x) * 4 + 3] == 0)
                    continue;
                bool inside = false;
                // Pixel x spans the corners x to x + 1, so its centre is at x + 0.5. One outer
                // path around it is enough.
                for (const OutlinePath& path : generator.GetPaths())
                    inside = inside || (!path.IsHole() && ContainsPoint(path.GetPoints(), x + 0.5f, y + 0.5f));
                // Counting first gives one failure per round instead of one per pixel.
                outside += inside ? 0 : 1;
            }
        EXPECT_EQ(outside, 0) << "round " << round;
    }
}
