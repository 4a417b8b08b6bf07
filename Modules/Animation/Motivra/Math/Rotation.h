#pragma once
// Rotation matrices to quaternions.
#include "Modules/Animation/Motivra/Math/Float4.h"

namespace motivra::math
{

// The unit quaternion of the rotation whose matrix has the columns x, y, z, by the usual
// largest-diagonal cases.
float4 QuatFromColumns(float4 x, float4 y, float4 z);

} // namespace motivra::math
