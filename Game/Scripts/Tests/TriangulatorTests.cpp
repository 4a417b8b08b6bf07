// Ear clipping and the centre fan: windings, the documented first ears, and the stop on outlines
// that are not simple.
#include <gtest/gtest.h>

#include "Game/Scripts/Geometry/PolygonMath.h"
#include "Game/Scripts/Geometry/Triangulator.h"

namespace
{
// Every triangle of the list turns clockwise (negative cross).
bool AllClockwise(const Outline& points, const std::vector<int32_t>& indices)
{
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        if (PolygonMath::Cross(points[size_t(indices[i])], points[size_t(indices[i + 1])],
                               points[size_t(indices[i + 2])]) >= 0.0f)
            return false;
    return true;
}

double TriangleArea(const Outline& points, const std::vector<int32_t>& indices)
{
    double total = 0.0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const Vector2 triangle[] = {points[size_t(indices[i])], points[size_t(indices[i + 1])],
                                    points[size_t(indices[i + 2])]};
        total += PolygonMath::Area(triangle);
    }
    return total;
}
} // namespace

TEST(TriangulatorTest, FirstEarsOfBothWindings)
{
    struct Case
    {
        Outline points;
        std::vector<int32_t> indices;
    } cases[] = {
        {{{0, 0}, {1, 0}, {0, 1}}, {2, 1, 0}},
        {{{0, 0}, {0, 1}, {1, 0}}, {0, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Triangulator::Triangulate(c.points), c.indices);
}

TEST(TriangulatorTest, SimpleOutlinesCoverTheirAreaClockwise)
{
    const Outline outlines[] = {
        {{0, 0}, {2, 0}, {2, 2}, {0, 2}},
        {{0, 0}, {0, 2}, {2, 2}, {2, 0}},
        // A concave arrow head.
        {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}},
    };
    for (const Outline& points : outlines)
    {
        const std::vector<int32_t> indices = Triangulator::Triangulate(points);
        EXPECT_EQ(indices.size(), 3 * (points.size() - 2));
        EXPECT_TRUE(AllClockwise(points, indices));
        EXPECT_NEAR(TriangleArea(points, indices), PolygonMath::Area(points), 1e-5);
    }
}

TEST(TriangulatorTest, DegenerateAndNonSimpleOutlines)
{
    EXPECT_TRUE(Triangulator::Triangulate(Outline{{0, 0}, {1, 1}}).empty());
    // Collinear triples are never an ear, so nothing is clipped.
    EXPECT_TRUE(Triangulator::Triangulate(Outline{{0, 0}, {1, 0}, {2, 0}}).empty());
    // A bow tie: the attempts run out and what was found so far (a whole cover is impossible) returns.
    const Outline bowTie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    EXPECT_LT(Triangulator::Triangulate(bowTie).size(), 3 * (bowTie.size() - 2));
}

TEST(TriangulatorTest, FanAddsTheCentreOfMass)
{
    Outline square = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    const std::vector<int32_t> indices = Triangulator::TriangulateFan(square);
    ASSERT_EQ(square.size(), 5u);
    EXPECT_FLOAT_EQ(square[4].x, 1.0f);
    EXPECT_FLOAT_EQ(square[4].y, 1.0f);
    EXPECT_EQ(indices, (std::vector<int32_t>{4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0}));
    EXPECT_TRUE(AllClockwise(square, indices));
}
