// The awake sets: a step visits only awake bodies and the contacts that may need it, so
// these tests check that the sets follow sleeping, waking, type changes, destruction and
// re-filtering, and that nothing a sleeping pair needs is lost by skipping it.
#include <gtest/gtest.h>

#include <vector>

#include "Modules/Physics2D/Solver/Dynamics/Tests/b2TestScenes.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"

using namespace b2Test;

namespace
{
// Separate stacks of two boxes on one ground: each stack is an island of its own.
std::vector<b2Body*> BuildStacks(b2World& world, int stacks)
{
    CreateGround(world, 4.0f * stacks);
    std::vector<b2Body*> boxes;
    for (int i = 0; i < stacks; ++i)
    {
        const float x = -2.0f * stacks + 4.0f * i;
        boxes.push_back(CreateBox(world, b2Vec2(x, 0.5f), 0.5f, 0.5f));
        boxes.push_back(CreateBox(world, b2Vec2(x, 1.5f), 0.5f, 0.5f));
    }
    return boxes;
}

void StepUntilAsleep(b2World& world)
{
    for (int step = 0; step < 240 && world.GetAwakeBodyCount() > 0; ++step)
        world.Step(kTimeStep, 8, 3);
    ASSERT_EQ(world.GetAwakeBodyCount(), 0);
}
} // namespace

TEST(SolverAwakeSet, SleepingStacksLeaveBothSetsAndWakingOneBringsBackOnlyItsIsland)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    const std::vector<b2Body*> boxes = BuildStacks(world, 4);
    EXPECT_EQ(world.GetAwakeBodyCount(), 8);

    StepUntilAsleep(world);
    // The contacts of the sleeping stacks leave the contact set at the next collide.
    world.Step(kTimeStep, 8, 3);
    EXPECT_EQ(world.GetContactManager().GetAwakeContactCount(), 0);
    EXPECT_EQ(world.GetContactCount(), 8) << "sleeping contacts are kept";
    EXPECT_EQ(CountAwakeDynamicBodies(world), 0);

    // Waking the top box of one stack wakes its island (the box below) and no other.
    boxes[5]->SetAwake(true);
    EXPECT_EQ(world.GetAwakeBodyCount(), 1);
    EXPECT_EQ(world.GetContactManager().GetAwakeContactCount(), 1) << "the woken body's contact";
    world.Step(kTimeStep, 8, 3);
    EXPECT_EQ(world.GetAwakeBodyCount(), 2);
    EXPECT_TRUE(boxes[4]->IsAwake());
    EXPECT_EQ(CountAwakeDynamicBodies(world), 2);
    // Its two contacts (box on box, box on ground) are collided again.
    EXPECT_EQ(world.GetContactManager().GetAwakeContactCount(), 2);
}

TEST(SolverAwakeSet, FollowsTypeChangesAndDestruction)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* ground = CreateGround(world);
    b2Body* box = CreateBox(world, b2Vec2(0.0f, 0.5f), 0.5f, 0.5f);
    b2Body* kinematic = CreateBox(world, b2Vec2(5.0f, 3.0f), 0.5f, 0.5f, b2_kinematicBody);
    EXPECT_EQ(world.GetAwakeBodyCount(), 2) << "static bodies are never in the set";

    box->SetType(b2_staticBody);
    EXPECT_EQ(world.GetAwakeBodyCount(), 1);
    ground->SetType(b2_dynamicBody);
    EXPECT_EQ(world.GetAwakeBodyCount(), 2);

    world.DestroyBody(kinematic);
    EXPECT_EQ(world.GetAwakeBodyCount(), 1);
    world.DestroyBody(ground);
    EXPECT_EQ(world.GetAwakeBodyCount(), 0);

    // The remaining static box still steps without bodies to solve.
    world.Step(kTimeStep, 8, 3);
    EXPECT_EQ(world.GetContactManager().GetAwakeContactCount(), 0);
}

// Changing a sleeping fixture's filter must still end the pair at the next step, though
// neither body is awake to put the contact into the collide pass.
TEST(SolverAwakeSet, RefilteringASleepingPairEndsItAtTheNextStep)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    RecordingListener listener;
    world.SetContactListener(&listener);
    const std::vector<b2Body*> boxes = BuildStacks(world, 1);
    StepUntilAsleep(world);
    world.Step(kTimeStep, 8, 3);
    ASSERT_EQ(world.GetContactManager().GetAwakeContactCount(), 0);
    const int contactsBefore = world.GetContactCount();
    const int endsBefore = listener.ends;

    b2Filter filter = boxes[1]->GetFixtureList()->GetFilterData();
    filter.maskBits = 0;
    boxes[1]->GetFixtureList()->SetFilterData(filter);
    world.Step(kTimeStep, 8, 3);

    EXPECT_EQ(world.GetContactCount(), contactsBefore - 1);
    EXPECT_EQ(listener.ends, endsBefore + 1);
    // Losing a touching contact wakes both sides.
    EXPECT_TRUE(boxes[0]->IsAwake());
    EXPECT_TRUE(boxes[1]->IsAwake());
}

// Only bullets get continuous treatment: the world's bullet count must follow the flag.
TEST(SolverAwakeSet, BulletFlagIsCountedThroughRepeatedChanges)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* wall = CreateBox(world, b2Vec2(1.0f, 0.0f), 0.05f, 2.0f, b2_staticBody);
    b2Body* bullet = CreateCircle(world, b2Vec2(0.0f, 0.5f), 0.1f);
    b2Body* plain = CreateCircle(world, b2Vec2(0.0f, -0.5f), 0.1f);
    bullet->SetBullet(true);
    bullet->SetBullet(true);
    plain->SetBullet(true);
    plain->SetBullet(false);
    bullet->SetLinearVelocity(b2Vec2(90.0f, 0.0f));
    plain->SetLinearVelocity(b2Vec2(90.0f, 0.0f));

    // 1.5 m in one step: only the continuous pass stops a body at the thin wall.
    world.Step(kTimeStep, 8, 3);
    EXPECT_LT(bullet->GetPosition().x, wall->GetPosition().x);
    EXPECT_GT(plain->GetPosition().x, wall->GetPosition().x);
}
