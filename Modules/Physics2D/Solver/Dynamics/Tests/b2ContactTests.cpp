// Contacts and the contact manager: material mixing, the contact class per shape
// pair, filtering, sensor events, waking rules and warm-start impulse matching.
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2CapsuleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2EdgeShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/Tests/b2TestScenes.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"

using namespace b2Test;

// Friction is the geometric mean, so sqrt(0.16 * 0.64) = 0.32 and a frictionless side makes the
// pair frictionless. Restitution is the larger value, so one bouncy side is enough.
TEST(SolverContact, FrictionAndRestitutionMixing)
{
    struct Case
    {
        float frictionA, frictionB, friction;
        float restitutionA, restitutionB, restitution;
    };
    const Case cases[] = {
        {0.4f, 0.4f, 0.4f, 0.0f, 0.0f, 0.0f},
        {0.25f, 1.0f, 0.5f, 0.2f, 0.8f, 0.8f},
        {0.0f, 0.9f, 0.0f, 1.0f, 0.3f, 1.0f},
        {0.16f, 0.64f, 0.32f, 0.5f, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(b2MixFriction(c.frictionA, c.frictionB), c.friction);
        EXPECT_FLOAT_EQ(b2MixRestitution(c.restitutionA, c.restitutionB), c.restitution);

        // The same mix lands in a live contact.
        b2World world(b2Vec2(0.0f, 0.0f));
        b2Body* a = CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
        // Centres 0.9 apart with half widths of 0.5 overlap by 0.1, so the first step creates a
        // contact. The materials are set before that step, so the new contact already sees them.
        b2Body* b = CreateBox(world, b2Vec2(0.9f, 0.0f), 0.5f, 0.5f);
        a->GetFixtureList()->SetFriction(c.frictionA);
        a->GetFixtureList()->SetRestitution(c.restitutionA);
        b->GetFixtureList()->SetFriction(c.frictionB);
        b->GetFixtureList()->SetRestitution(c.restitutionB);
        StepWorld(world, 1);
        ASSERT_NE(world.GetContactList(), nullptr);
        EXPECT_FLOAT_EQ(world.GetContactList()->GetFriction(), c.friction);
        EXPECT_FLOAT_EQ(world.GetContactList()->GetRestitution(), c.restitution);
    }
}

namespace
{
// Attaches a unit-sized shape of the given kind to a new dynamic body at x.
b2Body* CreateShapeBody(b2World& world, b2Shape::Type type, float x)
{
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(x, 0.0f);
    b2Body* body = world.CreateBody(&bd);

    b2CircleShape circle;
    circle.m_Radius = 0.5f;
    b2PolygonShape polygon;
    polygon.SetAsBox(0.5f, 0.5f);
    b2EdgeShape edge;
    edge.Set(b2Vec2(-0.5f, 0.0f), b2Vec2(0.5f, 0.0f));
    b2CapsuleShape capsule;
    capsule.m_Vertex1.Set(-0.3f, 0.0f);
    capsule.m_Vertex2.Set(0.3f, 0.0f);
    capsule.m_Radius = 0.3f;

    b2FixtureDef fd;
    fd.density = 1.0f;
    switch (type)
    {
    case b2Shape::e_circle:
        fd.shape = &circle;
        break;
    case b2Shape::e_edge:
        fd.shape = &edge;
        break;
    case b2Shape::e_capsule:
        fd.shape = &capsule;
        break;
    // Any kind not listed above becomes a box, so a new shape kind needs its own case before a
    // test can use it.
    default:
        fd.shape = &polygon;
        break;
    }
    body->CreateFixture(&fd);
    return body;
}
} // namespace

// Fixture A is chosen by shape kind, not by creation order: the first two rows create the same
// pair both ways round and expect the polygon first. Over the table, edges precede the other
// kinds, polygons precede capsules and circles, and capsules precede circles. Two edges form no
// contact at all.
TEST(SolverContact, ContactClassOrdersFixturesByShapeKind)
{
    struct Case
    {
        b2Shape::Type first;  // created first
        b2Shape::Type second; // created second
        bool hasContact;
        b2Shape::Type expectedA;
    };
    const Case cases[] = {
        {b2Shape::e_polygon, b2Shape::e_circle, true, b2Shape::e_polygon},
        {b2Shape::e_circle, b2Shape::e_polygon, true, b2Shape::e_polygon},
        {b2Shape::e_circle, b2Shape::e_edge, true, b2Shape::e_edge},
        {b2Shape::e_polygon, b2Shape::e_edge, true, b2Shape::e_edge},
        {b2Shape::e_circle, b2Shape::e_capsule, true, b2Shape::e_capsule},
        {b2Shape::e_capsule, b2Shape::e_polygon, true, b2Shape::e_polygon},
        {b2Shape::e_capsule, b2Shape::e_edge, true, b2Shape::e_edge},
        {b2Shape::e_capsule, b2Shape::e_capsule, true, b2Shape::e_capsule},
        {b2Shape::e_edge, b2Shape::e_edge, false, b2Shape::e_edge},
    };
    for (const Case& c : cases)
    {
        b2World world(b2Vec2(0.0f, 0.0f));
        RecordingListener listener;
        world.SetContactListener(&listener);
        CreateShapeBody(world, c.first, 0.0f);
        // Each shape reaches at least 0.5 sideways from its centre, so bodies 0.3 apart overlap. A
        // missing contact is therefore due to the shape kinds, not to distance.
        CreateShapeBody(world, c.second, 0.3f);
        StepWorld(world, 1);

        // Packs both kinds into one number for failure messages, the tens digit being the shape
        // created first.
        const int kinds = c.first * 10 + c.second;
        if (!c.hasContact)
        {
            EXPECT_EQ(world.GetContactCount(), 0) << kinds;
            EXPECT_EQ(listener.starts, 0) << kinds;
            // Without a contact the list is empty, and the checks below would dereference null.
            continue;
        }
        ASSERT_EQ(world.GetContactCount(), 1) << kinds;
        EXPECT_EQ(world.GetContactList()->GetFixtureA()->GetType(), c.expectedA) << kinds;
        EXPECT_TRUE(world.GetContactList()->IsTouching()) << kinds;
    }
}

// Equal non-zero groups decide alone: negative refuses, and positive accepts even with both masks
// at 0. Otherwise each mask must contain the other side's category. Masks 0x0002 and 0x0001 accept
// categories 2 and 1 mutually, while 0x0004 misses category 2 and refuses although the other side
// would accept. Groups -1 and 1 differ, so they fall through to the masks.
TEST(SolverContact, DefaultFilterUsesGroupsThenCategoryAndMask)
{
    struct Case
    {
        b2Filter a, b;
        bool collide;
    };
    auto filter = [](uint16_t category, uint16_t mask, int16_t group)
    {
        b2Filter f;
        f.categoryBits = category;
        f.maskBits = mask;
        f.groupIndex = group;
        return f;
    };
    const Case cases[] = {
        {filter(1, 0xFFFF, -1), filter(1, 0xFFFF, -1), false}, {filter(1, 0x0000, 2), filter(1, 0x0000, 2), true},
        {filter(1, 0xFFFF, 0), filter(2, 0xFFFF, 0), true},    {filter(1, 0x0002, 0), filter(2, 0x0001, 0), true},
        {filter(1, 0x0004, 0), filter(2, 0xFFFF, 0), false},   {filter(1, 0xFFFF, -1), filter(1, 0xFFFF, 1), true},
        {filter(1, 0x0000, -1), filter(1, 0xFFFF, 3), false},
    };
    b2ContactFilter defaultFilter;
    for (const Case& c : cases)
    {
        b2World world(b2Vec2(0.0f, 0.0f));
        b2Body* a = CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
        b2Body* b = CreateBox(world, b2Vec2(0.5f, 0.0f), 0.5f, 0.5f);
        a->GetFixtureList()->SetFilterData(c.a);
        b->GetFixtureList()->SetFilterData(c.b);
        // The filter is asked directly first and then through a world step, so the rule and its
        // use in pair creation must agree. The boxes overlap by half, leaving the filter as the
        // only reason for a count of 0.
        EXPECT_EQ(defaultFilter.AcceptPair(a->GetFixtureList(), b->GetFixtureList()), c.collide);
        StepWorld(world, 1);
        EXPECT_EQ(world.GetContactCount(), c.collide ? 1 : 0);
    }
}

// The contact is already touching when its pair is refused, so the listener must be told that it
// ended. Otherwise code that pairs start and end events would keep a stale entry.
TEST(SolverContact, RefilterDestroysARefusedContactWithItsEndEvent)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    RecordingListener listener;
    world.SetContactListener(&listener);
    CreateGround(world);
    b2Body* box = CreateBox(world, b2Vec2(0.0f, 0.49f), 0.5f, 0.5f);
    StepWorld(world, 1);
    ASSERT_EQ(listener.starts, 1);

    b2Filter none;
    // An empty mask matches no category, so the pair is refused whatever the ground's filter
    // allows.
    none.maskBits = 0;
    box->GetFixtureList()->SetFilterData(none);
    EXPECT_EQ(world.GetContactCount(), 1); // refiltered at the next collide
    StepWorld(world, 1);
    EXPECT_EQ(world.GetContactCount(), 0);
    EXPECT_EQ(listener.ends, 1);
}

TEST(SolverContact, SensorBeginsAndEndsOnceWithoutSolveEvents)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    RecordingListener listener;
    world.SetContactListener(&listener);
    b2Body* sensorBody = CreateBox(world, b2Vec2(0.0f, 0.0f), 1.0f, 1.0f, b2_staticBody);
    // Made a sensor before the first step, so the pair never exists as a solid contact that could
    // raise solve events.
    sensorBody->GetFixtureList()->SetSensor(true);
    // The circle touches the sensor while its centre is between about -1.25 and 1.25. Starting at
    // -3 with speed 3, it enters after roughly 0.6 s and leaves after 1.4 s, well within the 120
    // steps.
    b2Body* mover = CreateCircle(world, b2Vec2(-3.0f, 0.0f), 0.25f);
    mover->SetLinearVelocity(b2Vec2(3.0f, 0.0f));

    StepWorld(world, 120);

    EXPECT_EQ(listener.starts, 1);
    EXPECT_EQ(listener.ends, 1);
    EXPECT_EQ(listener.beforeSolves, 0);
    EXPECT_EQ(listener.afterSolves, 0);
    // A sensor does not push.
    EXPECT_FLOAT_EQ(mover->GetLinearVelocity().x, 3.0f);
}

// The contact is created in both cases, as the count shows. Only the waking differs: a static
// sensor wakes the sleeper, a kinematic one does not.
TEST(SolverContact, SensorsWakeSleepersOnlyFromStaticBodies)
{
    struct Case
    {
        b2BodyType sensorType;
        bool wakes;
    };
    const Case cases[] = {{b2_staticBody, true}, {b2_kinematicBody, false}};
    for (const Case& c : cases)
    {
        b2World world(b2Vec2(0.0f, 0.0f));
        b2Body* sleeper = CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
        // Put to sleep before the sensor exists, so if the body is awake afterwards, the step's
        // new contact must have woken it.
        sleeper->SetAwake(false);
        b2Body* sensorBody = CreateBox(world, b2Vec2(0.3f, 0.0f), 0.5f, 0.5f, c.sensorType);
        sensorBody->GetFixtureList()->SetSensor(true);

        StepWorld(world, 1);
        ASSERT_EQ(world.GetContactCount(), 1) << c.sensorType;
        EXPECT_EQ(sleeper->IsAwake(), c.wakes) << c.sensorType;
    }
}

// Contacts are updated only while a body of the pair is awake, so the contact list can hold pairs
// that are no longer near each other. Code reading it must allow for that.
TEST(SolverContact, ContactBetweenSleepersIsLeftAloneUntilTheyWake)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    RecordingListener listener;
    world.SetContactListener(&listener);
    CreateGround(world);
    b2Body* box = CreateBox(world, b2Vec2(0.0f, 0.5f), 0.5f, 0.5f);
    StepWorld(world, 120);
    ASSERT_FALSE(box->IsAwake());
    ASSERT_EQ(world.GetContactCount(), 1);

    // Teleporting does not wake: the stale contact survives with its state.
    box->SetTransform(b2Vec2(30.0f, 10.0f), 0.0f);
    StepWorld(world, 5);
    EXPECT_EQ(world.GetContactCount(), 1);
    EXPECT_EQ(listener.ends, 0);

    // Waking returns the contact to the collide pass. The box is now far from the ground, so a
    // single step destroys the contact and raises the end event held back until then.
    box->SetAwake(true);
    StepWorld(world, 1);
    EXPECT_EQ(world.GetContactCount(), 0);
    EXPECT_EQ(listener.ends, 1);
}

TEST(SolverContact, WarmStartImpulsesFollowTheFeatureKeys)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    RecordingListener listener;
    world.SetContactListener(&listener);
    CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f, b2_staticBody);
    b2Body* top = CreateBox(world, b2Vec2(0.0f, 1.0f), 0.5f, 0.5f);

    float carried = 0.0f;
    listener.onBeforeSolve = [&](b2Contact* contact)
    {
        // Cleared on each event, so the sum belongs to the latest step only. The event comes after
        // the manifold update and before solving, so it sees the impulses inherited from the
        // previous step.
        carried = 0.0f;
        const b2Manifold* m = contact->GetManifold();
        for (int i = 0; i < m->pointCount; ++i)
            carried += m->points[i].normalImpulse;
    };

    StepWorld(world, 20);
    ASSERT_EQ(world.GetContactList()->GetManifold()->pointCount, 2);
    EXPECT_GT(carried, 0.0f);

    // A half turn of the top box brings other features into contact.
    top->SetTransform(top->GetPosition(), b2_pi);
    // SetTransform does not wake a body, and a sleeping pair would get no new event, leaving the
    // old sum in place.
    top->SetAwake(true);
    StepWorld(world, 1);
    // The turned box covers the same area, so matching points by position would still carry
    // impulses over. Points with new feature keys start at exactly zero.
    EXPECT_EQ(carried, 0.0f);
}

TEST(SolverContact, ContactDisabledBeforeSolveDoesNotPush)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    RecordingListener listener;
    world.SetContactListener(&listener);
    CreateGround(world);
    b2Body* box = CreateBox(world, b2Vec2(0.0f, 0.49f), 0.5f, 0.5f);
    // Disabling lasts for the current step only, so the handler repeats it at every event.
    listener.onBeforeSolve = [](b2Contact* contact) { contact->SetEnabled(false); };

    StepWorld(world, 30);

    EXPECT_GT(listener.beforeSolves, 0);
    EXPECT_EQ(listener.afterSolves, 0);
    // Thirty steps are about half a second, in which free fall covers roughly 1.25. From 0.49 that
    // ends well below zero, whereas a working contact would hold the centre near 0.5.
    EXPECT_LT(box->GetPosition().y, 0.0f);
}
