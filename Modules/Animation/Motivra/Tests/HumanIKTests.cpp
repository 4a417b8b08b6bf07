// Human IK on the test humanoid in its rest pose (knees and elbows slightly bent so the limbs have
// a bend direction).
#include "Modules/Animation/Motivra/Human/HumanIK.h"

#include "Modules/Animation/Motivra/Math/Float4Math.h"
#include "Modules/Animation/Motivra/Math/Polynomials.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonPose.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonSpace.h"
#include "Modules/Animation/Motivra/TestSupport/PoseChecks.h"
#include "Modules/Animation/Motivra/TestSupport/TestHumanoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace
{

using namespace motivra;
using namespace motivra::human;
using namespace motivra::testing;
namespace m = motivra::math;

// Holds a test humanoid, its IK input and three skeleton poses. Tests write goals into pose, call
// Solve, then read local directly or go through Position and Frame. humanoid must stay declared
// before the ScopedPose members, because members are built in declaration order and those call
// humanoid.GetSkeleton().
struct Body
{
    explicit Body(std::initializer_list<int32_t> missing = {}) : humanoid(missing)
    {
        CopyTransformPose(humanoid.DefaultPose(), *local);
        // These replace the joints' local rotations. The knees turn about x with one sign, the
        // elbows about y with opposite signs, which keeps the pose mirrored left to right.
        local[humanoid.Node(kLeftLowerLeg)].q = AxisAngle(1, 0, 0, 0.3f);
        local[humanoid.Node(kRightLowerLeg)].q = AxisAngle(1, 0, 0, 0.3f);
        local[humanoid.Node(kLeftLowerArm)].q = AxisAngle(0, 1, 0, 0.3f);
        local[humanoid.Node(kRightLowerArm)].q = AxisAngle(0, 1, 0, -0.3f);
        Refresh();
    }
    // model is derived from local, so code that writes local has to call this before Position,
    // Frame or HeadForward is read.
    void Refresh() { PoseLocalToModel(humanoid.GetSkeleton(), *local, *model); }
    void Solve()
    {
        SolveHumanIK(humanoid.Human(), pose, *local, *model, *work);
        Refresh();
    }
    float4 Position(int32_t bone) { return m::KeepXYZ(model[humanoid.Node(bone)].t); }
    // Gives the node's model rotation multiplied on the right by its m_PostRotation. Goal
    // rotations and look directions are checked in this frame, not in the raw node rotation.
    float4 Frame(int32_t bone)
    {
        const int32_t node = humanoid.Node(bone);
        return m::Normalize4(m::QuatMul(model[node].q, humanoid.AxesOfNode(node).m_PostRotation));
    }
    // Where the head looks: -y of its frame; an eye: +x of its frame.
    float4 HeadForward() { return m::QuatRotate(Frame(kHead), float4(0, -1, 0, 0)); }

    TestHumanoid humanoid;
    HumanPose pose;
    ScopedPose local{humanoid.GetSkeleton()}, model{humanoid.GetSkeleton()}, work{humanoid.GetSkeleton()};
};

// Compares bytes, so even 0 and -0 differ. The length comes from a alone, so both bodies need
// skeletons of the same size.
bool SameLocalPose(Body& a, Body& b)
{
    return std::memcmp(a.local->m_Transforms.Get(), b.local->m_Transforms.Get(), sizeof(xform) * a.local->m_Count) == 0;
}

float AngleBetween(float4 a, float4 b)
{
    // Rounding can lift the cosine of parallel vectors just above 1, where acos would return NaN.
    // The angle is in radians.
    const float c = m::Dot3(m::Normalize3(a), m::Normalize3(b)).x();
    return std::acos(c > 1.0f ? 1.0f : c);
}

TEST(MotivraHumanIKTest, NoWeightsLeaveThePose)
{
    Body body, untouched;
    body.pose.m_LookAtPosition = float4(1, 2, 3, 0);
    // Targets and hints are filled in while the weights keep their default 0, so a solver step
    // that ignored its weight would move a bone.
    for (HumanGoal& goal : body.pose.m_GoalArray)
    {
        goal.m_X.t = float4(0.5f, 0.5f, 0.5f, 0);
        goal.m_HintT = float4(0, 0, 1, 0);
    }
    body.Solve();
    EXPECT_TRUE(SameLocalPose(body, untouched));
}

TEST(MotivraHumanIKTest, LookAtClampKeepsTargetsInsideItsCone)
{
    // Clamp 0.5 gives k = cos(45°) = 0.7071: turns up to 90° from the head's forward line stay.
    EXPECT_NEAR(m::Cos(float4(0.5f * 180.0f * 0.017453292f * 0.5f)).x(), 0.70710677f, 1e-5f);
    Body body;
    const float4 head = body.Position(kHead);
    const float4 forward = body.HeadForward();
    // The targets below use sine on x and cosine on z, so degrees measures the turn from the
    // head's line only if that line is +z.
    ASSERT_GT(forward.z(), 0.999f);
    for (const float degrees : {30.0f, 80.0f, 100.0f, 150.0f})
    {
        const float a = degrees * 0.017453292f;
        const float4 target = head + float4(std::sin(a), 0, std::cos(a), 0) * float4(2.0f);
        const float4 clamped = ClampLookAtTarget(body.humanoid.Human(), *body.model, target, 0.5f);
        // The midpoint of the eyes: their default local offsets are averaged, turned by the head's
        // model rotation and added to the head's position.
        const float4 origin =
            head + m::QuatRotate(body.model[body.humanoid.Node(kHead)].q,
                                 (body.humanoid.DefaultPose().m_Transforms[body.humanoid.Node(kLeftEye)].t +
                                  body.humanoid.DefaultPose().m_Transforms[body.humanoid.Node(kRightEye)].t) *
                                     float4(0.5f));
        const float before = AngleBetween(target - origin, forward);
        const float after = AngleBetween(clamped - origin, forward);
        // Targets at 30° and 80° must come back unchanged. Those at 100° and 150° must end more
        // than 0.05 rad (about 3°) nearer the forward line.
        if (degrees < 90.0f)
            EXPECT_LT(MaxDifference(clamped, target, 3), 1e-5f) << degrees;
        else
            EXPECT_LT(after, before - 0.05f) << degrees;
    }
    // Clamp 0 is no clamp at all.
    Body unclamped;
    // This target lies directly behind the head. With only w of the weight set, the eye must still
    // point at it.
    unclamped.pose.m_LookAtPosition = head + float4(0, 0, -3, 0);
    unclamped.pose.m_LookAtWeight = float4(0, 0, 0, 1);
    unclamped.Solve();
    const float4 eye = m::QuatRotate(unclamped.Frame(kLeftEye), float4(1, 0, 0, 0));
    EXPECT_LT(AngleBetween(eye, unclamped.pose.m_LookAtPosition - unclamped.Position(kLeftEye)), 1e-3f);
}

TEST(MotivraHumanIKTest, EyesAndHeadTurnTowardTheTarget)
{
    Body body;
    body.pose.m_LookAtPosition = body.Position(kHead) + float4(1.0f, 0.4f, 2.0f, 0);
    body.pose.m_LookAtWeight = float4(0, 0, 1, 1);
    // With the head facing +z, an offset of (1, 0.4, 2) starts about 28° off, so the head has to
    // end within about 14°.
    const float before = AngleBetween(body.HeadForward(), body.pose.m_LookAtPosition - body.Position(kHead));
    body.Solve();
    const float after = AngleBetween(body.HeadForward(), body.pose.m_LookAtPosition - body.Position(kHead));
    EXPECT_LT(after, before * 0.5f);
    for (const int32_t eye : {kLeftEye, kRightEye})
    {
        const float4 look = m::QuatRotate(body.Frame(eye), float4(1, 0, 0, 0));
        EXPECT_LT(AngleBetween(look, body.pose.m_LookAtPosition - body.Position(eye)), 1e-3f) << eye;
    }

    // The body's share turns the spine chain; without a chest the spine takes it alone.
    for (const bool withChest : {true, false})
    {
        Body turned = withChest ? Body() : Body({kChest});
        turned.pose.m_LookAtPosition = turned.Position(kHead) + float4(2.0f, 0, 1.0f, 0);
        turned.pose.m_LookAtWeight = float4(0, 1, 0, 0);
        const float4 spineBefore = turned.local[turned.humanoid.Node(kSpine)].q;
        turned.Solve();
        const float4 spineAfter = turned.local[turned.humanoid.Node(kSpine)].q;
        EXPECT_FALSE(SameRotation(spineBefore, spineAfter, 1e-4f)) << withChest;
        // The angle is measured from the moved head and must fall below the starting one, about
        // 63° for an offset of 2 on x and 1 on z.
        EXPECT_LT(AngleBetween(turned.HeadForward(), turned.pose.m_LookAtPosition - turned.Position(kHead)),
                  AngleBetween(float4(0, 0, 1, 0), float4(2.0f, 0, 1.0f, 0)))
            << withChest;
    }
}

TEST(MotivraHumanIKTest, FootGoalsReachAndWeightsClampToOne)
{
    Body once, twice;
    for (Body* b : {&once, &twice})
    {
        HumanGoal& goal = b->pose.m_GoalArray[kLeftFootGoal];
        goal.m_X.t = b->Position(kLeftFoot) + float4(0.05f, 0.25f, 0.2f, 0);
        // The two bodies differ only in their weights, 1 and 1 against 2 and 1.5. Without
        // clamping, the byte comparison below would fail.
        goal.m_WeightT = b == &once ? 1.0f : 2.0f;
        goal.m_HintT = b->Position(kLeftLowerLeg) + float4(0, 0, 1, 0);
        goal.m_HintWeightT = b == &once ? 1.0f : 1.5f;
    }
    const float4 target = once.pose.m_GoalArray[kLeftFootGoal].m_X.t;
    once.Solve();
    twice.Solve();
    EXPECT_TRUE(SameLocalPose(once, twice));
    EXPECT_LT(MaxDifference(once.Position(kLeftFoot), target, 3), 1e-4f);

    // A hint alone still turns the limb toward it.
    Body hinted;
    HumanGoal& goal = hinted.pose.m_GoalArray[kRightFootGoal];
    goal.m_HintT = hinted.Position(kRightLowerLeg) + float4(1, 0, 0, 0);
    // m_WeightT stays 0 here, so skipping a limb on its goal weight alone would leave the upper
    // leg unturned.
    goal.m_HintWeightT = 1.0f;
    const float4 topBefore = hinted.local[hinted.humanoid.Node(kRightUpperLeg)].q;
    hinted.Solve();
    EXPECT_FALSE(SameRotation(hinted.local[hinted.humanoid.Node(kRightUpperLeg)].q, topBefore, 1e-4f));
}

TEST(MotivraHumanIKTest, GoalRotationPutsTheEndFrameOnTheGoal)
{
    Body body;
    HumanGoal& goal = body.pose.m_GoalArray[kRightHandGoal];
    // The goal is the hand's current frame turned 0.5 rad about a slanted axis. Only the rotation
    // weight is set, so the position target plays no part.
    goal.m_X.q = m::Normalize4(m::QuatMul(AxisAngle(0.2f, 1, 0.3f, 0.5f), body.Frame(kRightHand)));
    goal.m_WeightR = 1.0f;
    body.Solve();
    EXPECT_TRUE(SameRotation(body.Frame(kRightHand), goal.m_X.q, 1e-5f));
}

TEST(MotivraHumanIKTest, DefaultHints)
{
    Body body;
    body.humanoid.Human().m_Scale = 2.0f;
    const float4 knee = body.Position(kLeftLowerLeg);
    const float4 hint = ComputeDefaultHint(body.humanoid.Human(), *body.model, kLeftFootGoal);
    EXPECT_NEAR(m::Length3(hint - knee).x(), 0.5f, 1e-6f);
    // Against the foot frame's y axis.
    const float4 y = m::QuatRotate(body.Frame(kLeftFoot), float4(0, 1, 0, 0));
    EXPECT_LT(MaxDifference(hint, knee - y * float4(0.5f), 3), 1e-5f);
    // A hand's default hint is the elbow position itself, without an offset, hence the exact
    // comparison.
    EXPECT_EQ(MaxDifference(ComputeDefaultHint(body.humanoid.Human(), *body.model, kRightHandGoal),
                            body.Position(kRightLowerArm), 3),
              0.0f);
}

TEST(MotivraHumanIKTest, TurnTowardACoincidentTargetIsNoTurn)
{
    xform bone = xform::Identity();
    bone.t = float4(1, 1, 1, 0);
    // The target is the bone's own position, so the direction to it has zero length and cannot be
    // normalised. Even at full weight the result must be the exact identity, not NaN.
    const float4 turn =
        TurnBoneTowardTarget(bone, float4(0, 0, 0, 0), float4(0, 0, 0, 1), float4(0, 1, 0, 0), bone.t, float4(1.0f));
    EXPECT_EQ(MaxDifference(turn, float4(0, 0, 0, 1)), 0.0f);
}

} // namespace
