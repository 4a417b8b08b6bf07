// Boolean overlap tests between boxes, planes, spheres, rays, segments and triangles.
// All are pure; degenerate input gives false (or the documented default), never an error.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Sphere.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>

class Matrix4x4f;

// Signed distance of the box corner furthest along the plane normal; below 0 means the box is behind.
inline float AABBPlaneDistance(const AABB& box, const Plane& plane)
{
    const Vector3f& n = plane.m_Normal;
    return Dot(n, box.m_Center) + plane.m_Distance + std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
           std::fabs(n.z) * box.m_Extent.z;
}

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
bool IntersectAABBFrustum(const AABB& box, const Plane* planes);
bool IntersectAABBPlaneMask(const AABB& box, const Plane* planes, uint32_t mask);

float SqrDistanceToAABB(const Vector3f& point, const AABB& box);
bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);
bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& localToWorld, TransformType type,
                                    const Sphere& worldSphere);
// Strict: boxes that only touch do not overlap.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
bool IsAABBInsideAABB(const AABB& inner, const AABB& outer);
// Touching boxes overlap.
bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b);
bool IntersectionMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out);

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t);
bool IntersectRayPlaneFrontFacing(const Ray& ray, const Plane& plane, float& t);
// Smallest positive front-facing hit; -1 and index -1 when no plane is hit.
float IntersectRayPlanesNearest(const Ray& ray, const Plane* planes, int count, int& index);
// How far the point lies behind the plane it is least behind; 0 when in front of all.
float DistanceBehindNearestPlane(const Vector3f& point, const Plane* planes, int count);
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& out);
// Two-sided.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);
// Segment p1 p2 against the infinite line through q1 q2.
bool IntersectSegmentLine2D(const Vector2f& p1, const Vector2f& p2, const Vector2f& q1, const Vector2f& q2,
                            Vector2f& out);
