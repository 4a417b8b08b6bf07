// Determinism: identical scenes give bit-identical states, and a pinned hash of a
// stepped pyramid catches any change to the solver's arithmetic or ordering.
#include <gtest/gtest.h>

#include <cinttypes>
#include <vector>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2CapsuleShape.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2ContactSolver.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2DistanceJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2GearJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2RevoluteJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2WeldJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Tests/b2TestScenes.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"

using namespace b2Test;

namespace
{
class SolverDeterminism : public TuningResetTest
{
};

// Boxes, circles, capsules, a bullet and a pendulum: every part of the step runs.
void BuildMixedScene(b2World& world)
{
    b2Body* ground = CreateGround(world, 20.0f);
    for (int i = 0; i < 40; ++i)
    {
        const b2Vec2 p(-5.0f + 0.7f * (i % 15), 1.0f + 0.9f * (i / 15));
        if (i % 3 == 0)
        {
            CreateCircle(world, p, 0.3f);
        }
        else if (i % 3 == 1)
        {
            CreateBox(world, p, 0.3f, 0.2f);
        }
        else
        {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.position = p;
            bd.angle = 0.1f * i;
            b2Body* body = world.CreateBody(&bd);
            b2CapsuleShape capsule;
            capsule.m_Vertex1.Set(-0.2f, 0.0f);
            capsule.m_Vertex2.Set(0.2f, 0.0f);
            capsule.m_Radius = 0.15f;
            b2FixtureDef fd;
            fd.shape = &capsule;
            fd.density = 1.0f;
            body->CreateFixture(&fd);
        }
    }

    b2Body* bullet = CreateCircle(world, b2Vec2(-15.0f, 1.0f), 0.1f);
    bullet->SetBullet(true);
    bullet->SetLinearVelocity(b2Vec2(120.0f, 0.0f));

    b2Body* bob = CreateBox(world, b2Vec2(8.0f, 6.0f), 0.5f, 0.5f);
    b2RevoluteJointDef jd;
    jd.Initialize(ground, bob, b2Vec2(6.0f, 6.0f));
    world.CreateJoint(&jd);
}
// Many islands of different sizes, so that they are spread over several jobs: the mixed
// scene, separate stacks that fall asleep at different times, and a pair of geared wheels.
void BuildManyIslandScene(b2World& world)
{
    BuildMixedScene(world);
    b2Body* floor = CreateGround(world, 60.0f, -10.0f);
    for (int stack = 0; stack < 24; ++stack)
    {
        for (int level = 0; level <= stack % 5; ++level)
            CreateBox(world, b2Vec2(-50.0f + 4.0f * stack, -9.5f + 1.05f * level + 0.02f * stack), 0.5f, 0.5f);
    }

    b2Body* wheelA = CreateCircle(world, b2Vec2(30.0f, 5.0f), 1.0f);
    b2Body* wheelB = CreateCircle(world, b2Vec2(33.0f, 5.0f), 1.0f);
    b2RevoluteJointDef r1;
    r1.Initialize(floor, wheelA, wheelA->GetPosition());
    b2RevoluteJointDef r2;
    r2.Initialize(floor, wheelB, wheelB->GetPosition());
    b2GearJointDef gd;
    gd.joint1 = world.CreateJoint(&r1);
    gd.joint2 = world.CreateJoint(&r2);
    gd.ratio = 2.0f;
    world.CreateJoint(&gd);
    wheelA->SetAngularVelocity(3.0f);
    wheelA->SetSleepingAllowed(false);
}

// A large island, solved in colours on every thread there is (some 400 contacts): a knocked pyramid with a
// kinematic pusher (an immovable body that many contacts of one colour share).
void BuildLargeIslandScene(b2World& world)
{
    BuildPyramid(world, 20);
    CreateCircle(world, b2Vec2(-14.0f, 3.0f), 0.5f)->SetLinearVelocity(b2Vec2(25.0f, 0.0f));
    b2Body* pusher = CreateBox(world, b2Vec2(12.0f, 1.0f), 0.5f, 1.0f, b2_kinematicBody);
    pusher->SetLinearVelocity(b2Vec2(-2.0f, 0.0f));
}

// One island far larger than the rest, solved by the stepping thread while the small ones
// go to the workers, with small islands before it in island order (free-falling circles,
// the newest bodies) and after it (two-box stacks, the oldest), so that a batch of small
// islands runs across it.
void BuildLargeIslandAmongSmallOnes(b2World& world)
{
    for (int stack = 0; stack < 3; ++stack)
    {
        for (int level = 0; level < 2; ++level)
            CreateBox(world, b2Vec2(20.0f + 3.0f * stack, 0.5f + 1.05f * level), 0.5f, 0.5f);
    }
    BuildPyramid(world, 20);
    for (int i = 0; i < 5; ++i)
        CreateCircle(world, b2Vec2(-30.0f + 1.5f * i, 10.0f), 0.4f);
}

// Circles (one-point manifolds) and boxes (two-point ones) in one large island: circle,
// face-A and face-B manifolds, and point counts mixed within a group of contacts.
void BuildMixedPile(b2World& world)
{
    CreateGround(world, 10.0f);
    for (int i = 0; i < 90; ++i)
    {
        const b2Vec2 p(-4.0f + 0.9f * (i % 10), 0.5f + 0.95f * (i / 10));
        if ((i * 7) % 3 == 0)
            CreateCircle(world, p, 0.4f);
        else
            CreateBox(world, p, 0.4f, 0.4f);
    }
}

// A hanging net: a grid of circles joined to their right and lower neighbours, the top
// corners pinned, in one island large enough to be solved in colours. Most links are
// plain revolute joints; some have angle limits (one of them equal limits), one a motor,
// and a few are distance or weld joints, so that every kind of link follows every other
// in the joints' order. A box dropped on it brings contacts into the island.
void BuildJointNet(b2World& world)
{
    constexpr int kSide = 10;
    b2Body* ground = CreateGround(world, 20.0f, -30.0f);
    b2Body* nodes[kSide][kSide];
    for (int row = 0; row < kSide; ++row)
    {
        for (int column = 0; column < kSide; ++column)
            nodes[row][column] = CreateCircle(world, b2Vec2(1.0f * column, 10.0f - 1.0f * row), 0.3f);
    }
    int link = 0;
    auto join = [&](b2Body* a, b2Body* b, const b2Vec2& anchor)
    {
        ++link;
        if (link % 17 == 0)
        {
            b2DistanceJointDef jd;
            jd.Initialize(a, b, a->GetPosition(), b->GetPosition());
            world.CreateJoint(&jd);
            return;
        }
        if (link % 23 == 0)
        {
            b2WeldJointDef jd;
            jd.Initialize(a, b, anchor);
            world.CreateJoint(&jd);
            return;
        }
        b2RevoluteJointDef jd;
        jd.Initialize(a, b, anchor);
        if (link % 5 == 0)
        {
            jd.enableLimit = true;
            jd.lowerAngle = link % 10 == 0 ? 0.0f : -0.2f;
            jd.upperAngle = link % 10 == 0 ? 0.0f : 0.3f;
        }
        if (link == 42)
        {
            jd.enableMotor = true;
            jd.motorSpeed = 1.5f;
            jd.maxMotorTorque = 4.0f;
        }
        world.CreateJoint(&jd);
    };
    for (int row = 0; row < kSide; ++row)
    {
        for (int column = 0; column < kSide; ++column)
        {
            const b2Vec2 p = nodes[row][column]->GetPosition();
            if (column + 1 < kSide)
                join(nodes[row][column], nodes[row][column + 1], p + b2Vec2(0.5f, 0.0f));
            if (row + 1 < kSide)
                join(nodes[row][column], nodes[row + 1][column], p - b2Vec2(0.0f, 0.5f));
        }
    }
    b2RevoluteJointDef pin;
    pin.Initialize(ground, nodes[0][0], nodes[0][0]->GetPosition());
    world.CreateJoint(&pin);
    pin.Initialize(ground, nodes[0][kSide - 1], nodes[0][kSide - 1]->GetPosition());
    world.CreateJoint(&pin);
    CreateBox(world, b2Vec2(4.5f, 13.0f), 0.6f, 0.6f, b2_dynamicBody, 3.0f);
}

// Rows of circles resting on one another, each row a chain of revolute joints, on the
// ground: some three hundred proxies whose pair search finds joined neighbours (which
// must not collide) and rows above one another (which must).
void BuildChainRows(b2World& world)
{
    CreateGround(world, 40.0f);
    for (int row = 0; row < 12; ++row)
    {
        b2Body* previous = nullptr;
        for (int column = 0; column < 24; ++column)
        {
            b2Body* body = CreateCircle(world, b2Vec2(-12.0f + 1.0f * column, 0.45f + 0.9f * row), 0.45f);
            if (previous != nullptr)
            {
                b2RevoluteJointDef jd;
                jd.Initialize(previous, body, b2Vec2(-12.5f + 1.0f * column, 0.45f + 0.9f * row));
                world.CreateJoint(&jd);
            }
            previous = body;
        }
    }
}

// Records the contact events as (kind, body number A, body number B), the numbers being
// the bodies' places in the body list, kept in their user data.
class EventLog : public b2ContactListener
{
public:
    void OnContactStart(b2Contact* contact) override { Record(1, contact); }
    void OnContactEnd(b2Contact* contact) override { Record(2, contact); }
    void OnContactBeforeSolve(b2Contact* contact, const b2Manifold*) override { Record(3, contact); }
    void OnContactAfterSolve(b2Contact* contact, const b2ContactImpulse*) override { Record(4, contact); }

    std::vector<uintptr_t> events;

private:
    void Record(uintptr_t kind, b2Contact* contact)
    {
        events.push_back(kind);
        events.push_back(reinterpret_cast<uintptr_t>(contact->GetFixtureA()->GetBody()->GetUserData()));
        events.push_back(reinterpret_cast<uintptr_t>(contact->GetFixtureB()->GetBody()->GetUserData()));
    }
};

struct SceneRun
{
    std::vector<uint64_t> hashes; // one per step
    std::vector<uintptr_t> events;
};

SceneRun RunScene(void (*build)(b2World&), int workers)
{
    JobWorkersTestScope jobs(workers);
    b2World world(b2Vec2(0.0f, -10.0f));
    build(world);
    uintptr_t number = 1;
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
        body->SetUserData(reinterpret_cast<void*>(number++));
    EventLog log;
    world.SetContactListener(&log);

    SceneRun run;
    for (int step = 0; step < 240; ++step)
    {
        world.Step(kTimeStep, 8, 3);
        run.hashes.push_back(HashWorldState(world));
    }
    world.SetContactListener(nullptr);
    run.events = log.events;
    return run;
}

void ExpectTheSameForAnyNumberOfJobWorkers()
{
    for (void (*build)(b2World&) :
         {&BuildManyIslandScene, &BuildLargeIslandScene, &BuildLargeIslandAmongSmallOnes, &BuildJointNet})
    {
        // Every run must match the run without workers at every step, event for event.
        const SceneRun reference = RunScene(build, 0);
        ASSERT_FALSE(reference.events.empty());
        for (int workers : {1, 3, 7, 0})
        {
            SCOPED_TRACE(workers);
            const SceneRun run = RunScene(build, workers);
            for (size_t i = 0; i < run.hashes.size(); ++i)
                ASSERT_EQ(run.hashes[i], reference.hashes[i]) << "step " << i;
            EXPECT_TRUE(run.events == reference.events);
        }
    }
}
} // namespace

TEST_F(SolverDeterminism, StateAndEventsAreTheSameForAnyNumberOfJobWorkers)
{
    ExpectTheSameForAnyNumberOfJobWorkers();
}

// The scenes above are too small for a step to keep helpers: here every step keeps them,
// so that the passes of a step (contact updates, the largest island, then the batches of
// the others, the pair search) run on the helpers that stay for the whole step.
TEST_F(SolverDeterminism, StateAndEventsAreTheSameWhenEveryStepKeepsHelpers)
{
    const int32_t previous = b2World::SetHelpedStepMinAwakeBodies(0);
    ExpectTheSameForAnyNumberOfJobWorkers();
    b2World::SetHelpedStepMinAwakeBodies(previous);
}

// The wide contact passes four lanes at a time and, where the processor has AVX2, eight:
// both must give the state and events of each step bit for bit (on a processor without
// AVX2 both runs take four lanes and the test shows nothing).
TEST_F(SolverDeterminism, WideContactPassesGiveTheSameStateAtEveryWidth)
{
    for (void (*build)(b2World&) : {&BuildMixedPile, &BuildLargeIslandScene})
    {
        const int32_t previous = b2ContactSolver::SetWideLaneLimit(4);
        const SceneRun four = RunScene(build, 0);
        b2ContactSolver::SetWideLaneLimit(8);
        const SceneRun eight = RunScene(build, 0);
        b2ContactSolver::SetWideLaneLimit(previous);
        ASSERT_EQ(four.hashes.size(), eight.hashes.size());
        for (size_t i = 0; i < four.hashes.size(); ++i)
            ASSERT_EQ(four.hashes[i], eight.hashes[i]) << "step " << i;
        EXPECT_TRUE(four.events == eight.events);
    }
}

TEST_F(SolverDeterminism, SameSceneSteppedTwiceIsBitIdentical)
{
    b2World first(b2Vec2(0.0f, -10.0f));
    b2World second(b2Vec2(0.0f, -10.0f));
    BuildMixedScene(first);
    BuildMixedScene(second);

    for (int step = 0; step < 300; ++step)
    {
        first.Step(kTimeStep, 8, 3);
        second.Step(kTimeStep, 8, 3);
        ASSERT_EQ(HashWorldState(first), HashWorldState(second)) << "step " << step;
    }
    EXPECT_EQ(first.GetContactCount(), second.GetContactCount());
}

TEST_F(SolverDeterminism, PyramidStateHashIsPinned)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    BuildPyramid(world, 12);
    // Knock the pyramid so the pinned state is not a trivial rest pose.
    CreateCircle(world, b2Vec2(-12.0f, 3.0f), 0.5f)->SetLinearVelocity(b2Vec2(25.0f, 0.0f));

    StepWorld(world, 600);

    const uint64_t hash = HashWorldState(world);
    std::printf("pyramid state hash: 0x%016" PRIx64 "\n", hash);
    // No outside reference: a regression pin of this solver's own output. It moved once, from
    // 0x4c331243d92491ac, when the contacts of large islands came to be solved in colours
    // (another Gauss-Seidel order, so other round-off) instead of island order.
    EXPECT_EQ(hash, UINT64_C(0xd4f7efc8f6e57011));
}

// Circles (one-point manifolds) and boxes (two-point ones) in one large island, so that
// groups of four contacts of a colour mix both kinds: the four-wide velocity pass must
// give what the one-at-a-time pass gives, which the pin was taken from.
TEST_F(SolverDeterminism, MixedPileStateHashIsPinned)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    BuildMixedPile(world);

    StepWorld(world, 180);

    const uint64_t hash = HashWorldState(world);
    std::printf("mixed pile state hash: 0x%016" PRIx64 "\n", hash);
    // No outside reference: the one-at-a-time pass's own output.
    EXPECT_EQ(hash, UINT64_C(0x257c64479e40008f));
}

// The net's links are solved one after another in island order, whatever their kinds; the
// pin was taken from the solve that calls each joint in turn, before the plain revolute
// links got a path of their own, which must give the same bits (the state of the net and
// so every impulse it carries from step to step).
TEST_F(SolverDeterminism, JointNetStateHashIsPinned)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    BuildJointNet(world);

    StepWorld(world, 240);

    const uint64_t hash = HashWorldState(world);
    std::printf("joint net state hash: 0x%016" PRIx64 "\n", hash);
    // No outside reference: a regression pin of this solver's own output.
    EXPECT_EQ(hash, UINT64_C(0x0ea019d44323e16f));
}

// The pair search of many moved proxies runs as jobs, which leave out the pairs that
// already have their contact or whose bodies are joined: the contacts (which, in what
// order, touching or not) and the state must be those of the search on this thread.
TEST_F(SolverDeterminism, PairSearchJobsFindTheContactsOfTheSerialSearch)
{
    struct Contact
    {
        uintptr_t bodyA, bodyB;
        bool touching;
        bool operator==(const Contact& other) const
        {
            return bodyA == other.bodyA && bodyB == other.bodyB && touching == other.touching;
        }
    };
    auto run = [](int workers, uint64_t* hash)
    {
        JobWorkersTestScope jobs(workers);
        b2World world(b2Vec2(0.0f, -10.0f));
        BuildChainRows(world);
        uintptr_t number = 1;
        for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
            body->SetUserData(reinterpret_cast<void*>(number++));
        StepWorld(world, 3);
        // Every other row half a spacing sideways: every proxy searched again at once, with
        // old contacts to keep and new diagonal neighbours to find.
        for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
        {
            if (body->GetType() != b2_dynamicBody)
                continue;
            const b2Vec2 p = body->GetPosition();
            const int row = static_cast<int>((p.y + 0.2f) / 0.9f);
            body->SetTransform(p + b2Vec2(row % 2 == 1 ? 0.5f : 0.0f, 0.0f), body->GetAngle());
        }
        StepWorld(world, 2);
        *hash = HashWorldState(world);
        std::vector<Contact> contacts;
        for (b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext())
            contacts.push_back({reinterpret_cast<uintptr_t>(c->GetFixtureA()->GetBody()->GetUserData()),
                                reinterpret_cast<uintptr_t>(c->GetFixtureB()->GetBody()->GetUserData()),
                                c->IsTouching()});
        return contacts;
    };
    uint64_t referenceHash = 0;
    const std::vector<Contact> reference = run(0, &referenceHash);
    // Rows touch from the start, shifted ones their diagonal neighbours: some 550 contacts.
    ASSERT_GT(reference.size(), 500u);
    for (int workers : {1, 3})
    {
        SCOPED_TRACE(workers);
        uint64_t hash = 0;
        EXPECT_TRUE(run(workers, &hash) == reference);
        EXPECT_EQ(hash, referenceHash);
    }
}

// The moved bodies reach the broad phase in body-list order, taken from the awake set
// when no body woke while the islands were built and sorted otherwise: both give the
// same tree (and so the same query order) and the same state at every step.
TEST_F(SolverDeterminism, MovedBodiesReachTheBroadPhaseInOneOrderEitherWay)
{
    auto run = [](void (*build)(b2World&), bool sort)
    {
        const bool previous = b2World::SetAlwaysSortMovedBodies(sort);
        b2World world(b2Vec2(0.0f, -10.0f));
        build(world);
        std::vector<uint64_t> hashes;
        for (int step = 0; step < 120; ++step)
        {
            world.Step(kTimeStep, 8, 3);
            uint64_t hash = HashWorldState(world);
            const b2DynamicTree& tree = world.GetContactManager().m_BroadPhase.GetTree();
            for (int32_t i = 0; i < tree.GetNodeCapacity(); ++i)
            {
                const b2TreeNode& node = tree.GetNodes()[i];
                hash = hash * 31 + static_cast<uint64_t>(static_cast<uint32_t>(node.height));
                if (node.height < 0)
                    continue;
                hash = hash * 31 + static_cast<uint64_t>(static_cast<uint32_t>(node.parent));
                hash = hash * 31 + static_cast<uint64_t>(static_cast<uint32_t>(node.child1));
                hash = hash * 31 + static_cast<uint64_t>(static_cast<uint32_t>(node.child2));
            }
            hash = hash * 31 + static_cast<uint64_t>(static_cast<uint32_t>(tree.GetRoot()));
            hashes.push_back(hash);
        }
        b2World::SetAlwaysSortMovedBodies(previous);
        return hashes;
    };
    for (void (*build)(b2World&) : {&BuildManyIslandScene, &BuildLargeIslandScene})
        EXPECT_TRUE(run(build, false) == run(build, true));
}
