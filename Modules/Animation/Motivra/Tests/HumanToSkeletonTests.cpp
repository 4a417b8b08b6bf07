// Human pose to skeleton pose on the test humanoid.
#include "Modules/Animation/Motivra/Human/HumanToSkeleton.h"

#include "Modules/Animation/Motivra/Math/Float4Math.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonPose.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonSpace.h"
#include "Modules/Animation/Motivra/TestSupport/PoseChecks.h"
#include "Modules/Animation/Motivra/TestSupport/TestHumanoid.h"

#include <gtest/gtest.h>

namespace
{

using namespace motivra;
using namespace motivra::human;
using namespace motivra::testing;
namespace m = motivra::math;

// Fills body and hand muscles with random values scaled by amount. Root, goals and translations
// keep their defaults, so a test can set the placement separately. The same seed gives the same
// muscles.
HumanPose PoseWithMuscles(uint32_t seed, float amount)
{
    HumanPose pose;
    for (float& v : pose.m_DoFArray)
        v = amount * RandomUnit(seed);
    for (float& v : pose.m_LeftHandPose.m_DoFArray)
        v = amount * RandomUnit(seed);
    for (float& v : pose.m_RightHandPose.m_DoFArray)
        v = amount * RandomUnit(seed);
    return pose;
}

// The model pose of a human pose's muscles on the default pose, without root or hips placement.
void MusclesToModel(const TestHumanoid& humanoid, const HumanPose& pose, SkeletonPose& local, SkeletonPose& model)
{
    // local is refilled from the default pose on each call, so a test can reuse its buffers for a
    // second pose without leftovers from the first.
    CopyTransformPose(humanoid.DefaultPose(), local);
    ApplyBodyMuscles(humanoid.Human(), pose, local);
    PoseLocalToModel(humanoid.GetSkeleton(), local, model);
}

TEST(MotivraHumanToSkeletonTest, MissingBonesFoldTheirMusclesOntoTheRest)
{
    {
        TestHumanoid humanoid({kLeftShoulder});
        HumanPose pose;
        pose.m_DoFArray[37] = 1.0f;
        pose.m_DoFArray[38] = 1.0f;
        pose.m_DoFArray[39] = 0.5f;
        // Folding edits the pose in place. The lost shoulder's muscles 37 and 38, both at 1,
        // together add 0.15 to muscle 39 (0.5 becomes 0.65) and 0.28125 to muscle 40, which
        // started at 0. They are then cleared so that they cannot count twice.
        FoldMissingBoneMuscles(humanoid.Human(), pose);
        EXPECT_FLOAT_EQ(pose.m_DoFArray[39], 0.65f);
        EXPECT_FLOAT_EQ(pose.m_DoFArray[40], 0.28125f);
        EXPECT_EQ(pose.m_DoFArray[37], 0.0f);
        EXPECT_EQ(pose.m_DoFArray[38], 0.0f);
    }
    {
        TestHumanoid humanoid({kNeck});
        HumanPose pose;
        pose.m_DoFArray[9] = 0.25f;
        pose.m_DoFArray[12] = 0.5f;
        pose.m_DoFArray[14] = 0.1f;
        // Neck muscle 9 passes to head muscle 12 at full value, 0.5 + 0.25 = 0.75. Muscle 14 must
        // not change, which shows that the value goes to its own counterpart only.
        FoldMissingBoneMuscles(humanoid.Human(), pose);
        EXPECT_FLOAT_EQ(pose.m_DoFArray[12], 0.75f);
        EXPECT_FLOAT_EQ(pose.m_DoFArray[14], 0.1f);
        EXPECT_EQ(pose.m_DoFArray[9], 0.0f);
    }
    {
        TestHumanoid humanoid({kChest, kUpperChest});
        HumanPose pose;
        pose.m_DoFArray[0] = 0.1f; // spine
        pose.m_DoFArray[3] = 0.2f; // chest
        pose.m_DoFArray[6] = 0.4f; // upper chest: half of it reaches the spine
        // With both chest bones gone the spine collects everything: 0.1 + 0.2 + 0.5 × 0.4 = 0.5.
        FoldMissingBoneMuscles(humanoid.Human(), pose);
        EXPECT_FLOAT_EQ(pose.m_DoFArray[0], 0.5f);
        EXPECT_EQ(pose.m_DoFArray[3], 0.0f);
        EXPECT_EQ(pose.m_DoFArray[6], 0.0f);
    }
}

TEST(MotivraHumanToSkeletonTest, SymmetricRestPoseHasIdentityBodyRotation)
{
    TestHumanoid humanoid;
    ScopedPose model(humanoid.GetSkeleton());
    // The body rotation is measured from model positions, so the local pose has to be converted
    // first, and again after each change to it.
    PoseLocalToModel(humanoid.GetSkeleton(), humanoid.DefaultPose(), *model);
    EXPECT_TRUE(SameRotation(ComputeBodyRotation(humanoid.Human(), *model), float4(0, 0, 0, 1), 1e-7f));
    const xform body = ComputeBodyRootX(humanoid.Human(), *model);
    EXPECT_NEAR(body.t.x(), 0.0f, 1e-6f);
    // Turning the whole body turns its rotation with it.
    ScopedPose local(humanoid.GetSkeleton());
    CopyTransformPose(humanoid.DefaultPose(), *local);
    // Node 0 is the root of the skeleton, so turning it carries all the bones along and the
    // measured rotation must be the same 0.9 rad.
    local[0].q = AxisAngle(0, 1, 0, 0.9f);
    PoseLocalToModel(humanoid.GetSkeleton(), *local, *model);
    EXPECT_TRUE(SameRotation(ComputeBodyRotation(humanoid.Human(), *model), AxisAngle(0, 1, 0, 0.9f), 1e-6f));
}

TEST(MotivraHumanToSkeletonTest, CentreOfMassLandsOnTheRoot)
{
    TestHumanoid humanoid;
    const Skeleton& skeleton = humanoid.GetSkeleton();
    ScopedPose local(skeleton), model(skeleton);
    HumanPose pose = PoseWithMuscles(8, 0.6f);
    pose.m_RootX.t = float4(0.3f, 0.9f, -0.2f, 0);
    pose.m_RootX.q = AxisAngle(0.2f, 1, 0.1f, 0.7f);
    HumanPose avatarSpace;
    // Passing nullptr as the second pose makes pose supply both the joints and the placement, and
    // the identity avatar transform adds nothing to the root.
    HumanPoseToSkeletonPose(humanoid.Human(), pose, nullptr, xform::Identity(), avatarSpace, *local, *model);
    // Node 0 takes the root translation exactly, and the centre of mass measured below lands on
    // the same point. The offset between the two is therefore carried further down the hierarchy,
    // not by node 0.
    EXPECT_EQ(MaxDifference(local[0].t, pose.m_RootX.t), 0.0f);
    // The model pose is rebuilt from the local result, so the check covers what a user of the
    // local pose would get.
    PoseLocalToModel(skeleton, *local, *model);
    const xform body = ComputeBodyRootX(humanoid.Human(), *model);
    EXPECT_LT(MaxDifference(body.t, pose.m_RootX.t, 3), 2e-6f);
    EXPECT_TRUE(SameRotation(body.q, pose.m_RootX.q, 2e-6f));

    // Zero muscles: every other bone keeps its default local transform.
    HumanPose rest;
    HumanPoseToSkeletonPose(humanoid.Human(), rest, nullptr, xform::Identity(), avatarSpace, *local, *model);
    EXPECT_TRUE(SameRotation(local[0].q, float4(0, 0, 0, 1)));
    // Starts at 1 because bone 0 takes part in the placement and may differ from its default.
    for (int32_t bone = 1; bone < kBodyBoneCount; ++bone)
    {
        const int32_t node = humanoid.Node(bone);
        EXPECT_EQ(MaxDifference(local[node].t, humanoid.DefaultPose().m_Transforms[node].t), 0.0f) << bone;
        EXPECT_TRUE(SameRotation(local[node].q, float4(0, 0, 0, 1), 1e-7f)) << bone;
    }
}

TEST(MotivraHumanToSkeletonTest, ScaleAndAvatarTransformPlaceRootAndGoals)
{
    TestHumanoid humanoid;
    const Skeleton& skeleton = humanoid.GetSkeleton();
    // The second run gets its own local pose so that the joints of both runs can be compared at
    // the end. model is simply overwritten.
    ScopedPose local(skeleton), model(skeleton), localTwice(skeleton);
    HumanPose pose = PoseWithMuscles(2, 0.5f);
    pose.m_RootX.t = float4(0.1f, 1.0f, 0.2f, 0);
    for (int32_t g = 0; g < kGoalCount; ++g)
        pose.m_GoalArray[g].m_X.t = float4(0.1f * float(g), 0.2f, -0.3f, 0);
    HumanPose once, twice;
    HumanPoseToSkeletonPose(humanoid.Human(), pose, nullptr, xform::Identity(), once, *local, *model);
    humanoid.Human().m_Scale = 2.0f;
    HumanPoseToSkeletonPose(humanoid.Human(), pose, nullptr, xform::Identity(), twice, *localTwice, *model);
    EXPECT_LT(MaxDifference(twice.m_RootX.t, once.m_RootX.t * float4(2.0f)), 1e-6f);
    // Hand goals double; foot goals double before the foot's length is taken off.
    EXPECT_LT(MaxDifference(twice.m_GoalArray[3].m_X.t, pose.m_GoalArray[3].m_X.t * float4(2.0f)), 1e-6f);
    // The length is subtracted along x, because the goals' rotations are identity here, and it is
    // not scaled. At scale 2, goal 0 goes from (0, 0.2, -0.3) to (0, 0.4, -0.6) and then loses one
    // plain foot length. The left foot's length also serves for goal 1, so both feet must be
    // equally long.
    const float footLength = skeleton.m_AxesArray[skeleton.m_Nodes[humanoid.Node(kLeftFoot)].m_AxesIndex].m_Length;
    EXPECT_LT(MaxDifference(twice.m_GoalArray[0].m_X.t,
                            pose.m_GoalArray[0].m_X.t * float4(2.0f) - float4(footLength, 0, 0, 0)),
              1e-6f);
    EXPECT_LT(MaxDifference(once.m_GoalArray[1].m_X.t, pose.m_GoalArray[1].m_X.t - float4(footLength, 0, 0, 0)), 1e-6f);
    // Scale affects placement only. Joint rotations must match exactly, so no tolerance is given.
    for (const int32_t bone : {kLeftUpperArm, kRightLowerLeg, kHead})
        EXPECT_EQ(MaxDifference(local[humanoid.Node(bone)].q, localTwice[humanoid.Node(bone)].q), 0.0f) << bone;

    // The avatar transform is composed on the left of the scaled root.
    humanoid.Human().m_Scale = 1.0f;
    xform avatar = xform::Identity();
    avatar.t = float4(5, 0, 0, 0);
    avatar.q = AxisAngle(0, 1, 0, 1.5707964f);
    HumanPose moved;
    HumanPoseToSkeletonPose(humanoid.Human(), pose, nullptr, avatar, moved, *local, *model);
    // A quarter turn about y takes the root (0.1, 1, 0.2) to (0.2, 1, -0.1), and the shift of 5
    // along x then gives 5.2. In the other order the shift would be turned as well.
    EXPECT_LT(MaxDifference(moved.m_RootX.t, float4(5.2f, 1.0f, -0.1f, 0), 3), 1e-6f);
}

TEST(MotivraHumanToSkeletonTest, SecondPoseGivesTheJointsButNotThePlacement)
{
    TestHumanoid humanoid;
    const Skeleton& skeleton = humanoid.GetSkeleton();
    ScopedPose first(skeleton), combined(skeleton), second(skeleton), model(skeleton);
    const HumanPose a = PoseWithMuscles(5, 0.6f), b = PoseWithMuscles(6, 0.6f);
    HumanPose out;
    HumanPoseToSkeletonPose(humanoid.Human(), a, nullptr, xform::Identity(), out, *first, *model);
    HumanPoseToSkeletonPose(humanoid.Human(), b, nullptr, xform::Identity(), out, *second, *model);
    // Here a supplies the placement and b the joints. The two runs above, with each pose alone,
    // provide the values to compare with.
    HumanPoseToSkeletonPose(humanoid.Human(), a, &b, xform::Identity(), out, *combined, *model);
    const int32_t hips = humanoid.Node(kHips);
    // The hips translation matches the run with a alone, so it was worked out from a's muscles
    // even though the joints end up in b's pose.
    EXPECT_EQ(MaxDifference(combined[hips].t, first[hips].t), 0.0f);
    for (const int32_t bone : {kSpine, kLeftUpperArm, kRightFoot})
        EXPECT_EQ(MaxDifference(combined[humanoid.Node(bone)].q, second[humanoid.Node(bone)].q), 0.0f) << bone;
    // The output pose carries the muscles that were applied, those of b.
    EXPECT_EQ(out.m_DoFArray[10], b.m_DoFArray[10]);
}

TEST(MotivraHumanToSkeletonTest, MirroredPoseMirrorsTheCentreOfMass)
{
    // Both forearms' centres lie between their own joint and the hand, so the body is symmetric.
    TestHumanoid humanoid;
    const Skeleton& skeleton = humanoid.GetSkeleton();
    ScopedPose local(skeleton), model(skeleton);
    HumanPose pose = PoseWithMuscles(17, 0.8f);
    MusclesToModel(humanoid, pose, *local, *model);
    const xform body = ComputeBodyRootX(humanoid.Human(), *model);
    const float4 leftForearm = BodyPartCentre(humanoid.Human(), *model, kLeftLowerArm);
    const float4 leftElbow = m::KeepXYZ(model[humanoid.Node(kLeftLowerArm)].t);
    const float4 leftWrist = m::KeepXYZ(model[humanoid.Node(kLeftHand)].t);
    // Checked first because the mirror test rests on it: a forearm centre placed elsewhere on one
    // side only would make the body's mass uneven.
    EXPECT_LT(MaxDifference(leftForearm, (leftElbow + leftWrist) * float4(0.5f), 3), 1e-6f);

    MirrorHumanPose(pose);
    MusclesToModel(humanoid, pose, *local, *model);
    const xform mirrored = ComputeBodyRootX(humanoid.Human(), *model);
    // Mirroring left to right negates x of the centre of mass and leaves y and z alone.
    EXPECT_LT(MaxDifference(mirrored.t, float4(-body.t.x(), body.t.y(), body.t.z(), 0), 3), 1e-5f);
    // Reflecting x reverses turns about y and z but keeps those about x, so the quaternion (x, y,
    // z, w) becomes (x, -y, -z, w).
    EXPECT_TRUE(SameRotation(mirrored.q, float4(body.q.x(), -body.q.y(), -body.q.z(), body.q.w()), 1e-5f));
}

TEST(MotivraHumanToSkeletonTest, TranslationDoFsMoveBonesInTheirParentsFrame)
{
    TestHumanoid humanoid;
    humanoid.Human().m_HasTranslationDoF = 1;
    humanoid.Human().m_Scale = 2.0f;
    const Skeleton& skeleton = humanoid.GetSkeleton();
    ScopedPose local(skeleton), model(skeleton);
    HumanPose pose;
    // The hips' frame has x up: spine up by 0.05 × scale 2; the left upper leg out along frame z (left).
    pose.m_TDoFArray[0] = float4(0.05f, 0, 0, 0);
    pose.m_TDoFArray[4] = float4(0, 0, 0.02f, 0);
    // The translations are added to what local already holds, so it must contain the default pose
    // before the call.
    CopyTransformPose(humanoid.DefaultPose(), *local);
    ApplyTranslationDoFs(humanoid.Human(), pose, *local, *model);
    const xform* rest = humanoid.DefaultPose().m_Transforms.Get();
    const int32_t spine = humanoid.Node(kSpine), leg = humanoid.Node(kLeftUpperLeg);
    EXPECT_LT(MaxDifference(local[spine].t, rest[spine].t + float4(0, 0.1f, 0, 0), 3), 1e-6f);
    // The leg's 0.02 along the frame's z is doubled by the scale to 0.04 and comes out along
    // negative x, which is the left side of this humanoid.
    EXPECT_LT(MaxDifference(local[leg].t, rest[leg].t + float4(-0.04f, 0, 0, 0), 3), 1e-6f);
    // Without a translation the bones stay where they were.
    const int32_t neck = humanoid.Node(kNeck);
    EXPECT_LT(MaxDifference(local[neck].t, rest[neck].t, 3), 1e-6f);
}

TEST(MotivraHumanToSkeletonTest, MusclesDriveTheirBonesComponents)
{
    TestHumanoid humanoid;
    const Skeleton& skeleton = humanoid.GetSkeleton();
    ScopedPose local(skeleton);
    CopyTransformPose(humanoid.DefaultPose(), *local);
    // "Left Foot Up-Down" is the foot's first muscle: its z, at +1 the upper limit of 50°.
    HumanPose pose;
    pose.m_DoFArray[26] = 1.0f;
    const int32_t foot = humanoid.Node(kLeftFoot);
    // Applies the muscles of this one bone, so the fingers still hold their default rotations when
    // the second half of the test reuses local.
    ApplyBoneMuscles(humanoid.Human(), pose, *local, kLeftFoot);
    const float4 frame = humanoid.AxesOfNode(foot).m_PreRotation;
    // The turn is about the z axis of the bone's own frame. Multiplying by the frame on the left
    // and its conjugate on the right expresses it in the space of the local rotation. The default
    // local rotation is identity, so no further factor is needed.
    const float4 expected = m::QuatMul(frame, m::QuatMul(AxisAngle(0, 0, 1, 50.0f * 0.017453292f), m::QuatConj(frame)));
    EXPECT_TRUE(SameRotation(local[foot].q, expected, 1e-6f));

    // Finger muscles: the ring finger's "1 Stretched" bends its proximal phalange about z,
    // "3 Stretched" its distal one; a hand the avatar lacks is left alone.
    HumanPose hands;
    hands.m_LeftHandPose.m_DoFArray[FingerMuscleIndex(3, 0)] = 1.0f;
    // A finger has more muscles than phalanges, so the indices differ: muscle 3 drives bone 2, the
    // distal phalange.
    hands.m_LeftHandPose.m_DoFArray[FingerMuscleIndex(3, 3)] = -1.0f;
    hands.m_RightHandPose.m_DoFArray[FingerMuscleIndex(3, 0)] = 1.0f;
    // The right finger muscle is set to 1 and then the hand is switched off, so any movement on
    // that side would show that the flag was ignored.
    humanoid.Human().m_HasRightHand = 0;
    ApplyBodyMuscles(humanoid.Human(), hands, *local);
    const int32_t proximal = humanoid.FingerNode(true, FingerBoneIndex(3, 0));
    const int32_t distal = humanoid.FingerNode(true, FingerBoneIndex(3, 2));
    const float4 fingerFrame = humanoid.AxesOfNode(proximal).m_PreRotation;
    // Both phalanges are checked with the proximal one's frame, so this relies on the two sharing
    // the same pre-rotation.
    auto aboutZ = [&](float degrees) {
        return m::QuatMul(fingerFrame,
                          m::QuatMul(AxisAngle(0, 0, 1, degrees * 0.017453292f), m::QuatConj(fingerFrame)));
    };
    EXPECT_TRUE(SameRotation(local[proximal].q, aboutZ(50.0f), 1e-6f));
    EXPECT_TRUE(SameRotation(local[distal].q, aboutZ(-50.0f), 1e-6f));
    EXPECT_TRUE(SameRotation(local[humanoid.FingerNode(false, FingerBoneIndex(3, 0))].q, float4(0, 0, 0, 1), 1e-7f));
}

} // namespace
