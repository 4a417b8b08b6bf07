// Continuous collision: which pairs get time-of-impact events, and where a bullet
// ends up in the step it would have passed through something.
#include <gtest/gtest.h>

#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/Tests/b2TestScenes.h"

using namespace b2Test;

namespace
{
// Each test builds a small world, fires a fast box at a thin obstacle and checks which side it
// ends up on. The speeds carry the box past the obstacle within a step or a few, so end-of-step
// overlap tests alone could miss the hit. Bullet flags and velocities are set before the first
// step.
class SolverContinuous : public TuningResetTest
{
};
} // namespace

TEST_F(SolverContinuous, OnlyPairsWithABulletAreSweptAgainstEachOther)
{
    struct Case
    {
        bool moverIsBullet;
        b2BodyType plankType;
        bool plankIsBullet;
        bool stopped;
    };
    // One bullet in the pair is enough, whichever body it is: in the fourth row only the plank has
    // the flag. A static plank alone does not bring a sweep.
    const Case cases[] = {
        {true, b2_staticBody, false, true},  {false, b2_staticBody, false, false},  {true, b2_dynamicBody, false, true},
        {false, b2_dynamicBody, true, true}, {false, b2_dynamicBody, false, false},
    };
    for (const Case& c : cases)
    {
        b2World world(b2Vec2(0.0f, 0.0f));
        // A thin plank across the path, far thinner than one step of travel.
        b2Body* plank = CreateBox(world, b2Vec2(5.0f, 0.0f), 0.05f, 1.0f, c.plankType, 5.0f);
        plank->SetBullet(c.plankIsBullet);
        b2Body* mover = CreateBox(world, b2Vec2(0.0f, 0.0f), 0.1f, 0.1f);
        mover->SetBullet(c.moverIsBullet);
        mover->SetLinearVelocity(b2Vec2(300.0f, 0.0f));

        StepWorld(world, 3);

        // A dynamic plank is pushed along by the hit, so the mover is compared with where the
        // plank is now, not with x = 5.
        const bool stopped = mover->GetPosition().x < plank->GetPosition().x;
        EXPECT_EQ(stopped, c.stopped) << c.moverIsBullet << " " << c.plankType << " " << c.plankIsBullet;
    }
}

TEST_F(SolverContinuous, FallingBulletStopsAtTheSurfaceInTheSameStep)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    CreateBox(world, b2Vec2(0.0f, -0.05f), 5.0f, 0.05f, b2_staticBody); // top face at y = 0
    b2Body* box = CreateBox(world, b2Vec2(0.0f, 2.0f), 0.25f, 0.25f);
    box->SetBullet(true);
    box->SetLinearVelocity(b2Vec2(0.0f, -200.0f)); // more than three units per step

    world.Step(kTimeStep, 8, 3);
    // Resting height is the half height, 0.25, less 0.05 for allowed overlap; an unswept step
    // would end below y = -1.
    EXPECT_GT(box->GetPosition().y, 0.25f - 0.05f);
    EXPECT_LT(box->GetPosition().y, 2.0f);
    EXPECT_GT(box->GetLinearVelocity().y, -1.0f);

    StepWorld(world, 60);
    EXPECT_NEAR(box->GetPosition().y, 0.25f, 0.02f);
}

TEST_F(SolverContinuous, ContactDisabledByTheListenerLetsTheBulletThrough)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    RecordingListener listener;
    world.SetContactListener(&listener);
    CreateBox(world, b2Vec2(5.0f, 0.0f), 0.05f, 1.0f, b2_staticBody);
    b2Body* bullet = CreateBox(world, b2Vec2(0.0f, 0.0f), 0.1f, 0.1f);
    bullet->SetBullet(true);
    bullet->SetLinearVelocity(b2Vec2(300.0f, 0.0f));
    listener.onBeforeSolve = [](b2Contact* contact) { contact->SetEnabled(false); };

    StepWorld(world, 3);
    // Without this, a bullet that was never swept would pass too.
    EXPECT_GT(listener.beforeSolves, 0);
    EXPECT_GT(bullet->GetPosition().x, 5.0f);
}
