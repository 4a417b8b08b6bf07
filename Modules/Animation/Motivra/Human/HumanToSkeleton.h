#pragma once
// A human pose turned into a local skeleton pose of the avatar's skeleton: body root placed, muscle
// values turned into joint rotations, hips placed so the body's centre of mass lands on the root,
// translations applied; plus an avatar-space copy of the pose for the IK. Also the body's centre of
// mass and orientation, the body root of a skeleton pose.
#include "Modules/Animation/Motivra/Human/HumanConstant.h"
#include "Modules/Animation/Motivra/Human/HumanPose.h"

namespace motivra::human
{

// With a second pose the joint rotations follow its muscles while root, hips and goals stay placed
// by the first. The model pose is work space.
void HumanPoseToSkeletonPose(const HumanConstant& human, const HumanPose& pose, const HumanPose* secondPose,
                             const xform& avatarX, HumanPose& avatarSpacePose, SkeletonPose& local,
                             SkeletonPose& model);

xform ComputeBodyRootX(const HumanConstant& human, const SkeletonPose& model);
float4 BodyPartCentre(const HumanConstant& human, const SkeletonPose& model, int32_t part);
float4 ComputeBodyRotation(const HumanConstant& human, const SkeletonPose& model);

// Moves the muscles of missing neck, chest, upper chest and shoulders onto the bones that remain.
void FoldMissingBoneMuscles(const HumanConstant& human, HumanPose& pose);
void ApplyBodyMuscles(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local);
void ApplyBoneMuscles(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, int32_t bone);
void ApplyFingerMuscles(const HandConstant& hand, const Skeleton& skeleton, const HandPose& handPose,
                        SkeletonPose& local);
// Leaves the model pose relative to the translation parents, not in model space.
void ApplyTranslationDoFs(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& model);

} // namespace motivra::human
