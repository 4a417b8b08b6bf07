// Joints: the factory and world bookkeeping, the limit and motor rules of the
// revolute and prismatic joints, the distance, wheel, pulley, mouse, gear and rope
// special cases, reactions, and every type holding its constraint in a scene.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "Modules/Physics2D/Solver/Common/b2StackAllocator.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2DistanceJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2FrictionJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2GearJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2MotorJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2MouseJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2PrismaticJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2PulleyJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2RevoluteJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2RopeJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2WeldJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2WheelJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Tests/b2TestScenes.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Island.h"

using namespace b2Test;

namespace
{
// Adds nothing to TuningResetTest. The tests build their worlds as locals, so no bodies or joints
// pass from one test to the next. Those that need to see one pass by itself go through DirectSolve
// instead of a world step.
class SolverJoint : public TuningResetTest
{
};

// Runs single joint passes on the given bodies outside a world step, with the
// island's arrays filled from the bodies' current state.
struct DirectSolve
{
    // The order of the list gives the indices into the arrays: with {ground, body} the body is at
    // 1. Every body the joint touches must be listed, static ones too, because the joint looks its
    // bodies up by island index. The island gets room for these bodies and for no contacts or
    // joints.
    DirectSolve(std::initializer_list<b2Body*> bodies, bool warmStarting = true)
        : island(static_cast<int32_t>(bodies.size()), 0, 0, &stack, nullptr)
    {
        for (b2Body* body : bodies)
        {
            // Read before Add, which puts the body in this slot and raises the count.
            const int32_t i = island.m_BodyCount;
            island.Add(body);
            // The solver works on the centre of mass, not the body's origin. These are copies: the
            // passes change the arrays and leave the bodies as they were, so tests read results
            // from data.
            island.m_Positions[i].c = body->GetWorldCenter();
            island.m_Positions[i].a = body->GetAngle();
            island.m_Velocities[i].v = body->GetLinearVelocity();
            island.m_Velocities[i].w = body->GetAngularVelocity();
        }
        data.step.dt = kTimeStep;
        data.step.inv_dt = 1.0f / kTimeStep;
        // A ratio of 1 means the step length hasn't changed, so stored impulses are warm started
        // unscaled.
        data.step.dtRatio = 1.0f;
        data.step.velocityIterations = 8;
        data.step.positionIterations = 3;
        data.step.warmStarting = warmStarting;
        data.positions = island.m_Positions;
        data.velocities = island.m_Velocities;
    }

    // The island's set-up of one joint: its bodies' indices, then its constraints.
    void Init(b2Joint* joint)
    {
        // The indices come first, since InitVelocityConstraints uses them to find the bodies'
        // positions and velocities in data.
        joint->CaptureIslandIndices();
        joint->InitVelocityConstraints(data);
    }

    // The stack must stay declared before the island: members are built in this order and the
    // island takes its arrays from the stack, then gives them back when it is destroyed first.
    b2StackAllocator stack;
    b2Island island;
    b2SolverData data;
};

// A default body definition is a static body at the origin. It has no inverse mass, so a joint to
// it moves just the other body.
b2Body* CreateStaticAnchor(b2World& world)
{
    b2BodyDef bd;
    return world.CreateBody(&bd);
}
} // namespace

TEST_F(SolverJoint, WorldLinksJointsIntoBothBodiesAndFiltersTheirContacts)
{
    // Half extents of 0.5 and centres 0.8 apart make the boxes overlap by 0.2, which gives the one
    // contact the joint is then to remove.
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* a = CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
    b2Body* b = CreateBox(world, b2Vec2(0.8f, 0.0f), 0.5f, 0.5f);
    StepWorld(world, 1);
    ASSERT_EQ(world.GetContactCount(), 1);

    // collideConnected stays at its default of false, and that is what makes ShouldCollide refuse
    // the pair further down.
    b2RevoluteJointDef jd;
    jd.Initialize(a, b, b2Vec2(0.4f, 0.0f));
    b2Joint* joint = world.CreateJoint(&jd);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetType(), e_revoluteJoint);
    EXPECT_EQ(world.GetJointCount(), 1);
    EXPECT_EQ(a->GetJointList()->joint, joint);
    EXPECT_EQ(a->GetJointList()->other, b);
    EXPECT_EQ(b->GetJointList()->other, a);
    EXPECT_FALSE(a->ShouldCollide(b));

    // The joined bodies' contact goes at the next collide, and comes back once the joint is gone.
    StepWorld(world, 1);
    EXPECT_EQ(world.GetContactCount(), 0);

    // Both bodies are put to sleep first, so that finding them awake afterwards shows DestroyJoint
    // woke them.
    a->SetAwake(false);
    b->SetAwake(false);
    world.DestroyJoint(joint);
    EXPECT_EQ(world.GetJointCount(), 0);
    EXPECT_EQ(a->GetJointList(), nullptr);
    EXPECT_TRUE(a->IsAwake());
    EXPECT_TRUE(b->IsAwake());
    StepWorld(world, 1);
    EXPECT_EQ(world.GetContactCount(), 1);
}

TEST_F(SolverJoint, FactoryBuildsEveryType)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* ground = CreateStaticAnchor(world);
    b2Body* a = CreateBox(world, b2Vec2(0.0f, 2.0f), 0.5f, 0.5f);
    b2Body* b = CreateBox(world, b2Vec2(2.0f, 2.0f), 0.5f, 0.5f);

    // The hinge and the slider are made ahead of the rest because the gear's definition needs
    // pointers to joints that exist.
    b2RevoluteJointDef revolute;
    revolute.Initialize(ground, a, a->GetPosition());
    b2Joint* hinge = world.CreateJoint(&revolute);
    b2PrismaticJointDef prismatic;
    prismatic.Initialize(ground, b, b->GetPosition(), b2Vec2(1.0f, 0.0f));
    b2Joint* slider = world.CreateJoint(&prismatic);
    b2DistanceJointDef distance;
    distance.Initialize(a, b, a->GetPosition(), b->GetPosition());
    b2PulleyJointDef pulley;
    pulley.Initialize(a, b, b2Vec2(0.0f, 5.0f), b2Vec2(2.0f, 5.0f), a->GetPosition(), b->GetPosition(), 1.0f);
    b2MouseJointDef mouse;
    mouse.bodyA = ground;
    mouse.bodyB = a;
    mouse.target = a->GetPosition();
    b2GearJointDef gear;
    gear.joint1 = hinge;
    gear.joint2 = slider;
    b2WheelJointDef wheel;
    wheel.Initialize(a, b, b->GetPosition(), b2Vec2(0.0f, 1.0f));
    b2WeldJointDef weld;
    weld.Initialize(a, b, b2Vec2(1.0f, 2.0f));
    b2FrictionJointDef friction;
    friction.Initialize(a, b, b2Vec2(1.0f, 2.0f));
    b2RopeJointDef rope;
    rope.bodyA = a;
    rope.bodyB = b;
    rope.maxLength = 3.0f;
    b2MotorJointDef motor;
    motor.Initialize(a, b);

    // The order matters to the walk down the joint list below. With the hinge and slider made
    // earlier, these nine bring the count to 11.
    const b2JointDef* defs[] = {&distance, &pulley, &mouse, &gear, &wheel, &weld, &friction, &rope, &motor};
    for (const b2JointDef* def : defs)
    {
        b2Joint* joint = world.CreateJoint(def);
        ASSERT_NE(joint, nullptr) << def->type;
        EXPECT_EQ(joint->GetType(), def->type);
        EXPECT_TRUE(joint->GetAnchorA().IsValid());
        EXPECT_TRUE(joint->GetAnchorB().IsValid());
    }
    EXPECT_EQ(world.GetJointCount(), 11);

    // The gear joins the driven bodies of its two joints.
    b2Joint* gearJoint = world.GetJointList()->GetNext()->GetNext()->GetNext()->GetNext()->GetNext();
    // New joints go to the front of the world's list. Five were made after the gear (wheel, weld,
    // friction, rope, motor), so five steps from the head reach it.
    ASSERT_EQ(gearJoint->GetType(), e_gearJoint);
    EXPECT_EQ(gearJoint->GetBodyA(), a);
    EXPECT_EQ(gearJoint->GetBodyB(), b);

    // Gives the eleven joints, several of them pulling against one another, half a second to run;
    // a NaN or infinity from any of them would then show in its reaction force.
    StepWorld(world, 30);
    for (b2Joint* j = world.GetJointList(); j != nullptr; j = j->GetNext())
        EXPECT_TRUE(j->GetReactionForce(60.0f).IsValid()) << j->GetType();

    // The gear goes first because it refers to the hinge, which is destroyed along with body a. Of
    // the ten joints left, nine touch a; the slider between ground and b is the one that remains.
    world.DestroyJoint(gearJoint);
    world.DestroyBody(a); // takes its remaining joints along
    EXPECT_EQ(world.GetJointCount(), 1);
}

TEST_F(SolverJoint, RevoluteLimitStates)
{
    struct Case
    {
        float lowerDegrees, upperDegrees;
        float angleDegrees; // of body B at the start
        b2LimitState expected;
    };
    // The last row starts exactly on its upper bound, which already counts as being at the limit;
    // the third starts one degree below its lower bound.
    const Case cases[] = {
        {0.0f, 1.0f, 0.5f, e_equalLimits}, // closer than twice the angular slop: both bounds at once
        {-30.0f, 30.0f, 0.0f, e_inactiveLimit},
        {-30.0f, 30.0f, -31.0f, e_atLowerLimit},
        {-30.0f, 30.0f, 30.0f, e_atUpperLimit},
    };
    for (const Case& c : cases)
    {
        b2World world(b2Vec2(0.0f, 0.0f));
        b2Body* ground = CreateStaticAnchor(world);
        b2Body* body = CreateCircle(world, b2Vec2(0.0f, 0.0f), 0.5f);
        body->SetTransform(b2Vec2(0.0f, 0.0f), c.angleDegrees * b2_degToRad);
        b2RevoluteJointDef jd;
        jd.Initialize(ground, body, b2Vec2(0.0f, 0.0f));
        // Initialize takes the bodies' present angle difference as the reference, which would make
        // the joint angle 0 in all rows. Setting it back to 0 lets the body's own angle count, so
        // -31 degrees is seen as -31.
        jd.referenceAngle = 0.0f;
        jd.enableLimit = true;
        jd.lowerAngle = c.lowerDegrees * b2_degToRad;
        jd.upperAngle = c.upperDegrees * b2_degToRad;
        b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(world.CreateJoint(&jd));

        // One step is enough, as the state is chosen from the angle the step starts with.
        world.Step(kTimeStep, 8, 3);
        EXPECT_EQ(joint->GetLimitState(), c.expected) << c.lowerDegrees << " " << c.angleDegrees;
    }
}

TEST_F(SolverJoint, RevoluteAtLowerLimitReleasesWhenPulledAwayAndHoldsWhenPushedIn)
{
    struct Case
    {
        float angularVelocity;
        bool held;
    };
    // Both rows start at angle 0, exactly on the lower limit, so the limit is active either way
    // and the sign of the velocity alone decides whether it has to push.
    const Case cases[] = {{2.0f, false}, {-2.0f, true}};
    for (const Case& c : cases)
    {
        b2World world(b2Vec2(0.0f, 0.0f));
        b2Body* ground = CreateStaticAnchor(world);
        b2Body* arm = CreateBox(world, b2Vec2(1.0f, 0.0f), 1.0f, 0.1f);
        b2RevoluteJointDef jd;
        jd.Initialize(ground, arm, b2Vec2(0.0f, 0.0f));
        jd.enableLimit = true;
        jd.lowerAngle = 0.0f;
        jd.upperAngle = 0.5f * b2_pi;
        b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(world.CreateJoint(&jd));
        // Turning about the pivot: the centre at (1, 0) moves with w x r.
        arm->SetAngularVelocity(c.angularVelocity);
        // With r = (1, 0), w x r is (0, w), so 2 rad/s goes with a velocity of (0, 2). The pivot
        // point is then at rest, and the point constraint has nothing to correct that could
        // disturb the angular velocity.
        arm->SetLinearVelocity(b2Vec2(0.0f, c.angularVelocity));

        world.Step(kTimeStep, 8, 3);
        EXPECT_EQ(joint->GetLimitState(), e_atLowerLimit);
        if (c.held)
        {
            // Turning further in is stopped dead, and the torque is positive because the limit
            // pushes towards larger angles.
            EXPECT_NEAR(arm->GetAngularVelocity(), 0.0f, 1e-4f);
            EXPECT_GT(joint->GetReactionTorque(60.0f), 0.0f);
        }
        else
        {
            // The limit's impulse may not go below zero, so it can't hold the arm back: the 2
            // rad/s survives and the torque is exactly 0.
            EXPECT_NEAR(arm->GetAngularVelocity(), c.angularVelocity, 1e-4f);
            EXPECT_EQ(joint->GetReactionTorque(60.0f), 0.0f);
        }
    }
}

TEST_F(SolverJoint, RevoluteBetweenFixedRotationBodiesIgnoresMotorAndLimit)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* a = CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
    b2Body* b = CreateBox(world, b2Vec2(1.0f, 0.0f), 0.5f, 0.5f);
    // With rotation fixed both inverse inertias are 0, so motor and limit would have to divide by
    // a zero sum to find their angular mass.
    a->SetFixedRotation(true);
    b->SetFixedRotation(true);
    b2RevoluteJointDef jd;
    jd.Initialize(a, b, b2Vec2(0.5f, 0.0f));
    jd.enableMotor = true;
    jd.motorSpeed = 5.0f;
    jd.maxMotorTorque = 1000.0f;
    jd.enableLimit = true;
    // The joint angle is 0, below this range. Were the limit in use, the state would read as at
    // the lower limit rather than inactive.
    jd.lowerAngle = 0.2f;
    jd.upperAngle = 0.3f;
    b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(world.CreateJoint(&jd));

    StepWorld(world, 10);
    EXPECT_EQ(joint->GetLimitState(), e_inactiveLimit);
    EXPECT_EQ(joint->GetMotorTorque(60.0f), 0.0f);
    EXPECT_EQ(a->GetAngularVelocity(), 0.0f);
    EXPECT_EQ(b->GetAngularVelocity(), 0.0f);
    // A division by zero in the joint would spread into the positions as NaN, which this catches.
    EXPECT_TRUE(a->GetPosition().IsValid());
}

TEST_F(SolverJoint, RevoluteMotorTorqueIsNotPartOfTheReactionTorque)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* ground = CreateStaticAnchor(world);
    b2Body* wheel = CreateCircle(world, b2Vec2(0.0f, 0.0f), 1.0f);
    b2RevoluteJointDef jd;
    jd.Initialize(ground, wheel, b2Vec2(0.0f, 0.0f));
    jd.enableMotor = true;
    jd.motorSpeed = 3.0f;
    // The cap is low enough that the wheel is still short of 3 rad/s after five steps, so the
    // motor is working at its full 1 N m when read.
    jd.maxMotorTorque = 1.0f;
    b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(world.CreateJoint(&jd));

    StepWorld(world, 5);
    EXPECT_NEAR(joint->GetMotorTorque(60.0f), 1.0f, 1e-4f);
    // The reaction torque covers the limit's impulse alone. No limit is enabled, so it is exactly
    // 0 while the motor pushes.
    EXPECT_EQ(joint->GetReactionTorque(60.0f), 0.0f);
}

TEST_F(SolverJoint, HingeReactionForceCarriesTheHangingWeight)
{
    const float masses[] = {1.0f, 4.0f, 0.25f};
    for (float mass : masses)
    {
        b2World world(b2Vec2(0.0f, -10.0f));
        b2Body* ground = CreateStaticAnchor(world);
        // A box of the given mass hanging straight below its pivot.
        b2Body* bob = CreateBox(world, b2Vec2(0.0f, -1.0f), 0.5f, 0.5f, b2_dynamicBody, mass);
        b2RevoluteJointDef jd;
        jd.Initialize(ground, bob, b2Vec2(0.0f, 0.0f));
        b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(world.CreateJoint(&jd));

        StepWorld(world, 30);
        // The argument is the inverse time step, which turns the last step's impulse into a force.
        // For 1 kg, gravity adds 10 / 60 = 0.167 N s a step, and times 60 that is 10 N; for 4 kg
        // it is 40 N.
        const b2Vec2 force = joint->GetReactionForce(60.0f);
        EXPECT_NEAR(force.x, 0.0f, 1e-3f * mass) << mass;
        // The tolerance grows with the mass, so the light and heavy boxes are held to the same
        // relative error.
        EXPECT_NEAR(force.y, 10.0f * mass, 1e-3f * mass) << mass;
        EXPECT_EQ(joint->GetReactionTorque(60.0f), 0.0f);
    }
}

TEST_F(SolverJoint, RevoluteSettersWakeAndClearTheLimitImpulseOnlyOnChange)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* ground = CreateStaticAnchor(world);
    b2Body* arm = CreateBox(world, b2Vec2(1.0f, 0.0f), 1.0f, 0.1f);
    b2RevoluteJointDef jd;
    jd.Initialize(ground, arm, b2Vec2(0.0f, 0.0f));
    jd.enableLimit = true;
    jd.lowerAngle = 0.0f;
    jd.upperAngle = 0.5f;
    b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(world.CreateJoint(&jd));
    // Gravity presses the arm down against the lower limit at 0, which leaves a limit impulse for
    // the setters to keep or clear.
    StepWorld(world, 5);
    ASSERT_NE(joint->GetReactionTorque(60.0f), 0.0f);

    arm->SetAwake(false);
    joint->SetLimits(0.0f, 0.5f); // unchanged: nothing happens
    joint->EnableLimit(true);
    EXPECT_FALSE(arm->IsAwake());
    EXPECT_NE(joint->GetReactionTorque(60.0f), 0.0f);

    // A real change both wakes the arm and drops the stored impulse, which belonged to the old
    // bound and would otherwise be warm started against the new one.
    joint->SetLimits(-0.1f, 0.5f);
    EXPECT_TRUE(arm->IsAwake());
    EXPECT_EQ(joint->GetReactionTorque(60.0f), 0.0f);
    EXPECT_EQ(joint->GetLowerLimit(), -0.1f);

    arm->SetAwake(false);
    // The motor isn't enabled, yet setting its speed wakes the arm all the same.
    joint->SetMotorSpeed(1.0f);
    EXPECT_TRUE(arm->IsAwake());
}

TEST_F(SolverJoint, PrismaticLimitsCloserThanTwoSlopsAreEqual)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* ground = CreateStaticAnchor(world);
    b2Body* slider = CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
    b2PrismaticJointDef jd;
    jd.Initialize(ground, slider, b2Vec2(0.0f, 0.0f), b2Vec2(2.0f, 0.0f)); // axis normalised by the joint
    jd.enableLimit = true;
    jd.lowerTranslation = 0.0f;
    jd.upperTranslation = 0.005f;
    b2PrismaticJoint* joint = static_cast<b2PrismaticJoint*>(world.CreateJoint(&jd));
    // The x part runs along the axis and must be stopped by the limit, the y part across it by the
    // joint itself, so one push tests both.
    slider->SetLinearVelocity(b2Vec2(5.0f, 3.0f));

    StepWorld(world, 10);
    EXPECT_EQ(joint->GetLimitState(), e_equalLimits);
    EXPECT_NEAR(joint->GetJointTranslation(), 0.0f, 0.01f);
    EXPECT_NEAR(slider->GetPosition().y, 0.0f, 0.005f);
    EXPECT_EQ(joint->GetLocalAxisA(), b2Vec2(1.0f, 0.0f));
}

TEST_F(SolverJoint, DistanceJointWithCoincidentAnchorsPushesNothing)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* a = CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
    b2Body* b = CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
    b2DistanceJointDef jd;
    jd.bodyA = a;
    jd.bodyB = b;
    jd.length = 1.0f;
    // Without this the boxes, lying exactly on one another, would be pushed apart by their contact
    // and hide what the joint does.
    jd.collideConnected = false;
    b2DistanceJoint* joint = static_cast<b2DistanceJoint*>(world.CreateJoint(&jd));

    StepWorld(world, 5);
    // The joint wants a length of 1 but finds 0, and between equal points there is no direction to
    // push in. The comparisons are exact, since even a tiny impulse would be wrong here.
    EXPECT_EQ(joint->GetReactionForce(60.0f), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(a->GetPosition(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(b->GetPosition(), b2Vec2(0.0f, 0.0f));
}

TEST_F(SolverJoint, RigidDistanceCorrectsAtMostTheLinearLimitPerPassAndSpringsNever)
{
    struct Case
    {
        float frequencyHz;
        float expectedGap; // after one position pass, starting 3 apart with length 1
        bool withinTolerance;
    };
    // The rigid row is 2 too long, but a pass takes back at most 0.2, so 3 becomes 2.8 and it
    // reports more to do. The spring row is left at 3 and reports success, because a soft joint is
    // meant to stretch.
    const Case cases[] = {{0.0f, 2.8f, false}, {5.0f, 3.0f, true}};
    for (const Case& c : cases)
    {
        b2World world(b2Vec2(0.0f, 0.0f));
        b2Body* a = CreateCircle(world, b2Vec2(0.0f, 0.0f), 0.25f);
        b2Body* b = CreateCircle(world, b2Vec2(3.0f, 0.0f), 0.25f);
        b2DistanceJointDef jd;
        jd.Initialize(a, b, a->GetPosition(), b->GetPosition());
        // Replaces the length of 3 that Initialize measured between the anchors, which would leave
        // no error to correct.
        jd.length = 1.0f;
        jd.frequencyHz = c.frequencyHz;
        jd.dampingRatio = 0.5f;
        b2Joint* joint = world.CreateJoint(&jd);

        // The world is not stepped, so the gap is exactly 3 when the single pass begins.
        DirectSolve solve({a, b});
        solve.Init(joint);
        EXPECT_EQ(joint->SolvePositionConstraints(solve.data), c.withinTolerance);
        const float gap = b2Distance(solve.data.positions[0].c, solve.data.positions[1].c);
        EXPECT_NEAR(gap, c.expectedGap, 1e-5f) << c.frequencyHz;
    }
}

TEST_F(SolverJoint, PlainWheelJointStartsEveryStepFromZeroImpulses)
{
    struct Case
    {
        float frequencyHz;
        bool keepsImpulses;
    };
    // At 0 Hz the joint has no spring and is expected to drop its impulses at set-up; at 4 Hz they
    // must carry over.
    const Case cases[] = {{0.0f, false}, {4.0f, true}};
    for (const Case& c : cases)
    {
        b2World world(b2Vec2(0.0f, -10.0f));
        b2Body* ground = CreateStaticAnchor(world);
        b2Body* body = CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
        b2WheelJointDef jd;
        jd.Initialize(ground, body, body->GetWorldCenter(), b2Vec2(1.0f, 0.0f)); // holds y
        jd.frequencyHz = c.frequencyHz;
        jd.collideConnected = true;
        b2Joint* joint = world.CreateJoint(&jd);
        StepWorld(world, 3);
        // Three steps against gravity must have left an impulse, or finding none after Init would
        // prove nothing.
        ASSERT_GT(joint->GetReactionForce(60.0f).Length(), 0.0f);

        DirectSolve solve({ground, body}, true);
        // Taken before Init, which is where warm starting adds the stored impulses to the
        // velocities. With warm starting on, kept impulses show twice: in the reaction force and
        // in this velocity.
        const b2Vec2 before = solve.data.velocities[1].v;
        solve.Init(joint);
        const bool kept = joint->GetReactionForce(60.0f).Length() > 0.0f;
        EXPECT_EQ(kept, c.keepsImpulses) << c.frequencyHz;
        EXPECT_EQ(solve.data.velocities[1].v != before, c.keepsImpulses) << c.frequencyHz;
    }
}

TEST_F(SolverJoint, FreezingJointHoldsAnAxisWhileTheOtherMovesFreely)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* ground = CreateStaticAnchor(world);
    b2Body* body = CreateBox(world, b2Vec2(0.0f, 5.0f), 0.5f, 0.5f);
    b2WheelJointDef jd;
    // The joint holds the direction across its axis, so a vertical axis freezes x and leaves the
    // fall free.
    jd.Initialize(ground, body, body->GetWorldCenter(), b2Vec2(0.0f, 1.0f)); // freeze x
    jd.frequencyHz = 0.0f;
    jd.collideConnected = true;
    world.CreateJoint(&jd);
    body->SetLinearVelocity(b2Vec2(4.0f, 0.0f));

    StepWorld(world, 60);
    EXPECT_NEAR(body->GetPosition().x, 0.0f, 0.01f);
    // Sixty steps make one second, and the body should fall 5. Stepping adds velocity before it
    // moves the body, which gives 10 * (1 + 2 + ... + 60) / 3600 = 5.08; the tolerance of 0.2
    // takes up the difference.
    EXPECT_NEAR(body->GetPosition().y, 5.0f - 0.5f * 10.0f * 1.0f, 0.2f);
}

TEST_F(SolverJoint, PulleySideTooCloseToItsGroundAnchorExertsNothing)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    // Body B hangs 3 below its own ground anchor, so its side has a usable direction and A's is
    // the one that drops out.
    b2Body* a = CreateBox(world, b2Vec2(0.0f, 4.97f), 0.25f, 0.25f);
    b2Body* b = CreateBox(world, b2Vec2(4.0f, 2.0f), 0.25f, 0.25f);
    b2PulleyJointDef jd;
    jd.Initialize(a, b, b2Vec2(0.0f, 5.0f), b2Vec2(4.0f, 5.0f), a->GetPosition(), b->GetPosition(), 1.0f);
    world.CreateJoint(&jd);

    // A single step, so A's velocity can be compared with one step of gravity: -10 / 60 = -0.167.
    // A rope that pulled would hold it above that.
    world.Step(kTimeStep, 8, 3);
    // Side A is 0.03 from its ground anchor: the rope has no direction there and A falls freely.
    EXPECT_NEAR(a->GetLinearVelocity().y, -10.0f * kTimeStep, 1e-4f);
}

TEST_F(SolverJoint, MouseJointAtZeroFrequencyActsAsTheMinimumAndNeverCorrectsPosition)
{
    b2Vec2 results[2];
    // Two runs that differ in nothing but the frequency. The final comparison is exact, so zero
    // must be replaced by this very minimum and not by something near it.
    const float frequencies[2] = {0.0f, 0.0001f};
    for (int i = 0; i < 2; ++i)
    {
        b2World world(b2Vec2(0.0f, 0.0f));
        b2Body* ground = CreateStaticAnchor(world);
        b2Body* body = CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
        b2MouseJointDef jd;
        jd.bodyA = ground;
        jd.bodyB = body;
        jd.target.Set(5.0f, 0.0f);
        jd.maxForce = 1000.0f;
        jd.frequencyHz = frequencies[i];
        jd.dampingRatio = 0.7f;
        b2Joint* joint = world.CreateJoint(&jd);
        StepWorld(world, 30);
        results[i] = body->GetPosition();

        // Starts from where the steps left the body. The mouse joint is soft, so its position pass
        // must return true and leave the centre bit for bit as it was.
        DirectSolve solve({ground, body});
        solve.Init(joint);
        const b2Vec2 before = solve.data.positions[1].c;
        EXPECT_TRUE(joint->SolvePositionConstraints(solve.data));
        EXPECT_EQ(solve.data.positions[1].c, before);
    }
    EXPECT_EQ(results[0], results[1]);
}

TEST_F(SolverJoint, GearPositionPassAlwaysReportsWithinTolerance)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* ground = CreateStaticAnchor(world);
    b2Body* a = CreateCircle(world, b2Vec2(0.0f, 0.0f), 1.0f);
    b2Body* b = CreateCircle(world, b2Vec2(3.0f, 0.0f), 1.0f);
    b2RevoluteJointDef r1, r2;
    // Both hinges have the ground as body A, so the gear ties the turning of a to that of b.
    r1.Initialize(ground, a, a->GetPosition());
    r2.Initialize(ground, b, b->GetPosition());
    b2Joint* j1 = world.CreateJoint(&r1);
    b2Joint* j2 = world.CreateJoint(&r2);
    b2GearJointDef gd;
    gd.joint1 = j1;
    gd.joint2 = j2;
    gd.ratio = 2.0f;
    b2Joint* gear = world.CreateJoint(&gd);

    // Driving one wheel turns the other at the ratio, in the opposite sense.
    a->SetAngularVelocity(1.0f);
    StepWorld(world, 30);
    // The gear keeps angle A + ratio * angle B at its starting value, here 0: when a has turned by
    // 1, b must be at -0.5.
    EXPECT_NEAR(a->GetAngle() + 2.0f * b->GetAngle(), 0.0f, 1e-3f);

    // Far off its constant, the gear still never holds the iterations back.
    a->SetTransform(a->GetPosition(), 2.0f);
    // The gear works on the bodies of both hinges, so the ground must be listed too; it serves for
    // both and needs one slot.
    DirectSolve solve({ground, a, b});
    solve.Init(gear);
    EXPECT_TRUE(gear->SolvePositionConstraints(solve.data));
}

TEST_F(SolverJoint, RopePullsOnlyWhenStretchedAndCorrectsAtMostTheLinearLimit)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* a = CreateCircle(world, b2Vec2(0.0f, 0.0f), 0.25f);
    b2Body* b = CreateCircle(world, b2Vec2(1.0f, 0.0f), 0.25f);
    b2RopeJointDef jd;
    jd.bodyA = a;
    jd.bodyB = b;
    jd.localAnchorA.SetZero();
    jd.localAnchorB.SetZero();
    jd.maxLength = 2.0f;
    jd.collideConnected = true;
    b2RopeJoint* rope = static_cast<b2RopeJoint*>(world.CreateJoint(&jd));

    // Slack: the bodies drift apart untouched until the rope is taut.
    b->SetLinearVelocity(b2Vec2(1.0f, 0.0f));
    // Half a second at 1 m/s takes the gap from 1 to 1.5, still short of the rope's 2, so neither
    // velocity may change.
    StepWorld(world, 30);
    EXPECT_EQ(rope->GetLimitState(), e_inactiveLimit);
    EXPECT_FLOAT_EQ(b->GetLinearVelocity().x, 1.0f);
    EXPECT_EQ(a->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    // Another second would open the gap to 2.5 if nothing held it; the rope must stop it near 2.
    StepWorld(world, 60);
    EXPECT_LT(b2Distance(a->GetPosition(), b->GetPosition()), 2.0f + 0.01f);

    // Stretched to 3: one position pass takes back at most the correction limit.
    b->SetTransform(b2Vec2(3.0f, 0.0f), 0.0f);
    // The taut rope has pulled a along, so it goes back to the origin to make the gap exactly 3.
    a->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    DirectSolve solve({a, b});
    solve.Init(rope);
    // The limit state is set by Init from the current length, so it is known before the position
    // pass.
    EXPECT_EQ(rope->GetLimitState(), e_atUpperLimit);
    EXPECT_FALSE(rope->SolvePositionConstraints(solve.data));
    // The rope is 1 too long and the pass may take back 0.2, hence 2.8 and the false above.
    EXPECT_NEAR(b2Distance(solve.data.positions[0].c, solve.data.positions[1].c), 2.8f, 1e-5f);
}

TEST_F(SolverJoint, EveryTypeHoldsItsConstraintInAScene)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* ground = CreateStaticAnchor(world);

    // Weld: a beam glued to the world stays put.
    b2Body* beam = CreateBox(world, b2Vec2(0.0f, 10.0f), 1.0f, 0.1f);
    b2WeldJointDef weld;
    // Welded at the beam's left end, so gravity on its centre, 1 m away, turns it as well as
    // pulling it down: the weld must hold the angle too.
    weld.Initialize(ground, beam, b2Vec2(-1.0f, 10.0f));
    world.CreateJoint(&weld);

    // Prismatic: a vertical slider with a lower limit.
    b2Body* slider = CreateBox(world, b2Vec2(5.0f, 10.0f), 0.25f, 0.25f);
    b2PrismaticJointDef prismatic;
    prismatic.Initialize(ground, slider, slider->GetPosition(), b2Vec2(0.0f, 1.0f));
    prismatic.enableLimit = true;
    // The slider starts at y = 10 and falls until this limit stops it at 8.
    prismatic.lowerTranslation = -2.0f;
    prismatic.upperTranslation = 2.0f;
    world.CreateJoint(&prismatic);

    // Friction: a block on a frictionless plane sliding against a friction joint.
    b2World topDown(b2Vec2(0.0f, 0.0f));
    b2Body* topGround = CreateStaticAnchor(topDown);
    b2Body* puck = CreateBox(topDown, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
    b2FrictionJointDef friction;
    friction.Initialize(topGround, puck, puck->GetPosition());
    friction.maxForce = 5.0f;
    topDown.CreateJoint(&friction);
    puck->SetLinearVelocity(b2Vec2(2.0f, 0.0f));

    // Motor: drives a body to an offset from the ground.
    b2Body* driven = CreateBox(topDown, b2Vec2(10.0f, 0.0f), 0.5f, 0.5f);
    b2MotorJointDef motor;
    motor.Initialize(topGround, driven);
    // Initialize records the offset the bodies have now, which would keep the body at (10, 0). The
    // targets are therefore set after it.
    motor.linearOffset.Set(12.0f, 1.0f);
    motor.angularOffset = 0.5f;
    motor.maxForce = 50.0f;
    motor.maxTorque = 50.0f;
    topDown.CreateJoint(&motor);

    // The worlds are stepped separately, two seconds each: time for the slider to fall its 2 m in
    // about 0.63 s and for the puck to stop.
    StepWorld(world, 120);
    StepWorld(topDown, 120);

    EXPECT_NEAR(beam->GetPosition().y, 10.0f, 0.01f);
    EXPECT_NEAR(beam->GetAngle(), 0.0f, 0.01f);
    EXPECT_NEAR(slider->GetPosition().x, 5.0f, 0.005f);
    EXPECT_NEAR(slider->GetPosition().y, 8.0f, 0.02f);
    // Friction of 5 N on a 1 kg puck stops 2 m/s in 0.4 s.
    EXPECT_NEAR(puck->GetLinearVelocity().x, 0.0f, 1e-4f);
    // Slowing at 5 m/s2 from 2 m/s, the puck covers 2 * 2 / (2 * 5) = 0.4 m, so the distance shows
    // the friction held its full force on the way.
    EXPECT_NEAR(puck->GetPosition().x, 0.4f, 0.02f);
    EXPECT_NEAR(driven->GetPosition().x, 12.0f, 0.05f);
    EXPECT_NEAR(driven->GetPosition().y, 1.0f, 0.05f);
    EXPECT_NEAR(driven->GetAngle(), 0.5f, 0.05f);
}
