/*
 * Copies components one for one between engine and kit types, with no axis swap, scaling or
 * normalising, so a rotation that is not of unit length reaches the kit as it is.
 */
#pragma once
// The engine's vectors, rotations and poses in the kit's types and back.
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "StandIns/PhysicsKit/PxTypes.h"

inline physx::PxVec3 ToKit(const Vector3f& v)
{
    return physx::PxVec3(v.x, v.y, v.z);
}

inline physx::PxQuat ToKit(const Quaternionf& q)
{
    return physx::PxQuat(q.x, q.y, q.z, q.w);
}

inline physx::PxTransform ToKit(const Vector3f& position, const Quaternionf& rotation)
{
    return physx::PxTransform(ToKit(position), ToKit(rotation));
}

inline Vector3f FromKit(const physx::PxVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

inline Quaternionf FromKit(const physx::PxQuat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
