// Long-running scenes with clear pass conditions: stacking, hanging chains,
// bullets against thin walls, a vehicle on a slope.
#include <gtest/gtest.h>

#include <vector>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2RevoluteJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2WheelJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Tests/b2TestScenes.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"

using namespace b2Test;

namespace
{
class SolverStability : public TuningResetTest
{
};

struct BoxPose
{
    b2Body* body;
    b2Vec2 start;
};
} // namespace

TEST_F(SolverStability, TwentyRowPyramidStandsForTenSecondsAndSleeps)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    BuildPyramid(world, 20);

    std::vector<BoxPose> boxes;
    for (b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext())
    {
        if (b->GetType() == b2_dynamicBody)
            boxes.push_back({b, b->GetPosition()});
    }
    ASSERT_EQ(boxes.size(), 210u);

    StepWorld(world, 600);

    for (const BoxPose& box : boxes)
    {
        const b2Vec2 p = box.body->GetPosition();
        // The boxes start with their skins overlapping; each layer settles by a
        // fraction of a centimetre. A collapse would move boxes by metres.
        EXPECT_NEAR(p.x, box.start.x, 0.05f);
        EXPECT_NEAR(p.y, box.start.y, 0.3f);
        EXPECT_NEAR(box.body->GetAngle(), 0.0f, 0.02f);
    }
    EXPECT_EQ(CountAwakeDynamicBodies(world), 0);
}

TEST_F(SolverStability, ChainOfThirtyRevoluteJointsHangsWithoutDrifting)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);

    const int linkCount = 30;
    const float halfLength = 0.5f;
    const b2Vec2 pivot(0.0f, 40.0f);

    std::vector<b2RevoluteJoint*> joints;
    b2Body* previous = ground;
    b2Body* last = nullptr;
    for (int i = 0; i < linkCount; ++i)
    {
        // Links start horizontal, so the chain swings down hard before it hangs.
        last = CreateBox(world, b2Vec2(pivot.x + (2.0f * i + 1.0f) * halfLength, pivot.y), halfLength, 0.125f,
                         b2_dynamicBody, 20.0f, 0.2f);
        b2RevoluteJointDef jd;
        jd.Initialize(previous, last, b2Vec2(pivot.x + 2.0f * i * halfLength, pivot.y));
        joints.push_back(static_cast<b2RevoluteJoint*>(world.CreateJoint(&jd)));
        previous = last;
    }
    ASSERT_EQ(world.GetJointCount(), linkCount);

    float worstGap = 0.0f;
    for (int step = 0; step < 600; ++step)
    {
        world.Step(kTimeStep, 8, 3);
        for (const b2RevoluteJoint* joint : joints)
            worstGap = b2Max(worstGap, b2Distance(joint->GetAnchorA(), joint->GetAnchorB()));
    }

    // Joints may open slightly while the chain whips, but never come apart.
    EXPECT_LT(worstGap, 0.1f);
    // After swinging out it hangs below the pivot, no longer than itself.
    const b2Vec2 end = last->GetWorldPoint(b2Vec2(halfLength, 0.0f));
    EXPECT_LT(b2Distance(end, pivot), 2.0f * halfLength * linkCount + 0.05f);
    for (const b2RevoluteJoint* joint : joints)
        EXPECT_LT(b2Distance(joint->GetAnchorA(), joint->GetAnchorB()), 0.01f);
}

namespace
{
// A small fast body fired along +x at a thin static wall whose near face is at x = 10.
struct WallShot
{
    explicit WallShot(bool bullet) : world(b2Vec2(0.0f, 0.0f))
    {
        CreateBox(world, b2Vec2(10.05f, 0.0f), 0.05f, 2.0f, b2_staticBody);

        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.bullet = bullet;
        bd.position.Set(0.0f, 0.0f);
        bd.linearVelocity.Set(400.0f, 0.0f);
        projectile = world.CreateBody(&bd);
        b2CircleShape circle;
        circle.m_Radius = 0.05f;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1.0f;
        projectile->CreateFixture(&fd);
    }

    float MaxX(int steps)
    {
        float maxX = projectile->GetPosition().x;
        for (int i = 0; i < steps; ++i)
        {
            world.Step(kTimeStep, 8, 3);
            maxX = b2Max(maxX, projectile->GetPosition().x);
        }
        return maxX;
    }

    b2World world;
    b2Body* projectile;
};
} // namespace

TEST_F(SolverStability, BulletFiredAtThinWallDoesNotTunnel)
{
    WallShot shot(true);
    // Each step covers almost seven units, far more than the wall is thick.
    EXPECT_LE(shot.MaxX(30), 10.0f);
}

TEST_F(SolverStability, NonBulletFiredAtThinWallPassesThrough)
{
    // The same shot without bullet mode: continuous collision leaves it alone.
    WallShot shot(false);
    EXPECT_GT(shot.MaxX(30), 10.1f);
}

namespace
{
// A two-wheeled vehicle on a static slope of the given angle, wheels on wheel joints.
struct SlopeVehicle
{
    explicit SlopeVehicle(float slopeAngle) : world(b2Vec2(0.0f, -10.0f))
    {
        b2BodyDef groundDef;
        groundDef.angle = slopeAngle;
        b2Body* ground = world.CreateBody(&groundDef);
        b2PolygonShape slope;
        slope.SetAsBox(50.0f, 0.5f, b2Vec2(0.0f, -0.5f), 0.0f);
        b2FixtureDef slopeFixture;
        slopeFixture.shape = &slope;
        slopeFixture.friction = 0.9f;
        ground->CreateFixture(&slopeFixture);

        const b2Rot q(slopeAngle);
        const float wheelRadius = 0.4f;
        auto onSlope = [&](float along, float above) { return b2Mul(q, b2Vec2(along, above)); };

        b2BodyDef chassisDef;
        chassisDef.type = b2_dynamicBody;
        chassisDef.angle = slopeAngle;
        chassisDef.position = onSlope(0.0f, 1.0f);
        chassis = world.CreateBody(&chassisDef);
        b2PolygonShape body;
        body.SetAsBox(1.5f, 0.25f);
        b2FixtureDef chassisFixture;
        chassisFixture.shape = &body;
        chassisFixture.density = 1.0f;
        chassis->CreateFixture(&chassisFixture);

        for (int i = 0; i < 2; ++i)
        {
            const float along = i == 0 ? -1.0f : 1.0f;
            b2BodyDef wheelDef;
            wheelDef.type = b2_dynamicBody;
            wheelDef.position = onSlope(along, wheelRadius);
            wheels[i] = world.CreateBody(&wheelDef);
            b2CircleShape circle;
            circle.m_Radius = wheelRadius;
            b2FixtureDef wheelFixture;
            wheelFixture.shape = &circle;
            wheelFixture.density = 1.0f;
            wheelFixture.friction = 0.9f;
            wheels[i]->CreateFixture(&wheelFixture);

            b2WheelJointDef jd;
            jd.Initialize(chassis, wheels[i], wheels[i]->GetPosition(), b2Mul(q, b2Vec2(0.0f, 1.0f)));
            jd.frequencyHz = 4.0f;
            jd.dampingRatio = 0.7f;
            jd.maxMotorTorque = 50.0f;
            suspension[i] = static_cast<b2WheelJoint*>(world.CreateJoint(&jd));
        }
        slopeNormal = b2Mul(q, b2Vec2(0.0f, 1.0f));
        downhill = b2Mul(q, b2Vec2(-1.0f, 0.0f));
    }

    // Height of a point above the slope surface (which passes through the origin).
    float HeightAboveSlope(const b2Vec2& p) const { return b2Dot(p, slopeNormal); }

    b2World world;
    b2Body* chassis = nullptr;
    b2Body* wheels[2] = {nullptr, nullptr};
    b2WheelJoint* suspension[2] = {nullptr, nullptr};
    b2Vec2 slopeNormal;
    b2Vec2 downhill;
};
} // namespace

TEST_F(SolverStability, WheelVehicleRidesSlopeOnItsSuspensionWithMotorOff)
{
    const float slopeAngle = 0.2f;
    SlopeVehicle vehicle(slopeAngle);

    for (int step = 0; step < 240; ++step)
    {
        vehicle.world.Step(kTimeStep, 8, 3);
        for (b2Body* wheel : vehicle.wheels)
        {
            // Wheels stay on the surface: no sinking in, no bouncing off.
            const float height = vehicle.HeightAboveSlope(wheel->GetPosition());
            EXPECT_GT(height, 0.4f - 0.03f);
            EXPECT_LT(height, 0.4f + 0.05f);
        }
    }

    // The chassis sits level with the slope on its springs, above the wheels.
    EXPECT_NEAR(vehicle.chassis->GetAngle(), slopeAngle, 0.05f);
    const float chassisHeight = vehicle.HeightAboveSlope(vehicle.chassis->GetPosition());
    EXPECT_GT(chassisHeight, 0.5f);
    EXPECT_LT(chassisHeight, 1.1f);
    // Free wheels roll: the vehicle coasts downhill.
    EXPECT_GT(b2Dot(vehicle.chassis->GetLinearVelocity(), vehicle.downhill), 1.0f);
}

TEST_F(SolverStability, WheelVehicleRestsOnSlopeWithMotorHoldingTheWheels)
{
    const float slopeAngle = 0.2f;
    SlopeVehicle vehicle(slopeAngle);
    for (b2WheelJoint* joint : vehicle.suspension)
    {
        // A motor at speed zero acts as a parking brake.
        joint->EnableMotor(true);
        joint->SetMotorSpeed(0.0f);
    }
    const b2Vec2 start = vehicle.chassis->GetPosition();

    StepWorld(vehicle.world, 300);

    EXPECT_LT(b2Distance(vehicle.chassis->GetPosition(), start), 0.3f);
    EXPECT_LT(vehicle.chassis->GetLinearVelocity().Length(), 0.01f);
    EXPECT_NEAR(vehicle.chassis->GetAngle(), slopeAngle, 0.05f);
    EXPECT_EQ(CountAwakeDynamicBodies(vehicle.world), 0);
}
