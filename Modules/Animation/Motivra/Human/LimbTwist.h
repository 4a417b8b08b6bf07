#pragma once
// Roll (turn about a bone's own axis) moved between a limb bone and its child while the child's
// model rotation stays where it was: part of a forearm's or lower leg's roll handed to the hand or
// foot by the avatar's twist settings, and an end bone's whole roll moved up onto the middle bone.
#include "Modules/Animation/Motivra/Human/HumanConstant.h"

#include <cstdint>

namespace motivra::human
{

// The four arm and four leg joints with the avatar's twist shares, lower joints first.
void ApplyLimbTwists(const HumanConstant& human, SkeletonPose& local, SkeletonPose& work);
// Keeps `share` of the bone's roll and hands the rest to the child. Bones are body-bone numbers.
void DistributeLimbTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& work, int32_t bone,
                         int32_t childBone, const float4* share);
// Moves the end bone's roll onto the middle bone unless it is below the tolerance (degrees).
void TransferEndRollToMiddle(const HumanConstant& human, SkeletonPose& local, SkeletonPose& work, int32_t middleBone,
                             int32_t endBone, float toleranceDegrees);

} // namespace motivra::human
