// World life cycle, body and fixture operations, body types, activity and queries.
#include <gtest/gtest.h>

#include <vector>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"
#include "Modules/Physics2D/Solver/Dynamics/Tests/b2TestScenes.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"

using namespace b2Test;

// Checks how a world behaves when its bodies and fixtures are created, changed, removed and
// queried. Each test builds its own world, so nothing carries over between them. The usual path is
// to place boxes at chosen overlaps, step, then compare the world's body, proxy and contact counts
// with the events a RecordingListener counted. Some effects are checked straight after the call
// and others only after another step, because new contacts are found while stepping.
TEST(SolverWorld, BodiesAreListedNewestFirstAndCounted)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* a = CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
    b2Body* b = CreateBox(world, b2Vec2(3.0f, 0.0f), 0.5f, 0.5f);
    b2Body* c = CreateBox(world, b2Vec2(6.0f, 0.0f), 0.5f, 0.5f);

    EXPECT_EQ(world.GetBodyCount(), 3);
    EXPECT_EQ(world.GetBodyList(), c);
    EXPECT_EQ(c->GetNext(), b);
    EXPECT_EQ(b->GetNext(), a);
    // A box has a single child shape, so each body accounts for one broad-phase proxy.
    EXPECT_EQ(world.GetProxyCount(), 3);

    // Removing the middle body shows that its neighbours are linked to each other again, not just
    // that an end of the list moves.
    world.DestroyBody(b);
    EXPECT_EQ(world.GetBodyCount(), 2);
    EXPECT_EQ(c->GetNext(), a);
    EXPECT_EQ(world.GetProxyCount(), 2);

    // Destroying null is accepted and changes nothing.
    world.DestroyBody(nullptr);
    EXPECT_EQ(world.GetBodyCount(), 2);
}

// The attempts are made from a contact callback, which runs while the world is locked. Creating
// calls report refusal by returning null; the others return nothing, so their lack of effect is
// checked once the step is over.
TEST(SolverWorld, StructuralChangesAreRefusedInsideTheStep)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    RecordingListener listener;
    world.SetContactListener(&listener);
    CreateGround(world);
    // The bottom face is at 0.5 - 0.5 = 0, level with the ground's top, so the contact begins in
    // the first step.
    b2Body* box = CreateBox(world, b2Vec2(0.0f, 0.5f), 0.5f, 0.5f);
    b2Body* other = CreateBox(world, b2Vec2(5.0f, 0.5f), 0.5f, 0.5f);

    int calls = 0;
    listener.onStart = [&](b2Contact*)
    {
        ++calls;
        EXPECT_TRUE(world.IsLocked());

        b2BodyDef bd;
        EXPECT_EQ(world.CreateBody(&bd), nullptr);

        b2CircleShape circle;
        circle.m_Radius = 1.0f;
        b2FixtureDef fd;
        fd.shape = &circle;
        EXPECT_EQ(box->CreateFixture(&fd), nullptr);

        // The base definition is enough here, because the call is expected to be refused and no
        // joint is made from it.
        b2JointDef jd;
        jd.type = e_revoluteJoint;
        jd.bodyA = box;
        jd.bodyB = other;
        EXPECT_EQ(world.CreateJoint(&jd), nullptr);

        world.DestroyBody(other);
        box->DestroyFixture(box->GetFixtureList());
        box->SetType(b2_staticBody);
        box->SetActive(false);
        box->SetTransform(b2Vec2(20.0f, 20.0f), 1.0f);
    };

    world.Step(kTimeStep, 8, 3);

    // Without this check the test would pass even if the callback, and every expectation in it,
    // never ran.
    EXPECT_GT(calls, 0);
    EXPECT_FALSE(world.IsLocked());
    EXPECT_EQ(world.GetBodyCount(), 3);
    EXPECT_EQ(box->GetFixtureCount(), 1);
    EXPECT_EQ(box->GetType(), b2_dynamicBody);
    EXPECT_TRUE(box->IsActive());
    // An accepted SetTransform would have put the box at x = 20.
    EXPECT_LT(box->GetPosition().x, 1.0f);

    // After the step the same requests go through.
    listener.onStart = nullptr;
    world.DestroyBody(other);
    EXPECT_EQ(world.GetBodyCount(), 2);
}

// A static body ignores both the wake request and a new velocity, so neither can make it count as
// moving.
TEST(SolverWorld, WakingAStaticBodyLeavesItAsleepAndStill)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* ground = CreateGround(world);
    ground->SetAwake(true);
    EXPECT_FALSE(ground->IsAwake());
    EXPECT_EQ(ground->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));

    ground->SetLinearVelocity(b2Vec2(1.0f, 0.0f));
    EXPECT_EQ(ground->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
}

TEST(SolverWorld, ChangingDynamicToStaticStopsItAndEndsItsContacts)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    RecordingListener listener;
    world.SetContactListener(&listener);
    CreateGround(world);
    // The bottom face lies at -0.01, so the box really overlaps the ground and the contact does
    // not hang on exact touching.
    b2Body* box = CreateBox(world, b2Vec2(0.0f, 0.49f), 0.5f, 0.5f);
    StepWorld(world, 2);
    ASSERT_EQ(world.GetContactCount(), 1);
    ASSERT_EQ(listener.starts, 1);

    // Gives the body a sideways speed, so that the zero read below can only come from the type
    // change.
    box->SetLinearVelocity(b2Vec2(3.0f, 0.0f));
    box->SetType(b2_staticBody);
    EXPECT_EQ(box->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    // The contact is gone and its end reported by SetType itself, with no step in between.
    EXPECT_EQ(world.GetContactCount(), 0);
    EXPECT_EQ(listener.ends, 1);

    // Static against static: no pair. Back to dynamic: the pair is found again.
    StepWorld(world, 1);
    EXPECT_EQ(world.GetContactCount(), 0);
    box->SetType(b2_dynamicBody);
    StepWorld(world, 2);
    EXPECT_EQ(world.GetContactCount(), 1);
}

// The boxes start overlapping by half a unit and move towards each other. After ten steps they are
// at about 0.167 and 0.333, still overlapping, so exactly one start is expected.
TEST(SolverWorld, KinematicBodiesMakeContactsWithoutResponse)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    RecordingListener listener;
    world.SetContactListener(&listener);
    b2Body* a = CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f, b2_kinematicBody);
    b2Body* b = CreateBox(world, b2Vec2(0.5f, 0.0f), 0.5f, 0.5f, b2_kinematicBody);
    a->SetLinearVelocity(b2Vec2(1.0f, 0.0f));
    b->SetLinearVelocity(b2Vec2(-1.0f, 0.0f));

    StepWorld(world, 10);

    EXPECT_EQ(listener.starts, 1);
    // Kinematic bodies follow their velocities regardless of the overlap.
    EXPECT_FLOAT_EQ(a->GetLinearVelocity().x, 1.0f);
    EXPECT_FLOAT_EQ(b->GetLinearVelocity().x, -1.0f);
    EXPECT_NEAR(a->GetPosition().x, 10.0f * kTimeStep, 1e-5f);

    // Two static bodies never pair.
    b2World staticWorld(b2Vec2(0.0f, 0.0f));
    CreateBox(staticWorld, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f, b2_staticBody);
    CreateBox(staticWorld, b2Vec2(0.2f, 0.0f), 0.5f, 0.5f, b2_staticBody);
    StepWorld(staticWorld, 2);
    EXPECT_EQ(staticWorld.GetContactCount(), 0);
}

TEST(SolverWorld, DeactivatingRemovesProxiesAndContactsAndReactivatingRestoresThem)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    CreateGround(world);
    b2Body* box = CreateBox(world, b2Vec2(0.0f, 0.49f), 0.5f, 0.5f);
    StepWorld(world, 1);
    ASSERT_EQ(world.GetContactCount(), 1);

    box->SetActive(false);
    EXPECT_EQ(world.GetContactCount(), 0);
    // Only the ground's proxy is left. The box keeps its fixture, but that fixture has no proxies
    // while the body is inactive.
    EXPECT_EQ(world.GetProxyCount(), 1);
    EXPECT_EQ(box->GetFixtureList()->GetProxyCount(), 0);

    // An inactive body is not simulated.
    const b2Vec2 parked = box->GetPosition();
    StepWorld(world, 10);
    // Exact equality is intended: gravity acting for even one step would change the position.
    EXPECT_EQ(box->GetPosition(), parked);

    box->SetActive(true);
    // The proxy is back as soon as the body is active, but the contact needs a step to be found
    // again.
    EXPECT_EQ(world.GetProxyCount(), 2);
    StepWorld(world, 1);
    EXPECT_EQ(world.GetContactCount(), 1);
}

TEST(SolverWorld, DestroyingAFixtureEndsItsContactsAndResetsTheMass)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    RecordingListener listener;
    world.SetContactListener(&listener);
    CreateGround(world);
    b2Body* box = CreateBox(world, b2Vec2(0.0f, 0.49f), 0.5f, 0.5f, b2_dynamicBody, 2.0f);
    StepWorld(world, 1);
    ASSERT_EQ(listener.starts, 1);
    // Density 2 over an area of 1 by 1 gives a mass of 2.
    EXPECT_FLOAT_EQ(box->GetMass(), 2.0f);

    box->DestroyFixture(box->GetFixtureList());
    EXPECT_EQ(listener.ends, 1);
    EXPECT_EQ(world.GetContactCount(), 0);
    EXPECT_EQ(box->GetFixtureCount(), 0);
    // A dynamic body without fixtures falls back to a mass of 1 instead of 0, so it can still be
    // simulated.
    EXPECT_FLOAT_EQ(box->GetMass(), 1.0f);
}

// Touching has to be judged after the bodies have moved. Judged only at the start of the step, the
// begin event would come one step late.
TEST(SolverWorld, SensorReportsItsBeginInTheStepItMovesIn)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    RecordingListener listener;
    world.SetContactListener(&listener);
    CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f, b2_staticBody);

    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    // The circle's right edge is at -0.9 + 0.25 = -0.65, which leaves a gap of 0.15 to the box
    // face at -0.5.
    bd.position.Set(-0.9f, 0.0f);
    b2Body* trigger = world.CreateBody(&bd);
    b2CircleShape circle;
    circle.m_Radius = 0.25f;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.isSensor = true;
    trigger->CreateFixture(&fd);
    // Fat boxes already overlap, but the shapes are apart before the step.
    StepWorld(world, 1);
    // A contact exists as soon as the fat boxes overlap; the start event waits until the shapes
    // themselves touch.
    ASSERT_EQ(world.GetContactCount(), 1);
    EXPECT_EQ(listener.starts, 0);

    // Moves exactly 0.6 in one step, taking the centre to -0.3 and the right edge to -0.05, well
    // inside the box.
    trigger->SetLinearVelocity(b2Vec2(0.6f / kTimeStep, 0.0f));
    StepWorld(world, 1);
    EXPECT_EQ(listener.starts, 1);
    // A sensor is never solved, so the before-solve callback must stay silent.
    EXPECT_EQ(listener.beforeSolves, 0);
}

namespace
{
// Serves all three query kinds with one object. Results pile up in the vectors from one query to
// the next, while the ray fields hold only the latest hit.
class CollectingQuery : public b2QueryCallback, public b2QueryProxyCallback, public b2RayCastCallback
{
public:
    bool ReportFixture(b2Fixture* fixture) override
    {
        fixtures.push_back(fixture);
        // Returning true keeps the query going, so that unwanted extra fixtures would show up in
        // the count.
        return true;
    }
    bool ReportProxy(b2FixtureProxy* proxy) override
    {
        childIndices.push_back(proxy->childIndex);
        return true;
    }
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        hitFixture = fixture;
        hitPoint = point;
        hitNormal = normal;
        hitFraction = fraction;
        // Returning the fraction shortens the ray to this hit. Farther fixtures are then no longer
        // reported, so the last hit stored is the closest whatever the visiting order.
        return fraction; // keep the closest
    }

    std::vector<b2Fixture*> fixtures;
    std::vector<int32_t> childIndices;
    b2Fixture* hitFixture = nullptr;
    b2Vec2 hitPoint, hitNormal;
    // Negative means no hit, since a real fraction lies between 0 and 1.
    float hitFraction = -1.0f;
};
} // namespace

TEST(SolverWorld, QueriesReportFixturesProxiesAndTheClosestRayHit)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* near = CreateBox(world, b2Vec2(2.0f, 0.0f), 0.5f, 0.5f, b2_staticBody);
    CreateBox(world, b2Vec2(5.0f, 0.0f), 0.5f, 0.5f, b2_staticBody);

    CollectingQuery query;
    b2AABB box;
    box.lowerBound.Set(1.0f, -1.0f);
    box.upperBound.Set(2.2f, 1.0f);
    // QueryAABB is overloaded on the callback type and the object derives from both, so the cast
    // is needed to pick one.
    world.QueryAABB(static_cast<b2QueryCallback*>(&query), box);
    ASSERT_EQ(query.fixtures.size(), 1u);
    EXPECT_EQ(query.fixtures[0], near->GetFixtureList());

    world.QueryAABB(static_cast<b2QueryProxyCallback*>(&query), box);
    ASSERT_EQ(query.childIndices.size(), 1u);
    EXPECT_EQ(query.childIndices[0], 0);

    // The near box's face is at 2 - 0.5 = 1.5 on a ray 10 long, hence the fraction 0.15; the
    // normal points back towards the ray's origin.
    world.RayCast(&query, b2Vec2(0.0f, 0.0f), b2Vec2(10.0f, 0.0f));
    EXPECT_EQ(query.hitFixture, near->GetFixtureList());
    EXPECT_NEAR(query.hitPoint.x, 1.5f, 1e-5f);
    EXPECT_NEAR(query.hitFraction, 0.15f, 1e-6f);
    EXPECT_NEAR(query.hitNormal.x, -1.0f, 1e-6f);
}

// A moved proxy's box is the box swept over the step: the shape's box at the transform the
// step started from, combined with its box at the one it ended at (each worked out here
// from the shape, not taken from the solver). A body moved between steps has its box where
// it was put, and the next step starts from there, not from where the last step ended.
TEST(SolverWorld, ProxyBoxIsSweptFromTheStepStartToItsEnd)
{
    struct Case
    {
        const char* name;
        bool moveBetweenSteps;
        float angleAfterMove;
    };
    const Case cases[] = {
        {"steps in a row", false, 0.0f},
        {"moved between steps", true, 0.0f},
        {"moved and turned between steps", true, 0.7f},
    };
    // Compares without a tolerance, so the expected box must come from the same ComputeAABB and
    // Combine operations as the solver's.
    const auto expectSameBox = [](const b2AABB& actual, const b2AABB& expected)
    {
        EXPECT_EQ(actual.lowerBound.x, expected.lowerBound.x);
        EXPECT_EQ(actual.lowerBound.y, expected.lowerBound.y);
        EXPECT_EQ(actual.upperBound.x, expected.upperBound.x);
        EXPECT_EQ(actual.upperBound.y, expected.upperBound.y);
    };
    for (const Case& c : cases)
    {
        // The comparison helper is shared, so the case name is what tells which scene failed.
        SCOPED_TRACE(c.name);
        b2World world(b2Vec2(0.0f, -10.0f));
        b2Body* box = CreateBox(world, b2Vec2(0.0f, 5.0f), 0.5f, 0.25f);
        box->SetLinearVelocity(b2Vec2(3.0f, 0.0f));
        box->SetAngularVelocity(2.0f);
        b2Fixture* fixture = box->GetFixtureList();
        // Gives the body a previous step whose end, near x = 0.15, is far from where the move puts
        // it. A sweep starting from that stale place would be far too wide.
        for (int step = 0; step < 3; ++step)
            world.Step(1.0f / 60.0f, 8, 3);
        if (c.moveBetweenSteps)
        {
            // Moved outside the step, the box is the shape's box where it now is.
            box->SetTransform(b2Vec2(-4.0f, 9.0f), c.angleAfterMove);
            b2AABB placed;
            fixture->GetShape()->ComputeAABB(&placed, box->GetTransform(), 0, true);
            expectSameBox(fixture->GetAABB(0), placed);
        }

        // Held by value, because the step changes the body's own transform.
        const b2Transform start = box->GetTransform();
        world.Step(1.0f / 60.0f, 8, 3);
        const b2Transform end = box->GetTransform();
        // If the body had not both moved and turned, the start and end boxes could coincide and
        // the sweep would prove nothing.
        ASSERT_NE(start.p.x, end.p.x);
        ASSERT_NE(start.q.s, end.q.s);

        b2AABB startBox, endBox, swept;
        fixture->GetShape()->ComputeAABB(&startBox, start, 0, true);
        fixture->GetShape()->ComputeAABB(&endBox, end, 0, true);
        swept.Combine(startBox, endBox);
        expectSameBox(fixture->GetAABB(0), swept);
    }
}
