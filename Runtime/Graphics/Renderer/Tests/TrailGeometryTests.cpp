// The sizes and positions of a trail's geometry.
#include <gtest/gtest.h>

#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"
#include "Runtime/Graphics/Renderer/LineParameters.h"
#include "Runtime/Graphics/Renderer/TrailGeometry.h"
#include "Runtime/Graphics/Renderer/TrailPoints.h"

TEST(TrailGeometryTest, VertexCountsOfTheStrip)
{
    const struct
    {
        int points, corners, caps, vertices;
    } cases[] = {
        {3, 2, 1, 28}, // 2 x 4 + 2 x 2 x 2 + 12
        {1, 0, 0, 4},  {1, 5, 0, 4}, {2, 0, 3, 26}, {3, -4, 0, 8}, {0, 2, 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.points << " points, " << c.corners << " corners, " << c.caps << " caps");
        LineParameters p;
        p.numCornerVertices = c.corners;
        p.numCapVertices = c.caps;
        EXPECT_EQ(TrailVertexCount(p, c.points), c.vertices);
    }
}

// The chunk is sized by the trail and filled by the line builder: the two counts must agree, or
// the builder writes past the chunk (or leaves vertices unwritten).
TEST(TrailGeometryTest, ChunkSizeMatchesWhatTheBuilderWrites)
{
    for (int points = 1; points < 12; ++points)
        for (int corners = 0; corners <= 90; corners += 9)
            for (int caps = 0; caps <= 90; caps += 15)
            {
                LineParameters p;
                p.numCornerVertices = corners;
                p.numCapVertices = caps;
                ASSERT_EQ(TrailVertexCount(p, points), LineBuilder::CountVertices(p, points + 1, false))
                    << points << " " << corners << " " << caps;
            }
    LineParameters p;
    EXPECT_EQ(TrailVertexStride(p), 24);
    p.generateLightingData = true;
    EXPECT_EQ(TrailVertexStride(p), 52);
}

TEST(TrailGeometryTest, PositionsRunFromTheTransformToTheOldestPoint)
{
    // A ring of five whose oldest point sits at index 3: recorded 3, 4, 0, 1 (x = recording order).
    const TrailPoint ring[5] = {{2, 0, 0, 0}, {3, 0, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}};
    Vector3f positions[5];
    FillTrailPositions(positions, Vector3f(9, 9, 9), ring, 5, 3, 4);
    EXPECT_EQ(positions[0], Vector3f(9, 9, 9));
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(positions[i].x, float(4 - i)) << i;
}
