// Narrow phase: manifolds for each pair of shape kinds and their world form.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2EdgeShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Collision/Tests/b2CollisionTestHelpers.h"
#include "Modules/Physics2D/Solver/Collision/b2Collide.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"

namespace
{
class b2ManifoldTests : public ::testing::Test
{
protected:
    void SetUp() override { b2ResetTuning(); }

    static b2CircleShape Circle(float radius)
    {
        b2CircleShape circle;
        circle.m_Radius = radius;
        return circle;
    }

    // The default radius is the thin skin that the separations expected below include, 0.01 for
    // each box.
    static b2PolygonShape Box(float hx, float hy, float radius = 0.01f)
    {
        b2PolygonShape box;
        box.SetAsBox(hx, hy);
        box.m_Radius = radius;
        return box;
    }

    // A polygon of two vertices with a radius stands for a capsule, which sends it through the
    // polygon routines.
    static b2PolygonShape Segment(b2Vec2 a, b2Vec2 b, float radius)
    {
        b2PolygonShape segment;
        segment.SetAsSegment(a, b);
        segment.m_Radius = radius;
        return segment;
    }

    // Returns the keys as a set, so two manifolds with the same features match even if their
    // points come in another order.
    static std::set<uint32_t> Keys(const b2Manifold& manifold)
    {
        std::set<uint32_t> keys;
        for (int32_t i = 0; i < manifold.pointCount; ++i)
            keys.insert(manifold.points[i].id.key);
        return keys;
    }
};

TEST_F(b2ManifoldTests, Circles_TouchingGiveOnePointAndAHairApartNone)
{
    b2CircleShape a = Circle(1.0f), b = Circle(1.0f);
    // The radii add up to 2, so a distance of exactly 2 still counts as contact and 2.0001 does
    // not.
    const struct
    {
        float x;
        int32_t points;
    } cases[] = {{2.0f, 1}, {2.0001f, 0}, {1.5f, 1}, {0.0f, 1}};
    for (const auto& c : cases)
    {
        b2Manifold manifold;
        // Starts from an impossible count, which shows that the function writes 0 itself when the
        // circles are apart.
        manifold.pointCount = -1;
        b2CollideCircles(&manifold, &a, At(0, 0), &b, At(c.x, 0));
        EXPECT_EQ(manifold.pointCount, c.points) << c.x;
        if (manifold.pointCount == 1)
        {
            EXPECT_EQ(manifold.type, b2Manifold::e_circles);
            // Two circles can meet in only one way, so a constant key is enough to match the point
            // from step to step.
            EXPECT_EQ(manifold.points[0].id.key, 0u);
        }
    }

    // Concentric circles: the world normal falls back to (1, 0).
    b2Manifold manifold;
    b2CollideCircles(&manifold, &a, At(0, 0), &b, At(0, 0));
    b2WorldManifold world;
    world.Initialize(&manifold, At(0, 0), 1.0f, At(0, 0), 1.0f);
    EXPECT_EQ(world.normal, b2Vec2(1, 0));
    // The centres coincide, which leaves 0 - 1 - 1 = -2.
    EXPECT_FLOAT_EQ(world.separations[0], -2.0f);
}

TEST_F(b2ManifoldTests, PolygonAndCircle_Regions)
{
    b2PolygonShape box = Box(1.0f, 1.0f);
    b2CircleShape circle = Circle(0.5f);
    // Contact reaches 0.5 + 0.01 = 0.51 from the box. At (1.3,1.3) the corner is about 0.42 away,
    // at (1.4,1.4) about 0.57. In that last case each face is only 0.4 away, so a test by faces
    // alone would wrongly report contact.
    const struct
    {
        const char* name;
        b2Vec2 center;
        int32_t points;
        b2Vec2 normal; // world
    } cases[] = {
        {"inside", b2Vec2(0.2f, 0.9f), 1, b2Vec2(0, 1)},
        {"face", b2Vec2(0.0f, 1.4f), 1, b2Vec2(0, 1)},
        {"vertex", b2Vec2(1.3f, 1.3f), 1, b2Vec2(std::sqrt(0.5f), std::sqrt(0.5f))},
        {"apart at vertex", b2Vec2(1.4f, 1.4f), 0, b2Vec2(0, 0)},
        {"apart at face", b2Vec2(0.0f, 1.6f), 0, b2Vec2(0, 0)},
    };
    for (const auto& c : cases)
    {
        b2Manifold manifold;
        b2CollidePolygonAndCircle(&manifold, &box, At(0, 0), &circle, At(c.center.x, c.center.y));
        ASSERT_EQ(manifold.pointCount, c.points) << c.name;
        if (c.points == 0)
            continue;
        // Holds for the vertex row too: its diagonal normal is stored as a face of A.
        EXPECT_EQ(manifold.type, b2Manifold::e_faceA) << c.name;
        b2WorldManifold world;
        world.Initialize(&manifold, At(0, 0), box.m_Radius, At(c.center.x, c.center.y), circle.m_Radius);
        EXPECT_NEAR(world.normal.x, c.normal.x, 1e-5f) << c.name;
        EXPECT_NEAR(world.normal.y, c.normal.y, 1e-5f) << c.name;
    }
}

TEST_F(b2ManifoldTests, BoxRestingOnBox_TwoPointsWithStableFeatureKeys)
{
    b2PolygonShape ground = Box(5.0f, 0.5f);
    b2PolygonShape box = Box(0.5f, 0.5f);

    b2Manifold first;
    b2CollidePolygons(&first, &ground, At(0, 0), &box, At(0.0f, 0.99f));
    ASSERT_EQ(first.pointCount, 2);
    EXPECT_EQ(first.type, b2Manifold::e_faceA);

    b2WorldManifold world;
    world.Initialize(&first, At(0, 0), ground.m_Radius, At(0.0f, 0.99f), box.m_Radius);
    EXPECT_NEAR(world.normal.y, 1.0f, 1e-6f);
    // The ground's top is at 0.5 and the box's bottom at 0.99 - 0.5 = 0.49, so the cores overlap
    // by 0.01 and the two skins add 0.02.
    EXPECT_NEAR(world.separations[0], -0.03f, 1e-5f);
    EXPECT_NEAR(world.separations[1], -0.03f, 1e-5f);
    // Midway between the surfaces: ground top + skin 0.51, box bottom - skin 0.48.
    EXPECT_NEAR(world.points[0].y, 0.495f, 1e-5f);

    // A small slide keeps the same features, so warm starting finds the impulses again.
    b2Manifold second;
    b2CollidePolygons(&second, &ground, At(0, 0), &box, At(0.03f, 0.985f, 0.001f));
    ASSERT_EQ(second.pointCount, 2);
    EXPECT_EQ(Keys(first), Keys(second));

    // Turning the box by 90 degrees changes the features.
    b2Manifold turned;
    b2CollidePolygons(&turned, &ground, At(0, 0), &box, At(0.0f, 0.99f, b2_pi * 0.5f));
    ASSERT_EQ(turned.pointCount, 2);
    // The turned box fills the same space, but other corners of it touch the ground. Equal keys
    // would hand it impulses that belong to the old corners.
    EXPECT_NE(Keys(first), Keys(turned));
}

TEST_F(b2ManifoldTests, ReferenceFace_StaysOnAUnlessBIsClearlyDeeper)
{
    // With equal boxes 1.99 apart both side faces measure 1.99 - 2 = -0.01. A fixed choice on such
    // a tie keeps the reference, and with it the feature keys, from flipping between steps.
    b2PolygonShape a = Box(1.0f, 1.0f);
    b2PolygonShape b = Box(1.0f, 1.0f);
    b2Manifold manifold;
    // Equal separations: A is the reference.
    b2CollidePolygons(&manifold, &a, At(0, 0), &b, At(1.99f, 0.3f));
    ASSERT_GT(manifold.pointCount, 0);
    EXPECT_EQ(manifold.type, b2Manifold::e_faceA);

    // A diamond's corner pushed into B's face: B's face separates best, B is the reference.
    b2PolygonShape diamond = Box(0.5f, 0.5f);
    // The diamond's lower corner hangs half a diagonal, about 0.707, below its centre, so this
    // height puts it 0.005 under the top face at y = 1.
    float lift = 1.0f + 0.5f * std::sqrt(2.0f) - 0.005f;
    b2CollidePolygons(&manifold, &diamond, At(0.0f, lift, b2_pi * 0.25f), &a, At(0, 0));
    // Only the lower corner is in reach. The other end of its side lies about 0.7 higher, far
    // beyond the skins.
    ASSERT_EQ(manifold.pointCount, 1);
    // B's top face measures -0.005, while the diamond's own slanted faces measure about -0.71, so
    // B wins by a wide margin.
    EXPECT_EQ(manifold.type, b2Manifold::e_faceB);
    b2WorldManifold world;
    world.Initialize(&manifold, At(0.0f, lift, b2_pi * 0.25f), 0.01f, At(0, 0), 0.01f);
    // The world normal runs from A to B even when B supplies the reference face, so it has to be
    // reversed here.
    EXPECT_NEAR(world.normal.y, -1.0f, 1e-5f); // from the diamond (A) down to B
    // The corner is 0.005 deep and each skin adds 0.01.
    EXPECT_NEAR(world.separations[0], -0.025f, 1e-4f);
}

TEST_F(b2ManifoldTests, RoundedBoxesMeetingAtCorners_GiveOneCirclesPoint)
{
    b2PolygonShape a = Box(1.0f, 1.0f, 0.21f);
    b2PolygonShape b = Box(1.0f, 1.0f, 0.21f);

    b2Manifold manifold;
    b2CollideRoundedPolygons(&manifold, &a, At(0, 0), &b, At(2.25f, 2.25f));
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.type, b2Manifold::e_circles);
    // Each local point is the plain corner in its own shape's frame: (1,1) on A faces (-1,-1) on
    // B. The radii come in only when the world manifold is built.
    EXPECT_EQ(manifold.localPoint, b2Vec2(1, 1));
    EXPECT_EQ(manifold.points[0].localPoint, b2Vec2(-1, -1));

    b2WorldManifold world;
    world.Initialize(&manifold, At(0, 0), 0.21f, At(2.25f, 2.25f), 0.21f);
    EXPECT_NEAR(world.normal.x, std::sqrt(0.5f), 1e-6f);
    // The corners (1,1) and (1.25,1.25) are about 0.354 apart and the radii add up to 0.42, which
    // leaves about -0.066.
    EXPECT_NEAR(world.separations[0], 0.25f * std::sqrt(2.0f) - 0.42f, 1e-5f);

    // Corners beyond the summed radii: no contact. Plain boxes there: no contact either.
    b2CollideRoundedPolygons(&manifold, &a, At(0, 0), &b, At(2.31f, 2.31f));
    // The corners are now 0.31 x sqrt(2), about 0.438, apart, more than 0.42. Each axis alone
    // shows a gap of just 0.31, so the faces by themselves could not rule out contact.
    EXPECT_EQ(manifold.pointCount, 0);
    b2PolygonShape plainA = Box(1.0f, 1.0f), plainB = Box(1.0f, 1.0f);
    b2CollidePolygons(&manifold, &plainA, At(0, 0), &plainB, At(2.25f, 2.25f));
    // Here the skins add up to 0.02, far less than the gap of 0.25 along each axis.
    EXPECT_EQ(manifold.pointCount, 0);

    // Flipped order: the local point is still on A.
    b2CollideRoundedPolygons(&manifold, &b, At(2.25f, 2.25f), &a, At(0, 0));
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.localPoint, b2Vec2(-1, -1));
    EXPECT_EQ(manifold.points[0].localPoint, b2Vec2(1, 1));
}

TEST_F(b2ManifoldTests, Capsules_SideBySideTwoPointsCrossingOne)
{
    b2PolygonShape a = Segment(b2Vec2(-1, 0), b2Vec2(1, 0), 0.5f);
    // The 0.9 offset is in the vertices, so both capsules can use the same identity transform.
    b2PolygonShape side = Segment(b2Vec2(-1, 0.9f), b2Vec2(1, 0.9f), 0.5f);
    b2PolygonShape longA = Segment(b2Vec2(-2, 0), b2Vec2(2, 0), 0.5f);
    b2PolygonShape crossing = Segment(b2Vec2(0, -2), b2Vec2(0, 2), 0.5f);

    b2Manifold manifold;
    b2CollideRoundedPolygons(&manifold, &a, At(0, 0), &side, At(0, 0));
    EXPECT_EQ(manifold.pointCount, 2);
    b2WorldManifold world;
    world.Initialize(&manifold, At(0, 0), 0.5f, At(0, 0), 0.5f);
    // Accepts either sign, as a segment can be faced from both sides.
    EXPECT_NEAR(std::fabs(world.normal.y), 1.0f, 1e-6f);
    // The lines are 0.9 apart and the radii add up to 1.
    EXPECT_NEAR(world.separations[0], -0.1f, 1e-5f);

    b2CollideRoundedPolygons(&manifold, &longA, At(0, 0), &crossing, At(0, 0));
    // The two core lines cross at the origin, so there is a single place to push apart and no
    // stretch of side to share.
    EXPECT_EQ(manifold.pointCount, 1);

    // Apart end to end: nothing. Nearly end to end: the end circles touch.
    b2CollideRoundedPolygons(&manifold, &a, At(0, 0), &a, At(3.01f, 0));
    // The facing ends are at x = 1 and 3.01 - 1 = 2.01, so the gap of 1.01 just exceeds the summed
    // radii.
    EXPECT_EQ(manifold.pointCount, 0);
    // Turned upright, the second segment runs at x = 1.8 from y = -0.5 to 1.5. That is 0.8 from
    // the first one's right end, within the summed radii of 1.
    b2CollideRoundedPolygons(&manifold, &a, At(0, 0), &a, At(1.8f, 0.5f, b2_pi * 0.5f));
    EXPECT_GT(manifold.pointCount, 0);
}

TEST_F(b2ManifoldTests, EdgeAndCircle_NeighbourOwnsTheVertexRegion)
{
    b2EdgeShape edge;
    edge.Set(b2Vec2(0, 0), b2Vec2(1, 0));
    b2CircleShape circle = Circle(0.5f);
    b2Manifold manifold;

    b2CollideEdgeAndCircle(&manifold, &edge, At(0, 0), &circle, At(-0.05f, 0.3f));
    // The centre lies left of the edge's start and about 0.304 from it, so the circle touches the
    // vertex, not the face.
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.type, b2Manifold::e_circles);
    EXPECT_EQ(manifold.points[0].id.cf.indexA, 0);
    EXPECT_EQ(manifold.points[0].id.cf.typeA, b2ContactFeature::e_vertex);

    // The circle now lies over the neighbour running from (-1,0) to (0,0). That link reports the
    // contact, and a second one from here would push the circle twice at the joint.
    edge.m_Vertex0.Set(-1, 0);
    edge.m_HasVertex0 = true;
    b2CollideEdgeAndCircle(&manifold, &edge, At(0, 0), &circle, At(-0.05f, 0.3f));
    EXPECT_EQ(manifold.pointCount, 0);

    // The face region, from below: the normal turns towards the circle.
    b2CollideEdgeAndCircle(&manifold, &edge, At(0, 0), &circle, At(0.5f, -0.4f));
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.type, b2Manifold::e_faceA);
    // The edge is hit from its lower side, and the normal is flipped to point from the edge to the
    // circle.
    EXPECT_EQ(manifold.localNormal, b2Vec2(0, -1));

    // Region of the second vertex with and without its neighbour.
    b2CollideEdgeAndCircle(&manifold, &edge, At(0, 0), &circle, At(1.2f, 0.2f));
    // The centre is past the end (1,0) and about 0.28 from it, so vertex 1 gives the contact.
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.points[0].id.cf.indexA, 1);
    // The next link runs from (1,0) to (2,0) and has the circle's x = 1.2 above it, so the contact
    // passes to that link.
    edge.m_Vertex3.Set(2, 0);
    edge.m_HasVertex3 = true;
    b2CollideEdgeAndCircle(&manifold, &edge, At(0, 0), &circle, At(1.2f, 0.2f));
    EXPECT_EQ(manifold.pointCount, 0);
}

TEST_F(b2ManifoldTests, EdgeAndPolygon_NeighboursKeepABoxFromCatchingOnAJoint)
{
    // Left link of a flat chain, the box resting across its right end.
    b2EdgeShape edge;
    edge.Set(b2Vec2(-2, 0), b2Vec2(0, 0));
    b2PolygonShape box = Box(0.5f, 0.5f);
    // Puts the box's left side at x = 0.01, just past the edge's end, and its bottom at y = -0.05,
    // slightly sunk in.
    b2Transform boxXf = At(0.51f, 0.45f);

    b2Manifold manifold;
    b2WorldManifold world;

    // A lone edge: the box's side face wins and the box would be pushed sideways.
    b2CollideEdgeAndPolygon(&manifold, &edge, At(0, 0), &box, boxXf);
    ASSERT_GT(manifold.pointCount, 0);
    world.Initialize(&manifold, At(0, 0), edge.m_Radius, boxXf, box.m_Radius);
    // The side axis measures +0.01 and the upward one -0.05. The larger value wins, and 0.01 is
    // still within the two skins of 0.01 each, so a sideways contact results.
    EXPECT_NEAR(std::fabs(world.normal.x), 1.0f, 1e-5f);

    // With the next link as neighbour the side normal is inadmissible, and the box lies
    // wholly beyond this link's end: no push from it at all.
    edge.m_Vertex3.Set(2, 0);
    edge.m_HasVertex3 = true;
    b2CollideEdgeAndPolygon(&manifold, &edge, At(0, 0), &box, boxXf);
    EXPECT_EQ(manifold.pointCount, 0);

    // Straddling the joint, the left link pushes straight up.
    b2CollideEdgeAndPolygon(&manifold, &edge, At(0, 0), &box, At(0.3f, 0.45f));
    // The left side is now at x = -0.2, so part of the box lies above this link and the link has
    // something to carry.
    ASSERT_GT(manifold.pointCount, 0);
    EXPECT_EQ(manifold.type, b2Manifold::e_faceA);
    world.Initialize(&manifold, At(0, 0), edge.m_Radius, At(0.3f, 0.45f), box.m_Radius);
    EXPECT_NEAR(world.normal.x, 0.0f, 1e-6f);
    EXPECT_NEAR(world.normal.y, 1.0f, 1e-6f);

    // The right link with its left neighbour agrees, and both points are pushed up.
    b2EdgeShape right;
    // The box spans x = 0.01 to 1.01, wholly above this link, so both of its lower corners become
    // contact points.
    right.Set(b2Vec2(0, 0), b2Vec2(2, 0));
    right.m_Vertex0.Set(-2, 0);
    right.m_HasVertex0 = true;
    b2CollideEdgeAndPolygon(&manifold, &right, At(0, 0), &box, boxXf);
    ASSERT_EQ(manifold.pointCount, 2);
    world.Initialize(&manifold, At(0, 0), right.m_Radius, boxXf, box.m_Radius);
    EXPECT_NEAR(world.normal.y, 1.0f, 1e-6f);
    // The bottom lies 0.05 below the surface, and the skins of edge and box add 0.01 each.
    EXPECT_NEAR(world.separations[0], -0.07f, 1e-5f);

    // Far above: nothing.
    b2CollideEdgeAndPolygon(&manifold, &right, At(0, 0), &box, At(1.0f, 0.6f));
    // The bottom is at y = 0.1, well beyond the 0.02 that the skins cover.
    EXPECT_EQ(manifold.pointCount, 0);
}

TEST_F(b2ManifoldTests, EdgeAndPolygon_BackSideOfALoneEdge)
{
    b2EdgeShape edge;
    edge.Set(b2Vec2(-2, 0), b2Vec2(2, 0));
    b2PolygonShape box = Box(0.5f, 0.5f);
    b2Manifold manifold;
    // The box's centre is below the line and its top reaches y = 0.01. Without neighbours both
    // sides of an edge collide, so the box is pushed down, not through to the upper side.
    b2CollideEdgeAndPolygon(&manifold, &edge, At(0, 0), &box, At(0.0f, -0.49f));
    ASSERT_EQ(manifold.pointCount, 2);
    b2WorldManifold world;
    world.Initialize(&manifold, At(0, 0), edge.m_Radius, At(0.0f, -0.49f), box.m_Radius);
    EXPECT_NEAR(world.normal.y, -1.0f, 1e-6f);
}

TEST_F(b2ManifoldTests, ClipSegmentToLine_KeepsInsidePointsAndAddsTheCrossing)
{
    b2ClipVertex in[2];
    in[0].v.Set(-1, 0);
    // The key shares its storage with the cf fields, so it must be cleared before indexB is set;
    // the other way round would wipe the 3.
    in[0].id.key = 0;
    in[0].id.cf.indexB = 3;
    in[1].v.Set(1, 0);
    in[1].id.key = 0;

    b2ClipVertex out[2];
    // Keeps what lies at x <= 0.5. The ends are -1.5 and 0.5 from the line, so the crossing is 1.5
    // / 2 = 0.75 of the way along, at -1 + 0.75 x 2 = 0.5.
    EXPECT_EQ(b2ClipSegmentToLine(out, in, b2Vec2(1, 0), 0.5f, 7), 2);
    EXPECT_EQ(out[0].v, b2Vec2(-1, 0));
    EXPECT_FLOAT_EQ(out[1].v.x, 0.5f);
    // The new point is named by what made it: vertex 7, passed in as the clipping corner, against
    // face 3, taken from in[0]. This gives the same crossing the same key in the next step.
    EXPECT_EQ(out[1].id.cf.indexA, 7);
    EXPECT_EQ(out[1].id.cf.indexB, 3);
    EXPECT_EQ(out[1].id.cf.typeA, b2ContactFeature::e_vertex);
    EXPECT_EQ(out[1].id.cf.typeB, b2ContactFeature::e_face);

    // Both ends are inside, so they are kept and no crossing is added.
    EXPECT_EQ(b2ClipSegmentToLine(out, in, b2Vec2(1, 0), 2.0f, 0), 2);
    // Both ends are outside on the same side, so there is no crossing either. Callers have to
    // check for fewer than two points before they use the output.
    EXPECT_EQ(b2ClipSegmentToLine(out, in, b2Vec2(1, 0), -2.0f, 0), 0);
}
} // namespace
