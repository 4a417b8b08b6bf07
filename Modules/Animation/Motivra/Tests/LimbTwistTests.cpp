// Limb twist on the test humanoid's left arm.
#include "Modules/Animation/Motivra/Human/LimbTwist.h"

#include "Modules/Animation/Motivra/Math/Float4Math.h"
#include "Modules/Animation/Motivra/Skeleton/LimbIK.h"
#include "Modules/Animation/Motivra/Skeleton/Muscles.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonPose.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonSpace.h"
#include "Modules/Animation/Motivra/TestSupport/PoseChecks.h"
#include "Modules/Animation/Motivra/TestSupport/TestHumanoid.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace motivra;
using namespace motivra::human;
using namespace motivra::testing;
namespace m = motivra::math;

// Returns the first muscle value of the node, which is its roll. Share zero is expected to bring
// exactly this value to zero.
float RotationToMusclesRoll(const Skeleton& skeleton, const SkeletonPose& local, int32_t node)
{
    return RotationToMuscles(skeleton, local, node).x();
}

// An arm with its own humanoid, so that changing the axis frames in one test cannot affect
// another. The humanoid is declared first because the poses and node indices are built from it,
// and work is the second pose that the twist functions ask for.
struct Arm
{
    // Identity frames on forearm and hand: the roll is a turn about x.
    explicit Arm(bool identityFrames = true)
    {
        CopyTransformPose(humanoid.DefaultPose(), *local);
        if (identityFrames)
        {
            for (const int32_t node : {forearm, hand})
            {
                // The frames are changed in the humanoid itself, so the twist functions, which
                // receive the same humanoid, work with these values.
                humanoid.AxesOfNode(node).m_PreRotation = float4(0, 0, 0, 1);
                humanoid.AxesOfNode(node).m_PostRotation = float4(0, 0, 0, 1);
            }
        }
    }
    // Converts the current local pose into a temporary model pose on each call. Calling it before
    // and after an operation therefore compares two real states, and the rotation is returned by
    // value because the pose ends with the function.
    float4 ModelRotation(int32_t node)
    {
        ScopedPose model(humanoid.GetSkeleton());
        PoseLocalToModel(humanoid.GetSkeleton(), *local, *model);
        return model[node].q;
    }
    TestHumanoid humanoid;
    ScopedPose local{humanoid.GetSkeleton()}, work{humanoid.GetSkeleton()};
    int32_t forearm = humanoid.Node(kLeftLowerArm);
    int32_t hand = humanoid.Node(kLeftHand);
};

TEST(MotivraLimbTwistTest, ShareOfTheRollStaysAndTheRestMovesToTheChild)
{
    Arm arm;
    // A pure roll of 0.2 with share 0.5 leaves 0.1 on the forearm and hands 0.1 to the hand. The
    // two add up to 0.2 again, so the hand's model rotation stays the same.
    arm.local[arm.forearm].q = AxisAngle(1, 0, 0, 0.2f);
    const float4 handModel = arm.ModelRotation(arm.hand);
    const float4 share(0.5f);
    DistributeLimbTwist(arm.humanoid.Human(), *arm.local, *arm.work, kLeftLowerArm, kLeftHand, &share);
    EXPECT_TRUE(SameRotation(arm.local[arm.forearm].q, AxisAngle(1, 0, 0, 0.1f), 1e-6f));
    EXPECT_TRUE(SameRotation(arm.local[arm.hand].q, AxisAngle(1, 0, 0, 0.1f), 1e-6f));
    EXPECT_TRUE(SameRotation(arm.ModelRotation(arm.hand), handModel, 1e-6f));
}

TEST(MotivraLimbTwistTest, SharesOfOneAndZero)
{
    uint32_t seed = 99;
    for (const float s : {1.0f, 0.0f})
    {
        // Keeps the humanoid's own frames, so this test also covers the change between the bone's
        // frame and its local rotation, which identity frames would hide.
        Arm arm(false);
        // A bend and a roll, what the forearm's two muscles can hold (kind 1: the swing after the roll).
        const float4 frame = arm.humanoid.AxesOfNode(arm.forearm).m_PreRotation;
        // The right factor acts first: a roll of 0.4 about x, then a bend of 0.6 about z.
        const float4 inFrame = m::QuatMul(AxisAngle(0, 0, 1, 0.6f), AxisAngle(1, 0, 0, 0.4f));
        // Multiplying by the frame on the left and its conjugate on the right expresses the same
        // turn outside the frame, which is where local rotations are given.
        arm.local[arm.forearm].q = m::Normalize4(m::QuatMul(frame, m::QuatMul(inFrame, m::QuatConj(frame))));
        // The hand gets a rotation of its own, so the compensation must be combined with an
        // existing rotation and cannot simply replace it.
        arm.local[arm.hand].q = RandomRotation(seed, 0.8f);
        const float4 forearmBefore = arm.local[arm.forearm].q;
        const float4 handModel = arm.ModelRotation(arm.hand);
        const float4 share(s);
        DistributeLimbTwist(arm.humanoid.Human(), *arm.local, *arm.work, kLeftLowerArm, kLeftHand, &share);
        // Whatever roll leaves the forearm must reappear in the hand, so this holds for both
        // shares.
        EXPECT_TRUE(SameRotation(arm.ModelRotation(arm.hand), handModel, 1e-5f)) << s;
        const Skeleton& skeleton = arm.humanoid.GetSkeleton();
        const float4 post = arm.humanoid.AxesOfNode(arm.forearm).m_PostRotation;
        // The forearm keeps its direction in every case; with share 1 it keeps its rotation too.
        EXPECT_LT(MaxDifference(BoneAxisOf(arm.local[arm.forearm].q, post), BoneAxisOf(forearmBefore, post), 3), 1e-5f);
        if (s == 1.0f)
        {
            EXPECT_TRUE(SameRotation(arm.local[arm.forearm].q, forearmBefore, 1e-6f));
        }
        else
        {
            // With share 0 all the roll goes to the hand, so the forearm keeps the bend of 0.6 and
            // its roll muscle reads zero.
            EXPECT_NEAR(RotationToMusclesRoll(skeleton, *arm.local, arm.forearm), 0.0f, 1e-5f);
        }
    }
}

TEST(MotivraLimbTwistTest, EndRollMovesOntoTheMiddleBone)
{
    Arm arm;
    // The roll sits on the hand alone. After the transfer the forearm holds 0.6 and the hand is
    // back at identity, so their product, and with it the hand's model rotation, is unchanged.
    arm.local[arm.hand].q = AxisAngle(1, 0, 0, 0.6f);
    const float4 handModel = arm.ModelRotation(arm.hand);
    TransferEndRollToMiddle(arm.humanoid.Human(), *arm.local, *arm.work, kLeftLowerArm, kLeftHand, 0.05f);
    EXPECT_TRUE(SameRotation(arm.local[arm.forearm].q, AxisAngle(1, 0, 0, 0.6f), 1e-6f));
    EXPECT_TRUE(SameRotation(arm.local[arm.hand].q, float4(0, 0, 0, 1), 1e-6f));
    EXPECT_TRUE(SameRotation(arm.ModelRotation(arm.hand), handModel, 1e-6f));

    // 0.0005° is below the 0.05° tolerance: nothing changes.
    Arm small;
    // The factor converts degrees to radians, giving about 8.7e-6. That is tiny but not zero, so
    // the unchanged result comes from the tolerance.
    small.local[small.hand].q = AxisAngle(1, 0, 0, 0.0005f * 0.017453292f);
    const xform before = small.local[small.hand];
    TransferEndRollToMiddle(small.humanoid.Human(), *small.local, *small.work, kLeftLowerArm, kLeftHand, 0.05f);
    // Comparing bytes covers translation and scale as well, and would notice even a rotation
    // rewritten with rounding.
    EXPECT_EQ(std::memcmp(&small.local[small.hand], &before, sizeof(xform)), 0);
    EXPECT_EQ(MaxDifference(small.local[small.forearm].q, float4(0, 0, 0, 1)), 0.0f);
}

TEST(MotivraLimbTwistTest, AllEightJointsKeepTheLimbEndsInPlace)
{
    TestHumanoid humanoid;
    const Skeleton& skeleton = humanoid.GetSkeleton();
    ScopedPose local(skeleton), work(skeleton), before(skeleton), after(skeleton);
    CopyTransformPose(humanoid.DefaultPose(), *local);
    uint32_t seed = 7;
    // The eight limb joints are randomised together with one hand and one foot. The other hand and
    // foot keep their default local rotation, so the ends are tested with and without a rotation
    // of their own.
    for (const int32_t bone : {kLeftUpperArm, kLeftLowerArm, kRightUpperArm, kRightLowerArm, kLeftUpperLeg,
                               kLeftLowerLeg, kRightUpperLeg, kRightLowerLeg, kLeftHand, kRightFoot})
        local[humanoid.Node(bone)].q = RandomRotation(seed, 0.7f);
    // Taken before the twists are applied, since ApplyLimbTwists changes the local pose in place.
    PoseLocalToModel(skeleton, *local, *before);
    ApplyLimbTwists(humanoid.Human(), *local, *work);
    PoseLocalToModel(skeleton, *local, *after);
    // The twist passed down a limb has to be cancelled at its end, so the model rotations of hands
    // and feet must come out as they went in.
    for (const int32_t bone : {kLeftHand, kRightHand, kLeftFoot, kRightFoot})
        EXPECT_TRUE(SameRotation(after[humanoid.Node(bone)].q, before[humanoid.Node(bone)].q, 1e-5f)) << bone;
    // The position of a lower joint depends on the direction of the bone above it. It stays put
    // only if the upper bone was turned purely about its own length.
    for (const int32_t bone : {kLeftLowerArm, kRightLowerLeg})
        EXPECT_LT(MaxDifference(after[humanoid.Node(bone)].t, before[humanoid.Node(bone)].t, 3), 1e-5f) << bone;
}

} // namespace
