// Non-finite and degenerate input to shapes, manifolds and queries: refused or
// contained, never a crash and never a contact out of nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2CapsuleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2EdgeShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Collision/b2Collide.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"

namespace
{
// Feeds shapes NaN, infinity and zero sizes and checks that collision gives no points, queries
// miss, and mass and boxes stay finite. SetUp rebuilds the shared shapes for each test, and the
// tests loop over them through b2Shape pointers or small tables of collide calls. The last test
// also makes shapes of zero size and ends with a contact that must still be found.
class b2BadInputTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        b2ResetTuning();
        circle.m_Radius = 0.5f;
        box.SetAsBox(1.0f, 1.0f);
        roundedBox.SetAsBox(1.0f, 1.0f);
        // Rounding applies only while this exceeds b2_defaultContactOffset; it sends queries down
        // the capsule-per-edge path that box does not take.
        roundedBox.m_Radius = 0.2f;
        edge.Set(b2Vec2(-1, 0), b2Vec2(1, 0));
        capsule.m_Vertex1.Set(-1, 0);
        capsule.m_Vertex2.Set(1, 0);
        capsule.m_Radius = 0.3f;
        identity.SetIdentity();
    }

    b2CircleShape circle;
    // unbuilt never gets a Set call, so its m_Count stays 0 and it exercises the empty-polygon
    // branches.
    b2PolygonShape box, roundedBox, unbuilt;
    b2EdgeShape edge;
    b2CapsuleShape capsule;
    b2Transform identity;
};

TEST_F(b2BadInputTests, ManifoldsWithNonFiniteTransforms_HaveNoPoints)
{
    const b2Transform bad[] = {
        b2Transform(b2Vec2(NAN, 0), b2Rot(0.0f)),
        b2Transform(b2Vec2(0, INFINITY), b2Rot(0.0f)),
        b2Transform(b2Vec2(0, 0), b2Rot(NAN)),
    };
    // The first shape sits at identity, so a bad transform reaches only the second. The two
    // unbuilt entries ignore the transform they are given, because there the empty polygon is the
    // bad input.
    const struct
    {
        const char* name;
        std::function<void(b2Manifold*, const b2Transform&)> collide;
    } pairs[] = {
        {"circles", [&](b2Manifold* m, const b2Transform& xf) { b2CollideCircles(m, &circle, identity, &circle, xf); }},
        {"polygon-circle",
         [&](b2Manifold* m, const b2Transform& xf) { b2CollidePolygonAndCircle(m, &box, identity, &circle, xf); }},
        {"edge-circle",
         [&](b2Manifold* m, const b2Transform& xf) { b2CollideEdgeAndCircle(m, &edge, identity, &circle, xf); }},
        {"edge-polygon",
         [&](b2Manifold* m, const b2Transform& xf) { b2CollideEdgeAndPolygon(m, &edge, identity, &box, xf); }},
        {"polygons", [&](b2Manifold* m, const b2Transform& xf) { b2CollidePolygons(m, &box, identity, &box, xf); }},
        {"rounded polygons",
         [&](b2Manifold* m, const b2Transform& xf) { b2CollideRoundedPolygons(m, &roundedBox, identity, &box, xf); }},
        {"unbuilt polygon",
         [&](b2Manifold* m, const b2Transform&) { b2CollidePolygons(m, &unbuilt, identity, &box, identity); }},
        {"unbuilt against edge",
         [&](b2Manifold* m, const b2Transform&) { b2CollideEdgeAndPolygon(m, &edge, identity, &unbuilt, identity); }},
    };
    for (const auto& pair : pairs)
    {
        for (const b2Transform& xf : bad)
        {
            b2Manifold manifold;
            // A stale count shows that each collide function writes 0 itself; a manifold left
            // untouched would still hold 7 and fail.
            manifold.pointCount = 7;
            pair.collide(&manifold, xf);
            EXPECT_EQ(manifold.pointCount, 0) << pair.name;
        }
    }
}

TEST_F(b2BadInputTests, QueriesWithNonFiniteInput_MissAndPointTestsFail)
{
    const b2Shape* shapes[] = {&circle, &box, &roundedBox, &edge, &capsule, &unbuilt};
    const b2Vec2 badPoints[] = {b2Vec2(NAN, 0), b2Vec2(0, INFINITY), b2Vec2(-INFINITY, NAN)};
    for (const b2Shape* shape : shapes)
    {
        for (const b2Vec2& p : badPoints)
        {
            EXPECT_FALSE(shape->TestPoint(identity, p)) << shape->GetType();

            b2RayCastInput input;
            input.p1 = p;
            input.p2.Set(0, 0);
            input.maxFraction = 1.0f;
            b2RayCastOutput output;
            EXPECT_FALSE(shape->RayCast(&output, input, identity, 0)) << shape->GetType();

            // Now the start is finite and the end is bad, so checking p1 alone would not be
            // enough.
            input.p1.Set(5, 0);
            input.p2 = p;
            EXPECT_FALSE(shape->RayCast(&output, input, identity, 0)) << shape->GetType();
        }

        b2RayCastInput nanFraction;
        nanFraction.p1.Set(5, 0.1f);
        nanFraction.p2.Set(-5, 0.1f);
        // This ray would otherwise cross the box. Its right side gives lower = -4 / -10 = 0.4, and
        // with upper NaN both numerator < upper * denominator and upper < lower are false, so
        // nothing in the clipping loop would reject the hit. The input has to be refused before
        // the loop.
        nanFraction.maxFraction = NAN;
        b2RayCastOutput output;
        EXPECT_FALSE(shape->RayCast(&output, nanFraction, identity, 0)) << shape->GetType();
    }
}

TEST_F(b2BadInputTests, ZeroSizeShapes_AnswerQueriesSafely)
{
    b2CircleShape point;
    point.m_Radius = 0.0f;
    b2PolygonShape flat;
    // All four corners coincide, so each triangle in ComputeMass has zero area and the zero-mass
    // branch answers instead of a division by area.
    flat.SetAsBox(0.0f, 0.0f);
    b2CapsuleShape dot;
    dot.m_Vertex1.SetZero();
    dot.m_Vertex2.SetZero();
    dot.m_Radius = 0.0f;
    b2EdgeShape stub;
    stub.Set(b2Vec2(0, 0), b2Vec2(0, 0));

    const b2Shape* shapes[] = {&point, &flat, &dot, &stub, &unbuilt};
    for (const b2Shape* shape : shapes)
    {
        b2MassData md;
        shape->ComputeMass(&md, 1.0f);
        EXPECT_EQ(md.mass, 0.0f) << shape->GetType();
        EXPECT_TRUE(md.center.IsValid()) << shape->GetType();
        EXPECT_TRUE(b2IsValid(md.I)) << shape->GetType();

        b2AABB aabb;
        shape->ComputeAABB(&aabb, identity, 0, true);
        EXPECT_TRUE(aabb.IsValid()) << shape->GetType();

        b2RayCastInput input;
        // Passes half a unit above the origin, where the zero-size shapes lie. For a point
        // capsule, b2RayCastCircle gets sigma = 324 - 36 * 9.25 = -9, a miss.
        input.p1.Set(-3, 0.5f);
        input.p2.Set(3, 0.5f);
        input.maxFraction = 1.0f;
        b2RayCastOutput output;
        EXPECT_FALSE(shape->RayCast(&output, input, identity, 0)) << shape->GetType();
    }

    // Zero-size shapes still collide with what touches them.
    b2Manifold manifold;
    // The circle is moved 0.3 and has radius 0.5, so it covers the point that flat has shrunk to
    // and one contact is due.
    b2CollidePolygonAndCircle(&manifold, &flat, identity, &circle, b2Transform(b2Vec2(0.3f, 0), b2Rot(0.0f)));
    EXPECT_EQ(manifold.pointCount, 1);
}
} // namespace
