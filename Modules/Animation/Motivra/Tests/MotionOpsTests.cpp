// Motion records summed and blended by weight, deltas and velocities, repeated cycles and the loop
// time of a clip.
#include "Modules/Animation/Motivra/Clip/MotionOps.h"
#include "Modules/Animation/Motivra/Math/Float4Math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace motivra;

float QuatLength(const float4& q)
{
    return std::sqrt(q.x() * q.x() + q.y() * q.y() + q.z() * q.z() + q.w() * q.w());
}

// Requires w near +1, so (0, 0, 0, -1) fails although it is the same rotation. The callers
// therefore also check the sign.
void ExpectIdentityRotation(const float4& q)
{
    EXPECT_NEAR(q.x(), 0.0f, 1e-6f);
    EXPECT_NEAR(q.y(), 0.0f, 1e-6f);
    EXPECT_NEAR(q.z(), 0.0f, 1e-6f);
    EXPECT_NEAR(q.w(), 1.0f, 1e-6f);
}

// Time counts in clip lengths. Without looping it is clamped to 0..1, so 1.7 ends at 1 and -0.4 at
// 0. With looping, 1.7 becomes 0.7 after one whole cycle. The reversed and negative-speed cases
// run from the end, so 0.25 played at speed -1 gives 0.75.
TEST(MotionOps, ClipLoopTimeWithAndWithoutLoop)
{
    const struct
    {
        bool loop;
        bool reverse;
        float time;
        float speed;
        float expectedTime;
        float expectedCycles;
    } cases[] = {
        {false, false, 1.7f, 1.0f, 1.0f, 0.0f}, {true, false, 1.7f, 1.0f, 0.7f, 1.0f},
        {false, false, -0.4f, 1.0f, 0.0f, 0.0f}, {true, true, -0.25f, 1.0f, 0.75f, -0.0f},
        {true, false, 0.25f, -1.0f, 0.75f, 0.0f},
    };
    for (const auto& c : cases)
    {
        const ClipLoopTime t = ComputeClipLoopTime(c.loop, c.reverse, c.time, 2.0f, 6.0f, 0.0f, c.speed);
        EXPECT_NEAR(t.normalizedTime, c.expectedTime, 1e-6f) << c.time;
        // The -0.0f in the table equals 0.0f in this comparison, so the sign of a zero cycle count
        // is not tested.
        EXPECT_EQ(t.cycles, c.expectedCycles) << c.time;
        EXPECT_EQ(t.length, 4.0f);
        // The clip runs from 2 to 6, so the normalised time is scaled by 4 and moved by 2: 0.7
        // gives 4.8.
        EXPECT_NEAR(t.clipTime, 2.0f + 4.0f * c.expectedTime, 1e-5f);
    }
}

// Added as they stand, the two halves would cancel to a zero quaternion with no direction left to
// normalise. One of them has to be flipped to the other's hemisphere during accumulation.
TEST(MotionOps, OppositeHemisphereRotationsAtHalfWeightFinishAsAUnitQuaternion)
{
    const float s = std::sqrt(0.5f);
    MotionOutput a, b, sum;
    a.m_MotionX.q = float4(0.0f, s, 0.0f, s);   // +90° about Y
    b.m_MotionX.q = float4(0.0f, -s, 0.0f, -s); // the same rotation from the other hemisphere
    // A sum has a fixed order: reset, then accumulate each record with its weight, then finish
    // with the total of those weights.
    ResetMotionAccumulator(sum);
    const human::HumanPoseMask none;
    AccumulateMotion(sum, a, true, false, none, 0.5f);
    AccumulateMotion(sum, b, true, false, none, 0.5f);
    FinishMotionAccumulation(sum, true, false, none, 1.0f);
    EXPECT_NEAR(QuatLength(sum.m_MotionX.q), 1.0f, 1e-6f);
    // Either sign of the result is the same rotation, so only the magnitude is compared.
    EXPECT_NEAR(std::fabs(sum.m_MotionX.q.y()), s, 1e-6f);
}

TEST(MotionOps, FinishingAnEmptySumLeavesIdentities)
{
    MotionOutput sum;
    ResetMotionAccumulator(sum);
    // With a total weight of zero there is nothing to divide by or normalise, so finishing has to
    // supply identities, here for the human goals and feet as well.
    FinishMotionAccumulation(sum, true, true, human::FullHumanPoseMask(), 0.0f);
    for (const xform* x : {&sum.m_RootX, &sum.m_MotionX, &sum.m_MotionStartX, &sum.m_MotionStopX, &sum.m_TrailingX,
                           &sum.m_LeftFootGoalX, &sum.m_RightFootDeltaX})
        ExpectIdentityRotation(x->q);
}

TEST(MotionOps, PartialSumIsCompletedByIdentityAndTheHeightWeightAveraged)
{
    MotionOutput a, sum;
    a.m_MotionX.q = float4(0.0f, 1.0f, 0.0f, 0.0f); // half turn about Y
    a.m_PositionYWeight = 1.0f;
    ResetMotionAccumulator(sum);
    AccumulateMotion(sum, a, true, false, human::HumanPoseMask(), 0.5f);
    // The total passed is 0.5, so half the weight is missing. For the rotation, identity fills the
    // gap: (0, 0.5, 0, 0.5) normalises to y = w = 0.7071.
    FinishMotionAccumulation(sum, true, false, human::HumanPoseMask(), 0.5f);
    // Half of the half turn and half of the identity: a quarter turn.
    EXPECT_NEAR(sum.m_MotionX.q.y(), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(sum.m_MotionX.q.w(), std::sqrt(0.5f), 1e-6f);
    // This value is divided by the total instead: 0.5 * 1 / 0.5 is 1. Filling up with zero would
    // have given 0.5.
    EXPECT_FLOAT_EQ(sum.m_PositionYWeight, 1.0f);
}

TEST(MotionOps, BlendCopiesAtOneAndInterpolatesBelow)
{
    MotionOutput destination, source;
    source.m_Velocity = float4(2.0f, 0.0f, 0.0f, 0.0f);
    source.m_MotionX.t = float4(4.0f, 0.0f, 0.0f, 0.0f);
    // The destination starts at zero, so a quarter of the source arrives: 2 becomes 0.5 and 4
    // becomes 1.
    BlendMotion(destination, source, true, false, human::HumanPoseMask(), 0.25f);
    EXPECT_FLOAT_EQ(destination.m_Velocity.x(), 0.5f);
    EXPECT_FLOAT_EQ(destination.m_MotionX.t.x(), 1.0f);
    // Runs on the destination already blended to 1, so reading 4 shows that weight one keeps
    // nothing of the earlier value.
    BlendMotion(destination, source, true, false, human::HumanPoseMask(), 1.0f);
    EXPECT_FLOAT_EQ(destination.m_MotionX.t.x(), 4.0f);
}

TEST(MotionOps, DeltaAndVelocitiesRoundTrip)
{
    const float s = std::sqrt(0.5f);
    xform delta = xform::Identity();
    delta.t = float4(1.0f, 0.0f, 2.0f, 0.0f);
    delta.q = float4(0.0f, s, 0.0f, s); // 90° about Y

    MotionOutput motion;
    // The time step must be set before the delta, because the velocities are the delta divided by
    // it: 2 units in 0.5 give 4.
    motion.m_DeltaTime = 0.5f;
    SetMotionFromDelta(motion, delta);
    EXPECT_FLOAT_EQ(motion.m_Velocity.z(), 4.0f);
    EXPECT_NEAR(motion.m_AngularVelocity.y(), 3.14159265f, 2e-5f); // π/2 over half a second
    const xform back = GetMotionDeltaTransform(motion);
    EXPECT_NEAR(back.t.x(), 1.0f, 1e-6f);
    EXPECT_NEAR(back.q.y(), s, 1e-5f);
    EXPECT_NEAR(back.q.w(), s, 1e-5f);

    // The same rotation written from the other hemisphere turns the same short way.
    MotionOutput negated;
    negated.m_DeltaTime = 0.5f;
    // With w negative, the angle read directly would be 270°. The quaternion has to be negated
    // first to give 90°, which over half a second is π.
    SetMotionAngularVelocity(negated, float4(0.0f, -s, 0.0f, -s));
    EXPECT_NEAR(negated.m_AngularVelocity.y(), 3.14159265f, 2e-5f);

    MotionOutput still;
    // A time step of zero must give zero velocities instead of infinities or NaN, and the delta
    // rotation read back is then identity.
    still.m_DeltaTime = 0.0f;
    SetMotionFromDelta(still, delta);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(still.m_Velocity[i], 0.0f);
        EXPECT_EQ(still.m_AngularVelocity[i], 0.0f);
    }
    ExpectIdentityRotation(GetMotionDeltaRotation(still));
}

TEST(MotionOps, RepeatedAndLoopedCycles)
{
    const float s = std::sqrt(0.5f);
    xform step = xform::Identity();
    step.t = float4(1.0f, 0.0f, 0.0f, 0.0f);
    step.q = float4(0.0f, s, 0.0f, s); // each step walks 1 forward, then turns left 90°
    const struct
    {
        int32_t n;
        float x, z;
    } cases[] = {{0, 0.0f, 0.0f}, {-2, 0.0f, 0.0f}, {1, 1.0f, 0.0f}, {2, 1.0f, -1.0f}, {4, 0.0f, 0.0f}};
    // Each step is applied in the frame the previous ones left. After the first, the walker stands
    // at (1, 0) and its x axis points to -z, so the second ends at (1, -1). Four steps close the
    // square. Zero and negative counts leave the position at the origin.
    for (const auto& c : cases)
    {
        const xform r = RepeatTransform(step, c.n);
        EXPECT_NEAR(r.t.x(), c.x, 1e-5f) << c.n;
        EXPECT_NEAR(r.t.z(), c.z, 1e-5f) << c.n;
    }

    // One cycle from start to stop covers 3 units, and whole cycles are added to the 0.5 inside
    // the current one: 0.5 + 2 * 3 = 6.5, and 0.5 - 3 = -2.5. A speed of -1 turns one cycle
    // forward into one backward.
    xform start = xform::Identity(), stop = xform::Identity(), x = xform::Identity();
    stop.t = float4(3.0f, 0.0f, 0.0f, 0.0f);
    x.t = float4(0.5f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(LoopCyclesTransform(x, start, stop, 2, 1.0f).t.x(), 6.5f);
    EXPECT_FLOAT_EQ(LoopCyclesTransform(x, start, stop, -1, 1.0f).t.x(), -2.5f);
    EXPECT_FLOAT_EQ(LoopCyclesTransform(x, start, stop, 1, -1.0f).t.x(), -2.5f);
    EXPECT_FLOAT_EQ(LoopCyclesTransform(x, start, stop, 0, 1.0f).t.x(), 0.5f);
}

TEST(MotionOps, TransformsFromCurveValuesReadNeutralWhereMissing)
{
    // Each slot holds the index of a value, with the position in the first three and the rotation
    // in the last four, and -1 marks a missing component. Slot 0 points at values[2], so x reads
    // 5.
    int32_t slots[7] = {2, -1, -1, -1, -1, -1, -1};
    const float values[3] = {0.0f, 0.0f, 5.0f};
    const xform x = ReadTransformFromValues(slots, 0, values);
    EXPECT_EQ(x.t.x(), 5.0f);
    EXPECT_EQ(x.t.y(), 0.0f);
    ExpectIdentityRotation(x.q);
    // A rotation of no length at all gives identity, not NaN.
    int32_t rotationSlots[7] = {-1, -1, -1, 0, 0, 0, 0};
    const float zero[1] = {0.0f};
    // All four rotation slots point at the same zero, so the quaternion has no length and
    // normalising it would divide by zero.
    ExpectIdentityRotation(ReadTransformFromValues(rotationSlots, 0, zero).q);
}

TEST(MotionOps, MotionDeltaMovesAlongTheTransformsFrameAndScale)
{
    AvatarConstant avatar;
    MotionOutput motion;
    motion.m_DeltaTime = 0.5f;
    motion.m_Velocity = float4(0.0f, 0.0f, 2.0f, 0.0f);
    AvatarOutput output;
    // The output only points at the motion record, so motion must stay alive until the call is
    // done.
    output.m_Motion = &motion;
    const float s = std::sqrt(0.5f);
    xform x = xform::Identity();
    x.q = float4(0.0f, s, 0.0f, s); // facing +X
    x.s = float4(3.0f, 3.0f, 3.0f, 1.0f);
    // A velocity of 2 over 0.5 is 1 unit along the local z. The scale makes it 3, and the quarter
    // turn about Y directs it along +x.
    ApplyMotionDelta(avatar, output, x);
    EXPECT_NEAR(x.t.x(), 3.0f, 1e-5f);
    EXPECT_NEAR(x.t.z(), 0.0f, 1e-5f);
}

} // namespace
