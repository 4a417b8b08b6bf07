#pragma once
// The human IK on a skeleton pose made from an avatar-space human pose: look-at over spine, chest,
// upper chest, neck, head and eyes; two-bone goals for feet and hands with stretch and hints; goal
// rotations with the end bone's roll moved onto the middle bone. Also the default hint positions.
#include "Modules/Animation/Motivra/Human/HumanConstant.h"
#include "Modules/Animation/Motivra/Human/HumanPose.h"

#include <cstdint>

namespace motivra::human
{

// The model pose matches the local pose on entry; the work pose is scratch. On return the model
// pose is current only for the nodes the steps refreshed.
void SolveHumanIK(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& model,
                  SkeletonPose& work);
// The model-space turn that points the bone (through `lookAxis` of `frame`, seen from `pivot`)
// toward the target, scaled by the first component of `weight`; identity when a direction has no
// length.
float4 TurnBoneTowardTarget(const xform& boneModel, float4 pivot, float4 frame, float4 lookAxis, float4 target,
                            float4 weight);
void ApplyGoalRotation(const HumanConstant& human, float4 targetModelRotation, int32_t goal, SkeletonPose& local,
                       SkeletonPose& model, SkeletonPose& work);
float4 ComputeDefaultHint(const HumanConstant& human, const SkeletonPose& model, int32_t goal);
// The goals that the model pose (made from the pose with `avatarX`) reaches: each goal's transform
// becomes its end bone's muscle frame and position, for the feet moved out to the sole by the foot's
// length along the frame's x (the IK takes its foot targets back by as much), then taken out of
// the avatar transform and the human scale, as the pose's goals are stored. Weights are untouched.
void ComputeGoalsFromModelPose(const HumanConstant& human, const SkeletonPose& model, const xform& avatarX,
                               HumanPose& pose);

// The look-at target after the clamp of weight c in [0, 1] (step of SolveHumanIK, exposed for its
// tests): pulled toward the head's forward line when the turn to it exceeds the clamp's cone.
float4 ClampLookAtTarget(const HumanConstant& human, const SkeletonPose& model, float4 target, float clamp);

} // namespace motivra::human
