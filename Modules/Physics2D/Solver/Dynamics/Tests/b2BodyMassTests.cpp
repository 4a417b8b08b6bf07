// The body's mass pass: fixture mass, the owner's automatic mass and overrides,
// fixed rotation, and the constraint hook.
#include <gtest/gtest.h>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Dynamics/Tests/b2TestScenes.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"

using namespace b2Test;

namespace
{
// A null owner leaves the fixtures as the only source of mass. The body sits at the origin without
// rotation, so local and world centres coincide.
b2Body* CreateOwnedBody(b2World& world, TestBodyOwner* owner, bool fixedRotation = false)
{
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.owner = owner;
    bd.fixedRotation = fixedRotation;
    return world.CreateBody(&bd);
}

// With resetMass false the body keeps its old mass, centre and inertia until ResetMassData is
// called.
b2Fixture* AddBox(b2Body* body, float hx, float hy, float density, bool resetMass = true,
                  const b2Vec2& center = b2Vec2(0.0f, 0.0f), bool sensor = false)
{
    b2PolygonShape shape;
    shape.SetAsBox(hx, hy, center, 0.0f);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = density;
    fd.isSensor = sensor;
    return body->CreateFixture(&fd, resetMass);
}
} // namespace

// The box has area 1, so its mass equals the density. Then 0.00001 is raised to 0.0001, 5000000 is
// cut to 1000000 and 2.5 passes unchanged. The clamped value must reach both the owner and the
// body.
TEST(SolverBodyMass, AutomaticMassIsClampedAndWrittenToTheOwner)
{
    struct Case
    {
        float density; // on a unit-area box
        float expectedMass;
    };
    const Case cases[] = {
        {0.00001f, 0.0001f},
        {5000000.0f, 1000000.0f},
        {2.5f, 2.5f},
    };
    for (const Case& c : cases)
    {
        b2World world(b2Vec2(0.0f, -10.0f));
        TestBodyOwner owner;
        owner.useAutoMass = true;
        b2Body* body = CreateOwnedBody(world, &owner);
        AddBox(body, 0.5f, 0.5f, c.density);

        EXPECT_FLOAT_EQ(owner.mass, c.expectedMass) << "density " << c.density;
        EXPECT_FLOAT_EQ(body->GetMass(), c.expectedMass) << "density " << c.density;
        EXPECT_FLOAT_EQ(body->GetInvMass(), 1.0f / c.expectedMass);
    }
}

TEST(SolverBodyMass, MasslessFixturesGiveTheOwnersMass)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    TestBodyOwner owner;
    owner.mass = 3.0f;
    b2Body* body = CreateOwnedBody(world, &owner);
    AddBox(body, 1.0f, 1.0f, 0.0f);
    AddBox(body, 1.0f, 1.0f, 5.0f, true, b2Vec2(0.0f, 0.0f), true); // sensors carry no mass
    // A zero-density fixture starts no mass pass of its own, hence the explicit call.
    body->ResetMassData();

    EXPECT_FLOAT_EQ(body->GetMass(), 3.0f);
    // With no fixture mass there is no inertia to scale, so it falls back to 1 whatever the
    // owner's mass.
    EXPECT_FLOAT_EQ(body->GetInertia(), 1.0f);

    // With automatic mass the same body weighs the fallback of 1.
    owner.useAutoMass = true;
    body->ResetMassData();
    EXPECT_FLOAT_EQ(owner.mass, 1.0f);
    EXPECT_FLOAT_EQ(body->GetMass(), 1.0f);
}

TEST(SolverBodyMass, InertiaIsMovedToTheCentreAndScaledToTheOwnersMass)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    TestBodyOwner owner;
    owner.mass = 2.0f;
    b2Body* body = CreateOwnedBody(world, &owner);
    // A unit box of density 1 centred at (1, 0): fixture mass 1, central inertia 1/6.
    AddBox(body, 0.5f, 0.5f, 1.0f, true, b2Vec2(1.0f, 0.0f));

    EXPECT_FLOAT_EQ(body->GetMass(), 2.0f);
    // About the body origin the inertia is 1/6 + 1 * 1² = 7/6. Moving it to the centre leaves 1/6,
    // and scaling from fixture mass 1 to the owner's 2 gives 1/3, so the inverse is 3.
    EXPECT_NEAR(body->GetInvInertia(), 1.0f / (2.0f / 6.0f), 1e-4f);
    EXPECT_FLOAT_EQ(body->GetLocalCenter().x, 1.0f);
    EXPECT_FLOAT_EQ(body->GetWorldCenter().x, 1.0f);

    owner.hasCustomInertia = true;
    owner.customInertia = 4.0f;
    owner.hasCustomCenter = true;
    owner.customCenter.Set(0.0f, 0.25f);
    body->ResetMassData();
    // A custom inertia is used as given: 1 / 4 = 0.25, with no scaling by mass and no shift for
    // the custom centre.
    EXPECT_FLOAT_EQ(body->GetInvInertia(), 0.25f);
    EXPECT_FLOAT_EQ(body->GetLocalCenter().x, 0.0f);
    EXPECT_FLOAT_EQ(body->GetLocalCenter().y, 0.25f);
}

TEST(SolverBodyMass, FixedRotationHasNoInertiaAndDoesNotTurn)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    TestBodyOwner owner;
    owner.mass = 4.0f;
    b2Body* body = CreateOwnedBody(world, &owner, true);
    AddBox(body, 1.0f, 0.5f, 1.0f);

    EXPECT_FLOAT_EQ(body->GetMass(), 4.0f);
    EXPECT_EQ(body->GetInvInertia(), 0.0f);

    // The force acts one unit off centre and would produce a torque of 100. Zero inverse inertia
    // cancels the turn but not the upward motion.
    body->ApplyForce(b2Vec2(0.0f, 100.0f), b2Vec2(1.0f, 0.0f), true);
    StepWorld(world, 10);
    EXPECT_EQ(body->GetAngle(), 0.0f);
    EXPECT_GT(body->GetPosition().y, 0.0f);

    // Releasing the rotation brings the inertia back.
    body->SetFixedRotation(false);
    // No ResetMassData call stands in between, so SetFixedRotation has to redo the mass pass
    // itself.
    EXPECT_GT(body->GetInvInertia(), 0.0f);
}

// Exact equality holds only if each pass starts afresh from all fixtures instead of adding to the
// previous result. Both bodies also get their fixtures in the same order, since float sums depend
// on it.
TEST(SolverBodyMass, ResettingOnceEqualsResettingAfterEachFixture)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* eager = CreateOwnedBody(world, nullptr);
    b2Body* lazy = CreateOwnedBody(world, nullptr);
    // Half extents. The areas are 0.5, 0.4 and 0.84, and with densities 1, 2 and 3 the masses are
    // 0.5, 0.8 and 2.52.
    const float sizes[3][2] = {{0.5f, 0.25f}, {1.0f, 0.1f}, {0.3f, 0.7f}};
    for (int i = 0; i < 3; ++i)
    {
        const b2Vec2 offset(0.4f * i, -0.2f * i);
        AddBox(eager, sizes[i][0], sizes[i][1], 1.0f + i, true, offset);
        AddBox(lazy, sizes[i][0], sizes[i][1], 1.0f + i, false, offset);
    }
    lazy->ResetMassData();

    EXPECT_EQ(eager->GetMass(), lazy->GetMass());
    EXPECT_EQ(eager->GetInertia(), lazy->GetInertia());
    EXPECT_EQ(eager->GetLocalCenter(), lazy->GetLocalCenter());
    // Without an owner the fixtures' own mass is the body's mass.
    EXPECT_NEAR(eager->GetMass(), 0.5f + 0.8f + 2.52f, 1e-4f);
}

TEST(SolverBodyMass, MovingTheCentreKeepsTheCentreVelocityConsistent)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* body = CreateOwnedBody(world, nullptr);
    // The spin must be set before the fixture is added: the velocity is corrected while the mass
    // pass moves the centre, and without spin there would be nothing to correct.
    body->SetAngularVelocity(2.0f);
    AddBox(body, 0.5f, 0.5f, 1.0f, true, b2Vec2(1.0f, 0.0f));

    // The new centre at (1, 0) turns around the old one at the origin: v = w x r.
    EXPECT_NEAR(body->GetLinearVelocity().x, 0.0f, 1e-6f);
    // With w = 2 and r = (1, 0), the product (-w * r.y, w * r.x) is (0, 2).
    EXPECT_NEAR(body->GetLinearVelocity().y, 2.0f, 1e-6f);
}

TEST(SolverBodyMass, OwnerReappliesConstraintsAfterEveryDynamicMassPass)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    TestBodyOwner owner;
    b2Body* body = CreateOwnedBody(world, &owner);
    AddBox(body, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(owner.applyConstraintsCalls, 1);
    AddBox(body, 0.5f, 0.5f, 0.0f); // zero density: no mass pass
    EXPECT_EQ(owner.applyConstraintsCalls, 1);
    body->ResetMassData();
    EXPECT_EQ(owner.applyConstraintsCalls, 2);

    // Static and kinematic bodies have no mass to constrain.
    body->SetType(b2_staticBody);
    EXPECT_EQ(owner.applyConstraintsCalls, 2);
    EXPECT_EQ(body->GetMass(), 0.0f);
    // Impulses are multiplied by the inverse mass, so zero here is what makes the body immovable
    // to the solver.
    EXPECT_EQ(body->GetInvMass(), 0.0f);
}
