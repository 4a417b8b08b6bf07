// The avatar body steps on the test humanoid: the foot goals' speed limits and the IK pass.
#include "Modules/Animation/Motivra/Controller/AvatarBodySteps.h"
#include "Modules/Animation/Motivra/Human/HumanBody.h"
#include "Modules/Animation/Motivra/Human/HumanToSkeleton.h"
#include "Modules/Animation/Motivra/Math/Float4Math.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonPose.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonSpace.h"
#include "Modules/Animation/Motivra/TestSupport/CountingAllocator.h"
#include "Modules/Animation/Motivra/TestSupport/TestHumanoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace motivra;
using namespace motivra::testing;

namespace
{
// A human avatar over the test humanoid with its output, workspace and memory.
class AvatarBodyStepsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const Skeleton& skeleton = m_Humanoid.GetSkeleton();
        m_Constant = CreateAvatarConstant(&skeleton, &m_Humanoid.DefaultPose(), &m_Humanoid.DefaultPose(),
                                          &m_Humanoid.Human(), nullptr, -1, xform::Identity(), m_Allocator);
        ASSERT_NE(m_Constant, nullptr);
        m_Output = CreateAvatarOutput(*m_Constant, false, m_Allocator);
        m_Workspace = CreateAvatarWorkspace(*m_Constant, m_Allocator);
        m_Memory = CreateAvatarMemory(m_Allocator);
        m_Motion = new MotionOutput();
        ASSERT_TRUE(m_Output != nullptr && m_Workspace != nullptr && m_Memory != nullptr);
        m_Output->m_Motion = m_Motion;
    }
    void TearDown() override
    {
        if (m_Output != nullptr)
            m_Output->m_Motion = nullptr;
        delete m_Motion;
        DestroyAvatarMemory(m_Memory, m_Allocator);
        DestroyAvatarWorkspace(m_Workspace, m_Allocator);
        DestroyAvatarOutput(m_Output, m_Allocator);
        DestroyAvatarConstant(m_Constant, m_Allocator);
        EXPECT_EQ(m_Allocator.Live(), 0u);
    }

    TestHumanoid m_Humanoid;
    CountingAllocator m_Allocator;
    AvatarConstant* m_Constant = nullptr;
    AvatarOutput* m_Output = nullptr;
    AvatarWorkspace* m_Workspace = nullptr;
    AvatarMemory* m_Memory = nullptr;
    MotionOutput* m_Motion = nullptr;
};

float4 TurnAboutY(float angle)
{
    return float4(0.0f, std::sin(0.5f * angle), 0.0f, std::cos(0.5f * angle));
}

// The limits the body steps name: at or below 0.1 a second (10 degrees a second) a foot holds
// still, above 1 a second (100 degrees a second) it gets twice the speed, between them the speed.
TEST(AvatarBodySteps, FootSpeedLimitsHoldSlowFeetAndDoubleFastOnes)
{
    const struct
    {
        float speed, linear, angular;
    } cases[] = {
        {0.0f, 0.0f, 0.0f}, {0.05f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f}, {0.17453292f, 0.17453292f, 0.0f},
        {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f},  {1.5f, 3.0f, 1.5f}, {1.7453293f, 3.4906586f, 1.7453293f},
        {2.0f, 4.0f, 4.0f},
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(LimitFootSpeed(c.speed), c.linear) << c.speed;
        EXPECT_FLOAT_EQ(LimitFootAngularSpeed(c.speed), c.angular) << c.speed;
    }
}

// The left foot's goal (index 0, asked for by goal index 1) stands 4 units along x from where the
// memory stored the foot, turned 3 radians about y; over half a second the clip's own foot speed
// alone sets how far it may come: at or below the still speeds it stays at the stored foot, above
// the fast ones it moves twice as far, and never past the goal. The goal weights become 1 in every
// case; before the first evaluation is done, or without the input's first switch, the goal is kept.
TEST_F(AvatarBodyStepsTest, FootGoalsMoveFromTheStoredFootAtLimitedSpeeds)
{
    const float dt = 0.5f;
    const struct
    {
        const char* what;
        float speed, angularSpeed;
        bool firstEval, switchOn;
        float x, angle; // where the goal ends
    } cases[] = {
        {"slow feet hold still", 0.1f, 0.17f, false, true, 0.0f, 0.0f},
        {"between the limits", 0.5f, 1.0f, false, true, 0.25f, 0.5f},
        {"at the fast limits", 1.0f, 1.7453f, false, true, 0.5f, 0.87265f},
        {"fast feet get twice the speed", 1.5f, 2.0f, false, true, 1.5f, 2.0f},
        {"never past the goal", 5.0f, 4.0f, false, true, 4.0f, 3.0f},
        {"first evaluation", 0.1f, 0.1f, true, true, 4.0f, 3.0f},
        {"first switch off", 0.1f, 0.1f, false, false, 4.0f, 3.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        AvatarInput input;
        input.m_DeltaTime = dt;
        input.m_Switches[0] = c.switchOn ? 1 : 0;
        m_Memory->m_FirstEval = c.firstEval;
        m_Memory->m_LeftFootX = xform::Identity();
        human::HumanGoal& goal = m_Output->m_HumanPose->m_GoalArray[human::kLeftFootGoal];
        goal = human::HumanGoal();
        goal.m_X = xform::Identity();
        goal.m_X.t = float4(4.0f, 0.0f, 0.0f, 0.0f);
        goal.m_X.q = TurnAboutY(3.0f);
        *m_Motion = MotionOutput();
        m_Motion->m_LeftFootSpeed = c.speed;
        m_Motion->m_LeftFootAngularSpeed = c.angularSpeed;
        m_Motion->m_RightFootSpeed = 100.0f; // the other foot's speeds play no part
        ComputeGoalFromFootMemory(1, *m_Constant, input, *m_Memory, *m_Output);
        EXPECT_EQ(goal.m_WeightT, 1.0f);
        EXPECT_EQ(goal.m_WeightR, 1.0f);
        EXPECT_EQ(m_Output->m_HumanPose->m_GoalArray[human::kRightFootGoal].m_WeightT, 0.0f);
        EXPECT_NEAR(goal.m_X.t.x(), c.x, 1e-5f);
        EXPECT_NEAR(goal.m_X.t.y(), 0.0f, 1e-6f);
        const float4 expected = TurnAboutY(c.angle);
        EXPECT_NEAR(std::fabs(Dot4(goal.m_X.q, expected).x()), 1.0f, 1e-5f)
            << "turned " << 2.0f * std::acos(std::fabs(goal.m_X.q.w())) << ", wanted " << c.angle;
    }
}

// With every goal, hint and look-at weight 0 and nothing forcing it, the IK pass leaves the skeleton
// pose as it was but for node 0, which takes the pose's root; a left foot goal of weight 1 off where
// the foot stands moves the pose. Either way the memory keeps the foot goals and the weights go.
TEST_F(AvatarBodyStepsTest, IKPassLeavesThePoseWithoutWeightsAndMovesItWithAGoal)
{
    const Skeleton& skeleton = m_Humanoid.GetSkeleton();
    const int32_t foot = m_Humanoid.Node(human::kLeftFoot);
    for (const bool withGoal : {false, true})
    {
        SCOPED_TRACE(withGoal ? "a left foot goal" : "all weights 0");
        SkeletonPose& local = *m_Workspace->m_HumanPoses[0];
        CopyTransformPose(m_Humanoid.DefaultPose(), local);
        m_Workspace->m_Flags[0] = 0;
        m_Workspace->m_Flags[1] = 1;
        human::HumanPose& pose = *m_Output->m_HumanPose;
        pose = human::HumanPose();
        pose.m_RootX.t = float4(0.0f, 1.0f, 0.0f, 0.0f);
        pose.m_GoalArray[human::kRightFootGoal].m_X.t = float4(-0.1f, 0.0f, 0.0f, 0.0f);
        if (withGoal)
        {
            pose.m_GoalArray[human::kLeftFootGoal].m_X.t = float4(0.3f, 0.4f, 0.2f, 0.0f);
            pose.m_GoalArray[human::kLeftFootGoal].m_WeightT = 1.0f;
        }
        SolveHumanIKStep(*m_Constant, *m_Output, *m_Memory, *m_Workspace);
        EXPECT_EQ(local.m_Transforms[0].t.y(), 1.0f);
        int changed = 0;
        for (uint32_t node = 1; node < skeleton.m_NodeCount; ++node)
            for (int i = 0; i < 4; ++i)
                changed += local.m_Transforms[node].q[i] != m_Humanoid.DefaultPose().m_Transforms[node].q[i] ||
                                   local.m_Transforms[node].t[i] != m_Humanoid.DefaultPose().m_Transforms[node].t[i]
                               ? 1
                               : 0;
        if (withGoal)
            EXPECT_GT(changed, 0) << "the foot's chain, node " << foot;
        else
            EXPECT_EQ(changed, 0);
        EXPECT_EQ(m_Memory->m_RightFootX.t.x(), -0.1f);
        for (const human::HumanGoal& goal : pose.m_GoalArray)
            EXPECT_EQ(goal.m_WeightT + goal.m_WeightR + goal.m_HintWeightT, 0.0f);
    }
}
} // namespace

namespace
{
// The left foot's goal at (-0.1, 0, 0.2) moves 0.5 over the half-second step, the right one's at
// (0.1, 0, -0.2) moves 1.5: speeds 1 and 3, so the pivot weight is (1/4 - 1/2) × the horizontal
// weight + 1/2, and the pivot lies that far from the left goal toward the right one. The body's
// velocity (1, 0, 0) is corrected only after the first evaluation, by the stored pivot (0.3, 0, 0.1)
// less the goals' point at the stored weight 0.5 (0, 0, 0) times the horizontal weight, x and z
// only. The avatar at (1, 0, 0), turned 90 degrees about y and scaled 2, moves by the delta times
// the human scale and its scale, turned: x goes to -z.
TEST_F(AvatarBodyStepsTest, BodyPivotMotionLeansOnTheSlowerFootAndMovesTheAvatar)
{
    const float scale = m_Constant->m_Human->m_Scale;
    const struct
    {
        const char* what;
        bool firstEval;
        float horizontalWeight;
        float velocityX, velocityZ, pivotWeight;
    } cases[] = {
        {"first evaluation", true, 1.0f, 1.0f, 0.0f, 0.25f},
        {"later, full weight", false, 1.0f, 1.6f, 0.2f, 0.25f},
        {"later, half weight", false, 0.5f, 1.3f, 0.1f, 0.375f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        AvatarInput input;
        *m_Motion = MotionOutput();
        m_Motion->m_DeltaTime = 0.5f;
        m_Motion->m_Velocity = float4(1.0f, 0.0f, 0.0f, 0.0f);
        m_Motion->m_PositionXZWeight = c.horizontalWeight;
        m_Motion->m_LeftFootGoalX.t = float4(-0.1f, 0.0f, 0.2f, 0.0f);
        m_Motion->m_RightFootGoalX.t = float4(0.1f, 0.0f, -0.2f, 0.0f);
        m_Motion->m_LeftFootDeltaX.t = float4(0.5f, 0.0f, 0.0f, 0.0f);
        m_Motion->m_RightFootDeltaX.t = float4(0.0f, 0.0f, 1.5f, 0.0f);
        m_Memory->m_FirstEval = c.firstEval;
        m_Memory->m_Pivot = float4(0.3f, 0.0f, 0.1f, 0.0f);
        m_Memory->m_PivotWeight = 0.5f;
        m_Memory->m_AvatarX = xform::Identity();
        m_Memory->m_AvatarX.t = float4(1.0f, 0.0f, 0.0f, 0.0f);
        m_Memory->m_AvatarX.q = TurnAboutY(1.5707964f);
        m_Memory->m_AvatarX.s = float4(2.0f, 2.0f, 2.0f, 1.0f);
        xform out = xform::Identity();
        ComputeBodyPivotMotion(*m_Constant, input, *m_Memory, out, *m_Output);
        EXPECT_NEAR(m_Motion->m_Velocity.x(), c.velocityX, 1e-5f);
        EXPECT_NEAR(m_Motion->m_Velocity.z(), c.velocityZ, 1e-5f);
        EXPECT_NEAR(m_Memory->m_PivotWeight, c.pivotWeight, 1e-6f);
        EXPECT_NEAR(m_Memory->m_Pivot.x(), -0.1f + 0.2f * c.pivotWeight, 1e-6f);
        EXPECT_NEAR(m_Memory->m_Pivot.z(), 0.2f - 0.4f * c.pivotWeight, 1e-6f);
        const float dx = c.velocityX * 0.5f * scale * 2.0f, dz = c.velocityZ * 0.5f * scale * 2.0f;
        EXPECT_NEAR(out.t.x(), 1.0f + dz, 1e-5f);
        EXPECT_NEAR(out.t.z(), -dx, 1e-5f);
        EXPECT_NEAR(std::fabs(Dot4(out.q, m_Memory->m_AvatarX.q).x()), 1.0f, 1e-6f);
        EXPECT_EQ(out.s.x(), 2.0f);
    }
}
} // namespace

namespace
{
int32_t MuscleNamed(const char* name)
{
    for (int32_t m = 0; m < human::kBodyMuscleCount; ++m)
        if (std::string(human::GetBodyMuscleName(uint32_t(m))) == name)
            return m;
    ADD_FAILURE() << "no muscle " << name;
    return 0;
}

// A pose with knees and elbows bent by `bend` (a straight limb is where the two-bone solver cannot
// tell which way to bend), the left knee and right elbow more, the left upper leg raised by `raise`.
human::HumanPose BentPose(float bend = 0.3f, float raise = 0.4f)
{
    human::HumanPose pose;
    pose.m_RootX.t = float4(0.0f, 1.0f, 0.0f, 0.0f);
    pose.m_DoFArray[MuscleNamed("Left Lower Leg Stretch")] = -2.0f * bend;
    pose.m_DoFArray[MuscleNamed("Right Lower Leg Stretch")] = -bend;
    pose.m_DoFArray[MuscleNamed("Left Upper Leg Front-Back")] = raise;
    pose.m_DoFArray[MuscleNamed("Left Forearm Stretch")] = -bend;
    pose.m_DoFArray[MuscleNamed("Right Forearm Stretch")] = -2.0f * bend;
    return pose;
}

xform Placed(float angle)
{
    xform x = xform::Identity();
    x.t = float4(0.5f, 0.0f, -2.0f, 0.0f);
    x.q = TurnAboutY(angle);
    return x;
}

// The globals of a local pose of the humanoid's skeleton.
void Globals(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    PoseLocalToModel(skeleton, local, global);
}

float Distance(float4 a, float4 b)
{
    return Length3(KeepXYZ(a - b)).x();
}

// The goals a pose reaches are where the IK targets lie when the same pose is turned into a skeleton
// pose: each foot's ankle, each hand's wrist. Fed back with full weights, the IK keeps feet and hands
// where they were. Every weight is cleared; the fourth switch then pulls the foot goals (weights 1).
TEST_F(AvatarBodyStepsTest, HumanGoalsAreWhereThePoseItselfPutsFeetAndHands)
{
    const Skeleton& skeleton = m_Humanoid.GetSkeleton();
    const int32_t ends[4] = {m_Humanoid.Node(human::kLeftFoot), m_Humanoid.Node(human::kRightFoot),
                             m_Humanoid.Node(human::kLeftHand), m_Humanoid.Node(human::kRightHand)};
    for (const bool footSwitch : {false, true})
    {
        SCOPED_TRACE(footSwitch ? "fourth switch on" : "fourth switch off");
        m_Memory->m_AvatarX = Placed(0.7f);
        m_Memory->m_FirstEval = true;
        human::HumanPose& pose = *m_Output->m_HumanPose;
        pose = BentPose();
        pose.m_GoalArray[human::kLeftHandGoal].m_WeightT = 0.5f;
        pose.m_GoalArray[human::kRightFootGoal].m_HintWeightT = 1.0f;
        pose.m_LookAtWeight = float4(1.0f);
        AvatarInput input;
        input.m_Switches[3] = footSwitch ? 1 : 0;
        ComputeHumanGoals(*m_Constant, input, *m_Output, *m_Memory, *m_Workspace, false);
        for (int32_t g = 0; g < human::kGoalCount; ++g)
        {
            const human::HumanGoal& goal = pose.m_GoalArray[g];
            const float foot = footSwitch && g < human::kLeftHandGoal ? 1.0f : 0.0f;
            EXPECT_EQ(goal.m_WeightT, foot) << g;
            EXPECT_EQ(goal.m_WeightR, foot) << g;
            EXPECT_EQ(goal.m_HintWeightT, 0.0f) << g;
        }
        EXPECT_EQ(pose.m_LookAtWeight.x() + pose.m_LookAtWeight.y() + pose.m_LookAtWeight.z() + pose.m_LookAtWeight.w(),
                  0.0f);

        // The IK's targets, from the pose with its goals, against the pose's own joints.
        ScopedPose local(skeleton), global(skeleton);
        human::HumanPose avatarSpace;
        human::HumanPoseToSkeletonPose(m_Humanoid.Human(), pose, nullptr, m_Memory->m_AvatarX, avatarSpace, *local,
                                       *global);
        Globals(skeleton, *local, *global);
        for (int32_t g = 0; g < human::kGoalCount; ++g)
            EXPECT_LT(Distance(avatarSpace.m_GoalArray[g].m_X.t, global[ends[g]].t), 1e-5f) << "goal " << g;
    }

    // Full weights on the pose's own goals: the IK moves nothing noticeably.
    human::HumanPose& pose = *m_Output->m_HumanPose;
    pose = BentPose();
    ComputeHumanGoals(*m_Constant, AvatarInput(), *m_Output, *m_Memory, *m_Workspace, false);
    ScopedPose before(skeleton), beforeGlobal(skeleton);
    {
        human::HumanPose avatarSpace;
        human::HumanPoseToSkeletonPose(m_Humanoid.Human(), pose, nullptr, m_Memory->m_AvatarX, avatarSpace, *before,
                                       *beforeGlobal);
        Globals(skeleton, *before, *beforeGlobal);
    }
    for (human::HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = 1.0f;
    m_Workspace->m_Flags[0] = 0;
    m_Workspace->m_Flags[1] = 1;
    SolveHumanIKStep(*m_Constant, *m_Output, *m_Memory, *m_Workspace);
    ScopedPose after(skeleton);
    Globals(skeleton, *m_Workspace->m_HumanPoses[0], *after);
    for (int32_t g = 0; g < human::kGoalCount; ++g)
        EXPECT_LT(Distance(after[ends[g]].t, beforeGlobal[ends[g]].t), 1e-4f) << "goal " << g;
}

// The avatar's skeleton pose takes the human's: node 0 is the memory's avatar transform and every
// node lands where the human's conversion puts it (the hips below the body root included). After an
// IK pass the written pose is the solved one: goals taken from a bent pose and given to a pose
// bent less bring its left foot where the bent pose had it.
TEST_F(AvatarBodyStepsTest, WriteHumanSkeletonPoseCarriesTheConversionOrTheSolvedPose)
{
    const Skeleton& skeleton = m_Humanoid.GetSkeleton();
    ASSERT_NE(m_Output->m_SkeletonPose, nullptr);
    SkeletonPose& avatarPose = *m_Output->m_SkeletonPose;
    CopyTransformPose(m_Humanoid.DefaultPose(), avatarPose);
    const xform avatarX = Placed(-1.1f);
    m_Memory->m_AvatarX = avatarX;
    human::HumanPose& pose = *m_Output->m_HumanPose;

    // Without IK: the conversion's globals.
    pose = BentPose();
    m_Workspace->m_Flags[2] = 0;
    m_Memory->m_SkeletonPoseOutputReady = false;
    WriteHumanSkeletonPose(*m_Constant, *m_Output, *m_Memory, *m_Workspace);
    EXPECT_TRUE(m_Memory->m_SkeletonPoseOutputReady);
    EXPECT_EQ(Distance(avatarPose.m_Transforms[0].t, avatarX.t), 0.0f);
    ScopedPose expectedLocal(skeleton), expected(skeleton), written(skeleton);
    human::HumanPose avatarSpace;
    human::HumanPoseToSkeletonPose(m_Humanoid.Human(), pose, nullptr, avatarX, avatarSpace, *expectedLocal, *expected);
    Globals(skeleton, *expectedLocal, *expected);
    Globals(skeleton, avatarPose, *written);
    for (uint32_t node = 1; node < skeleton.m_NodeCount; ++node)
    {
        EXPECT_LT(Distance(written[int32_t(node)].t, expected[int32_t(node)].t), 1e-5f) << "node " << node;
        EXPECT_NEAR(std::fabs(Dot4(written[int32_t(node)].q, expected[int32_t(node)].q).x()), 1.0f, 1e-5f)
            << "node " << node;
    }

    // With IK: the bent pose's left foot goal on a pose bent less, its left leg not raised.
    const int32_t foot = m_Humanoid.Node(human::kLeftFoot);
    const float4 bentFoot = expected[foot].t;
    ComputeHumanGoals(*m_Constant, AvatarInput(), *m_Output, *m_Memory, *m_Workspace, false);
    const human::HumanGoal bentGoal = pose.m_GoalArray[human::kLeftFootGoal];
    pose = BentPose(0.1f, 0.0f);
    pose.m_GoalArray[human::kLeftFootGoal] = bentGoal;
    pose.m_GoalArray[human::kLeftFootGoal].m_WeightT = 1.0f;
    m_Workspace->m_Flags[0] = 0;
    m_Workspace->m_Flags[1] = 1;
    SolveHumanIKStep(*m_Constant, *m_Output, *m_Memory, *m_Workspace);
    WriteHumanSkeletonPose(*m_Constant, *m_Output, *m_Memory, *m_Workspace);
    Globals(skeleton, avatarPose, *written);
    EXPECT_LT(Distance(written[foot].t, bentFoot), 1e-3f);
}
} // namespace
