// Shape point tests, bounding boxes and ray casts, sharp and rounded.
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2CapsuleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2ChainShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2EdgeShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Common/b2BlockAllocator.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"

namespace
{
// Exercises construction defaults, cloning, point tests, bounding boxes, ray casts and chain edges
// for the shape kinds. The fixture resets the global tuning before and after each test and
// supplies an identity transform, so most expected numbers are in local coordinates. Ray builds
// the input for the casts; a returned fraction is measured along p1 to p2, which makes the hit
// point p1 + fraction * (p2 - p1). Many checks depend on the contact offset: a polygon or edge is
// rounded only by the part of its radius that exceeds the offset.
class b2ShapeQueryTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        b2ResetTuning();
        identity.SetIdentity();
    }
    // A test here changes b2_defaultContactOffset; without this reset the new value would reach
    // other tests in the same process.
    void TearDown() override { b2ResetTuning(); }

    // maxFraction limits the cast to a part of the segment: 1 reaches p2, and 0.4 stops after 40
    // percent of the way.
    static b2RayCastInput Ray(b2Vec2 p1, b2Vec2 p2, float maxFraction = 1.0f)
    {
        b2RayCastInput input;
        input.p1 = p1;
        input.p2 = p2;
        input.maxFraction = maxFraction;
        return input;
    }

    b2Transform identity;
};

TEST_F(b2ShapeQueryTests, NewShapes_HaveTheirDefaultRadiiAndBlockSizes)
{
    b2_defaultContactOffset = 0.02f; // read at construction
    b2CircleShape circle;
    b2EdgeShape edge;
    b2PolygonShape polygon;
    b2CapsuleShape capsule;
    b2ChainShape chain;
    const struct
    {
        const b2Shape* shape;
        b2Shape::Type type;
        float radius;
        // Block sizes in bytes, written as literals. If the polygon's size changes, the clone
        // test's Allocate(160) has to change with it.
        int32_t block;
    } cases[] = {
        {&circle, b2Shape::e_circle, 0.0f, 24},     {&edge, b2Shape::e_edge, 0.02f, 56},
        {&polygon, b2Shape::e_polygon, 0.02f, 160}, {&chain, b2Shape::e_chain, 0.02f, 48},
        {&capsule, b2Shape::e_capsule, 0.02f, 32},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.shape->GetType(), c.type);
        EXPECT_EQ(c.shape->m_Radius, c.radius) << c.type;
        EXPECT_EQ(b2Shape::GetBlockSize(c.type), c.block) << c.type;
        // The chain has no points yet and so no children; the other kinds count as one child from
        // construction.
        EXPECT_EQ(c.shape->GetChildCount(), c.type == b2Shape::e_chain ? 0 : 1) << c.type;
    }
}

TEST_F(b2ShapeQueryTests, Clone_CopiesEveryFieldIntoABlockAndDestroyReturnsIt)
{
    b2BlockAllocator allocator;
    b2PolygonShape box;
    // Offset, rotation and the radius set below all differ from the defaults, so a field missed by
    // Clone would show.
    box.SetAsBox(1.0f, 2.0f, b2Vec2(3, 4), 0.5f);
    box.m_Radius = 0.07f;
    b2Shape* clone = box.Clone(&allocator);
    ASSERT_EQ(clone->GetType(), b2Shape::e_polygon);
    const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(clone);
    EXPECT_EQ(polygon->m_Radius, 0.07f);
    EXPECT_EQ(polygon->m_Count, 4);
    EXPECT_EQ(polygon->m_Vertices[2], box.m_Vertices[2]);
    EXPECT_EQ(polygon->m_Centroid, box.m_Centroid);
    // Destroy needs the allocator the clone came from. Afterwards the pointer is only compared as
    // an address, not read.
    b2Shape::Destroy(clone, &allocator);
    // The block goes back to the polygon class and is reused.
    EXPECT_EQ(allocator.Allocate(160), static_cast<void*>(clone));

    b2ChainShape chain;
    const b2Vec2 points[] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(2, 1)};
    ASSERT_TRUE(chain.CreateChain(points, 3));
    b2Shape* chainClone = chain.Clone(&allocator);
    const b2ChainShape* copy = static_cast<const b2ChainShape*>(chainClone);
    ASSERT_EQ(copy->m_Count, 3);
    // The clone must own its vertex array; a shared one would tie its lifetime to the original
    // chain.
    EXPECT_NE(copy->m_Vertices, chain.m_Vertices);
    EXPECT_EQ(copy->m_Vertices[2], points[2]);
    b2Shape::Destroy(chainClone, &allocator);
}

TEST_F(b2ShapeQueryTests, PolygonSkin_PlainAndRoundedBoxes)
{
    // A radius equal to the contact offset 0.01 leaves a plain box, whose skin widens the bounding
    // box but not the point test. A radius of 0.05 gives a rounding of 0.05 - 0.01 = 0.04, which
    // applies to both.
    const struct
    {
        float radius;
        float skin;        // box growth with skin
        float pointInside; // farthest accepted distance outside an edge
    } cases[] = {
        {0.01f, 0.01f, 0.0f},
        {0.05f, 0.04f, 0.04f},
    };
    for (const auto& c : cases)
    {
        b2PolygonShape box;
        box.SetAsBox(1.0f, 1.0f);
        box.m_Radius = c.radius;
        EXPECT_FLOAT_EQ(box.GetSkinRadius(), c.skin);

        b2AABB aabb;
        box.ComputeAABB(&aabb, identity, 0, true);
        EXPECT_FLOAT_EQ(aabb.upperBound.x, 1.0f + c.skin);
        EXPECT_FLOAT_EQ(aabb.lowerBound.y, -1.0f - c.skin);
        // With the last argument false the bounding box shrinks back to the core outline, even for
        // the rounded box.
        box.ComputeAABB(&aabb, identity, 0, false);
        EXPECT_FLOAT_EQ(aabb.upperBound.x, 1.0f);

        // For the rounded box this is x = 1.036, and the next line tests 1.041. For the plain box
        // it is x = 1 exactly, so a point on the outline counts as inside.
        EXPECT_EQ(box.TestPoint(identity, b2Vec2(1.0f + 0.9f * c.pointInside, 0.0f)), true) << c.radius;
        EXPECT_FALSE(box.TestPoint(identity, b2Vec2(1.0f + c.pointInside + 0.001f, 0.0f))) << c.radius;

        // Ray from the right towards the box meets the (possibly rounded) outline.
        b2RayCastOutput output;
        ASSERT_TRUE(box.RayCast(&output, Ray(b2Vec2(3, 0.5f), b2Vec2(-1, 0.5f)), identity, 0));
        // The ray is 4 long and starts at x = 3: the plain box is met at fraction 0.5, the rounded
        // one at (3 - 1.04) / 4 = 0.49.
        EXPECT_NEAR(3.0f - 4.0f * output.fraction, 1.0f + c.pointInside, 1e-5f);
        EXPECT_NEAR(output.normal.x, 1.0f, 1e-6f);
    }
}

TEST_F(b2ShapeQueryTests, RoundedPolygonCorner_FollowsTheRounding)
{
    b2PolygonShape box;
    box.SetAsBox(1.0f, 1.0f);
    box.m_Radius = 0.21f; // rounding 0.2
    // Diagonally off the corner: inside the square's rounded corner only within 0.2.
    float d = 0.19f / std::sqrt(2.0f);
    EXPECT_TRUE(box.TestPoint(identity, b2Vec2(1.0f + d, 1.0f + d)));
    // Each coordinate exceeds 1 by only about 0.148, so a box grown by 0.2 with square corners
    // would accept this point; only a round corner rejects it.
    float e = 0.21f / std::sqrt(2.0f);
    EXPECT_FALSE(box.TestPoint(identity, b2Vec2(1.0f + e, 1.0f + e)));

    b2RayCastOutput output;
    // The ray runs down the diagonal and meets the corner arc at about (1.1414, 1.1414), a
    // fraction of about 0.62.
    ASSERT_TRUE(box.RayCast(&output, Ray(b2Vec2(3, 3), b2Vec2(0, 0)), identity, 0));
    b2Vec2 hit = b2Vec2(3, 3) + output.fraction * b2Vec2(-3, -3);
    EXPECT_NEAR(b2Distance(hit, b2Vec2(1, 1)), 0.2f, 1e-5f);
    EXPECT_NEAR(output.normal.x, std::sqrt(0.5f), 1e-5f);
}

TEST_F(b2ShapeQueryTests, CircleRayCast)
{
    b2CircleShape circle;
    circle.m_Radius = 1.0f;
    circle.m_P.Set(2.0f, 0.0f);
    b2Transform xf(b2Vec2(1.0f, 0.0f), b2Rot(0.0f)); // world centre (3, 0)
    b2RayCastOutput output;

    // The circle's left side is at x = 3 - 1 = 2, half way along the ray, and the normal points
    // back towards the start.
    ASSERT_TRUE(circle.RayCast(&output, Ray(b2Vec2(0, 0), b2Vec2(4, 0)), xf, 0));
    EXPECT_FLOAT_EQ(output.fraction, 0.5f);
    EXPECT_FLOAT_EQ(output.normal.x, -1.0f);

    // 40 percent of the ray ends at x = 1.6, short of the circle at x = 2.
    EXPECT_FALSE(circle.RayCast(&output, Ray(b2Vec2(0, 0), b2Vec2(4, 0), 0.4f), xf, 0)); // beyond maxFraction
    // A ray without length has no direction to normalise and has to be reported as a miss.
    EXPECT_FALSE(circle.RayCast(&output, Ray(b2Vec2(0, 0), b2Vec2(0, 0)), xf, 0));       // p1 = p2
    EXPECT_FALSE(circle.RayCast(&output, Ray(b2Vec2(0, 2), b2Vec2(6, 2)), xf, 0));       // passes by

    b2AABB aabb;
    circle.ComputeAABB(&aabb, xf, 0, false);
    EXPECT_FLOAT_EQ(aabb.lowerBound.x, 2.0f);
    EXPECT_FLOAT_EQ(aabb.upperBound.y, 1.0f);
}

TEST_F(b2ShapeQueryTests, CapsuleRayCast)
{
    b2CapsuleShape capsule;
    capsule.m_Vertex1.Set(-1.0f, 0.0f);
    capsule.m_Vertex2.Set(1.0f, 0.0f);
    capsule.m_Radius = 0.5f;
    b2RayCastOutput output;

    // From inside: no hit.
    EXPECT_FALSE(capsule.RayCast(&output, Ray(b2Vec2(0.2f, 0.1f), b2Vec2(0.2f, 5.0f)), identity, 0));

    // From the side: the flat side, normal perpendicular to the segment.
    ASSERT_TRUE(capsule.RayCast(&output, Ray(b2Vec2(0.3f, 2.0f), b2Vec2(0.3f, -2.0f)), identity, 0));
    // The upper side lies at y = 0.5, so the fraction is (2 - 0.5) / 4 = 0.375.
    EXPECT_FLOAT_EQ(output.fraction, 0.375f);
    EXPECT_FLOAT_EQ(output.normal.x, 0.0f);
    EXPECT_FLOAT_EQ(output.normal.y, 1.0f);
    ASSERT_TRUE(capsule.RayCast(&output, Ray(b2Vec2(0.3f, -2.0f), b2Vec2(0.3f, 2.0f)), identity, 0));
    // Coming from below, the ray meets the other flat side, and the normal flips to face it.
    EXPECT_FLOAT_EQ(output.normal.y, -1.0f);

    // Along the axis: the nearer end circle.
    ASSERT_TRUE(capsule.RayCast(&output, Ray(b2Vec2(4.0f, 0.0f), b2Vec2(-4.0f, 0.0f)), identity, 0));
    // The end circle reaches x = 1 + 0.5 = 1.5, a fraction of 2.5 / 8 = 0.3125. The limit of 0.3
    // used next therefore misses it only narrowly.
    EXPECT_FLOAT_EQ(4.0f - 8.0f * output.fraction, 1.5f);
    EXPECT_FLOAT_EQ(output.normal.x, 1.0f);

    // Past the maximum fraction: no hit.
    EXPECT_FALSE(capsule.RayCast(&output, Ray(b2Vec2(4.0f, 0.0f), b2Vec2(-4.0f, 0.0f), 0.3f), identity, 0));

    // Off the end of the flat side onto the end cap.
    ASSERT_TRUE(capsule.RayCast(&output, Ray(b2Vec2(1.2f, 2.0f), b2Vec2(1.2f, -2.0f)), identity, 0));
    // x = 1.2 is past the segment's end at 1, so the hit must lie on the circle around (1, 0), at
    // y of about 0.458.
    b2Vec2 hit(1.2f, 2.0f - 4.0f * output.fraction);
    EXPECT_NEAR(b2Distance(hit, b2Vec2(1, 0)), 0.5f, 1e-5f);

    b2AABB aabb;
    // The quarter turn and move put the segment from (1, 0) to (1, 2). The capsule's radius is
    // part of its outline, so it counts even with the skin flag false.
    capsule.ComputeAABB(&aabb, b2Transform(b2Vec2(1, 1), b2Rot(b2_pi * 0.5f)), 0, false);
    EXPECT_NEAR(aabb.lowerBound.x, 0.5f, 1e-6f);
    EXPECT_NEAR(aabb.upperBound.y, 2.5f, 1e-6f);
}

TEST_F(b2ShapeQueryTests, EdgeRayCast_TwoSidedAndHonoursMaxFraction)
{
    b2EdgeShape edge;
    edge.Set(b2Vec2(-1.0f, 0.0f), b2Vec2(1.0f, 0.0f));
    b2RayCastOutput output;

    ASSERT_TRUE(edge.RayCast(&output, Ray(b2Vec2(0, 1), b2Vec2(0, -1)), identity, 0));
    EXPECT_FLOAT_EQ(output.fraction, 0.5f);
    EXPECT_FLOAT_EQ(output.normal.y, 1.0f);

    // The same edge from the other side: it is hit as well, with the normal again facing the start
    // of the ray.
    ASSERT_TRUE(edge.RayCast(&output, Ray(b2Vec2(0, -1), b2Vec2(0, 1)), identity, 0));
    EXPECT_FLOAT_EQ(output.normal.y, -1.0f);

    // The crossing at 0.5 lies beyond a maximum fraction of 0.4.
    EXPECT_FALSE(edge.RayCast(&output, Ray(b2Vec2(0, 1), b2Vec2(0, -1), 0.4f), identity, 0));
    // Misses past the end, parallel, and a crossing beyond p2.
    EXPECT_FALSE(edge.RayCast(&output, Ray(b2Vec2(2, 1), b2Vec2(2, -1)), identity, 0));
    // This ray runs along the edge itself and overlaps it, but being parallel it has no single
    // crossing and counts as a miss.
    EXPECT_FALSE(edge.RayCast(&output, Ray(b2Vec2(-2, 0), b2Vec2(2, 0)), identity, 0));
    // The line would cross the edge at fraction 1.5, beyond p2.
    EXPECT_FALSE(edge.RayCast(&output, Ray(b2Vec2(0, 3), b2Vec2(0, 1)), identity, 0));

    // Rotated and moved: the normal comes out in world coordinates.
    b2Transform xf(b2Vec2(5, 0), b2Rot(b2_pi * 0.5f));
    // The edge now stands upright from (5, -1) to (5, 1), so the ray from x = 7 to x = 3 meets it
    // half way.
    ASSERT_TRUE(edge.RayCast(&output, Ray(b2Vec2(7, 0), b2Vec2(3, 0)), xf, 0));
    EXPECT_FLOAT_EQ(output.fraction, 0.5f);
    EXPECT_NEAR(output.normal.x, 1.0f, 1e-6f);

    // Rounded edge: a capsule of radius - contact offset.
    edge.m_Radius = 0.26f;
    ASSERT_TRUE(edge.RayCast(&output, Ray(b2Vec2(0, 1), b2Vec2(0, -1)), identity, 0));
    // The rounding is 0.26 - 0.01 = 0.25, so the hit is at y = 0.25 and the fraction is 0.75 / 2 =
    // 0.375.
    EXPECT_FLOAT_EQ(output.fraction, 0.375f);

    b2AABB aabb;
    edge.ComputeAABB(&aabb, identity, 0, true);
    EXPECT_FLOAT_EQ(aabb.upperBound.y, 0.25f);
    edge.ComputeAABB(&aabb, identity, 0, false);
    // Without skin the box is that of the bare segment, which has no height.
    EXPECT_FLOAT_EQ(aabb.upperBound.y, 0.0f);
    // A rounded edge has an inside: points up to 0.25 from the segment are accepted.
    EXPECT_TRUE(edge.TestPoint(identity, b2Vec2(0.0f, 0.25f)));
    EXPECT_FALSE(edge.TestPoint(identity, b2Vec2(0.0f, 0.27f)));
}

TEST_F(b2ShapeQueryTests, PlainPolygonRayCast)
{
    b2PolygonShape box;
    box.SetAsBox(1.0f, 1.0f);
    b2Transform xf(b2Vec2(0, 0), b2Rot(b2_pi * 0.25f));
    b2RayCastOutput output;

    ASSERT_TRUE(box.RayCast(&output, Ray(b2Vec2(-3, 0), b2Vec2(3, 0)), xf, 0));
    // Turned by 45 degrees, the box points a corner at the ray, so the hit is at x = -sqrt(2)
    // instead of -1.
    EXPECT_NEAR(-3.0f + 6.0f * output.fraction, -std::sqrt(2.0f), 1e-5f);

    // Starting inside: no hit. Parallel and outside: no hit. Short of the box: no hit.
    EXPECT_FALSE(box.RayCast(&output, Ray(b2Vec2(0, 0), b2Vec2(3, 0)), identity, 0));
    EXPECT_FALSE(box.RayCast(&output, Ray(b2Vec2(-3, 2), b2Vec2(3, 2)), identity, 0));
    // A limit of 0.3 ends the ray at x = -3 + 1.8 = -1.2, just short of the side at -1.
    EXPECT_FALSE(box.RayCast(&output, Ray(b2Vec2(-3, 0), b2Vec2(3, 0), 0.3f), identity, 0));
}

TEST_F(b2ShapeQueryTests, ChainChildEdges_CarryTheirNeighbours)
{
    b2ChainShape chain;
    const b2Vec2 points[] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(2, 0), b2Vec2(3, 1)};
    ASSERT_TRUE(chain.CreateChain(points, 4));
    // An open chain has no point before its first one; this supplies the neighbour that child 0
    // reports as m_Vertex0.
    chain.SetPrevVertex(b2Vec2(-1, 1));
    EXPECT_EQ(chain.GetChildCount(), 3);

    b2EdgeShape edge;
    chain.GetChildEdge(&edge, 0);
    EXPECT_EQ(edge.GetType(), b2Shape::e_edge);
    EXPECT_EQ(edge.m_Vertex1, points[0]);
    EXPECT_EQ(edge.m_Vertex2, points[1]);
    EXPECT_TRUE(edge.m_HasVertex0);
    EXPECT_EQ(edge.m_Vertex0, b2Vec2(-1, 1));
    EXPECT_TRUE(edge.m_HasVertex3);
    EXPECT_EQ(edge.m_Vertex3, points[2]);

    chain.GetChildEdge(&edge, 2);
    EXPECT_EQ(edge.m_Vertex0, points[1]);
    // The same edge object had this flag set for child 0, so GetChildEdge must clear it when there
    // is no next point, not just leave it alone.
    EXPECT_FALSE(edge.m_HasVertex3);

    b2RayCastOutput output;
    b2RayCastInput input = Ray(b2Vec2(1.5f, 1), b2Vec2(1.5f, -1));
    // Child 1 spans x from 1 to 2 and contains the ray's x = 1.5. Child 0 ends at 1, and index 7
    // is out of range and must give a miss.
    EXPECT_TRUE(chain.RayCast(&output, input, identity, 1));
    EXPECT_FALSE(chain.RayCast(&output, input, identity, 0));
    EXPECT_FALSE(chain.RayCast(&output, input, identity, 7));

    b2ChainShape loop;
    // A loop adds the closing edge itself, so four points give four edges, against three for the
    // open chain.
    ASSERT_TRUE(loop.CreateLoop(points, 4));
    EXPECT_EQ(loop.GetChildCount(), 4);
    loop.GetChildEdge(&edge, 3);
    EXPECT_EQ(edge.m_Vertex2, points[0]);
    EXPECT_TRUE(edge.m_HasVertex0 && edge.m_HasVertex3);
    // Neighbours wrap round as well: after the closing edge from points[3] to points[0] comes
    // points[1].
    EXPECT_EQ(edge.m_Vertex3, points[1]);
}

TEST_F(b2ShapeQueryTests, ChainCreation_RefusesBadPoints)
{
    b2ChainShape chain;
    // The first two points are 0.001 apart, too close to form an edge of usable length.
    const b2Vec2 welded[] = {b2Vec2(0, 0), b2Vec2(0.001f, 0), b2Vec2(2, 0)};
    const b2Vec2 nonFinite[] = {b2Vec2(0, 0), b2Vec2(NAN, 0), b2Vec2(2, 0)};
    // The last point repeats the first. As a loop closes itself, its closing edge would have no
    // length.
    const b2Vec2 closedTwice[] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1), b2Vec2(0, 0)};
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(chain.CreateChain(welded, 3));
    EXPECT_FALSE(chain.CreateChain(nonFinite, 3));
    // A single point makes no edge. In the same way the loop of two points below cannot enclose
    // anything.
    EXPECT_FALSE(chain.CreateChain(welded, 1));
    EXPECT_FALSE(chain.CreateLoop(closedTwice, 4));
    EXPECT_FALSE(chain.CreateLoop(welded, 2));
    ::testing::internal::GetCapturedStdout();
    // None of the refused calls may leave points behind, so the chain is still empty and could be
    // created afterwards.
    EXPECT_EQ(chain.m_Count, 0);
    EXPECT_EQ(chain.GetChildCount(), 0);
}
} // namespace
