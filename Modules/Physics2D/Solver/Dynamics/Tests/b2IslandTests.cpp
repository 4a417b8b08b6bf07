// The island solve: per-step displacement limits, the restitution threshold,
// sleeping and waking.
#include <gtest/gtest.h>

#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/Tests/b2TestScenes.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"

using namespace b2Test;

namespace
{
class SolverIsland : public TuningResetTest
{
};
} // namespace

TEST_F(SolverIsland, OneStepsDisplacementIsClampedByTheTranslationLimit)
{
    struct Case
    {
        float maxTranslationSpeed;
        float expectedDisplacement;
        float expectedVelocity;
    };
    // Velocity 200 over a step of 1/50 s covers 4 units.
    const Case cases[] = {
        {100.0f, 4.0f, 200.0f},
        {2.0f, 2.0f, 100.0f},
        {4.5f, 4.0f, 200.0f},
    };
    for (const Case& c : cases)
    {
        b2TuningSettings settings;
        settings.maxTranslationSpeed = c.maxTranslationSpeed;
        b2ApplyTuning(settings);

        b2World world(b2Vec2(0.0f, 0.0f));
        b2Body* body = CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
        body->SetLinearVelocity(b2Vec2(200.0f, 0.0f));
        world.Step(1.0f / 50.0f, 8, 3);

        EXPECT_NEAR(body->GetPosition().x, c.expectedDisplacement, 1e-5f) << c.maxTranslationSpeed;
        EXPECT_NEAR(body->GetLinearVelocity().x, c.expectedVelocity, 1e-3f) << c.maxTranslationSpeed;
    }
}

TEST_F(SolverIsland, OneStepsRotationIsClampedByTheRotationLimit)
{
    b2TuningSettings settings; // 360 degrees per step
    b2ApplyTuning(settings);

    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* body = CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
    body->SetAngularVelocity(1000.0f); // 20 radians over a step of 1/50 s
    world.Step(1.0f / 50.0f, 8, 3);

    EXPECT_NEAR(body->GetAngle(), b2_twoPi, 1e-4f);
    EXPECT_NEAR(body->GetAngularVelocity(), b2_twoPi * 50.0f, 1e-2f);
}

TEST_F(SolverIsland, RestitutionAppliesOnlyAboveTheVelocityThreshold)
{
    struct Case
    {
        float approachSpeed;
        float threshold;
        bool bounces;
    };
    const Case cases[] = {
        {0.5f, 1.0f, false},
        {2.0f, 1.0f, true},
        {0.5f, 0.25f, true},
    };
    for (const Case& c : cases)
    {
        b2TuningSettings settings;
        settings.velocityThreshold = c.threshold;
        b2ApplyTuning(settings);

        b2World world(b2Vec2(0.0f, 0.0f));
        CreateGround(world);
        b2Body* ball = CreateCircle(world, b2Vec2(0.0f, 0.5f + 0.2f), 0.5f);
        ball->GetFixtureList()->SetRestitution(1.0f);
        ball->SetLinearVelocity(b2Vec2(0.0f, -c.approachSpeed));

        StepWorld(world, 60);

        const float vy = ball->GetLinearVelocity().y;
        if (c.bounces)
            EXPECT_NEAR(vy, c.approachSpeed, 0.05f * c.approachSpeed) << c.approachSpeed << " " << c.threshold;
        else
            EXPECT_NEAR(vy, 0.0f, 0.01f) << c.approachSpeed << " " << c.threshold;
    }
}

TEST_F(SolverIsland, RestingBoxSleepsAfterTheTimeToSleepAndWakingSpreadsThroughTheIsland)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    CreateGround(world);
    b2Body* bottom = CreateBox(world, b2Vec2(0.0f, 0.5f), 0.5f, 0.5f);
    b2Body* top = CreateBox(world, b2Vec2(0.0f, 1.5f), 0.5f, 0.5f);

    int sleepStep = -1;
    for (int step = 1; step <= 120 && sleepStep < 0; ++step)
    {
        world.Step(kTimeStep, 8, 3);
        if (!bottom->IsAwake())
            sleepStep = step;
    }
    ASSERT_GT(sleepStep, 0);
    // Resting from the start, the island sleeps once 0.5 s have passed.
    EXPECT_GE(sleepStep * kTimeStep, 0.5f - 1e-4f);
    EXPECT_LE(sleepStep * kTimeStep, 0.75f);
    EXPECT_FALSE(top->IsAwake());

    // Touching one body of the island wakes all of it at the next step.
    top->SetAwake(true);
    world.Step(kTimeStep, 8, 3);
    EXPECT_TRUE(bottom->IsAwake());
    EXPECT_TRUE(top->IsAwake());
}

TEST_F(SolverIsland, BodyThatMayNotSleepKeepsItsIslandAwake)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    CreateGround(world);
    b2Body* bottom = CreateBox(world, b2Vec2(0.0f, 0.5f), 0.5f, 0.5f);
    b2Body* top = CreateBox(world, b2Vec2(0.0f, 1.5f), 0.5f, 0.5f);
    top->SetSleepingAllowed(false);

    StepWorld(world, 120);
    EXPECT_TRUE(bottom->IsAwake());
    EXPECT_TRUE(top->IsAwake());
}

// A body alone, at rest in empty space: with position iterations its island is within
// tolerance and falls asleep after the time to sleep; without any it never counts as
// solved and stays awake, as an island with constraints would.
TEST_F(SolverIsland, LoneBodySleepsOnlyWhenPositionsAreIterated)
{
    struct Case
    {
        int positionIterations;
        bool asleep;
    };
    const Case cases[] = {{3, true}, {1, true}, {0, false}};
    for (const Case& c : cases)
    {
        b2World world(b2Vec2(0.0f, 0.0f));
        b2Body* body = CreateBox(world, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
        body->SetLinearVelocity(b2Vec2(0.001f, 0.0f)); // below the sleep tolerance
        StepWorld(world, 60, kTimeStep, 8, c.positionIterations);
        EXPECT_EQ(body->IsAwake(), !c.asleep) << c.positionIterations;
        if (c.asleep)
            continue;
        // Moving as it did, one step's distance a step.
        EXPECT_NEAR(body->GetPosition().x, 60 * kTimeStep * 0.001f, 1e-6f);
    }
}
