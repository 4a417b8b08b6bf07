// Input that must never bring the solver down: non-finite numbers, degenerate
// shapes, unusable joints, and structural changes requested from contact events.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2CapsuleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2DistanceJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2GearJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2RevoluteJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2WeldJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Tests/b2TestScenes.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"

using namespace b2Test;

namespace
{
// Both values are needed because they slip past different checks: a range test such as x > limit
// catches infinity, but every ordered comparison with NaN is false.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Covers exactly the state that a step integrates: position, angle and both velocities. Mass and
// sleep state are not looked at.
bool IsFiniteState(const b2Body* b)
{
    return b->GetPosition().IsValid() && std::isfinite(b->GetAngle()) && b->GetLinearVelocity().IsValid() &&
           std::isfinite(b->GetAngularVelocity());
}

// An empty world gives true, so the result means something only while the tested bodies still
// exist.
bool AllFinite(const b2World& world)
{
    for (const b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext())
    {
        if (!IsFiniteState(b))
            return false;
    }
    return true;
}
} // namespace

// The start values are non-zero so that a refused call, which keeps the old value, can be told
// apart from one that resets to zero.
TEST(SolverBadInput, NonFiniteSettersAreRefused)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* body = CreateBox(world, b2Vec2(1.0f, 2.0f), 0.5f, 0.5f);
    body->SetLinearVelocity(b2Vec2(3.0f, 0.0f));
    body->SetAngularVelocity(0.5f);

    // One bad argument must refuse the whole call. The second call carries a valid position of (0,
    // 0), so applying only the good half would move the body away from (1, 2).
    body->SetTransform(b2Vec2(kNaN, 0.0f), 0.0f);
    body->SetTransform(b2Vec2(0.0f, 0.0f), kInf);
    body->SetLinearVelocity(b2Vec2(kInf, 0.0f));
    body->SetAngularVelocity(kNaN);
    body->ApplyForce(b2Vec2(kNaN, 0.0f), b2Vec2(0.0f, 0.0f), true);
    body->ApplyForceToCenter(b2Vec2(0.0f, -kInf), true);
    body->ApplyTorque(kInf, true);
    // Here the impulse is finite and only the point is not. The linear part must be dropped too,
    // or the velocity would no longer be exactly 3.
    body->ApplyLinearImpulse(b2Vec2(1.0f, 0.0f), b2Vec2(kNaN, 0.0f), true);
    body->ApplyAngularImpulse(kNaN, true);
    world.SetGravity(b2Vec2(kNaN, kNaN));

    EXPECT_EQ(body->GetPosition(), b2Vec2(1.0f, 2.0f));
    EXPECT_EQ(body->GetAngle(), 0.0f);
    EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(3.0f, 0.0f));
    EXPECT_EQ(body->GetAngularVelocity(), 0.5f);
    EXPECT_EQ(world.GetGravity(), b2Vec2(0.0f, -10.0f));

    // Forces and torques show only once a step integrates them, so the getters above cannot reveal
    // one that was wrongly accepted. These steps would.
    StepWorld(world, 10);
    EXPECT_TRUE(AllFinite(world));
}

// A bad definition still yields a body, and only finiteness is asserted, not which replacement
// values are used. Gravity is replaced as a whole: (NaN, 1) becomes (0, 0), and the valid 1 is not
// kept.
TEST(SolverBadInput, NonFiniteBodyDefinitionIsContained)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(kNaN, 5.0f);
    bd.angle = kInf;
    bd.linearVelocity.Set(0.0f, -kInf);
    bd.angularVelocity = kNaN;
    b2Body* body = world.CreateBody(&bd);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(IsFiniteState(body));

    b2World badGravity(b2Vec2(kNaN, 1.0f));
    EXPECT_EQ(badGravity.GetGravity(), b2Vec2(0.0f, 0.0f));
}

TEST(SolverBadInput, NonFiniteOrDegenerateStepsOnlyCollide)
{
    // The last two values are finite, so a finiteness check alone would let them through.
    // Integrating -1 would carry the box backwards by its velocity.
    const float steps[] = {kNaN, kInf, -kInf, 0.0f, -1.0f};
    for (float dt : steps)
    {
        b2World world(b2Vec2(0.0f, -10.0f));
        CreateGround(world);
        b2Body* box = CreateBox(world, b2Vec2(0.0f, 3.0f), 0.5f, 0.5f);
        box->SetLinearVelocity(b2Vec2(1.0f, 0.0f));
        world.Step(dt, 8, 3);
        // Negative iteration counts are combined with the bad time step. The box has velocity and
        // gravity, so an unchanged position shows that neither call integrated.
        world.Step(dt, -5, -5);
        EXPECT_EQ(box->GetPosition(), b2Vec2(0.0f, 3.0f)) << dt;
        EXPECT_TRUE(AllFinite(world)) << dt;
    }
}

TEST(SolverBadInput, OverflowingForcesAreContainedAtTheStepStart)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    CreateGround(world);
    b2Body* a = CreateBox(world, b2Vec2(0.0f, 0.5f), 0.5f, 0.5f);
    b2Body* b = CreateBox(world, b2Vec2(0.0f, 1.5f), 0.5f, 0.5f);
    StepWorld(world, 5);

    a->ApplyForceToCenter(b2Vec2(3.0e38f, 3.0e38f), true);
    a->ApplyForceToCenter(b2Vec2(3.0e38f, 3.0e38f), true); // accumulates to infinity
    b->ApplyTorque(3.0e38f, true);
    b->ApplyTorque(3.0e38f, true);
    // Read after the forces are applied and before the step, so the equality below means that body
    // a does not move at all in the step that meets the overflow.
    const b2Vec2 before = a->GetPosition();
    world.Step(kTimeStep, 8, 3);

    EXPECT_TRUE(AllFinite(world));
    EXPECT_EQ(a->GetPosition(), before);
    // Further steps show that nothing non-finite stayed behind in the accumulators or in the
    // contact between the two boxes.
    StepWorld(world, 30);
    EXPECT_TRUE(AllFinite(world));
}

TEST(SolverBadInput, HugeButFiniteCoordinatesDoNotBreakTheBroadPhase)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    // Near 1e30 neighbouring floats lie about 7.6e22 apart, so adding the half extent of 0.5
    // changes nothing and the box's corners collapse onto its centre. Even a full second at 1e20
    // is lost to rounding.
    b2Body* far = CreateBox(world, b2Vec2(1.0e30f, -1.0e30f), 0.5f, 0.5f);
    far->SetLinearVelocity(b2Vec2(1.0e20f, 0.0f));
    CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f, b2_staticBody);
    b2Body* near = CreateBox(world, b2Vec2(0.0f, 2.0f), 0.5f, 0.5f);
    StepWorld(world, 60);
    EXPECT_TRUE(AllFinite(world));
    // The static box's top is at 0.5 and the half height is 0.5, so the resting centre is 1.0.
    // Reaching it shows that the distant body did not spoil collision for ordinary ones.
    EXPECT_NEAR(near->GetPosition().y, 1.0f, 0.05f);
}

TEST(SolverBadInput, ZeroSizeShapesFallAndCollideWithoutHarm)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    CreateGround(world);

    b2PolygonShape pointBox;
    pointBox.SetAsBox(0.0f, 0.0f);
    b2CircleShape pointCircle;
    pointCircle.m_Radius = 0.0f;
    // Three identical points span no hull, while the flat box further down has width but no
    // height, so both point-like and line-like polygons are covered.
    b2PolygonShape welded;
    const b2Vec2 samePoints[3] = {b2Vec2(1.0f, 1.0f), b2Vec2(1.0f, 1.0f), b2Vec2(1.0f, 1.0f)};
    welded.Set(samePoints, 3);
    b2CapsuleShape dot;
    dot.m_Vertex1.Set(0.0f, 0.0f);
    dot.m_Vertex2.Set(0.0f, 0.0f);
    dot.m_Radius = 0.0f;
    b2PolygonShape flat;
    flat.SetAsBox(1.0f, 0.0f);
    const b2Shape* shapes[] = {&pointBox, &pointCircle, &welded, &dot, &flat};

    for (int i = 0; i < 20; ++i)
    {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        // The cycles of 3 and 5 share no factor, so within 20 bodies each shape occurs both as a
        // bullet and as an ordinary body.
        bd.bullet = (i % 3) == 0;
        bd.position.Set(0.1f * (i % 4), 0.5f + 0.3f * i);
        b2Body* body = world.CreateBody(&bd);
        b2FixtureDef fd;
        fd.shape = shapes[i % 5];
        fd.density = 1.0f;
        body->CreateFixture(&fd);
        EXPECT_TRUE(std::isfinite(body->GetMass()));
        // Density times zero area is zero, yet a dynamic body must end up with a positive mass, or
        // its inverse mass could not be formed.
        EXPECT_GT(body->GetMass(), 0.0f);
    }

    StepWorld(world, 240);
    EXPECT_TRUE(AllFinite(world));
}

// A refusal is reported as a null joint, and the joint count at the end shows that refused
// definitions leave nothing registered.
TEST(SolverBadInput, UnusableJointDefinitionsCreateNothing)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* ground = CreateGround(world);
    b2Body* a = CreateBox(world, b2Vec2(0.0f, 2.0f), 0.5f, 0.5f);
    b2Body* b = CreateBox(world, b2Vec2(2.0f, 2.0f), 0.5f, 0.5f);

    b2RevoluteJointDef self;
    self.Initialize(a, a, b2Vec2(0.0f, 2.0f));
    EXPECT_EQ(world.CreateJoint(&self), nullptr);

    b2WeldJointDef missing;
    missing.bodyA = a;
    EXPECT_EQ(world.CreateJoint(&missing), nullptr);

    const int32_t badTypes[] = {0, 12, -1};
    for (int32_t type : badTypes)
    {
        // Both bodies are valid and distinct, so the type number alone must cause the refusal.
        b2JointDef unknown;
        unknown.type = type;
        unknown.bodyA = a;
        unknown.bodyB = b;
        EXPECT_EQ(world.CreateJoint(&unknown), nullptr) << type;
    }

    // The rod and the hinge are valid. They serve as ingredients for the gear definitions and are
    // the two joints counted at the end.
    b2DistanceJointDef rod;
    rod.Initialize(a, b, a->GetPosition(), b->GetPosition());
    b2Joint* distance = world.CreateJoint(&rod);
    ASSERT_NE(distance, nullptr);
    b2RevoluteJointDef hinge;
    hinge.Initialize(ground, a, a->GetPosition());
    b2Joint* revolute = world.CreateJoint(&hinge);

    b2GearJointDef gear;
    gear.joint1 = revolute;
    gear.joint2 = distance; // not a revolute or prismatic joint
    EXPECT_EQ(world.CreateJoint(&gear), nullptr);
    // Both joints now have an accepted type, so this refusal must come from the check on the
    // driven bodies.
    gear.joint2 = revolute; // drives the same body twice
    EXPECT_EQ(world.CreateJoint(&gear), nullptr);

    EXPECT_EQ(world.GetJointCount(), 2);
    StepWorld(world, 30);
    EXPECT_TRUE(AllFinite(world));
}

// Destruction requested inside an event is dropped, not postponed: all three bodies are still
// there after the steps.
TEST(SolverBadInput, DestroyingBodiesFromContactEventsIsRefusedSafely)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    RecordingListener listener;
    world.SetContactListener(&listener);
    b2Body* ground = CreateGround(world);
    // The boxes start 0.01 into each other (0.99 against 0.98), so they touch from the first step
    // and events are certain to fire.
    b2Body* a = CreateBox(world, b2Vec2(0.0f, 0.49f), 0.5f, 0.5f);
    b2Body* b = CreateBox(world, b2Vec2(0.0f, 1.48f), 0.5f, 0.5f);

    // Every event tries to tear down both bodies of its contact.
    auto destroyBoth = [&](b2Contact* contact)
    {
        world.DestroyBody(contact->GetFixtureA()->GetBody());
        // Reading the contact again relies on the refusal: had the first call gone through, the
        // contact would have been destroyed with its body.
        world.DestroyBody(contact->GetFixtureB()->GetBody());
        world.DestroyAllContacts();
    };
    listener.onStart = destroyBoth;
    listener.onBeforeSolve = destroyBoth;
    listener.onAfterSolve = destroyBoth;
    listener.onEnd = destroyBoth;

    StepWorld(world, 10);
    EXPECT_EQ(world.GetBodyCount(), 3);
    EXPECT_GT(listener.starts, 0);

    // End events raised by a destruction outside the step are refused the same way.
    b->DestroyFixture(b->GetFixtureList());
    EXPECT_GT(listener.ends, 0);
    EXPECT_EQ(world.GetBodyCount(), 3);
    world.DestroyBody(a);
    // Outside an event the same call works. The handlers are still attached, so any end event
    // raised here also asks for the other body, yet the count drops by exactly one.
    EXPECT_EQ(world.GetBodyCount(), 2);
    a = nullptr;

    listener.onStart = nullptr;
    listener.onBeforeSolve = nullptr;
    listener.onAfterSolve = nullptr;
    listener.onEnd = nullptr;
    world.DestroyBody(b);
    world.DestroyBody(ground);
    EXPECT_EQ(world.GetBodyCount(), 0);
    EXPECT_EQ(world.GetContactCount(), 0);
}
