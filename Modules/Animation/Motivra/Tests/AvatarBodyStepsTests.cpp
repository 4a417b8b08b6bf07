// The avatar body steps on the test humanoid: the foot goals' speed limits and the IK pass.
#include "Modules/Animation/Motivra/Controller/AvatarBodySteps.h"
#include "Modules/Animation/Motivra/Math/Float4Math.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonPose.h"
#include "Modules/Animation/Motivra/TestSupport/CountingAllocator.h"
#include "Modules/Animation/Motivra/TestSupport/TestHumanoid.h"

#include <gtest/gtest.h>

#include <cmath>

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
