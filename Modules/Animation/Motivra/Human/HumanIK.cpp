// Human IK in its fixed order: look-at clamp, body, head, eyes, goal positions, goal rotations.
#include "Modules/Animation/Motivra/Human/HumanIK.h"

#include "Modules/Animation/Motivra/Human/LimbTwist.h"
#include "Modules/Animation/Motivra/Math/Polynomials.h"
#include "Modules/Animation/Motivra/Skeleton/LimbIK.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonSpace.h"

#include <cmath>
#include <initializer_list>

namespace motivra::human
{

using namespace math;

namespace
{

// Turns a skeleton's spine, neck, head and eyes toward a look-at point and bends its limbs so that
// feet and hands reach their goals. SolveHumanIK drives the steps over one local and one model
// pose. Each step measures in the model pose and writes its result to the local pose, so the chain
// below a changed bone is stale until it is refreshed, and the next step depends on that refresh.
// Goal rotations run after the goal positions because solving a limb changes the parent rotation
// they are taken against. ComputeGoalsFromModelPose goes the other way and reads goals off a
// finished model pose.
constexpr float kRollToleranceDegrees = 0.05f;
constexpr float kHintThreshold = 0.05f;
constexpr float kDegreesToRadians = 0.017453292f;
// The axis points away from the view, because the aim point is the pivot minus the rotated axis:
// the head looks along -y of its frame and the eyes along +x of theirs.
const float4 kHeadLookAxis(0.0f, 1.0f, 0.0f, 0.0f);
const float4 kEyeLookAxis(-1.0f, 0.0f, 0.0f, 0.0f);

float Clamp01(float v)
{
    // A NaN fails both comparisons and comes back unchanged, and the `> 0.0f` tests on the look-at
    // weights then skip the step.
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

float4 PostRotationOf(const Skeleton& skeleton, int32_t node)
{
    const int32_t index = skeleton.m_Nodes[node].m_AxesIndex;
    // A node without an axes entry gets the identity, so its muscle frame is simply its model
    // rotation.
    return index == -1 ? QuatIdentity<float4>() : skeleton.m_AxesArray[index].m_PostRotation;
}

// normalize(model q ⊗ post): the bone's muscle-frame orientation in model space.
float4 AxesFrame(const Skeleton& skeleton, const SkeletonPose& model, int32_t node)
{
    return Normalize4(QuatMul(model.m_Transforms[node].q, PostRotationOf(skeleton, node)));
}

float4 PositionOf(const SkeletonPose& model, int32_t node)
{
    return KeepXYZ(model.m_Transforms[node].t);
}

// The head's position moved to halfway between the eyes' default offsets (in the head's current
// frame) when both eyes exist.
float4 HeadCentre(const HumanConstant& human, const SkeletonPose& model)
{
    const int32_t headNode = BoneNode(human, kHead);
    const xform& head = model.m_Transforms[headNode];
    float4 centre = PositionOf(model, headNode);
    if (HasBone(human, kLeftEye) && HasBone(human, kRightEye))
    {
        // The offsets come from the default pose, so turning the eyes does not move this centre.
        // Offsets (-0.03, 0.08, 0.1) and (0.03, 0.08, 0.1) average to (0, 0.08, 0.1), which is
        // then scaled and rotated with the head.
        const SkeletonPose& rest = *human.m_SkeletonPose;
        const float4 offset =
            (rest.m_Transforms[BoneNode(human, kLeftEye)].t + rest.m_Transforms[BoneNode(human, kRightEye)].t) *
            float4(0.5f);
        centre = centre + QuatRotate(head.q, head.s * offset);
    }
    return centre;
}

struct Solver
{
    const HumanConstant& human;
    const Skeleton& skeleton;
    SkeletonPose& local;
    SkeletonPose& model;

    int32_t Node(int32_t bone) const { return BoneNode(human, bone); }
    bool Has(int32_t bone) const { return HasBone(human, bone); }
    void Refresh(int32_t bone, int32_t upTo) { NodeLocalToModel(skeleton, local, model, Node(bone), Node(upTo)); }

    void Turn(int32_t bone, float4 pivot, float4 frame, float4 axis, float4 target, float weight)
    {
        const int32_t node = Node(bone);
        xform& m = model.m_Transforms[node];
        const float4 turn = TurnBoneTowardTarget(m, pivot, frame, axis, target, float4(weight));
        // The turn is in model space, so it multiplies from the left. The model rotation is
        // written first because the next call derives the local rotation from it. Bones below this
        // one keep their old model transforms until a Refresh.
        m.q = Normalize4(QuatMul(turn, m.q));
        NodeRotationModelToLocal(skeleton, model, local, node, node);
    }
};

} // namespace

float4 TurnBoneTowardTarget(const xform& boneModel, float4 pivot, float4 frame, float4 lookAxis, float4 target,
                            float4 weight)
{
    const float4 position = KeepXYZ(boneModel.t);
    const float4 distance = Length3(KeepXYZ(target) - KeepXYZ(pivot));
    // The aim point lies as far from the pivot as the target does, so the arc vanishes once the
    // frame looks at the target. With the pivot at the origin, an identity frame, axis (0, 1, 0)
    // and target (0, 0, 2), it is (0, -2, 0).
    const float4 aim = KeepXYZ(pivot) - QuatRotate(frame, lookAxis * distance);
    // Both directions are taken from the bone's own joint, not the pivot, so a spine bone turns by
    // the angle that swings the head's aim point toward the target.
    const float4 arc = ShortestArc(aim - position, KeepXYZ(target) - position);
    const float4 unit = Normalize4Or(arc, QuatIdentity<float4>());
    const float w = weight.x();
    // Scaling x, y, z and renormalising scales the tangent of the half angle: weight 0 gives no
    // turn and 1 the full arc, but 0.5 of a 90 degree arc gives about 53 degrees.
    return Normalize4(unit * float4(w, w, w, 1.0f));
}

float4 ClampLookAtTarget(const HumanConstant& human, const SkeletonPose& model, float4 target, float clamp)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const float4 origin = HeadCentre(human, model);
    const float4 d = KeepXYZ(target) - origin;
    const float4 length = Length3(d);
    // Made as long as d, so that rotating it at the end gives a point at about the target's
    // distance.
    const float4 forward =
        QuatRotate(AxesFrame(skeleton, model, BoneNode(human, kHead)), float4(0.0f, -length.x(), 0.0f, 0.0f));
    float4 g = ShortestArc(forward, d);
    const float lengthSqr = Dot4(g, g).x();
    // Written as a negated test so that NaN is caught too. A target on the head centre gives no
    // usable arc and is returned as it came.
    if (!(lengthSqr > 0.0f) || !std::isfinite(lengthSqr))
        return target;
    g = Normalize4(g);
    // Both signs are the same rotation. With w at or above 0 it is the cosine of half the turn and
    // can be compared with k.
    if (g.w() < 0.0f)
        g = Negate(g);
    // The cone allows a turn of (1 - clamp) × 180 degrees: clamp 0 gives k = 0 and no limit, 0.5
    // gives 90 degrees and k = 0.707, and 1 gives k = 1, which leaves only the forward line.
    const float k = Cos(float4((1.0f - clamp) * 180.0f * kDegreesToRadians * 0.5f)).x();
    if (k > g.w())
    {
        // k exceeds a w of at least 0 here, so the division is sound. At the cone's edge a = 0 and
        // g is unchanged; for a half turn a = 1 and g becomes the identity. With clamp 0.5 and a
        // 120 degree turn, a is about 0.29 and the result turns about 75 degrees, so targets far
        // outside swing back toward the front.
        const float a = (k - g.w()) / k;
        const float keep = 1.0f - a;
        g = float4(g.x() * keep, g.y() * keep, g.z() * keep, k + (1.0f - k) * a);
    }
    // The forward direction turned by the (unnormalised) g.
    const float4 axis = KeepXYZ(g);
    const float4 gw = Shuffle<3, 3, 3, 3>(g);
    const float4 turned = forward + float4(2.0f) * (gw * Cross3(axis, forward) + Cross3(axis, Cross3(axis, forward)));
    return origin + turned;
}

void SolveHumanIK(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& model,
                  SkeletonPose& work)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    Solver s{human, skeleton, local, model};
    const float clampWeight = Clamp01(pose.m_LookAtWeight.x());
    const float body = Clamp01(pose.m_LookAtWeight.y());
    const float head = Clamp01(pose.m_LookAtWeight.z());
    const float eyes = Clamp01(pose.m_LookAtWeight.w());

    float4 target = KeepXYZ(pose.m_LookAtPosition);
    if (clampWeight > 0.0f)
        target = ClampLookAtTarget(human, model, target, clampWeight);

    if (body > 0.0f)
    {
        auto turnTowardHead = [&](int32_t bone, float weight)
        {
            // The head's position and frame are read afresh at each call, so after a Refresh a
            // bone corrects just the error left by the bones before it.
            s.Turn(bone, PositionOf(model, s.Node(kHead)), AxesFrame(skeleton, model, s.Node(kHead)), kHeadLookAxis,
                   target, weight);
        };
        // Bones with a follower take half the weight and the last takes all of it: with body = 1
        // and both chest bones present, the weights are 0.5, 0.5 and 1.
        turnTowardHead(kSpine, s.Has(kChest) ? body * 0.5f : body);
        if (s.Has(kChest))
        {
            s.Refresh(kHead, kSpine);
            turnTowardHead(kChest, s.Has(kUpperChest) ? body * 0.5f : body);
        }
        if (s.Has(kUpperChest))
        {
            s.Refresh(kHead, kChest);
            turnTowardHead(kUpperChest, body);
        }
    }

    if (head > 0.0f)
    {
        // The body turns changed local rotations below the head, so the head is rebuilt before it
        // is measured.
        s.Refresh(kHead, kSpine);
        if (s.Has(kNeck))
            s.Turn(kNeck, HeadCentre(human, model), AxesFrame(skeleton, model, s.Node(kHead)), kHeadLookAxis, target,
                   head * 0.5f);
        // The pivot between the eyes moves as the head turns about its joint, so one turn does not
        // land exactly and each pass measures again. At head = 0.5 a pass has weight 0.25, and
        // three passes remove roughly 58% of a small error.
        for (int32_t i = 0; i < 3; ++i)
        {
            s.Turn(kHead, HeadCentre(human, model), AxesFrame(skeleton, model, s.Node(kHead)), kHeadLookAxis, target,
                   head * head);
            s.Refresh(kHead, kHead);
        }
    }

    if (eyes > 0.0f)
    {
        for (int32_t eye : {int32_t(kLeftEye), int32_t(kRightEye)})
        {
            if (!s.Has(eye))
                continue;
            s.Refresh(eye, kSpine);
            // Pivot and joint coincide here, so a single turn at full weight is exact.
            s.Turn(eye, PositionOf(model, s.Node(eye)), AxesFrame(skeleton, model, s.Node(eye)), kEyeLookAxis, target,
                   eyes);
        }
    }

    for (int32_t g = 0; g < kGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        const GoalChain& chain = GetGoalChain(g);
        const int32_t top = s.Node(chain.top), middle = s.Node(chain.middle), end = s.Node(chain.end);
        if (goal.m_WeightT > 0.0f)
        {
            // The look-at turns may have moved the shoulders, so the chain is rebuilt from the
            // hips.
            s.Refresh(chain.end, kHips);
            const float w = Clamp01(goal.m_WeightT);
            const float4 e = PositionOf(model, end);
            // Stretching works toward this blended point, while SolveTwoBoneLimb gets the full
            // goal together with the weight.
            const float4 blended = e + (KeepXYZ(goal.m_X.t) - e) * float4(w);
            const float stretch = w * (g < kLeftHandGoal ? human.m_LegStretch : human.m_ArmStretch);
            StretchLimb(skeleton, top, middle, end, blended, float4(stretch), local, model);
            s.Refresh(chain.end, chain.top);
            SolveTwoBoneLimb(skeleton, top, middle, end, goal.m_X.t, local, model, w);
        }
        if (goal.m_HintWeightT > 0.0f)
        {
            s.Refresh(chain.end, chain.top);
            OrientLimbToHint(skeleton, top, middle, end, goal.m_HintT, local, model, Clamp01(goal.m_HintWeightT),
                             kHintThreshold);
        }
    }

    // A separate pass, so that each end bone's parent has its final rotation from the position and
    // hint steps.
    for (int32_t g = 0; g < kGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        if (!(goal.m_WeightR > 0.0f))
            continue;
        const GoalChain& chain = GetGoalChain(g);
        const int32_t end = s.Node(chain.end);
        s.Refresh(chain.end, kHips);
        const float4 frame = AxesFrame(skeleton, model, end);
        // q and -q are the same rotation; taking the sign nearer to the current frame makes the
        // blend go the short way round.
        const float4 wanted = Dot4(frame, goal.m_X.q).x() < 0.0f ? Negate(goal.m_X.q) : goal.m_X.q;
        const float4 blended = Normalize4(frame + (wanted - frame) * float4(Clamp01(goal.m_WeightR)));
        // The frame is the model rotation times the post rotation, so the post rotation is removed
        // again to get the bone's own rotation.
        const float4 target = Normalize4(QuatMul(blended, QuatConj(PostRotationOf(skeleton, end))));
        ApplyGoalRotation(human, target, g, local, model, work);
    }
}

void ApplyGoalRotation(const HumanConstant& human, float4 targetModelRotation, int32_t goal, SkeletonPose& local,
                       SkeletonPose& model, SkeletonPose& work)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const GoalChain& chain = GetGoalChain(goal);
    const int32_t end = BoneNode(human, chain.end);
    const int32_t parent = skeleton.m_Nodes[end].m_ParentIndex;
    // Needs a current model rotation for the parent, which SolveHumanIK provides by refreshing the
    // chain first. The model pose itself is not updated here.
    local.m_Transforms[end].q = Normalize4(QuatMul(QuatConj(model.m_Transforms[parent].q), targetModelRotation));
    TransferEndRollToMiddle(human, local, work, chain.middle, chain.end, kRollToleranceDegrees);
}

float4 ComputeDefaultHint(const HumanConstant& human, const SkeletonPose& model, int32_t goal)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const GoalChain& chain = GetGoalChain(goal);
    const float4 middle = PositionOf(model, BoneNode(human, chain.middle));
    if (goal == kLeftHandGoal || goal == kRightHandGoal)
        return middle;
    const float4 f = AxesFrame(skeleton, model, BoneNode(human, chain.end));
    const float x = f.x(), y = f.y(), z = f.z(), w = f.w();
    // The second column of f's rotation matrix, that is, the end bone frame's y axis in model
    // space; for an identity f it is (0, 1, 0).
    const float4 up(2.0f * (x * y - z * w), 2.0f * (y * y + w * w) - 1.0f, 2.0f * (y * z + x * w), 0.0f);
    return middle - float4(0.25f * human.m_Scale) * up;
}

void ComputeGoalsFromModelPose(const HumanConstant& human, const SkeletonPose& model, const xform& avatarX,
                               HumanPose& pose)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    // A zero scale gives goals at the origin instead of a division by zero.
    const float inverseScale = human.m_Scale != 0.0f ? 1.0f / human.m_Scale : 0.0f;
    for (int32_t g = 0; g < kGoalCount; ++g)
    {
        const int32_t end = BoneNode(human, GetGoalChain(g).end);
        xform placed = xform::Identity();
        placed.q = AxesFrame(skeleton, model, end);
        placed.t = PositionOf(model, end);
        if (g == kLeftFootGoal || g == kRightFootGoal)
        {
            // The index goes straight into the array, so both feet need an axes entry.
            const float length = skeleton.m_AxesArray[skeleton.m_Nodes[end].m_AxesIndex].m_Length;
            placed.t = placed.t + QuatRotate(placed.q, avatarX.s * float4(length, 0.0f, 0.0f, 0.0f));
        }
        // The avatar transform comes off before the scale because PlaceInAvatar applies them in
        // the opposite order.
        xform goal = InverseComposeXform(avatarX, placed);
        goal.t = KeepXYZ(goal.t * float4(inverseScale));
        goal.s = float4(1.0f);
        pose.m_GoalArray[g].m_X = goal;
    }
}

} // namespace motivra::human
