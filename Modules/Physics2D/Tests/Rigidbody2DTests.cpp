// The 2D rigid body: defaults, setter and load bounds (non-finite values included), older stored
// versions, the freeze joints, velocities in degrees, misuse warnings, forces on bodies that
// ignore them, and the layer-change and root-motion messages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Modules/Physics2D/RootMotionData.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"
#include "Runtime/Objects/BaseClasses/NewObjectOfClass.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"

namespace
{
// Drives Rigidbody2D through its setters, its stored form and its game object's messages, and
// compares the component's values with those of the solver body behind it. Attached bodies come
// from NewBody and live in the fixture's world, while the tests of stored data use detached ones.
// ReadStored feeds a body with data written by a small struct that mimics an older or foreign
// layout. Many tests run a table of cases, and some of those share one body, so a case can start
// from what the case before it left.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The world is held by pointer so that its lifetime is exactly SetUp to TearDown. googletest runs
// TearDown even after a failed ASSERT in the test body, so the world is still deleted then.
class Rigidbody2DTest : public ::testing::Test
{
protected:
    void SetUp() override { m_World = new Physics2DTestWorld(); }
    void TearDown() override { delete m_World; }

    // Dereferences without a check, so it needs a live solver world.
    b2World& World() { return *m_World->Manager().GetWorld(); }
    Rigidbody2D* NewBody(int32_t type = kRigidbodyTypeDynamic)
    {
        // Position (1, 2) is relied on elsewhere: the frozen-axis and root-motion tests compare
        // the solver position with it.
        return Physics2DTestWorld::NewBody("body", Vector3f(1.0f, 2.0f, 0.0f), type);
    }

    // Detached, for the stored form.
    static Rigidbody2D* NewObjectOfClassForTest() { return NewObjectOfClass<Rigidbody2D>(0); }
    // A detached body read through the stored tree of `stored`.
    template <class Stored> static Rigidbody2D* ReadStored(Stored& stored)
    {
        TypeTree tree;
        // The tree describes the fields of the stored struct, so the body is read against what was
        // written and not against its own present layout. That lets one reader take data of
        // different versions.
        BuildTypeTree(stored, tree);
        ByteArray bytes = WriteToBytes(stored);
        Rigidbody2D* body = NewObjectOfClassForTest();
        SafeReadObjectBytes(*body, tree, bytes);
        return body;
    }

    Physics2DTestWorld* m_World = nullptr;
};

// A body as older data stored it: the version and the field it had then.
struct StoredOldBody
{
    int32_t version = 1;
    int32_t m_BodyType = 0;
    bool m_FixedAngle = false;
    bool m_IsKinematic = false;

    // The stored data carries the real component's type name although a different struct writes
    // it.
    static const char* GetTypeString() { return "Rigidbody2D"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_BodyType, "m_BodyType");
        // Only version 1 data has this field; for a later version the value set in the struct is
        // not written at all. The kinematic flag is written for each version used here.
        if (version <= 1)
            transfer.Transfer(m_FixedAngle, "m_FixedAngle");
        transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    }
};
} // namespace

TEST_F(Rigidbody2DTest, NewBodyHasTheDefaultsAndASolverBodyAtItsTransform)
{
    Rigidbody2D* body = NewBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetMass(), 1.0f);
    EXPECT_EQ(body->GetLinearDrag(), 0.0f);
    EXPECT_FLOAT_EQ(body->GetAngularDrag(), 0.05f);
    EXPECT_EQ(body->GetGravityScale(), 1.0f);
    EXPECT_EQ(body->GetSleepingMode(), kSleepModeStartAwake);
    EXPECT_TRUE(body->GetSimulated());
    EXPECT_EQ(body->GetBodyType(), kRigidbodyTypeDynamic);
    ASSERT_NE(body->GetBody(), nullptr);
    EXPECT_EQ(body->GetBody()->GetType(), b2_dynamicBody);
    EXPECT_EQ(body->GetBody()->GetPosition().x, 1.0f);
    EXPECT_EQ(body->GetBody()->GetPosition().y, 2.0f);
    // The pointer leads from the solver body back to its component.
    EXPECT_EQ(body->GetBody()->GetUserData(), body);
    // The solver body has the component's mass although no collider was added to it.
    EXPECT_FLOAT_EQ(body->GetBody()->GetMass(), 1.0f);
}

TEST_F(Rigidbody2DTest, SettersKeepValuesInBoundsAndNonFiniteOnesAtTheDefault)
{
    Rigidbody2D* body = NewBody();
    // Pairs a setter with its getter as member function pointers, so one loop covers the four
    // properties.
    struct Case
    {
        void (Rigidbody2D::*set)(float);
        float (Rigidbody2D::*get)() const;
        float value, expected;
    };
    // Finite values go to the nearest bound: mass 0 becomes 0.0001 and 2e6 becomes 1000000. NaN
    // has no nearest bound, since comparisons with it are false, so it gives the property's
    // default.
    const Case cases[] = {
        {&Rigidbody2D::SetMass, &Rigidbody2D::GetMass, 0.0f, 0.0001f},
        {&Rigidbody2D::SetMass, &Rigidbody2D::GetMass, 2e6f, 1000000.0f},
        {&Rigidbody2D::SetMass, &Rigidbody2D::GetMass, kNaN, 1.0f},
        {&Rigidbody2D::SetLinearDrag, &Rigidbody2D::GetLinearDrag, -1.0f, 0.0f},
        {&Rigidbody2D::SetLinearDrag, &Rigidbody2D::GetLinearDrag, kNaN, 0.0f},
        {&Rigidbody2D::SetAngularDrag, &Rigidbody2D::GetAngularDrag, 5e6f, 1000000.0f},
        {&Rigidbody2D::SetAngularDrag, &Rigidbody2D::GetAngularDrag, -1.0f, 0.0f},
        {&Rigidbody2D::SetAngularDrag, &Rigidbody2D::GetAngularDrag, kNaN, 0.05f},
        {&Rigidbody2D::SetGravityScale, &Rigidbody2D::GetGravityScale, -5e6f, -1000000.0f},
        {&Rigidbody2D::SetGravityScale, &Rigidbody2D::GetGravityScale, kNaN, 1.0f},
    };
    for (const Case& c : cases)
    {
        (body->*c.set)(c.value);
        // The cases share one body, which makes their order count: mass is at 1000000 when the NaN
        // arrives, so reading 1 shows that the default was set and not that the old value was
        // kept.
        EXPECT_FLOAT_EQ((body->*c.get)(), c.expected) << c.value;
    }
    body->SetMass(3.0f);
    // From here on the solver body is read, to show that setters pass the value on as well as
    // store it.
    EXPECT_FLOAT_EQ(body->GetBody()->GetMass(), 3.0f);
    body->SetLinearDrag(0.5f);
    EXPECT_FLOAT_EQ(body->GetBody()->GetLinearDamping(), 0.5f);
    // The default, not the NaN, reaches the solver body.
    body->SetAngularDrag(kNaN);
    EXPECT_FLOAT_EQ(body->GetBody()->GetAngularDamping(), 0.05f);
}

// The floats of the stored form, written as foreign data might hold them.
struct StoredBodyFloats
{
    float m_Mass = 1.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1.0f;

    static const char* GetTypeString() { return "Rigidbody2D"; }
    template <class V> void Transfer(V& transfer)
    {
        // Marked with the current version, so the data is read as today's layout and no upgrade of
        // old fields is involved.
        transfer.SetVersion(Rigidbody2D::kSerializedVersion);
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_LinearDrag, "m_LinearDrag");
        transfer.Transfer(m_AngularDrag, "m_AngularDrag");
        transfer.Transfer(m_GravityScale, "m_GravityScale");
    }
};

TEST_F(Rigidbody2DTest, LoadedFloatsAreKeptInBoundsAndNonFiniteOnesTakeTheDefault)
{
    const float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        StoredBodyFloats stored;
        float mass, linearDrag, angularDrag, gravityScale;
    };
    // Infinity is treated like NaN and not like a very large number: an infinite mass loads as 1,
    // while 2e6 loads as 1000000. Likewise a negative infinite angular drag gives 0.05, but -1
    // gives 0.
    const Case cases[] = {
        {"NaN everywhere", {kNaN, kNaN, kNaN, kNaN}, 1.0f, 0.0f, 0.05f, 1.0f},
        {"infinite", {kInf, kInf, -kInf, -kInf}, 1.0f, 0.0f, 0.05f, 1.0f},
        {"below the bounds", {0.0f, -1.0f, -1.0f, -2e6f}, 0.0001f, 0.0f, 0.0f, -1000000.0f},
        {"above the bounds", {2e6f, 2e6f, 2e6f, 2e6f}, 1000000.0f, 1000000.0f, 1000000.0f, 1000000.0f},
        {"in bounds", {2.0f, 0.5f, 3.0f, -0.5f}, 2.0f, 0.5f, 3.0f, -0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A copy, because the table is const and ReadStored takes a reference it can write
        // through.
        StoredBodyFloats stored = c.stored;
        Rigidbody2D* body = ReadStored(stored);
        // Run by hand after the read, so the getters below show values that have been through the
        // bounds.
        body->CheckConsistency();
        EXPECT_EQ(body->GetMass(), c.mass);
        EXPECT_EQ(body->GetLinearDrag(), c.linearDrag);
        EXPECT_EQ(body->GetAngularDrag(), c.angularDrag);
        EXPECT_EQ(body->GetGravityScale(), c.gravityScale);
    }
}

TEST_F(Rigidbody2DTest, MassCannotBeSetWithAutoMass)
{
    Rigidbody2D* body = NewBody();
    body->SetUseAutoMass(true);
    // Read after auto-mass is switched on, so that a mass changed by the switch itself is not
    // mistaken for the effect of SetMass.
    const float before = body->GetMass();
    // Has to exist before the call whose warning it is to catch.
    LogCapture log;
    body->SetMass(7.0f);
    EXPECT_EQ(body->GetMass(), before);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Mass cannot be set on the rigid-body when it is using auto-mass.");
}

TEST_F(Rigidbody2DTest, ConsistencyKeepsStoredValuesInBounds)
{
    Rigidbody2D* body = NewObjectOfClassForTest();
    struct Case
    {
        int32_t bodyType, expectedType;
    };
    // The bound of the type is 4: a stored 3 survives and makes a static body.
    for (const Case& c : {Case{3, 3}, Case{4, 0}, Case{-1, 0}, Case{2, 2}})
    {
        // The setter lets out-of-range numbers in, and CheckConsistency then puts them right: 4
        // and -1 both end as 0. The body is detached, so no solver body takes part.
        body->SetBodyType(c.bodyType);
        body->CheckConsistency();
        EXPECT_EQ(body->GetBodyType(), c.expectedType) << c.bodyType;
    }
    // Interpolation 1 is in range and must survive the same pass that sends sleeping mode 3 back
    // to the default.
    body->SetInterpolation(1);
    body->SetSleepingMode(3);
    body->CheckConsistency();
    EXPECT_EQ(body->GetInterpolation(), 1);
    EXPECT_EQ(body->GetSleepingMode(), kSleepModeStartAwake);
}

TEST_F(Rigidbody2DTest, StoredTypeThreeMakesAStaticSolverBody)
{
    // The body is attached and begins as dynamic, so this also covers changing the type of a
    // solver body that already exists.
    Rigidbody2D* body = NewBody();
    body->SetBodyType(3);
    body->CheckConsistency();
    EXPECT_EQ(body->GetBody()->GetType(), b2_staticBody);
    EXPECT_EQ(body->GetVelocity().x, 0.0f);
}

TEST_F(Rigidbody2DTest, OlderVersionsConvertTheirFields)
{
    struct Case
    {
        int32_t version;
        int32_t bodyType;
        bool fixedAngle, isKinematic;
        int32_t expectedType, expectedConstraints;
    };
    // In the last row the stored type is 1 and the flag is false, yet the body must come out
    // dynamic: for these versions the kinematic flag decides and the stored type number is
    // overridden. The first row turns the old fixed angle into the freeze-rotation constraint.
    const Case cases[] = {
        {1, 0, true, false, kRigidbodyTypeDynamic, kFreezeRotation},
        {1, 0, false, true, kRigidbodyTypeKinematic, 0},
        {3, 0, false, true, kRigidbodyTypeKinematic, 0},
        {3, 1, false, false, kRigidbodyTypeDynamic, 0},
    };
    for (const Case& c : cases)
    {
        StoredOldBody stored;
        stored.version = c.version;
        stored.m_BodyType = c.bodyType;
        stored.m_FixedAngle = c.fixedAngle;
        stored.m_IsKinematic = c.isKinematic;
        Rigidbody2D* body = ReadStored(stored);
        EXPECT_EQ(body->GetBodyType(), c.expectedType) << c.version;
        EXPECT_EQ(body->GetConstraints(), c.expectedConstraints) << c.version;
    }
}

TEST_F(Rigidbody2DTest, BinaryRoundTripKeepsEveryField)
{
    Rigidbody2D* body = NewObjectOfClassForTest();
    body->SetBodyType(kRigidbodyTypeKinematic);
    // The mass and gravity scale differ from the defaults of 1, so a field lost on the way would
    // show up as its default in the copy.
    body->SetMass(2.5f);
    body->SetGravityScale(-3.0f);
    body->SetInterpolation(kInterpolationExtrapolate);
    body->SetConstraints(kFreezePositionX | kFreezeRotation);
    // Only the instance ID matters here: no material is made for 17, and the number must come
    // through the round trip as it is.
    body->SetMaterial(PPtr<PhysicsMaterial2D>(int32_t(17)));
    ByteArray bytes = WriteObjectBytes(*body);
    Rigidbody2D* copy = NewObjectOfClassForTest();
    // Read without a type tree, unlike ReadStored, so writing and reading must go through the
    // fields in the same order.
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->GetBodyType(), kRigidbodyTypeKinematic);
    EXPECT_EQ(copy->GetMass(), 2.5f);
    EXPECT_EQ(copy->GetGravityScale(), -3.0f);
    EXPECT_EQ(copy->GetInterpolation(), kInterpolationExtrapolate);
    EXPECT_EQ(copy->GetConstraints(), kFreezePositionX | kFreezeRotation);
    EXPECT_EQ(copy->GetMaterial(), 17);
}

TEST_F(Rigidbody2DTest, FreezingBothAxesMakesTwoJointsAndStaticRemovesThem)
{
    Rigidbody2D* body = NewBody();
    body->SetConstraints(kFreezePositionX | kFreezePositionY);
    // One joint for each frozen axis.
    EXPECT_EQ(World().GetJointCount(), 2);
    body->SetBodyType(kRigidbodyTypeStatic);
    EXPECT_EQ(World().GetJointCount(), 0);
    body->SetBodyType(kRigidbodyTypeDynamic);
    // The constraints were never set again, so they outlive the static phase and the joints are
    // rebuilt from them.
    EXPECT_EQ(World().GetJointCount(), 2);
    // Replaces the whole set of flags: both position joints go, and frozen rotation needs no
    // joint.
    body->SetConstraints(kFreezeRotation);
    EXPECT_EQ(World().GetJointCount(), 0);
    // Freezing rotation keeps the mass and drops the inertia.
    EXPECT_FLOAT_EQ(body->GetBody()->GetMass(), 1.0f);
    // The solver works with inverse inertia, so 0 means that no torque can turn the body.
    EXPECT_EQ(body->GetBody()->GetInvInertia(), 0.0f);
}

TEST_F(Rigidbody2DTest, FrozenXBodySlidesOnlyAlongY)
{
    Rigidbody2D* body = NewBody();
    Physics2DTestWorld::AddBoxShape(*body, 0.5f, 0.5f);
    body->SetConstraints(kFreezePositionX);
    // Pushes straight along the frozen axis. Unhindered, 20 steps of 0.02 s at speed 3 would carry
    // the body 1.2 units, from x = 1 to 2.2.
    body->SetVelocity(Vector2f(3.0f, 0.0f));
    for (int i = 0; i < 20; ++i)
        m_World->Manager().Simulate(0.02f);
    EXPECT_NEAR(body->GetBody()->GetPosition().x, 1.0f, 1e-3f);
    // Gravity still pulls it down, so the joint holds x only and does not pin the body.
    EXPECT_LT(body->GetBody()->GetPosition().y, 2.0f);
}

TEST_F(Rigidbody2DTest, AngularVelocityIsInDegreesAndKeptDuringARotationMove)
{
    Rigidbody2D* body = NewBody();
    body->SetAngularVelocity(90.0f);
    EXPECT_NEAR(body->GetAngularVelocity(), 90.0f, 1e-4f);
    // The solver works in radians: 90 degrees is pi / 2.
    EXPECT_NEAR(body->GetBody()->GetAngularVelocity(), 1.5707963f, 1e-6f);
    body->MoveRotation(45.0f);
    EXPECT_TRUE(body->GetMotionState().rotationMovePending);
    // Drag is lifted while the move is pending, since damping would make the turn fall short of
    // its target.
    EXPECT_EQ(body->GetBody()->GetAngularDamping(), 0.0f);
    // Set in the middle of the move, this is the velocity to keep for afterwards, and the getter
    // already answers with it.
    body->SetAngularVelocity(30.0f);
    EXPECT_NEAR(body->GetAngularVelocity(), 30.0f, 1e-4f);
    // The step ends the move: the kept velocity and the drag come back.
    m_World->Manager().Simulate(0.02f);
    EXPECT_FALSE(body->GetMotionState().rotationMovePending);
    // Drag of 0.05 over one 0.02 s step would take about 0.03 degrees per second off 30, more than
    // the tolerance allows, so the kept velocity must come back undamped.
    EXPECT_NEAR(body->GetAngularVelocity(), 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(body->GetBody()->GetAngularDamping(), 0.05f);
}

TEST_F(Rigidbody2DTest, StaticBodiesRefuseVelocitiesAndRotationMovesWithAWarning)
{
    Rigidbody2D* body = NewBody(kRigidbodyTypeStatic);
    struct Case
    {
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*call)(Rigidbody2D&);
        const char* message;
    };
    const Case cases[] = {
        {[](Rigidbody2D& b) { b.SetVelocity(Vector2f(1.0f, 0.0f)); }, "Cannot use 'velocity' on a static body."},
        {[](Rigidbody2D& b) { b.SetAngularVelocity(10.0f); }, "Cannot use 'angularVelocity' on a static body."},
        {[](Rigidbody2D& b) { b.MoveRotation(10.0f); }, "Cannot use 'MoveRotation' on a static body."},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so that exactly one message belongs to the call being
        // tested.
        LogCapture log;
        c.call(*body);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0], c.message);
    }
    // The warning is not all: the refused value must not have been stored either.
    EXPECT_EQ(body->GetAngularVelocity(), 0.0f);
}

TEST_F(Rigidbody2DTest, ForcesAndTorquesMoveOnlyDynamicBodies)
{
    for (int32_t type : {kRigidbodyTypeDynamic, kRigidbodyTypeKinematic, kRigidbodyTypeStatic})
    {
        Rigidbody2D* body = NewBody(type);
        // An impulse acts at once: 2 on a mass of 1 gives speed 2 without a step.
        body->AddForce(Vector2f(2.0f, 0.0f), kForceModeImpulse);
        // In force mode the torque waits in the solver body for the next step. No step is run
        // here, so it can still be read back below.
        body->AddTorque(1.0f, kForceModeForce);
        const bool dynamic = type == kRigidbodyTypeDynamic;
        EXPECT_EQ(body->GetBody()->GetLinearVelocity().x, dynamic ? 2.0f : 0.0f) << type;
        EXPECT_EQ(body->GetBody()->GetTorque(), dynamic ? 1.0f : 0.0f) << type;
    }
}

TEST_F(Rigidbody2DTest, LayerChangeWakesTheBody)
{
    Rigidbody2D* body = NewBody();
    // Passing true here leaves the body asleep, and the next line makes sure of it; otherwise the
    // check after the message would pass without any waking.
    body->SetAwake(true);
    ASSERT_TRUE(body->IsSleeping());
    MessageData data;
    // Sent through the game object, so the test also covers the component being registered for the
    // message.
    body->GetGameObjectPtr()->SendMessage(kLayersChangedMessage, data);
    EXPECT_FALSE(body->IsSleeping());
}

// Root motion as the message delivers it. Without a time manager the fixed step is 0.02 s, so the
// animated velocity is the delta times 50. Expected values worked by hand from the rules.
TEST_F(Rigidbody2DTest, RootMotionPlacesKinematicBodiesAndDrivesDynamicOnes)
{
    const float kQuarterTurn = 1.5707963f;
    const Quaternionf quarterTurn = AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), kQuarterTurn);
    struct Case
    {
        const char* name;
        int32_t type;
        float gravityWeight;
        bool handledBefore;
        bool turnedTransform;
        Vector2f velocityBefore;
        bool handled;
        Vector2f position, velocity, force;
    };
    // The deltas (0.1, 0.2) over 0.02 s give an animated velocity of (5, 10). The gravity weight
    // is the body's share of the upward velocity: at 1 it keeps its -4, at 0 it takes the
    // animation's 10. The force makes up for the rest of gravity, (1 - weight) * mass * 9.81, so
    // weight 0.5 and mass 2 give 9.81.
    const Case cases[] = {
        // Placed at its position plus the delta, turned to the rotation; velocities untouched.
        {"kinematic", kRigidbodyTypeKinematic, 1.0f, false, false, {0.0f, 0.0f}, true, {1.1f, 2.2f}, {0, 0}, {0, 0}},
        // Across from the animation, up kept from the body; no gravity taken back.
        {"dynamic keeping gravity",
         kRigidbodyTypeDynamic,
         1.0f,
         false,
         false,
         {3.0f, -4.0f},
         true,
         {1.0f, 2.0f},
         {5.0f, -4.0f},
         {0, 0}},
        // Fully animated: the velocity is the animation's and the mass-scaled gravity is taken back.
        {"dynamic fully animated",
         kRigidbodyTypeDynamic,
         0.0f,
         false,
         false,
         {3.0f, -4.0f},
         true,
         {1.0f, 2.0f},
         {5.0f, 10.0f},
         {0.0f, 2.0f * 9.81f}},
        // The transform is turned a quarter: its "up" is world -x, where half the animation's
        // (0, -5) and half the body's (-4, 0) meet: (0, -2.5) in its frame, (2.5, 0) in the world.
        {"dynamic in a turned frame",
         kRigidbodyTypeDynamic,
         0.5f,
         false,
         true,
         {0.0f, -4.0f},
         true,
         {1.0f, 2.0f},
         {2.5f, 0.0f},
         {0.0f, 0.5f * 2.0f * 9.81f}},
        {"already handled",
         kRigidbodyTypeKinematic,
         1.0f,
         true,
         false,
         {0.0f, 0.0f},
         true,
         {1.0f, 2.0f},
         {0, 0},
         {0, 0}},
        {"static", kRigidbodyTypeStatic, 1.0f, false, false, {0.0f, 0.0f}, false, {1.0f, 2.0f}, {0, 0}, {0, 0}},
        // A stored type 3 makes a static solver body, but is not Static: only marked handled.
        {"stored type 3", 3, 0.0f, false, false, {0.0f, 0.0f}, true, {1.0f, 2.0f}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rigidbody2D* body = NewBody(c.type);
        // A mass other than 1, so a counter-force that forgot to scale with mass would fail.
        body->SetMass(2.0f);
        if (c.turnedTransform)
        {
            m_World->TransformOf(body->GetGameObjectPtr())->SetRotation(quarterTurn);
            // Carries the turned transform over to the solver body before the message is sent.
            // Without it the solver angle would still be 0 and the expected turn of 0 below would
            // not hold.
            m_World->Manager().SyncTransforms();
        }
        // Type 3 is left out along with static: both have a static solver body, which has no
        // velocity to set.
        if (c.type == kRigidbodyTypeDynamic || c.type == kRigidbodyTypeKinematic)
            body->SetVelocity(c.velocityBefore);
        RootMotionData motion;
        // The depth part of 3 has no place in 2D and must not leak into any result. The turned
        // case moves along world x only, which is straight down in its own frame.
        motion.deltaPosition = c.turnedTransform ? Vector3f(0.1f, 0.0f, 0.0f) : Vector3f(0.1f, 0.2f, 3.0f);
        motion.targetRotation = quarterTurn;
        motion.gravityWeight = c.gravityWeight;
        motion.handled = c.handledBefore ? 1 : 0;
        MessageData data;
        // The message carries the address of the local struct, so it must stay alive during the
        // send, and the receiver's mark in handled can be read back from it afterwards.
        data.SetData(&motion, &PseudoTypes::RootMotionData);
        body->GetGameObjectPtr()->SendMessage(kAnimatorMoveBuiltinMessage, data);

        // Read straight after the message with no step in between: the position of a kinematic
        // body has already changed, and a force is still waiting to be applied.
        const b2Body& solver = *body->GetBody();
        EXPECT_EQ(motion.handled != 0, c.handled);
        EXPECT_NEAR(solver.GetPosition().x, c.position.x, 1e-6f);
        EXPECT_NEAR(solver.GetPosition().y, c.position.y, 1e-6f);
        EXPECT_NEAR(solver.GetLinearVelocity().x, c.velocity.x, 1e-5f);
        EXPECT_NEAR(solver.GetLinearVelocity().y, c.velocity.y, 1e-5f);
        EXPECT_NEAR(solver.GetForce().x, c.force.x, 1e-5f);
        EXPECT_NEAR(solver.GetForce().y, c.force.y, 1e-5f);
        // The case marked as handled beforehand is left out, because it must be neither moved nor
        // turned.
        if (c.type == kRigidbodyTypeKinematic && !c.handledBefore)
        {
            EXPECT_NEAR(solver.GetAngle(), kQuarterTurn, 1e-6f);
        }
        if (c.type == kRigidbodyTypeDynamic)
        {
            // Turning to the rotation is a rotation move over the next step.
            EXPECT_TRUE(body->GetMotionState().rotationMovePending);
            // A transform that was already turned has nothing left to turn. The others have a
            // quarter turn to make in one step: 1.5708 / 0.02, about 78.5 radians per second.
            const float turn = c.turnedTransform ? 0.0f : kQuarterTurn;
            EXPECT_NEAR(solver.GetAngularVelocity(), turn / 0.02f, 1e-3f);
        }
        else
        {
            EXPECT_FALSE(body->GetMotionState().rotationMovePending);
        }
        // Only bodies that this message really moved have to be awake. Type 3 is marked handled
        // but is not moved, so it is left out.
        if (c.handled && !c.handledBefore && c.type != 3)
        {
            EXPECT_FALSE(body->IsSleeping());
        }
    }
}
