// The human pose record and its algebra.
#include "Modules/Animation/Motivra/Human/HumanPose.h"

#include "Modules/Animation/Motivra/Math/Float4Math.h"
#include "Modules/Animation/Motivra/TestSupport/PoseChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{

using namespace motivra;
using namespace motivra::human;
using namespace motivra::testing;
namespace m = motivra::math;

// The seed is taken by reference, so successive calls in RandomPose continue one sequence. Scale
// stays 1 and the translation's w stays 0.
xform RandomXform(uint32_t& seed)
{
    xform x;
    x.t = float4(RandomUnit(seed), RandomUnit(seed), RandomUnit(seed), 0.0f);
    x.q = RandomRotation(seed, 2.0f);
    x.s = float4(1.0f);
    return x;
}

// The seed is a copy, so equal seeds give equal poses; the blend test builds seed 22 several times
// and relies on that. Transforms and muscles are random, while weights, hints and the look-at
// values are fixed numbers that the tests can name, such as 0.7 and 0.4.
HumanPose RandomPose(uint32_t seed)
{
    HumanPose pose;
    pose.m_RootX = RandomXform(seed);
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_X = RandomXform(seed);
        goal.m_WeightT = 0.7f;
        goal.m_WeightR = 0.3f;
        goal.m_HintT = float4(1, 2, 3, 0);
        goal.m_HintWeightT = 0.4f;
    }
    pose.m_LookAtPosition = float4(4, 5, 6, 0);
    pose.m_LookAtWeight = float4(0.1f, 0.2f, 0.3f, 0.4f);
    for (float& v : pose.m_DoFArray)
        v = RandomUnit(seed);
    for (float& v : pose.m_LeftHandPose.m_DoFArray)
        v = RandomUnit(seed);
    for (float& v : pose.m_RightHandPose.m_DoFArray)
        v = RandomUnit(seed);
    for (float4& t : pose.m_TDoFArray)
        t = float4(RandomUnit(seed), RandomUnit(seed), RandomUnit(seed), 0.0f);
    return pose;
}

// Exact on purpose: a reset has to write the identity, not come close to it.
bool IsIdentity(const xform& x)
{
    return MaxDifference(x.t, float4(0.0f)) == 0.0f && MaxDifference(x.q, float4(0, 0, 0, 1)) == 0.0f &&
           MaxDifference(x.s, float4(1.0f)) == 0.0f;
}

// Translation and scale are compared on x, y and z only, so a differing w passes. The comparisons
// are strict, so the tolerance must be above 0.
void ExpectSameXform(const xform& a, const xform& b, float tolerance)
{
    EXPECT_LT(MaxDifference(a.t, b.t, 3), tolerance);
    EXPECT_TRUE(SameRotation(a.q, b.q, tolerance));
    EXPECT_LT(MaxDifference(a.s, b.s, 3), tolerance);
}

TEST(MotivraHumanPoseTest, NewPoseIsIdentityWithZeroWeights)
{
    const HumanPose pose;
    EXPECT_TRUE(IsIdentity(pose.m_RootX));
    for (const HumanGoal& goal : pose.m_GoalArray)
    {
        EXPECT_TRUE(IsIdentity(goal.m_X));
        EXPECT_EQ(goal.m_WeightT, 0.0f);
        EXPECT_EQ(goal.m_WeightR, 0.0f);
        EXPECT_EQ(goal.m_HintWeightT, 0.0f);
    }
    EXPECT_EQ(MaxDifference(pose.m_LookAtWeight, float4(0.0f)), 0.0f);
    for (const float v : pose.m_DoFArray)
        EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(IsIdentity(pose.m_LeftHandPose.m_GrabX));
    EXPECT_EQ(pose.m_RightHandPose.m_Grab, 0.0f);

    HumanPose reset = RandomPose(3);
    // A reset sets transforms to identity and muscles to 0 but leaves goal weights and the look-at
    // position as they were, here 0.7 and 4.
    ResetHumanPose(reset);
    EXPECT_TRUE(IsIdentity(reset.m_GoalArray[2].m_X));
    EXPECT_EQ(reset.m_GoalArray[2].m_WeightT, 0.7f);
    EXPECT_EQ(reset.m_DoFArray[40], 0.0f);
    EXPECT_EQ(reset.m_LookAtPosition.x(), 4.0f);

    HumanPose zero = RandomPose(4);
    ZeroHumanPose(zero);
    // Zeroing differs from resetting in the rotation: the quaternion becomes (0, 0, 0, 0), which
    // is no rotation at all but the right start for a weighted sum. Scale still becomes 1, and the
    // hint weight is kept.
    EXPECT_EQ(MaxDifference(zero.m_RootX.q, float4(0.0f)), 0.0f);
    EXPECT_EQ(MaxDifference(zero.m_GoalArray[1].m_X.s, float4(1.0f)), 0.0f);
    EXPECT_EQ(zero.m_GoalArray[1].m_HintWeightT, 0.4f);
}

TEST(MotivraHumanPoseTest, MaskedCopyTakesOnlyTheSelectedParts)
{
    const HumanPose source = RandomPose(11);
    HumanPose destination = RandomPose(12);
    HumanPoseMask mask;
    // Muscle bits start at 1, so bits 1 and 2 select muscles 0 and 1.
    mask.Set(1);
    mask.Set(2);
    CopyHumanPoseMasked(destination, source, mask);
    EXPECT_EQ(destination.m_DoFArray[0], source.m_DoFArray[0]);
    EXPECT_EQ(destination.m_DoFArray[1], source.m_DoFArray[1]);
    // Unselected parts do not keep the destination's old values. Muscles fall to 0 and transforms
    // to identity, which shows because the destination began as a random pose.
    for (int32_t i = 2; i < kBodyMuscleCount; ++i)
        EXPECT_EQ(destination.m_DoFArray[i], 0.0f) << i;
    EXPECT_TRUE(IsIdentity(destination.m_RootX));
    for (const HumanGoal& goal : destination.m_GoalArray)
    {
        EXPECT_TRUE(IsIdentity(goal.m_X));
        EXPECT_EQ(goal.m_WeightT, 0.7f); // goal weights are not the mask's
    }
    for (int32_t i = 0; i < kHandMuscleCount; ++i)
        EXPECT_EQ(destination.m_LeftHandPose.m_DoFArray[i] + destination.m_RightHandPose.m_DoFArray[i], 0.0f);
    for (const float4& t : destination.m_TDoFArray)
        EXPECT_EQ(MaxDifference(t, float4(0.0f)), 0.0f);
    // Both poses hold 5 here, so this shows that the look-at position is not cleared, not which
    // pose it came from.
    EXPECT_EQ(destination.m_LookAtPosition.y(), 5.0f);

    // The full mask copies everything, transforms included.
    HumanPose full = RandomPose(13);
    CopyHumanPoseMasked(full, source, FullHumanPoseMask());
    EXPECT_EQ(std::memcmp(&full.m_GoalArray[3].m_X, &source.m_GoalArray[3].m_X, sizeof(xform)), 0);
    EXPECT_EQ(full.m_TDoFArray[7].y(), source.m_TDoFArray[7].y());

    HumanPose cleared = source;
    HumanPoseMask keep;
    keep.Set(kMaskFirstGoalBit + kLeftFootGoal);
    keep.Set(kMaskRightHandBit);
    // Works in place: goal 0 and the right hand are named in keep and survive, while goal 1 and
    // the left hand return to their defaults.
    ClearHumanPoseOutsideMask(cleared, keep);
    EXPECT_TRUE(MaskHasLeftFootGoal(keep));
    EXPECT_FALSE(MaskHasRightFootGoal(keep));
    EXPECT_EQ(cleared.m_GoalArray[0].m_X.t.x(), source.m_GoalArray[0].m_X.t.x());
    EXPECT_TRUE(IsIdentity(cleared.m_GoalArray[1].m_X));
    EXPECT_EQ(cleared.m_RightHandPose.m_DoFArray[5], source.m_RightHandPose.m_DoFArray[5]);
    EXPECT_EQ(cleared.m_LeftHandPose.m_DoFArray[5], 0.0f);
}

TEST(MotivraHumanPoseTest, BlendOfWeightZeroChangesNoByte)
{
    const HumanPose source = RandomPose(21);
    // NaN compares false with everything, so a test like weight <= 0 would let it through, while
    // !(weight > 0) stops it along with 0 and negative weights.
    for (const float weight : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        HumanPose destination = RandomPose(22);
        const HumanPose before = destination;
        BlendHumanPoseMasked(destination, source, FullHumanPoseMask(), weight);
        EXPECT_EQ(std::memcmp(&destination, &before, sizeof(HumanPose)), 0) << weight;
        // Runs on the same destination as the blend above, so one comparison copy serves both
        // calls.
        AddHumanPoseLayerMasked(destination, source, FullHumanPoseMask(), weight);
        EXPECT_EQ(std::memcmp(&destination, &before, sizeof(HumanPose)), 0) << weight;
    }
    HumanPose destination = RandomPose(22);
    BlendHumanPoseMasked(destination, source, FullHumanPoseMask(), 1.0f);
    // At weight 1 the root must equal the source byte for byte, which an interpolation that rounds
    // or renormalises might miss.
    EXPECT_EQ(std::memcmp(&destination.m_RootX, &source.m_RootX, sizeof(xform)), 0);
    EXPECT_EQ(destination.m_DoFArray[9], source.m_DoFArray[9]);

    // Halfway: values average, rotations meet halfway.
    HumanPose half = RandomPose(22);
    const HumanPose start = half;
    BlendHumanPoseMasked(half, source, FullHumanPoseMask(), 0.5f);
    EXPECT_NEAR(half.m_DoFArray[3], 0.5f * (start.m_DoFArray[3] + source.m_DoFArray[3]), 1e-6f);
    const float4 mid = half.m_RootX.q;
    // For unit quaternions the absolute dot product is the cosine of half the angle between them,
    // so equal values mean mid is equally far from both ends. The absolute value is needed because
    // q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(m::Dot4(mid, start.m_RootX.q).x()), std::fabs(m::Dot4(mid, source.m_RootX.q).x()), 1e-5f);
}

TEST(MotivraHumanPoseTest, AccumulationLendsTheMissingWeightToIdentity)
{
    HumanPose input;
    input.m_RootX.q = AxisAngle(0, 1, 0, 1.2f);
    input.m_RootX.t = float4(2, 0, 0, 0);
    input.m_DoFArray[5] = 0.8f;
    HumanPose accumulator;
    // The sum has to start from zeros. A new pose holds an identity rotation, which would count as
    // an extra input.
    ZeroHumanPose(accumulator);
    AccumulateHumanPose(accumulator, input, 0.5f);
    // The total weight is 0.5, so identity supplies the other 0.5. Adding half of a 1.2 rad turn
    // to half of identity and normalising gives 0.6 rad; x goes from 2 to 1 and the muscle from
    // 0.8 to 0.4.
    FinishHumanPoseAccumulation(accumulator, 0.5f);
    EXPECT_TRUE(SameRotation(accumulator.m_RootX.q, AxisAngle(0, 1, 0, 0.6f), 1e-6f));
    EXPECT_FLOAT_EQ(accumulator.m_RootX.t.x(), 1.0f);
    EXPECT_FLOAT_EQ(accumulator.m_DoFArray[5], 0.4f);

    // A negated input quaternion is the same rotation and is aligned before adding.
    HumanPose flipped = input;
    flipped.m_RootX.q = m::Negate(input.m_RootX.q);
    HumanPose both;
    ZeroHumanPose(both);
    AccumulateHumanPose(both, input, 0.5f);
    // Added without alignment, the two opposite quaternions would cancel to zero and leave nothing
    // to normalise.
    AccumulateHumanPose(both, flipped, 0.5f);
    FinishHumanPoseAccumulation(both, 1.0f);
    EXPECT_TRUE(SameRotation(both.m_RootX.q, input.m_RootX.q, 1e-6f));
}

TEST(MotivraHumanPoseTest, SubtractAndAddAreInverse)
{
    const HumanPose a = RandomPose(31), b = RandomPose(32);
    HumanPose zero;
    SubtractHumanPoses(zero, a, a);
    ExpectSameXform(zero.m_RootX, xform::Identity(), 1e-6f);
    ExpectSameXform(zero.m_GoalArray[2].m_X, xform::Identity(), 1e-6f);
    EXPECT_EQ(zero.m_DoFArray[17], 0.0f);
    EXPECT_EQ(MaxDifference(zero.m_TDoFArray[3], float4(0.0f)), 0.0f);

    HumanPose difference, back;
    SubtractHumanPoses(difference, a, b);
    // The difference goes second, on top of the pose that was subtracted: b combined with (a minus
    // b) gives a. Transforms get a wider tolerance, 2e-6, because two compositions round.
    AddHumanPoses(back, b, difference);
    ExpectSameXform(back.m_RootX, a.m_RootX, 2e-6f);
    ExpectSameXform(back.m_GoalArray[3].m_X, a.m_GoalArray[3].m_X, 2e-6f);
    EXPECT_NEAR(back.m_DoFArray[30], a.m_DoFArray[30], 1e-6f);
    EXPECT_NEAR(back.m_RightHandPose.m_DoFArray[19], a.m_RightHandPose.m_DoFArray[19], 1e-6f);

    // Scaling keeps the scalar part: weight 0 gives identity rotations.
    HumanPose scaled;
    ScaleHumanPose(scaled, a, 0.0f);
    ExpectSameXform(scaled.m_RootX, xform::Identity(), 1e-6f);
    ScaleHumanPose(scaled, a, 1.0f);
    EXPECT_TRUE(SameRotation(scaled.m_RootX.q, a.m_RootX.q, 1e-6f));
}

TEST(MotivraHumanPoseTest, AdditiveLayerComposesTheScaledSource)
{
    HumanPose destination, source;
    destination.m_RootX.q = AxisAngle(0, 0, 1, 0.5f);
    destination.m_RootX.t = float4(1, 0, 0, 0);
    source.m_RootX.q = AxisAngle(0, 0, 1, 0.3f);
    source.m_RootX.t = float4(1, 0, 0, 0);
    source.m_DoFArray[0] = 0.5f;
    destination.m_DoFArray[0] = 0.25f;
    HumanPoseMask mask;
    mask.Set(kMaskRootBit);
    mask.Set(kMaskFirstMuscleBit);
    // Both masked parts are set to values that can be followed by hand: the turns about z add, 0.5
    // + 0.3 = 0.8 rad, and the muscle becomes 0.25 + 0.5 = 0.75.
    AddHumanPoseLayerMasked(destination, source, mask, 1.0f);
    EXPECT_TRUE(SameRotation(destination.m_RootX.q, AxisAngle(0, 0, 1, 0.8f), 1e-6f));
    // The source's translation turned by the destination's 0.5 rad.
    EXPECT_NEAR(destination.m_RootX.t.x(), 1.0f + std::cos(0.5f), 1e-6f);
    EXPECT_NEAR(destination.m_RootX.t.y(), std::sin(0.5f), 1e-6f);
    EXPECT_FLOAT_EQ(destination.m_DoFArray[0], 0.75f);
}

TEST(MotivraHumanPoseTest, MirroringTwiceReturnsThePose)
{
    HumanPose pose = RandomPose(41);
    // The odd w of 9 makes it visible that mirroring clears w.
    pose.m_RootX.t = float4(1, 2, 3, 9);
    const HumanPose start = pose;
    MirrorHumanPose(pose);
    // Left eye in-out is negated where it stands; the sides are exchanged elsewhere.
    EXPECT_FLOAT_EQ(pose.m_DoFArray[16], -start.m_DoFArray[16]);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[15], start.m_DoFArray[15]);
    // Paired muscles trade places without a sign change, 39 with 48 and 30 with 22, whereas muscle
    // 1 stays where it is and is negated.
    EXPECT_FLOAT_EQ(pose.m_DoFArray[39], start.m_DoFArray[48]);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[30], start.m_DoFArray[22]);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[1], -start.m_DoFArray[1]);
    EXPECT_FLOAT_EQ(pose.m_LeftHandPose.m_DoFArray[4], start.m_RightHandPose.m_DoFArray[4]);
    // Translations and goal transforms do both: they swap sides, 4 with 5 and 0 with 1, and their
    // x changes sign.
    EXPECT_FLOAT_EQ(pose.m_TDoFArray[4].x(), -start.m_TDoFArray[5].x());
    EXPECT_FLOAT_EQ(pose.m_RootX.t.x(), -1.0f);
    EXPECT_EQ(pose.m_RootX.t.w(), 0.0f);
    EXPECT_FLOAT_EQ(pose.m_GoalArray[0].m_X.t.x(), -start.m_GoalArray[1].m_X.t.x());
    EXPECT_EQ(pose.m_GoalArray[0].m_WeightT, start.m_GoalArray[0].m_WeightT);

    MirrorHumanPose(pose);
    // Swaps and sign changes lose no precision, so muscles must return exactly. The transforms are
    // allowed a small tolerance.
    for (int32_t i = 0; i < kBodyMuscleCount; ++i)
        EXPECT_EQ(pose.m_DoFArray[i], start.m_DoFArray[i]) << i;
    ExpectSameXform(pose.m_RootX, start.m_RootX, 1e-6f);
    // The second mirroring does not bring back the 9, so the round trip restores x, y and z but
    // not w.
    EXPECT_EQ(pose.m_RootX.t.w(), 0.0f);
    for (int32_t g = 0; g < kGoalCount; ++g)
        ExpectSameXform(pose.m_GoalArray[g].m_X, start.m_GoalArray[g].m_X, 1e-6f);
    for (int32_t i = 0; i < kTranslationDoFCount; ++i)
        EXPECT_EQ(MaxDifference(pose.m_TDoFArray[i], start.m_TDoFArray[i]), 0.0f) << i;
    EXPECT_EQ(std::memcmp(pose.m_LeftHandPose.m_DoFArray, start.m_LeftHandPose.m_DoFArray, sizeof(float) * 20), 0);
}

} // namespace
