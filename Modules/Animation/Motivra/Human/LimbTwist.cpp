// Limb twist. The work pose holds model rotations relative to the first bone's parent (set to
// identity), enough to put the child back where it was.
#include "Modules/Animation/Motivra/Human/LimbTwist.h"

#include "Modules/Animation/Motivra/Math/Polynomials.h"
#include "Modules/Animation/Motivra/Skeleton/LimbIK.h"
#include "Modules/Animation/Motivra/Skeleton/Muscles.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonSpace.h"

#include <cassert>
#include <cmath>

namespace motivra::human
{

using namespace math;

namespace
{

constexpr float kDegreesPerRadian = 57.29578f;

// The node must carry axes: the assert on its index is gone in release builds, so callers may pass
// only nodes that have them.
const Axes& AxesOfNode(const Skeleton& skeleton, int32_t node)
{
    const int32_t index = skeleton.m_Nodes[node].m_AxesIndex;
    assert(index >= 0 && uint32_t(index) < skeleton.m_AxesCount);
    return skeleton.m_AxesArray[index];
}

// The model rotations of b up to a, relative to an identity at a's parent.
void RotationsFromParentOf(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& work, int32_t a,
                           int32_t b)
{
    // The first bone can't be the skeleton's root, since its parent's entry in the work pose is
    // overwritten with identity.
    const int32_t parent = skeleton.m_Nodes[a].m_ParentIndex;
    assert(parent >= 0);
    work.m_Transforms[parent].q = QuatIdentity<float4>();
    NodeRotationLocalToModel(skeleton, local, work, b, a);
}

// b's local rotation derived from its model rotation put back to m.
void RestoreChild(const Skeleton& skeleton, SkeletonPose& local, SkeletonPose& work, int32_t a, int32_t b, float4 m)
{
    // The first bone's local rotation has changed by now, so the chain is rebuilt before b's entry
    // is replaced. This relies on the identity RotationsFromParentOf left at a's parent.
    NodeRotationLocalToModel(skeleton, local, work, b, a);
    work.m_Transforms[b].q = m;
    NodeRotationModelToLocal(skeleton, work, local, b, b);
}

float4 ZeroMuscleRotation(const Axes& axes)
{
    return Normalize4(QuatMul(axes.m_PreRotation, QuatConj(axes.m_PostRotation)));
}

} // namespace

void DistributeLimbTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& work, int32_t bone,
                         int32_t childBone, const float4* share)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t a = BoneNode(human, bone);
    const int32_t b = BoneNode(human, childBone);
    RotationsFromParentOf(skeleton, local, work, a, b);
    const float4 childModel = work.m_Transforms[b].q;

    const float4 before = local.m_Transforms[a].q;
    // Only x, the roll, is scaled: with a share of 0.5, muscles (0.6, 0.2, 0.1) become (0.3, 0.2,
    // 0.1). A share of 1 leaves them as they are.
    const float4 muscles =
        RotationToMuscles(skeleton, local, a) * Select(float4::FromBits(~0u, 0u, 0u, 0u), *share, float4(1.0f));
    MusclesToRotation(skeleton, local, &muscles, a);
    AlignBoneAxis(skeleton, before, &local.m_Transforms[a].q, a);

    RestoreChild(skeleton, local, work, a, b, childModel);
}

// Lower joints must go first. Roll that an upper arm hands down then stays whole in the forearm;
// in the other order the forearm's share would scale it again and pass part of it on to the hand.
void ApplyLimbTwists(const HumanConstant& human, SkeletonPose& local, SkeletonPose& work)
{
    const float4 upperArm(human.m_UpperArmTwist), forearm(human.m_ForearmTwist);
    const float4 upperLeg(human.m_UpperLegTwist), lowerLeg(human.m_LowerLegTwist);
    DistributeLimbTwist(human, local, work, kLeftLowerArm, kLeftHand, &forearm);
    DistributeLimbTwist(human, local, work, kLeftUpperArm, kLeftLowerArm, &upperArm);
    DistributeLimbTwist(human, local, work, kRightLowerArm, kRightHand, &forearm);
    DistributeLimbTwist(human, local, work, kRightUpperArm, kRightLowerArm, &upperArm);
    DistributeLimbTwist(human, local, work, kLeftLowerLeg, kLeftFoot, &lowerLeg);
    DistributeLimbTwist(human, local, work, kLeftUpperLeg, kLeftLowerLeg, &upperLeg);
    DistributeLimbTwist(human, local, work, kRightLowerLeg, kRightFoot, &lowerLeg);
    DistributeLimbTwist(human, local, work, kRightUpperLeg, kRightLowerLeg, &upperLeg);
}

void TransferEndRollToMiddle(const HumanConstant& human, SkeletonPose& local, SkeletonPose& work, int32_t middleBone,
                             int32_t endBone, float toleranceDegrees)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t a = BoneNode(human, middleBone);
    const int32_t b = BoneNode(human, endBone);
    const Axes& middleAxes = AxesOfNode(skeleton, a);
    const Axes& endAxes = AxesOfNode(skeleton, b);

    RotationsFromParentOf(skeleton, local, work, a, b);
    const float4 endModel = work.m_Transforms[b].q;
    const float4 middleEntry = local.m_Transforms[a].q;

    const float4 u = RotationToMuscleFrame(endAxes, local.m_Transforms[b].q);
    // Near a half turn w approaches zero, and the floor keeps the division finite.
    const float w = std::fabs(u.w()) < 1e-6f ? 1e-6f : u.w();
    // Twice the arctangent of x / w, so q and -q give the same roll. For x = 0.2588 and w = 0.9659
    // the ratio is 0.268, the arctangent 15 and the roll 30 degrees.
    const float roll = 2.0f * Atan(float4(u.x() / w)).x() * kDegreesPerRadian;
    // Returning here leaves the local pose untouched; only the work pose has been written.
    if (std::fabs(roll) < toleranceDegrees)
        return;

    // Both bones take their zero pose just to measure where the end bone would then point; both
    // values are replaced below.
    const float4 middleZero = ZeroMuscleRotation(middleAxes);
    local.m_Transforms[a].q = middleZero;
    local.m_Transforms[b].q = ZeroMuscleRotation(endAxes);
    NodeRotationLocalToModel(skeleton, local, work, b, a);
    const float4 endZeroModel = work.m_Transforms[b].q;

    // Solves for the middle rotation that brings a zero-muscle end bone onto endModel: endModel
    // times the inverse of endZeroModel is the missing turn, applied on the parent side of
    // middleZero. It needs no parent term because a's parent is identity.
    local.m_Transforms[a].q = Normalize4(QuatMul(QuatMul(endModel, QuatConj(endZeroModel)), middleZero));
    AlignBoneAxis(skeleton, middleEntry, &local.m_Transforms[a].q, a);

    // The end bone takes up whatever difference the alignment left, so its model rotation is
    // endModel again.
    RestoreChild(skeleton, local, work, a, b, endModel);
}

} // namespace motivra::human
