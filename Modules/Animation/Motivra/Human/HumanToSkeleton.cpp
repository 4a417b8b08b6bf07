// Human pose to skeleton pose.
#include "Modules/Animation/Motivra/Human/HumanToSkeleton.h"

#include "Modules/Animation/Motivra/Math/Float4Math.h"
#include "Modules/Animation/Motivra/Math/Rotation.h"
#include "Modules/Animation/Motivra/Skeleton/Muscles.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonPose.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonSpace.h"

namespace motivra::human
{

using namespace math;

namespace
{

// Turns a human pose into a local skeleton pose, with HumanPoseToSkeletonPose driving the rest. It
// places root and goals in avatar space, sets the skeleton to its default pose, folds the muscles
// of absent bones into their neighbours and applies the muscles. The model pose made from that
// gives a mass-weighted body centre and orientation, and the hips are rewritten relative to it so
// that node 0 can carry the body root. An optional second pose then supplies muscles and goals,
// while root and hips placement stay with the first.
constexpr float kThird = 0.33333334f;
constexpr float kArmDownUpShare = 0.15f;
constexpr float kArmFrontBackShare = 0.28125f;

float4 BonePosition(const HumanConstant& human, const SkeletonPose& model, int32_t bone)
{
    return KeepXYZ(model.m_Transforms[BoneNode(human, bone)].t);
}

// S × t, then X composed on the left.
xform PlaceInAvatar(const xform& x, const xform& avatarX, float scale)
{
    xform scaled = x;
    // The human scale applies to the translation alone, and before the avatar transform, so the
    // avatar's own offset is not scaled by it.
    scaled.t = scaled.t * float4(scale);
    return ComposeXform(avatarX, scaled);
}

void FoldInto(float* dof, int32_t from, int32_t to, int32_t count, float share)
{
    for (int32_t i = 0; i < count; ++i)
    {
        dof[to + i] += share * dof[from + i];
        // Cleared so that the value is not counted twice.
        dof[from + i] = 0.0f;
    }
}

} // namespace

void FoldMissingBoneMuscles(const HumanConstant& human, HumanPose& pose)
{
    float* dof = pose.m_DoFArray;
    // Order matters below: the upper chest folds into the chest before the chest folds into the
    // spine. With both absent, an upper chest value of 0.4 adds 0.2 to the chest and so reaches
    // the spine as 0.2.
    if (!HasBone(human, kNeck))
        FoldInto(dof, 9, 12, 3, 1.0f);
    if (!HasBone(human, kUpperChest))
        FoldInto(dof, 6, 3, 3, 0.5f);
    if (!HasBone(human, kChest))
        FoldInto(dof, 3, 0, 3, 1.0f);
    if (!HasBone(human, kLeftShoulder))
    {
        // An absent shoulder passes on just a small part to the upper arm: a value of 1 adds 0.15
        // here and 0.28125 on the next line.
        FoldInto(dof, 37, 39, 1, kArmDownUpShare);
        FoldInto(dof, 38, 40, 1, kArmFrontBackShare);
    }
    if (!HasBone(human, kRightShoulder))
    {
        FoldInto(dof, 46, 48, 1, kArmDownUpShare);
        FoldInto(dof, 47, 49, 1, kArmFrontBackShare);
    }
}

void ApplyBoneMuscles(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, int32_t bone)
{
    const int32_t node = BoneNode(human, bone);
    if (node == -1)
        return;
    const BoneMuscles& muscles = GetBoneMuscles(bone);
    // Bones with fewer than three muscles have -1 in the unused places, which counts as a value of
    // 0.
    auto value = [&pose](int32_t muscle) { return muscle == -1 ? 0.0f : pose.m_DoFArray[muscle]; };
    // The order is reversed: the first muscle drives z and the third x.
    const float4 vector(value(muscles.third), value(muscles.second), value(muscles.first), 0.0f);
    MusclesToRotation(*human.m_Skeleton, local, &vector, node);
}

void ApplyFingerMuscles(const HandConstant& hand, const Skeleton& skeleton, const HandPose& handPose,
                        SkeletonPose& local)
{
    for (int32_t finger = 0; finger < kFingerCount; ++finger)
    {
        const float* muscles = &handPose.m_DoFArray[FingerMuscleIndex(finger, 0)];
        // Four values serve three phalanges: the first phalange takes two, as z and y, and the
        // others one each, as z.
        const float4 vectors[kPhalangeCount] = {float4(0.0f, muscles[1], muscles[0], 0.0f),
                                                float4(0.0f, 0.0f, muscles[2], 0.0f),
                                                float4(0.0f, 0.0f, muscles[3], 0.0f)};
        for (int32_t phalange = 0; phalange < kPhalangeCount; ++phalange)
        {
            const int32_t node = hand.m_FingerNodeIndex[FingerBoneIndex(finger, phalange)];
            // Absent phalanges are skipped, and their values are not passed on to another one.
            if (node != -1)
                MusclesToRotation(skeleton, local, &vectors[phalange], node);
        }
    }
}

void ApplyBodyMuscles(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local)
{
    // Starts at 1, so bone 0 gets no muscle rotation.
    for (int32_t bone = 1; bone < kBodyBoneCount; ++bone)
        ApplyBoneMuscles(human, pose, local, bone);
    if (human.m_HasLeftHand)
        ApplyFingerMuscles(*human.m_LeftHand, *human.m_Skeleton, pose.m_LeftHandPose, local);
    if (human.m_HasRightHand)
        ApplyFingerMuscles(*human.m_RightHand, *human.m_Skeleton, pose.m_RightHandPose, local);
}

float4 BodyPartCentre(const HumanConstant& human, const SkeletonPose& model, int32_t part)
{
    auto at = [&](int32_t bone) { return BonePosition(human, model, bone); };
    const float4 half(0.5f);
    // All three bones are needed for the four-point average; with one absent, the chest parts use
    // the upper arms instead.
    const bool neckAndShoulders =
        HasBone(human, kNeck) && HasBone(human, kLeftShoulder) && HasBone(human, kRightShoulder);
    switch (part)
    {
    case kHips:
        return ((at(kLeftUpperLeg) + at(kRightUpperLeg)) + at(kSpine)) * float4(kThird);
    case kLeftUpperLeg:
        return (at(kLeftUpperLeg) + at(kLeftLowerLeg)) * half;
    case kRightUpperLeg:
        return (at(kRightUpperLeg) + at(kRightLowerLeg)) * half;
    case kLeftLowerLeg:
        return (at(kLeftLowerLeg) + at(kLeftFoot)) * half;
    case kRightLowerLeg:
        return (at(kRightLowerLeg) + at(kRightFoot)) * half;
    case kSpine:
        if (HasBone(human, kChest))
            return (at(kSpine) + at(kChest)) * half;
        // Without a chest the spine part reaches up to the arms. The weights 0.1 + 0.45 + 0.45 add
        // up to 1, so the result is still a proper average.
        return float4(0.1f) * at(kSpine) + float4(0.45f) * (at(kLeftUpperArm) + at(kRightUpperArm));
    case kChest:
        if (HasBone(human, kUpperChest))
            return (at(kChest) + at(kUpperChest)) * half;
        if (neckAndShoulders)
            return (((at(kChest) + at(kNeck)) + at(kLeftShoulder)) + at(kRightShoulder)) * float4(0.25f);
        return ((at(kChest) + at(kLeftUpperArm)) + at(kRightUpperArm)) * float4(kThird);
    case kUpperChest:
        if (neckAndShoulders)
            return (((at(kUpperChest) + at(kNeck)) + at(kLeftShoulder)) + at(kRightShoulder)) * float4(0.25f);
        return ((at(kUpperChest) + at(kLeftUpperArm)) + at(kRightUpperArm)) * float4(kThird);
    case kNeck:
        return (at(kNeck) + at(kHead)) * half;
    case kLeftShoulder:
        return (at(kLeftShoulder) + at(kLeftUpperArm)) * half;
    case kRightShoulder:
        return (at(kRightShoulder) + at(kRightUpperArm)) * half;
    case kLeftUpperArm:
        return (at(kLeftUpperArm) + at(kLeftLowerArm)) * half;
    case kRightUpperArm:
        return (at(kRightUpperArm) + at(kRightLowerArm)) * half;
    // Each forearm's centre lies between its own joint and the hand, on both sides alike, so a
    // mirrored pose's centre of mass is the mirror of the pose's.
    case kLeftLowerArm:
        return (at(kLeftLowerArm) + at(kLeftHand)) * half;
    case kRightLowerArm:
        return (at(kRightLowerArm) + at(kRightHand)) * half;
    default:
        // The remaining parts use their own joint position.
        return at(part);
    }
}

float4 ComputeBodyRotation(const HumanConstant& human, const SkeletonPose& model)
{
    auto at = [&](int32_t bone) { return BonePosition(human, model, bone); };
    const float4 half(0.5f);
    // Runs from the midpoint of the upper legs to the midpoint of the upper arms.
    const float4 up =
        Normalize3((at(kLeftUpperArm) + at(kRightUpperArm)) * half - (at(kLeftUpperLeg) + at(kRightUpperLeg)) * half);
    // Adding the leg and arm lines averages the two when the torso is twisted, with the longer
    // line counting for more.
    const float4 right =
        Normalize3((at(kRightUpperLeg) - at(kLeftUpperLeg)) + (at(kRightUpperArm) - at(kLeftUpperArm)));
    // Right and up need not be perpendicular. The first cross product gives a z square to both,
    // and the second rebuilds x from up and z, so the three columns form a true rotation; x is
    // already unit length.
    const float4 z = Normalize3(Cross3(right, up));
    const float4 x = Cross3(up, z);
    const float4 r = QuatFromColumns(x, up, z);
    // Measured against the reference pose: a body oriented like the reference gives the identity.
    return Normalize4(QuatMul(r, QuatConj(human.m_ReferenceRootX.q)));
}

xform ComputeBodyRootX(const HumanConstant& human, const SkeletonPose& model)
{
    float4 weighted(0.0f);
    float mass = 0.0f;
    for (int32_t part = 0; part < kBodyBoneCount; ++part)
    {
        // Absent bones add neither mass nor position, so the divisor below matches the parts
        // actually summed.
        if (!HasBone(human, part))
            continue;
        weighted = weighted + float4(human.m_BoneMass[part]) * BodyPartCentre(human, model, part);
        mass += human.m_BoneMass[part];
    }
    xform root;
    // A mass-weighted mean: mass 2 at height 0 and mass 1 at height 3 give height 1. The masses of
    // the present bones must not add up to zero.
    root.t = weighted / float4(mass);
    root.q = ComputeBodyRotation(human, model);
    root.s = float4(1.0f);
    return root;
}

void ApplyTranslationDoFs(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& model)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    for (int32_t i = 0; i < kTranslationDoFCount; ++i)
    {
        const int32_t a = BoneNode(human, GetTranslationDoFBone(i));
        const int32_t b = BoneNode(human, GetTranslationDoFParentBone(i));
        if (a == -1 || b == -1)
            continue;
        // Model transforms from here on are relative to b's parent.
        model.m_Transforms[skeleton.m_Nodes[b].m_ParentIndex] = xform::Identity();
        // A frame relative to b's parent is enough, because the result goes back to a's local
        // transform and anything further out would cancel. The model pose is overwritten as
        // scratch and no longer describes one whole pose afterwards.
        model.m_Transforms[b] = local.m_Transforms[b];
        NodeLocalToModel(skeleton, local, model, a, b);
        const xform& m = model.m_Transforms[b];
        const int32_t axesIndex = skeleton.m_Nodes[b].m_AxesIndex;
        const float4 post = axesIndex == -1 ? QuatIdentity<float4>() : skeleton.m_AxesArray[axesIndex].m_PostRotation;
        const float4 offset = m.s * pose.m_TDoFArray[i] * float4(human.m_Scale);
        // The offset is given along the axes of b's muscle frame, hence the post rotation.
        model.m_Transforms[a].t = model.m_Transforms[a].t + QuatRotate(Normalize4(QuatMul(m.q, post)), offset);
        NodeModelToLocal(skeleton, model, local, a, a);
    }
}

void HumanPoseToSkeletonPose(const HumanConstant& human, const HumanPose& pose, const HumanPose* secondPose,
                             const xform& avatarX, HumanPose& avatarSpacePose, SkeletonPose& local, SkeletonPose& model)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const float scale = human.m_Scale;
    // Goal weights, hints and look-at are not copied, so avatarSpacePose keeps whatever it held
    // for them.
    CopyHumanPose(avatarSpacePose, pose, false);
    avatarSpacePose.m_RootX = PlaceInAvatar(pose.m_RootX, avatarX, scale);

    const HumanPose& goalSource = secondPose != nullptr ? *secondPose : pose;
    for (int32_t g = 0; g < kGoalCount; ++g)
    {
        const xform& goal = goalSource.m_GoalArray[g].m_X;
        xform placed = PlaceInAvatar(goal, avatarX, scale);
        if (g == kLeftFootGoal || g == kRightFootGoal)
        {
            // From the ankle to the sole: the foot's length back along the goal's x axis.
            const int32_t foot = BoneNode(human, g == kLeftFootGoal ? kLeftFoot : kRightFoot);
            // Both feet need an axes entry, since the index is used directly.
            const float length = skeleton.m_AxesArray[skeleton.m_Nodes[foot].m_AxesIndex].m_Length;
            placed.t = placed.t + QuatRotate(placed.q, avatarX.s * goal.s * float4(-length, 0.0f, 0.0f, 0.0f));
        }
        avatarSpacePose.m_GoalArray[g].m_X = placed;
    }

    // Starting from the default pose gives bones without muscles a defined transform and drops
    // anything left in local from before.
    CopyTransformPose(*human.m_SkeletonPose, local);
    // Folding changes the copy in avatarSpacePose, so the caller's pose stays as it was.
    FoldMissingBoneMuscles(human, avatarSpacePose);
    ApplyBodyMuscles(human, avatarSpacePose, local);

    // The body centre is measured on the posed skeleton, so the muscles have to be applied first.
    PoseLocalToModel(skeleton, local, model);
    const xform body = ComputeBodyRootX(human, model);
    const int32_t hips = BoneNode(human, kHips);
    const xform& h = model.m_Transforms[hips];
    // Takes the hips out of the body transform, which has unit scale. With the hips directly under
    // node 0, putting the root transform there places the body centre, not the hips, at the root.
    const float4 inverse = QuatConj(body.q);
    xform hipsLocal;
    hipsLocal.t = QuatRotate(inverse, h.t - body.t);
    hipsLocal.q = QuatMul(inverse, h.q);
    hipsLocal.s = h.s;
    local.m_Transforms[hips] = hipsLocal;

    if (secondPose != nullptr)
    {
        // Transforms are skipped because root and goals are already in avatar space. The copy
        // replaces the folded muscles, so folding and applying run again, while the hips keep the
        // placement found from the first pose.
        CopyHumanPose(avatarSpacePose, *secondPose, true);
        FoldMissingBoneMuscles(human, avatarSpacePose);
        ApplyBodyMuscles(human, avatarSpacePose, local);
    }
    if (human.m_HasTranslationDoF)
        ApplyTranslationDoFs(human, avatarSpacePose, local, model);
    // The model pose does not reflect this or the translations, so it has to be rebuilt from local
    // before a step such as SolveHumanIK, which expects the two to match.
    local.m_Transforms[0] = avatarSpacePose.m_RootX;
}

} // namespace motivra::human
