#pragma once
// Inside the stand-in: the Bullet shape of a geometry, and pose conversions to Bullet's types.
#include <btBulletCollisionCommon.h>

#include "StandIns/PhysicsKit/PxActors.h"

namespace physx
{
// A new shape the caller owns; null for a geometry Bullet cannot build.
btCollisionShape* CreateBulletShape(const PxGeometry& geometry);

inline btVector3 ToBulletVector(const PxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline PxVec3 FromBulletVector(const btVector3& v)
{
    return PxVec3(v.x(), v.y(), v.z());
}
inline btTransform ToBulletTransform(const PxTransform& t)
{
    return btTransform(btQuaternion(t.q.x, t.q.y, t.q.z, t.q.w), ToBulletVector(t.p));
}
inline btTransform BulletShapeTransform(const PxRigidActor& actor, PxU32 index)
{
    float matrix[16];
    actor.GetBulletShapeTransform(index, matrix);
    btTransform t;
    t.setFromOpenGLMatrix(matrix);
    return t;
}
} // namespace physx
