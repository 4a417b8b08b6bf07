// Time of impact of moving shapes.
#include <gtest/gtest.h>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Collision/b2Distance.h"
#include "Modules/Physics2D/Solver/Collision/b2TimeOfImpact.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"

namespace
{
// Checks the state and the time that b2TimeOfImpact reports for a small circle flying at a thin
// upright box and for a spinning bar. Sweep builds a motion from start and end poses, and Run
// keeps the box still while the circle follows the given sweep. Times are fractions of that sweep,
// so 0 is its start and 1 its end.
b2Sweep Sweep(b2Vec2 from, b2Vec2 to, float a0 = 0.0f, float a = 0.0f)
{
    b2Sweep sweep;
    sweep.localCenter.SetZero();
    sweep.c0 = from;
    sweep.c = to;
    sweep.a0 = a0;
    sweep.a = a;
    sweep.alpha0 = 0.0f;
    return sweep;
}

class b2TimeOfImpactTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        b2ResetTuning();
        wall.SetAsBox(0.05f, 2.0f); // thin static box at the origin
        bullet.m_Radius = 0.1f;
    }

    b2TOIOutput Run(const b2Sweep& bulletSweep, float tMax = 1.0f)
    {
        b2TOIInput input;
        input.proxyA.Set(&wall, 0);
        input.proxyB.Set(&bullet, 0);
        // Equal start and end poses keep the wall still, so all relative motion comes from the
        // bullet's sweep.
        input.sweepA = Sweep(b2Vec2(0, 0), b2Vec2(0, 0));
        input.sweepB = bulletSweep;
        input.tMax = tMax;
        b2TOIOutput output;
        b2TimeOfImpact(&output, &input);
        return output;
    }

    b2PolygonShape wall;
    b2CircleShape bullet;
};

TEST_F(b2TimeOfImpactTests, BulletThroughAThinBox_TouchesWithinTheStep)
{
    // The centre travels 10 units and meets the wall's left face at x = -0.05, so the hit falls a
    // little before t = 0.5. Both end poses are clear of the wall, and a test of those alone would
    // miss it.
    b2TOIOutput output = Run(Sweep(b2Vec2(-5, 0.3f), b2Vec2(5, 0.3f)));
    ASSERT_EQ(output.state, b2TOIOutput::e_touching);
    EXPECT_GT(output.t, 0.0f);
    EXPECT_LT(output.t, 1.0f);

    // At t the gap to the wall is near the target (radii - 3 x linear slop).
    b2Transform xfB;
    Sweep(b2Vec2(-5, 0.3f), b2Vec2(5, 0.3f)).GetTransform(&xfB, output.t);
    b2DistanceInput input;
    input.proxyA.Set(&wall, 0);
    input.proxyB.Set(&bullet, 0);
    input.transformA.SetIdentity();
    input.transformB = xfB;
    // Without the radii the distance runs from the circle's centre to the box, which is why the
    // target below adds both radii back in.
    input.useRadii = false;
    b2SimplexCache cache;
    b2DistanceOutput distance;
    b2Distance(&distance, &cache, &input);
    float target = b2Max(b2_linearSlop, wall.m_Radius + bullet.m_Radius - 3.0f * b2_linearSlop);
    EXPECT_NEAR(distance.distance, target, 0.25f * b2_linearSlop + 1e-5f);
}

TEST_F(b2TimeOfImpactTests, States_ForOverlapMissAndSpin)
{
    b2TOIOutput overlapped = Run(Sweep(b2Vec2(0, 0), b2Vec2(5, 0)));
    EXPECT_EQ(overlapped.state, b2TOIOutput::e_overlapped);
    EXPECT_EQ(overlapped.t, 0.0f);

    // At y = 3 the centre passes 1.0 above the wall's top at y = 2, far more than the radius of
    // 0.1. A miss reports the full tMax as its time.
    b2TOIOutput separated = Run(Sweep(b2Vec2(-5, 3), b2Vec2(5, 3)));
    EXPECT_EQ(separated.state, b2TOIOutput::e_separated);
    EXPECT_EQ(separated.t, 1.0f);

    // The path that hits above, cut off at t = 0.25, where the centre has only reached x = -2.5.
    b2TOIOutput shortStep = Run(Sweep(b2Vec2(-5, 0.3f), b2Vec2(5, 0.3f)), 0.25f);
    EXPECT_EQ(shortStep.state, b2TOIOutput::e_separated);
    EXPECT_EQ(shortStep.t, 0.25f);

    // A spinning box sweeping its corner into the wall.
    b2PolygonShape paddle;
    // The half length of 1.0 exceeds the 0.75 from the paddle's centre to the wall's right face,
    // so a turn brings an end into the wall although the centre never moves.
    paddle.SetAsBox(1.0f, 0.05f);
    b2TOIInput input;
    input.proxyA.Set(&wall, 0);
    input.proxyB.Set(&paddle, 0);
    input.sweepA = Sweep(b2Vec2(0, 0), b2Vec2(0, 0));
    // Upright at first (clear of the wall), its lower end swings through the wall.
    input.sweepB = Sweep(b2Vec2(0.8f, 1.0f), b2Vec2(0.8f, 1.0f), 0.5f * b2_pi, 40.5f * b2_pi + 2.0f);
    input.tMax = 1.0f;
    b2TOIOutput spin;
    b2TimeOfImpact(&spin, &input);
    EXPECT_EQ(spin.state, b2TOIOutput::e_touching);
    EXPECT_GT(spin.t, 0.0f);
    EXPECT_LT(spin.t, 1.0f);
}

TEST_F(b2TimeOfImpactTests, NonFiniteSweeps_AreRefused)
{
    b2TOIOutput output = Run(Sweep(b2Vec2(-5, NAN), b2Vec2(5, 0.3f)));
    EXPECT_EQ(output.state, b2TOIOutput::e_failed);
    EXPECT_EQ(output.t, 0.0f);

    // Here only the end angle is infinite; the positions are finite.
    output = Run(Sweep(b2Vec2(-5, 0), b2Vec2(5, 0), 0.0f, INFINITY));
    EXPECT_EQ(output.state, b2TOIOutput::e_failed);

    output = Run(Sweep(b2Vec2(-5, 0.3f), b2Vec2(5, 0.3f)), NAN);
    EXPECT_EQ(output.state, b2TOIOutput::e_failed);
}
} // namespace
