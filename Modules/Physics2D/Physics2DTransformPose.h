#pragma once
// How a 3D transform rotation maps onto a 2D body angle: the rotation about z of the quaternion
// taken with w made non-negative, so that q and -q give the same angle.
#include <cmath>

#include "Runtime/Core/Math/Quaternion.h"

inline Quaternionf WithNonNegativeW(const Quaternionf& rotation)
{
    return rotation.w < 0.0f ? Quaternionf(-rotation.x, -rotation.y, -rotation.z, -rotation.w) : rotation;
}

// Radians.
inline float ZAngleOfRotation(const Quaternionf& rotation)
{
    const Quaternionf q = WithNonNegativeW(rotation);
    return 2.0f * std::atan2(q.z, q.w);
}
