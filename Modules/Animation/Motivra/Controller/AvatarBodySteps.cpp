/*
 * Carries a humanoid body through one evaluation: moves the avatar by clip motion around a foot
 * pivot, derives and limits the goals, solves the IK and writes the result to the avatar's
 * skeleton. AvatarMemory links one evaluation to the next through the pivot and the last foot
 * goals. The workspace poses and m_Flags[2] link the steps: SolveHumanIKStep raises the flag when
 * the poses are filled, and WriteHumanSkeletonPose then uses them as they are. ComputeHumanGoals
 * overwrites the same poses without touching the flag, so it must not run between those two.
 */
#include "Modules/Animation/Motivra/Controller/AvatarBodySteps.h"

#include "Modules/Animation/Motivra/Clip/MotionOps.h"
#include "Modules/Animation/Motivra/Human/HumanIK.h"
#include "Modules/Animation/Motivra/Human/HumanToSkeleton.h"
#include "Modules/Animation/Motivra/Math/Float4Math.h"
#include "Modules/Animation/Motivra/Skeleton/SkeletonSpace.h"

#include <algorithm>
#include <cmath>

namespace motivra
{
using namespace math;

namespace
{
const float kStillSpeed = 0.1f, kFastSpeed = 1.0f;
const float kStillAngularSpeed = 0.17453292f, kFastAngularSpeed = 1.7453293f;
const float kPi = 3.1415927f, kTwoPi = 6.2831855f;
const float kDivisorGuard = 1e-6f;

bool HasHumanNodes(const AvatarConstant& constant)
{
    return !constant.m_Human.IsNull() && !constant.m_Human->m_Skeleton.IsNull() &&
           constant.m_Human->m_Skeleton->m_NodeCount != 0;
}

// Brings an angle into the range from -pi to pi by whole turns: 4.0 becomes about -2.283.
float WrapAngle(float angle)
{
    while (angle > kPi)
        angle -= kTwoPi;
    while (angle < -kPi)
        angle += kTwoPi;
    return angle;
}

// The rotation vector (axis times angle) of a unit quaternion, and back.
float4 RotationVector(float4 q)
{
    // A quaternion and its negative are the same rotation; taking the one with positive w gives
    // the shorter way round, an angle of at most pi.
    if (q.w() < 0.0f)
        q = Negate(q);
    const float s = Length3(q).x();
    const float angle = 2.0f * std::atan2(s, q.w());
    // A quarter turn about y has s and w of about 0.7071, so the angle is 1.5708 and the result
    // (0, 1.5708, 0). The guard keeps a rotation near zero from dividing by zero.
    return KeepXYZ(q) * float4(angle / std::max(s, kDivisorGuard));
}

float4 QuaternionOfRotationVector(float4 v)
{
    const float angle = Length3(v).x();
    if (angle < kDivisorGuard)
        return QuatIdentity<float4>();
    // Dividing by the angle makes v a unit axis and the sine scales it, in one factor. That is why
    // tiny angles return early.
    const float4 axis = KeepXYZ(v) * float4(std::sin(0.5f * angle) / angle);
    return float4(axis.x(), axis.y(), axis.z(), std::cos(0.5f * angle));
}

// The part of a step of `distance` over `deltaTime` that a speed limit of `allowed` lets through.
float AllowedShare(float distance, float deltaTime, float allowed)
{
    const float wanted = distance / deltaTime;
    // A step of 0.3 in 0.1 s wants speed 3; a limit of 1.5 lets half of it through, a limit of 0
    // none. A step too small to measure passes whole, which avoids the division. The caller must
    // pass a positive deltaTime.
    return wanted > kDivisorGuard ? std::min(wanted, allowed) / wanted : 1.0f;
}

bool NeedsIK(const human::HumanPose& pose)
{
    for (const human::HumanGoal& goal : pose.m_GoalArray)
        if (goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f)
            return true;
    for (int i = 0; i < 4; ++i)
        if (pose.m_LookAtWeight[i] > 0.0f)
            return true;
    return false;
}

// Copies the hint and look-at positions along with the weights but leaves the goal transforms
// alone, as the conversion has already placed those.
void CopyIKWeights(const human::HumanPose& source, human::HumanPose& destination)
{
    for (int32_t g = 0; g < human::kGoalCount; ++g)
    {
        const human::HumanGoal& from = source.m_GoalArray[g];
        human::HumanGoal& to = destination.m_GoalArray[g];
        to.m_WeightT = from.m_WeightT;
        to.m_WeightR = from.m_WeightR;
        to.m_HintT = from.m_HintT;
        to.m_HintWeightT = from.m_HintWeightT;
    }
    destination.m_LookAtPosition = source.m_LookAtPosition;
    destination.m_LookAtWeight = source.m_LookAtWeight;
}

void ClearGoalWeights(human::HumanPose& pose)
{
    for (human::HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    pose.m_LookAtWeight = float4(0.0f);
}
} // namespace

// Makes slow feet stick and gives fast ones room to catch up: 0.05 becomes 0, 0.5 stays 0.5 and
// 1.5 becomes 3. The limits themselves, 0.1 and 1, fall to the lower case.
float LimitFootSpeed(float speed)
{
    return speed <= kStillSpeed ? 0.0f : (speed > kFastSpeed ? 2.0f * speed : speed);
}

// The same rule for turning, in radians per second; the two limits are about 10 and 100 degrees.
float LimitFootAngularSpeed(float speed)
{
    return speed <= kStillAngularSpeed ? 0.0f : (speed > kFastAngularSpeed ? 2.0f * speed : speed);
}

void ComputeBodyPivotMotion(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory, xform& outX,
                            AvatarOutput& output)
{
    if (!HasHumanNodes(constant) || output.m_Motion == nullptr)
        return;
    MotionOutput& motion = *output.m_Motion;
    const float dt = motion.m_DeltaTime;
    float4 delta = KeepXYZ(motion.m_Velocity * float4(dt));
    const float4 turn = GetMotionDeltaRotation(motion);
    const float4 left = motion.m_LeftFootGoalX.t, right = motion.m_RightFootGoalX.t;
    const float leftSpeed = dt != 0.0f ? Length3(KeepXYZ(motion.m_LeftFootDeltaX.t)).x() / dt : 0.0f;
    const float rightSpeed = dt != 0.0f ? Length3(KeepXYZ(motion.m_RightFootDeltaX.t)).x() / dt : 0.0f;
    const float horizontalWeight = motion.m_PositionXZWeight;
    if (!memory.m_FirstEval)
    {
        // A planted foot stays where it was: the body takes up what the pivot moved.
        const float4 predicted = left + (right - left) * float4(memory.m_PivotWeight);
        const float4 shift = (memory.m_Pivot - predicted) * float4(input.m_FeetPivotWeight * horizontalWeight);
        // Only the horizontal part is taken up; the height still comes from the clip's velocity.
        delta = delta + float4(shift.x(), 0.0f, shift.z(), 0.0f);
        // Written back so that the velocity in the output agrees with the corrected step.
        motion.m_Velocity = dt != 0.0f ? delta * float4(1.0f / dt) : float4(0.0f);
    }
    const float speeds = leftSpeed + rightSpeed;
    // The pivot leans to the slower foot. At full horizontal weight, speeds of 3 left and 1 right
    // give 0.75, three quarters of the way to the right foot; a still left foot gives 0, the left
    // foot itself. With both feet still, or no horizontal weight, it is the midpoint.
    const float lean = speeds > 0.0f ? std::clamp(leftSpeed / speeds, 0.0f, 1.0f) - 0.5f : 0.0f;
    const float weight = lean * horizontalWeight + 0.5f;
    memory.m_Pivot = KeepXYZ(left + (right - left) * float4(weight));
    memory.m_PivotWeight = weight;

    const xform& avatar = memory.m_AvatarX;
    // The step is in the avatar's own frame and in units of the human scale, so it is scaled and
    // rotated before being added. memory.m_AvatarX is not changed here; the new transform goes out
    // through outX.
    outX.t = avatar.t + QuatRotate(avatar.q, delta * float4(constant.m_Human->m_Scale) * avatar.s);
    outX.q = QuatMul(avatar.q, turn);
    outX.s = avatar.s;
}

// Holds a foot goal back towards where the foot was last, at a speed the clip itself justifies. It
// expects goal.m_X to hold this evaluation's target already.
void ComputeGoalFromFootMemory(int32_t goalIndex, const AvatarConstant& constant, const AvatarInput& input,
                               const AvatarMemory& memory, AvatarOutput& output)
{
    if (!HasHumanNodes(constant) || output.m_HumanPose == nullptr || (goalIndex != 0 && goalIndex != 1))
        return;
    const bool left = goalIndex == 1;
    // The argument and the goal array count the feet in opposite order: 1 takes the left foot's
    // memory and entry 0, 0 the right foot's and entry 1.
    human::HumanGoal& goal = output.m_HumanPose->m_GoalArray[goalIndex ^ 1];
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;
    const float dt = input.m_DeltaTime;
    // The weights are already set to 1 at this point, so without history or elapsed time the goal
    // is still applied, just unlimited.
    if (input.m_Switches[0] == 0 || memory.m_FirstEval || dt <= 0.0f)
        return;
    const xform& stored = left ? memory.m_LeftFootX : memory.m_RightFootX;
    const MotionOutput* motion = output.m_Motion;
    const xform footDelta =
        motion == nullptr ? xform::Identity() : (left ? motion->m_LeftFootDeltaX : motion->m_RightFootDeltaX);
    const float clipSpeed = motion == nullptr ? 0.0f : (left ? motion->m_LeftFootSpeed : motion->m_RightFootSpeed);
    const float clipAngularSpeed =
        motion == nullptr ? 0.0f : (left ? motion->m_LeftFootAngularSpeed : motion->m_RightFootAngularSpeed);

    const float4 step = KeepXYZ(goal.m_X.t - stored.t);
    const float distance = Length3(step).x();
    const float speed = LimitFootSpeed(Length3(KeepXYZ(footDelta.t)).x() / dt + clipSpeed);
    // Moves from the stored position towards the target. If the clip's foot is nearly still the
    // limit is 0 and the goal stays exactly at the stored position.
    goal.m_X.t = stored.t + step * float4(AllowedShare(distance, dt, speed));

    // The turn from the stored rotation to the target, as a vector, so that scaling it shortens
    // the angle and keeps the axis.
    const float4 turn = RotationVector(QuatMul(QuatConj(stored.q), goal.m_X.q));
    const float angle = Length3(turn).x();
    const float angularSpeed = LimitFootAngularSpeed(QuaternionAngle(footDelta.q) / dt + clipAngularSpeed);
    const float4 allowed = turn * float4(AllowedShare(angle, dt, angularSpeed));
    const float4 wrapped(WrapAngle(allowed.x()), WrapAngle(allowed.y()), WrapAngle(allowed.z()), 0.0f);
    goal.m_X.q = Normalize4(QuatMul(stored.q, QuaternionOfRotationVector(wrapped)));
}

void SolveHumanIKStep(const AvatarConstant& constant, AvatarOutput& output, AvatarMemory& memory,
                      AvatarWorkspace& workspace)
{
    if (!HasHumanNodes(constant) || output.m_HumanPose == nullptr || workspace.m_Flags[1] == 0 ||
        workspace.m_HumanPoses[0] == nullptr || workspace.m_HumanPoses[1] == nullptr ||
        workspace.m_HumanPoses[2] == nullptr)
        return;
    const human::HumanConstant& human = *constant.m_Human;
    const Skeleton& skeleton = *human.m_Skeleton;
    human::HumanPose& pose = *output.m_HumanPose;
    SkeletonPose& local = *workspace.m_HumanPoses[0];
    SkeletonPose& model = *workspace.m_HumanPoses[1];
    SkeletonPose& work = *workspace.m_HumanPoses[2];
    const bool force = workspace.m_Flags[0] != 0;
    const bool needed = NeedsIK(pose);
    // Set even when no IK runs.
    local.m_Transforms[0] = pose.m_RootX;
    if (needed || force)
    {
        human::HumanPose avatarSpace;
        human::HumanPoseToSkeletonPose(human, pose, nullptr, memory.m_AvatarX, avatarSpace, local, model);
        // The conversion places transforms and values; what the IK weighs (already in model space) is
        // the pose's own.
        CopyIKWeights(pose, avatarSpace);
        // The default hints are computed from the model pose, so it is brought up to date first.
        PoseLocalToModel(skeleton, local, model);
        if (force)
            for (int32_t g = 0; g < human::kGoalCount; ++g)
                avatarSpace.m_GoalArray[g].m_HintT = pose.m_GoalArray[g].m_HintT =
                    human::ComputeDefaultHint(human, model, g);
        if (needed)
            human::SolveHumanIK(human, avatarSpace, local, model, work);
    }
    // Tells WriteHumanSkeletonPose whether the workspace poses hold this result or still need
    // converting.
    workspace.m_Flags[2] = (needed || force) ? 1 : 0;
    // Kept whether or not IK ran, as ComputeGoalFromFootMemory limits the next goals against
    // these.
    memory.m_LeftFootX = pose.m_GoalArray[human::kLeftFootGoal].m_X;
    memory.m_RightFootX = pose.m_GoalArray[human::kRightFootGoal].m_X;
    // Weights count for one solve; goals that are not weighted again do not trigger IK next time.
    ClearGoalWeights(pose);
}

void ComputeHumanGoals(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                       const AvatarMemory& memory, AvatarWorkspace& workspace, bool fromOutput)
{
    if (!HasHumanNodes(constant) || output.m_HumanPose == nullptr || workspace.m_HumanPoses[0] == nullptr ||
        workspace.m_HumanPoses[1] == nullptr)
        return;
    const human::HumanConstant& human = *constant.m_Human;
    human::HumanPose& pose = *output.m_HumanPose;
    const xform avatarX = memory.m_AvatarX;
    // Without the output's own poses the goals come from a copy, so the conversion reads one state.
    human::HumanPose local;
    // Saved before the goals in pose are recomputed, so the second pose keeps the state as it came
    // in.
    if (fromOutput && output.m_SecondHumanPose != nullptr)
        *output.m_SecondHumanPose = pose;
    const human::HumanPose& source = fromOutput ? pose : (local = pose);
    human::HumanPose avatarSpace;
    SkeletonPose& skeletonLocal = *workspace.m_HumanPoses[0];
    SkeletonPose& model = *workspace.m_HumanPoses[1];
    human::HumanPoseToSkeletonPose(human, source, nullptr, avatarX, avatarSpace, skeletonLocal, model);
    PoseLocalToModel(*human.m_Skeleton, skeletonLocal, model);
    human::ComputeGoalsFromModelPose(human, model, avatarX, pose);
    // Must stay ahead of the foot steps below, which set the weights of the foot goals to 1.
    ClearGoalWeights(pose);
    // Runs after the goals are recomputed, since each foot step takes the fresh goal as its
    // target.
    if (input.m_Switches[3] != 0)
    {
        ComputeGoalFromFootMemory(1, constant, input, memory, output);
        ComputeGoalFromFootMemory(0, constant, input, memory, output);
    }
}

void WriteHumanSkeletonPose(const AvatarConstant& constant, AvatarOutput& output, AvatarMemory& memory,
                            AvatarWorkspace& workspace)
{
    if (!HasHumanNodes(constant) || output.m_HumanPose == nullptr || output.m_SkeletonPose == nullptr ||
        workspace.m_HumanPoses[0] == nullptr || workspace.m_HumanPoses[1] == nullptr ||
        constant.m_AvatarSkeleton.IsNull() || constant.m_HumanSkeletonReverseIndexArray.IsNull() ||
        constant.m_HumanSkeletonIndexArray.IsNull())
        return;
    const human::HumanConstant& human = *constant.m_Human;
    const Skeleton& humanSkeleton = *human.m_Skeleton;
    const Skeleton& avatarSkeleton = *constant.m_AvatarSkeleton;
    SkeletonPose& local = *workspace.m_HumanPoses[0];
    SkeletonPose& global = *workspace.m_HumanPoses[1];
    // No solve filled the poses, so the conversion is done here.
    if (workspace.m_Flags[2] == 0)
    {
        human::HumanPose avatarSpace;
        human::HumanPoseToSkeletonPose(human, *output.m_HumanPose, nullptr, memory.m_AvatarX, avatarSpace, local,
                                       global);
    }
    // The flag is used up, so a later write without a new solve converts the pose again.
    workspace.m_Flags[2] = 0;
    PoseLocalToModel(humanSkeleton, local, global);

    SkeletonPose& avatar = *output.m_SkeletonPose;
    const int32_t* humanOf = constant.m_HumanSkeletonReverseIndexArray.Get();
    const int32_t* avatarOf = constant.m_HumanSkeletonIndexArray.Get();
    const uint32_t humanCount = constant.m_HumanSkeletonIndexCount;
    // Nodes beyond the reverse index array have no known human node and keep their transforms.
    const uint32_t count = std::min(avatarSkeleton.m_NodeCount, constant.m_HumanSkeletonReverseIndexCount);
    // The workspace poses stand where the avatar transform puts the body, as node 0 puts the avatar.
    avatar.m_Transforms[0] = memory.m_AvatarX;
    for (uint32_t a = 1; a < count; ++a)
    {
        const int32_t h = humanOf[a];
        // An avatar node without a human counterpart, such as an added helper bone, also keeps its
        // transform.
        if (h < 0 || uint32_t(h) >= humanCount)
            continue;
        const int32_t avatarParent = avatarSkeleton.m_Nodes[a].m_ParentIndex;
        const int32_t humanParent = humanSkeleton.m_Nodes[h].m_ParentIndex;
        // A local transform can be copied only if both skeletons hang the node on the same parent.
        // Node 0 is excluded because it has just been given the avatar transform, so its children
        // are worked out from globals.
        const bool sameParent = avatarParent > 0 && humanParent >= 0 && avatarOf[humanParent] == avatarParent;
        if (sameParent)
            avatar.m_Transforms[a] = local.m_Transforms[h];
        else
        {
            // The parent's global, from the avatar pose as written so far (parents come first).
            xform parent = xform::Identity();
            // Walks up to the root, putting each ancestor in front: for a parent 3 under node 0
            // the result is T0 * T3.
            for (int32_t n = avatarParent; n >= 0; n = avatarSkeleton.m_Nodes[n].m_ParentIndex)
                parent = ComposeXform(avatar.m_Transforms[n], parent);
            // Takes the parent's transform out of the human node's global, which leaves the local
            // one that puts the avatar node in the same place.
            avatar.m_Transforms[a] = InverseComposeXform(parent, global.m_Transforms[h]);
        }
    }
    // Reached only after a full write; the early return leaves the flag as it was.
    memory.m_SkeletonPoseOutputReady = true;
}

} // namespace motivra
