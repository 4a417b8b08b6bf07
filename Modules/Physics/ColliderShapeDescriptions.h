#pragma once
// The world-space shape descriptions the module interface hands out, computed for the collider
// components (which are not part of this library) from their stored values and their transform.
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Modules/IPhysics.h"

class Transform;

// The warning a box collider posts (once, through its own pending-message record) when a box with a
// kit shape has a negative size or scale.
extern const char* const kBoxNegativeScaleMessage;

// Kind 1. True when some size times scale is negative: the effective box is forced positive.
bool DescribeBoxCollider(Orvix::Component* collider, const Transform& transform, const Vector3f& centre,
                         const Vector3f& size, ColliderShapeDescription& out);
// Kind 2.
void DescribeSphereCollider(Orvix::Component* collider, const Transform& transform, const Vector3f& centre,
                            float radius, ColliderShapeDescription& out);
// Kind 3; direction 0, 1, 2 for the X, Y, Z axis.
void DescribeCapsuleCollider(Orvix::Component* collider, const Transform& transform, const Vector3f& centre,
                             float radius, float height, int direction, ColliderShapeDescription& out);
// Kind 0, for a mesh collider whose mesh resolves.
void DescribeMeshCollider(Orvix::Component* collider, const Transform& transform, Mesh* mesh,
                          ColliderShapeDescription& out);
