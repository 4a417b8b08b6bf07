// The limb kernels on the test humanoid's left leg (upper leg, lower leg, foot), its knee bent so
// the limb has a bend direction.
#include "Modules/Animation/Motivra/Skeleton/LimbIK.h"

#include "Modules/Animation/Motivra/Math/Float4Math.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonPose.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonSpace.h"
#include "Modules/Animation/Motivra/TestSupport/PoseChecks.h"
#include "Modules/Animation/Motivra/TestSupport/TestHumanoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

using namespace motivra;
using namespace motivra::testing;
namespace m = motivra::math;

// Holds one humanoid with a local and a model pose of its left leg, and is both the base of the
// fixture and a stand-alone object for tests that need a new leg per case. Members initialise in
// declaration order, so humanoid must stay first: the skeleton reference, both poses and the three
// node indices are taken from it. Tests write rotations into local, and Position and Reach read
// model, so the two agree only after Refresh.
struct Leg
{
    Leg()
    {
        // The whole default pose is copied first, because Refresh converts every node and not just
        // the three of the leg.
        CopyTransformPose(humanoid.DefaultPose(), *local);
        // The knee bent forward by 40°, the hip turned back by 20°.
        local[knee].q = AxisAngle(1, 0, 0, 0.7f);
        // Half the knee's angle in the opposite sense, so the thigh and the shin lean to opposite
        // sides.
        local[top].q = AxisAngle(1, 0, 0, -0.35f);
        Refresh();
    }
    // Rebuilds model from local. Call it after each direct write to local, and after a solver call
    // before measuring, so that the positions checked follow from the solved local rotations.
    void Refresh() { PoseLocalToModel(humanoid.GetSkeleton(), *local, *model); }
    float4 Position(int32_t node) { return m::KeepXYZ(model[node].t); }
    // Adds the thigh and shin lengths measured between the joints, so the result does not depend
    // on how far the knee is bent.
    float Reach()
    {
        return m::Length3(Position(knee) - Position(top)).x() + m::Length3(Position(end) - Position(knee)).x();
    }

    TestHumanoid humanoid;
    const Skeleton& skeleton = humanoid.GetSkeleton();
    ScopedPose local{skeleton}, model{skeleton};
    int32_t top = humanoid.Node(human::kLeftUpperLeg);
    int32_t knee = humanoid.Node(human::kLeftLowerLeg);
    int32_t end = humanoid.Node(human::kLeftFoot);
};

struct LegFixture : ::testing::Test, Leg
{
};

bool SameBits(const xform& a, const xform& b)
{
    return std::memcmp(&a, &b, sizeof(xform)) == 0;
}

TEST_F(LegFixture, StretchStartsNearTheLimbsReach)
{
    struct Case
    {
        float goalDistance; // in reaches from the top joint, straight down
        float stretch;
        float factor;
    } cases[] = {
        {2.0f, 0.0f, 1.0f}, {0.85f, 0.1f, 1.0f}, {2.0f, 0.1f, 1.1f}, {1.0f, 0.1f, 1.025f}, {1.1f, 0.1f, 1.1f},
    };
    for (const Case& c : cases)
    {
        // A copy of the local pose from before the call, used both as the reference for the checks
        // and to restore the limb afterwards.
        ScopedPose before(skeleton);
        CopyTransformPose(*local, *before);
        const float4 goal = Position(top) + float4(0, -Reach() * c.goalDistance, 0, 0);
        StretchLimb(skeleton, top, knee, end, goal, float4(c.stretch), *local, *model);
        for (const int32_t node : {knee, end})
        {
            // The exact comparison works because factor is a literal from the table and never
            // computed. Where no stretch is due the nodes must be untouched to the bit, so even a
            // rewrite with a rounded value fails.
            if (c.factor == 1.0f)
            {
                EXPECT_TRUE(SameBits(local[node], before[node])) << c.goalDistance << " " << c.stretch;
                continue;
            }
            // Both segments must grow by the same factor, which keeps the limb's proportions.
            EXPECT_LT(MaxDifference(local[node].t, before[node].t * float4(c.factor)), 1e-6f) << c.goalDistance;
        }
        // Puts the local pose back, so that the next case does not start from lengths the previous
        // one stretched.
        CopyTransformPose(*before, *local);
    }
}

TEST_F(LegFixture, WeightOneBeyondReachStraightensAndAims)
{
    // The offset is about 2.06 long, more than twice the leg's reach of about 0.9, so the foot
    // cannot get there and only the direction can be met.
    const float4 goal = Position(top) + float4(0.3f, -2.0f, 0.4f, 0.0f);
    SolveTwoBoneLimb(skeleton, top, knee, end, goal, *local, *model, 1.0f);
    Refresh();
    const float4 thigh = m::Normalize3(Position(knee) - Position(top));
    const float4 shin = m::Normalize3(Position(end) - Position(knee));
    // Parallel thigh and shin mean a straight knee. A dot product of 0.99999 allows an angle of
    // about 0.26°.
    EXPECT_GT(m::Dot3(thigh, shin).x(), 0.99999f);
    const float4 aim = m::Normalize3(goal - Position(top));
    EXPECT_GT(m::Dot3(m::Normalize3(Position(end) - Position(top)), aim).x(), 0.99999f);
}

TEST_F(LegFixture, WeightOneWithinReachPutsTheEndOnTheGoal)
{
    // The three offsets are about 0.73, 0.62 and 0.32 long, all below the reach, so each one asks
    // for a different knee bend.
    for (const float4 offset :
         {float4(0.1f, -0.7f, 0.2f, 0), float4(-0.2f, -0.5f, -0.3f, 0), float4(0, -0.3f, 0.1f, 0)})
    {
        // A new leg per goal, so each solve starts from the same bent pose and not from the
        // previous solution.
        Leg fresh;
        const float4 goal = fresh.Position(fresh.top) + offset;
        SolveTwoBoneLimb(fresh.skeleton, fresh.top, fresh.knee, fresh.end, goal, *fresh.local, *fresh.model, 1.0f);
        fresh.Refresh();
        EXPECT_LT(MaxDifference(fresh.Position(fresh.end), goal, 3), 2e-5f);
    }
}

TEST_F(LegFixture, WeightZeroKeepsTheEntryRotations)
{
    // Copied before the call because the solver writes its result into the same local pose.
    const float4 topEntry = local[top].q, kneeEntry = local[knee].q;
    // The goal is about 0.54 from the hip, well within reach, so it is the zero weight alone that
    // must hold the rotations back.
    SolveTwoBoneLimb(skeleton, top, knee, end, Position(top) + float4(0.3f, -0.4f, 0.2f, 0), *local, *model, 0.0f);
    EXPECT_LT(MaxDifference(local[top].q, topEntry), 1e-6f);
    EXPECT_LT(MaxDifference(local[knee].q, kneeEntry), 1e-6f);
}

TEST_F(LegFixture, StraightLimbAndGoalOnTheTopJointLeaveRotationsAlone)
{
    // A straight leg has no bend axis; a goal on the hip has no direction to aim along.
    local[knee].q = float4(0, 0, 0, 1);
    // With the thigh and knee both at identity, the limb has neither a bend axis nor, for this
    // goal, an aim direction, so both degenerate cases meet in one solve.
    local[top].q = float4(0, 0, 0, 1);
    Refresh();
    SolveTwoBoneLimb(skeleton, top, knee, end, Position(top), *local, *model, 1.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(std::isnan(local[top].q[i]) || std::isnan(local[knee].q[i]));
    // The thigh has to keep its entry rotation, while for the knee the test asks only that no
    // component is NaN.
    EXPECT_TRUE(SameRotation(local[top].q, float4(0, 0, 0, 1)));
}

TEST_F(LegFixture, HintTurnsTheKneeTowardIt)
{
    // The knee points forward (+z); a hint out to the side turns the leg about its hip-to-foot axis.
    const float4 axisBefore = m::Normalize3(Position(end) - Position(top));
    const float4 hint = Position(knee) + float4(1.0f, 0, 0, 0);
    // A bend of 0.7 rad puts the knee about 0.15 off the hip-to-foot line, more than twice the
    // threshold of 0.05, so the turn is applied in full.
    OrientLimbToHint(skeleton, top, knee, end, hint, *local, *model, 1.0f, 0.05f);
    Refresh();
    const float4 axis = m::Normalize3(Position(end) - Position(top));
    // Turning about the hip-to-foot line cannot move that line, so a changed direction would mean
    // the foot had been displaced.
    EXPECT_GT(m::Dot3(axis, axisBefore).x(), 0.99999f);
    // Removes the part of a point's offset that runs along the axis and normalises the rest, which
    // leaves the direction seen when looking down the axis. With the axis (0, -1, 0), an offset of
    // (0, -0.4, 0.1) becomes (0, 0, 1). The point must not lie on the axis, since nothing would be
    // left to normalise.
    auto offAxis = [&](float4 p)
    {
        const float4 v = p - Position(top);
        return m::Normalize3(v - axis * m::Dot3(v, axis));
    };
    EXPECT_GT(m::Dot3(offAxis(Position(knee)), offAxis(hint)).x(), 0.9999f);
}

// Three ways for the turn to have no usable direction: the hint has no offset from the axis, the
// knee has none, or the knee's offset is too small to rely on. Each must leave the hip's transform
// unchanged to the bit.
TEST_F(LegFixture, HintChangesNothingWithoutADirection)
{
    struct Case
    {
        const char* what;
        float kneeBend;
        float hintAlongAxis; // 1: the hint lies on the hip-to-foot line
        float threshold;
    } cases[] = {
        {"hint on the line", 0.7f, 1.0f, 0.05f},
        {"straight limb", 0.0f, 0.0f, 0.05f},
        {"bend below the threshold", 0.1f, 0.0f, 0.05f},
    };
    for (const Case& c : cases)
    {
        Leg f;
        f.local[f.knee].q = AxisAngle(1, 0, 0, c.kneeBend);
        f.Refresh();
        // The midpoint of hip and foot lies on the axis by construction. The other cases use a
        // hint well to the side, so there only the knee's bend can stop the turn.
        const float4 hint = c.hintAlongAxis == 1.0f ? (f.Position(f.top) + f.Position(f.end)) * float4(0.5f)
                                                    : f.Position(f.knee) + float4(1, 0, 0, 0);
        const xform before = f.local[f.top];
        OrientLimbToHint(f.skeleton, f.top, f.knee, f.end, hint, *f.local, *f.model, 1.0f, c.threshold);
        EXPECT_TRUE(SameBits(f.local[f.top], before)) << c.what;
    }
}

TEST_F(LegFixture, HintBetweenOnceAndTwiceTheThresholdTurnsPartWay)
{
    // Knee 0.2 rad: the bend's offset is about 0.045 of a 0.9 reach; threshold 0.04 puts it between.
    Leg full, faded;
    for (Leg* f : {&full, &faded})
    {
        f->local[f->knee].q = AxisAngle(1, 0, 0, 0.2f);
        // With the hip at identity, its rotation after the call is the hint's turn alone, so the
        // angle can be read directly from the quaternion.
        f->local[f->top].q = float4(0, 0, 0, 1);
        f->Refresh();
    }
    const float4 hint = full.Position(full.knee) + float4(1, 0, 0, 0);
    // The threshold of 0.01 is far below the knee's offset, even when doubled, so this leg gives
    // the unfaded turn to compare with.
    OrientLimbToHint(full.skeleton, full.top, full.knee, full.end, hint, *full.local, *full.model, 1.0f, 0.01f);
    OrientLimbToHint(faded.skeleton, faded.top, faded.knee, faded.end, hint, *faded.local, *faded.model, 1.0f, 0.04f);
    // The angle of a unit quaternion is twice the arc cosine of w. Taking the absolute value gives
    // the same angle for q and -q, which are one rotation.
    const float fullTurn = 2.0f * std::acos(std::fabs(full.local[full.top].q.w()));
    const float fadedTurn = 2.0f * std::acos(std::fabs(faded.local[faded.top].q.w()));
    EXPECT_GT(fullTurn, 1.0f);
    EXPECT_GT(fadedTurn, 0.0f);
    // The margin of a tenth makes sure the turn was really faded and does not differ just by
    // rounding.
    EXPECT_LT(fadedTurn, fullTurn * 0.9f);
}

TEST(MotivraLimbIKTest, AlignBoneAxisRestoresTheDirectionAndKeepsTheRoll)
{
    TestHumanoid humanoid;
    const Skeleton& skeleton = humanoid.GetSkeleton();
    const int32_t forearm = humanoid.Node(human::kLeftLowerArm);
    // The direction of a bone follows from its rotation together with this post rotation, so the
    // checks have to use the forearm's own value.
    const float4 post = skeleton.m_AxesArray[skeleton.m_Nodes[forearm].m_AxesIndex].m_PostRotation;
    const float4 reference = AxisAngle(0.3f, 1, 0.2f, 0.8f);
    // Rolled about its own bone axis: nothing to restore.
    const float4 boneAxis = BoneAxisOf(reference, post);
    // Multiplying on the left by a turn about the bone's own direction changes the roll and leaves
    // that direction where it was.
    float4 rolled = m::Normalize4(m::QuatMul(AxisAngle(boneAxis.x(), boneAxis.y(), boneAxis.z(), 0.6f), reference));
    const float4 rolledBefore = rolled;
    AlignBoneAxis(skeleton, reference, &rolled, forearm);
    EXPECT_TRUE(SameRotation(rolled, rolledBefore, 1e-6f));
    // Swung away about an axis across the bone: the shortest arc back undoes the swing.
    const float4 across = m::Cross3(boneAxis, float4(0, 0, 1, 0));
    float4 swung = m::Normalize4(m::QuatMul(AxisAngle(across.x(), across.y(), across.z(), 0.5f), reference));
    AlignBoneAxis(skeleton, reference, &swung, forearm);
    EXPECT_LT(MaxDifference(BoneAxisOf(swung, post), boneAxis, 3), 1e-5f);
    EXPECT_TRUE(SameRotation(swung, reference, 1e-5f));

    // A node without a muscle frame is left alone.
    SkeletonNode node{-1, -1};
    uint32_t id = 1;
    // A one-node skeleton built by hand. It points at the local node and id, so both must outlive
    // it. No axes array is set, so the call has to stop before it looks one up.
    Skeleton bare;
    bare.m_NodeCount = 1;
    bare.m_Nodes.Set(&node);
    bare.m_NodeIds.Set(&id);
    bare.m_AxesCount = 0;
    float4 untouched = AxisAngle(1, 1, 0, 0.4f);
    const float4 expected = untouched;
    AlignBoneAxis(bare, reference, &untouched, 0);
    EXPECT_EQ(MaxDifference(untouched, expected), 0.0f);
}

} // namespace
