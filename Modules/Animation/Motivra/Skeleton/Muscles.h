#pragma once
// A joint's local rotation and its three muscle values (each scaled so that -1 and +1 are the
// joint's limits), through the node's muscle frame (Axes). A node without a frame carries the
// rotation's half-angle tangents directly.
#include "Modules/Animation/Motivra/Skeleton/Skeleton.h"

#include <cstdint>

namespace motivra
{

// The muscle values of the node's local rotation in the first three components; the fourth is 1
// for a node without a frame and 0 otherwise.
float4 RotationToMuscles(const Skeleton& skeleton, const SkeletonPose& local, int32_t node);
// Sets the node's local q from the first three muscle values; t and s are untouched.
void MusclesToRotation(const Skeleton& skeleton, SkeletonPose& local, const float4* muscles, int32_t node);

// The rotation in the muscle frame, U = normalize(conj(pre) ⊗ (q ⊗ post)), and back.
float4 RotationToMuscleFrame(const Axes& axes, float4 q);
float4 MuscleFrameToRotation(const Axes& axes, float4 u);

// Angle to muscle value by the limits, and back.
float4 ScaleByLimits(float4 angle, const Axes& axes);
float4 UnscaleByLimits(float4 value, const Axes& axes);

} // namespace motivra
