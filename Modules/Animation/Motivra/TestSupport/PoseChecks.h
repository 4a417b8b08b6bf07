#pragma once
// Helpers of the kernels' tests: vector comparisons with a tolerance, a quaternion comparison that
// takes q and -q as the same rotation, and seeded random rotations.
#include "Modules/Animation/Motivra/Math/Float4.h"

#include <cstdint>

namespace motivra::testing
{

using math::float4;

// Largest per-component difference over the first `lanes` components.
float MaxDifference(float4 a, float4 b, int lanes = 4);
// The same rotation up to sign: 1 - |a·b| below the tolerance.
bool SameRotation(float4 a, float4 b, float tolerance = 1e-5f);
// The unit quaternion of `angle` radians about the (normalised) axis.
float4 AxisAngle(float x, float y, float z, float angle);
// Deterministic unit quaternions, turning by up to `maxAngle` radians.
float4 RandomRotation(uint32_t& state, float maxAngle);
float RandomUnit(uint32_t& state); // in [-1, 1]

} // namespace motivra::testing
