// The avatar's records: the constant and its index maps, output and workspace by avatar kind, the
// state of an animation node, and which parts of the motion record a copy carries.
#include "Modules/Animation/Motivra/Controller/AvatarRecords.h"
#include "Modules/Animation/Motivra/TestSupport/CountingAllocator.h"
#include "Modules/Animation/Motivra/TestSupport/TestHumanoid.h"
#include "Modules/Animation/Motivra/TestSupport/ValueSetFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace motivra;
using namespace motivra::testing;

// Checks all four lanes of each part, the fourth of t and s included. The comparison is exact, so
// it suits transforms that were assigned or reset, not ones computed to be close to identity.
void ExpectIdentity(const xform& x)
{
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(x.t[i], 0.0f) << i;
        EXPECT_EQ(x.q[i], i == 3 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(x.s[i], 1.0f) << i;
    }
}

// With null for each record and -1 for the bone, creation has no index map to build, so the
// constant is the only block. The output and workspace made from it must cope with having nothing
// to size their poses by.
TEST(AvatarRecords, EmptyConstantHoldsNothingAndReleasesOnlyItself)
{
    CountingAllocator allocator;
    xform bone = xform::Identity();
    AvatarConstant* constant = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, bone, allocator);
    ASSERT_NE(constant, nullptr);
    // One allocation is the constant itself; a second one would mean an empty index map had been
    // allocated.
    EXPECT_EQ(allocator.Made(), 1u);
    // An offset of 0 is how an offset pointer stores null, so these checks read the stored form
    // directly.
    EXPECT_EQ(constant->m_AvatarSkeleton.GetOffset(), 0);
    EXPECT_EQ(constant->m_AvatarSkeletonPose.GetOffset(), 0);
    EXPECT_EQ(constant->m_DefaultPose.GetOffset(), 0);
    EXPECT_EQ(constant->m_Human.GetOffset(), 0);
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray.GetOffset(), 0);
    EXPECT_EQ(constant->m_HumanSkeletonReverseIndexArray.GetOffset(), 0);
    EXPECT_EQ(constant->m_RootMotionSkeleton.GetOffset(), 0);
    EXPECT_EQ(constant->m_RootMotionSkeletonIndexArray.GetOffset(), 0);
    EXPECT_EQ(constant->m_RootMotionBoneIndex, -1);
    ExpectIdentity(constant->m_RootMotionBoneX);

    // A generic avatar without skeleton nodes gets no poses.
    AvatarOutput* output = CreateAvatarOutput(*constant, false, allocator);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->m_SkeletonPose, nullptr);
    EXPECT_EQ(output->m_LocalPose, nullptr);
    EXPECT_EQ(output->m_HumanPose, nullptr);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*constant, allocator);
    ASSERT_NE(workspace, nullptr);
    // A generic avatar gets a workspace record all the same, but its pose slots stay null, so
    // users must test them.
    EXPECT_EQ(workspace->m_HumanPoses[0], nullptr);
    DestroyAvatarWorkspace(workspace, allocator);
    DestroyAvatarOutput(output, allocator);
    DestroyAvatarConstant(constant, allocator);
    // Reaches 0 only if the three destroy functions skip the null members and still release the
    // records themselves.
    EXPECT_EQ(allocator.Live(), 0u);

    AvatarInput* input = CreateAvatarInput(allocator);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->m_DeltaTime, 0.0f);
    // The -1 here and the weight of 1 below are non-zero defaults, so creation has to initialise
    // the record; zeroed memory would fail.
    EXPECT_EQ(input->m_Word, -1);
    EXPECT_EQ(input->m_FeetPivotWeight, 1.0f);
    ReleaseAvatarRecord(input, allocator);
    // Releasing null is allowed and leaves the count of live blocks alone, so callers need no test
    // of their own.
    ReleaseAvatarRecord(nullptr, allocator);
    EXPECT_EQ(allocator.Live(), 0u);
}

// Follows one human avatar through constant, output and workspace, then builds a second constant
// without a human to show which index map is filled in each case.
TEST(AvatarRecords, HumanAvatarMapsItsNodesAndGetsPosesAndWorkspace)
{
    TestHumanoid humanoid;
    CountingAllocator allocator;
    const Skeleton& skeleton = humanoid.GetSkeleton();
    AvatarConstant* constant = CreateAvatarConstant(&skeleton, &humanoid.DefaultPose(), &humanoid.DefaultPose(),
                                                    &humanoid.Human(), nullptr, -1, xform::Identity(), allocator);
    ASSERT_NE(constant, nullptr);
    // The constant refers to the caller's skeleton instead of copying it, so the skeleton has to
    // outlive the constant. Here the fixture is declared first and goes last.
    EXPECT_EQ(constant->m_AvatarSkeleton.Get(), &skeleton);
    // Both counts are asserted, not just expected, because the loop below indexes the two maps up
    // to the node count.
    ASSERT_EQ(constant->m_HumanSkeletonIndexCount, skeleton.m_NodeCount);
    ASSERT_EQ(constant->m_HumanSkeletonReverseIndexCount, skeleton.m_NodeCount);
    // The human describes the same skeleton: each node maps onto itself both ways.
    for (uint32_t i = 0; i < skeleton.m_NodeCount; ++i)
    {
        EXPECT_EQ(constant->m_HumanSkeletonIndexArray[i], int32_t(i));
        EXPECT_EQ(constant->m_HumanSkeletonReverseIndexArray[i], int32_t(i));
    }
    // No root-motion skeleton was passed, so the third map stays null while the two human maps are
    // filled.
    EXPECT_TRUE(constant->m_RootMotionSkeletonIndexArray.IsNull());

    // Only the local pose depends on the flag. This avatar has a human, so the skeleton pose and
    // both human poses are there in both rows, even with genericWithoutSkeleton set.
    const struct
    {
        bool genericWithoutSkeleton;
        bool localPose;
    } outputs[] = {{false, true}, {true, false}};
    for (const auto& kind : outputs)
    {
        AvatarOutput* output = CreateAvatarOutput(*constant, kind.genericWithoutSkeleton, allocator);
        ASSERT_NE(output, nullptr);
        EXPECT_NE(output->m_SkeletonPose, nullptr);
        EXPECT_EQ(output->m_LocalPose != nullptr, kind.localPose);
        EXPECT_NE(output->m_HumanPose, nullptr);
        EXPECT_NE(output->m_SecondHumanPose, nullptr);
        DestroyAvatarOutput(output, allocator);
    }
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*constant, allocator);
    ASSERT_NE(workspace, nullptr);
    for (SkeletonPose* pose : workspace->m_HumanPoses)
        ASSERT_NE(pose, nullptr);
    // The workspace poses are sized by the skeleton's node count, so a pose can hold one entry per
    // node.
    EXPECT_EQ(workspace->m_HumanPoses[2]->m_Count, skeleton.m_NodeCount);
    DestroyAvatarWorkspace(workspace, allocator);
    DestroyAvatarConstant(constant, allocator);
    // The index maps must have gone with the constant; the skeleton and poses never came from this
    // allocator and are not its to release.
    EXPECT_EQ(allocator.Live(), 0u);

    // Without a human, a root-motion bone maps the root-motion skeleton instead.
    constant = CreateAvatarConstant(&skeleton, nullptr, nullptr, nullptr, &skeleton, 0, xform::Identity(), allocator);
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->m_HumanSkeletonIndexCount, 0u);
    ASSERT_EQ(constant->m_RootMotionSkeletonIndexCount, skeleton.m_NodeCount);
    // The same skeleton is passed as avatar and root-motion skeleton, so node 3 maps onto itself.
    // Reading entry 3 relies on the fixture having at least four nodes.
    EXPECT_EQ(constant->m_RootMotionSkeletonIndexArray[3], 3);
    DestroyAvatarConstant(constant, allocator);
    EXPECT_EQ(allocator.Live(), 0u);
}

// Writes one number into at least one field of each group a copy can carry, so reading a field
// back tells which record it came from. float4(mark) fills all lanes, which lets the test pick any
// lane.
MotionOutput MarkedMotion(float mark)
{
    MotionOutput motion;
    motion.m_DeltaTime = mark;
    motion.m_Velocity = float4(mark);
    motion.m_MotionStopX.t = float4(mark);
    motion.m_PositionYWeight = mark;
    motion.m_TrailingX.t = float4(mark);
    motion.m_LeftFootGoalX.t = float4(mark);
    motion.m_LeftFootSpeed = mark;
    motion.m_RightFootDeltaX.t = float4(mark);
    motion.m_RightFootAngularSpeed = mark;
    motion.m_PositionXZWeight = mark;
    return motion;
}

TEST(AvatarRecords, MotionCopyCarriesTheGroupsItIsAskedFor)
{
    human::HumanPoseMask none;
    human::HumanPoseMask rootBit;
    // Bit 0 of word0 stands for the root: with it set, a human copy takes the root group even when
    // root motion is not asked for.
    rootBit.word0 = 1;
    const human::HumanPoseMask full = human::FullHumanPoseMask();
    // The root group is copied for root motion, or for a human whose mask has the root bit. The
    // feet need a human and the mask, and the horizontal weight follows the human flag alone:
    // {false, true, none} still copies it. Without a human the mask has no effect, as the first
    // row shows with a full mask.
    const struct
    {
        bool rootMotion;
        bool human;
        human::HumanPoseMask mask;
        bool root, leftFoot, rightFoot, horizontal;
    } cases[] = {
        {false, false, full, false, false, false, false}, // nothing at all
        {true, false, none, true, false, false, false},   {false, true, rootBit, true, false, false, true},
        {false, true, none, false, false, false, true},   {true, true, full, true, true, true, true},
    };
    for (const auto& c : cases)
    {
        // A fresh destination for each case; one kept across the loop would still hold the 2s of
        // an earlier copy.
        MotionOutput destination = MarkedMotion(1.0f);
        CopyMotionOutput(destination, MarkedMotion(2.0f), c.rootMotion, c.human, c.mask);
        const auto mark = [](bool copied) { return copied ? 2.0f : 1.0f; };
        SCOPED_TRACE(::testing::Message() << c.rootMotion << c.human);
        // The delta time belongs to no group: it stays 1 even in the case that copies everything
        // else, so a caller has to set it separately.
        EXPECT_EQ(destination.m_DeltaTime, 1.0f);
        EXPECT_EQ(destination.m_Velocity[1], mark(c.root));
        EXPECT_EQ(destination.m_MotionStopX.t[0], mark(c.root));
        EXPECT_EQ(destination.m_PositionYWeight, mark(c.root));
        EXPECT_EQ(destination.m_TrailingX.t[2], mark(c.root));
        EXPECT_EQ(destination.m_LeftFootGoalX.t[0], mark(c.leftFoot));
        EXPECT_EQ(destination.m_LeftFootSpeed, mark(c.leftFoot));
        EXPECT_EQ(destination.m_RightFootDeltaX.t[0], mark(c.rightFoot));
        EXPECT_EQ(destination.m_RightFootAngularSpeed, mark(c.rightFoot));
        EXPECT_EQ(destination.m_PositionXZWeight, mark(c.horizontal));
    }

    // Starting from 3 proves that the zeros below come from the reset and not from the record's
    // defaults.
    MotionOutput reset = MarkedMotion(3.0f);
    ResetMotionOutput(reset);
    EXPECT_EQ(reset.m_DeltaTime, 0.0f);
    EXPECT_EQ(reset.m_Velocity[0], 0.0f);
    EXPECT_EQ(reset.m_PositionXZWeight, 0.0f);
    ExpectIdentity(reset.m_RightFootDeltaX);
    ExpectIdentity(reset.m_TrailingX);
}

TEST(AvatarRecords, NodeStatesByKindAndTheirCopies)
{
    ValueSetFixture values({kFloatType, kPositionType});
    CountingAllocator allocator;
    const struct
    {
        bool rootMotion, human, noSecondPose;
        bool motion, pose, secondPose;
    } kinds[] = {
        {false, false, false, false, false, false},
        {true, false, false, true, false, false},
        {false, true, true, true, true, false},
        {false, true, false, true, true, true},
    };
    for (const auto& kind : kinds)
    {
        AnimationNodeState* state =
            CreateAnimationNodeState(*values.constant, kind.rootMotion, kind.human, kind.noSecondPose, allocator);
        ASSERT_NE(state, nullptr);
        ASSERT_NE(state->m_Values, nullptr);
        EXPECT_NE(state->m_ValueMask, nullptr);
        EXPECT_EQ(state->m_Motion != nullptr, kind.motion);
        EXPECT_EQ(state->m_HumanPose != nullptr, kind.pose);
        EXPECT_EQ(state->m_SecondHumanPose != nullptr, kind.secondPose);
        DestroyAnimationNodeState(state, allocator);
    }
    EXPECT_EQ(allocator.Live(), 0u);

    // Both states are made with the same values and flags, so each part written in the source has
    // a counterpart in the destination. All parts are requested, since the lines below dereference
    // them unchecked.
    AnimationNodeState* source = CreateAnimationNodeState(*values.constant, true, true, false, allocator);
    AnimationNodeState* destination = CreateAnimationNodeState(*values.constant, true, true, false, allocator);
    source->m_Values->m_FloatValues[0] = 4.0f;
    source->m_ValueMask->m_FloatValues[0] = true;
    source->m_Motion->m_RootX.t = float4(5.0f);
    source->m_SecondHumanPose->m_DoFArray[3] = 0.5f;
    // The full mask lets the second pose's muscle through along with the motion. The contents are
    // copied into the destination's own buffers, which is why both states are destroyed separately
    // below.
    CopyAnimationNodeState(*destination, *source, true, true, human::FullHumanPoseMask());
    EXPECT_EQ(destination->m_Values->m_FloatValues[0], 4.0f);
    EXPECT_TRUE(destination->m_ValueMask->m_FloatValues[0]);
    EXPECT_EQ(destination->m_Motion->m_RootX.t[0], 5.0f);
    EXPECT_EQ(destination->m_SecondHumanPose->m_DoFArray[3], 0.5f);

    // Non-zero values first, so that the checks show the resets clear the word and the flag as
    // well as the motion and poses.
    destination->m_Word = 7;
    destination->m_Flag = true;
    ResetNodeStateMotion(*destination);
    ResetNodeStateHumanPoses(*destination);
    EXPECT_EQ(destination->m_Word, 0u);
    EXPECT_FALSE(destination->m_Flag);
    ExpectIdentity(destination->m_Motion->m_RootX);
    EXPECT_EQ(destination->m_SecondHumanPose->m_DoFArray[3], 0.0f);
    DestroyAnimationNodeState(source, allocator);
    DestroyAnimationNodeState(destination, allocator);

    // Output values: with motion a reset motion record, released again with the values.
    AvatarOutput output;
    // The output is a local here, so only the values and motion it points to come from the
    // allocator.
    ASSERT_TRUE(AllocateAvatarOutputValues(output, true, *values.constant, allocator));
    ASSERT_NE(output.m_Motion, nullptr);
    ExpectIdentity(output.m_Motion->m_MotionX);
    // Releases what the output points to and nulls both pointers, leaving the record itself to its
    // owner.
    DeallocateAvatarOutputValues(output, allocator);
    EXPECT_EQ(output.m_Values, nullptr);
    EXPECT_EQ(output.m_Motion, nullptr);
    EXPECT_EQ(allocator.Live(), 0u);
}

} // namespace
