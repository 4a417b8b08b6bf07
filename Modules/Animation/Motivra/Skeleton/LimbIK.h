#pragma once
// The geometric kernels of limb IK on a chain top -> middle -> end (upper leg, lower leg, foot or
// upper arm, forearm, hand). On entry the model transforms of the three nodes agree with the local
// pose; results land in the local pose, and the model pose is left partly updated (recompute it
// with NodeLocalToModel before reading it again). Goal and hint positions are in model space.
#include "Modules/Animation/Motivra/Skeleton/Skeleton.h"

#include <cstdint>

namespace motivra
{

// Lengthens the limb (scales the local translations of middle and end) when the goal lies beyond
// (1 - s) of its reach, up to the factor 1 + s at (1 + s) of the reach. All of s's components equal.
void StretchLimb(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, float4 goal, float4 stretch,
                 SkeletonPose& local, SkeletonPose& model);
// Bends the middle joint and aims the top joint so that the end reaches the goal, blended by weight.
void SolveTwoBoneLimb(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, float4 goal,
                      SkeletonPose& local, SkeletonPose& model, float weight);
// Turns the limb about its top-to-end axis so that the middle joint points toward the hint; limbs
// bent by less than `threshold` of their length are left alone.
void OrientLimbToHint(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, float4 hint,
                      SkeletonPose& local, SkeletonPose& model, float weight, float threshold);
// Turns *rotation by the shortest arc that gives it the bone axis of `reference` (both in one space);
// a node without a muscle frame leaves it as it is.
void AlignBoneAxis(const Skeleton& skeleton, float4 reference, float4* rotation, int32_t node);

// The x axis of normalize(g ⊗ post): the direction of the bone whose frame is g.
float4 BoneAxisOf(float4 rotation, float4 postRotation);

} // namespace motivra
