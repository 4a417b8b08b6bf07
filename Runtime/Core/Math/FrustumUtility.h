// Frustum corners, sub-frustums, polygon clipping and the point sets and bounding volumes
// that light and shadow code build from them.
#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Math/Plane.h"

#include <cstdint>

class Matrix4x4f;

// Frustum corners come in clip-cube order: the near face (-1,-1), (+1,-1), (+1,+1), (-1,+1), then
// the far face in the same order.
constexpr int kFrustumCornerCount = 8;
constexpr int kFrustumFaceCount = 6;
// Corner indices of the near, far, left, right, bottom and top faces.
extern const uint8_t kFrustumFaceCorners[kFrustumFaceCount][4];

// Corners of the clip cube taken to world space; a corner whose w is (nearly) 0 becomes (0, 0, 0).
void GetFrustumCornersFromMatrix(const Matrix4x4f& clipToWorld, Vector3f* corners);
// Slice of a frustum between the fractions nearFraction and farFraction of each near-to-far edge.
void GetSubFrustumCorners(const Vector3f* corners, Vector3f* out, float nearFraction, float farFraction);
// Apex then the four base corners at distance range, base half size range / divisor.
void CalculateSpotLightPyramid(const Matrix4x4f& lightToWorld, Vector3f* out, float range, float divisor);

float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c);

// One Sutherland-Hodgman pass: keeps the part of the polygon in front of the plane. Crossing points
// are also appended to the crossing list. Counts are bytes; emission stops at 255 points. outPoints
// needs room for 2 * count points (count + 1 for convex input).
bool ClipPolygonByPlane(int count, const Vector3f* points, const Plane& plane, uint8_t& outCount, Vector3f* outPoints,
                        uint8_t& crossingCount, Vector3f* crossingPoints);

// Grows bounds by the projected points of the polygons clipped to the plane; afterwards x and y are
// clamped into [-1, 1] (z is not).
void CalculateProjectedClippedBounds(const Vector3f* points, const uint8_t* polygonCounts, int polygonCount,
                                     const Plane& plane, const Matrix4x4f& projection, MinMaxAABB& bounds);

// The frustum clipped to the box, each remaining point followed by its exit point from the box
// along -direction (when the ray from it crosses the box).
void ClipFrustumToBoxAndExtrude(const Vector3f* frustumCorners, const Vector3f& direction, const MinMaxAABB& box,
                                dynamic_array<Vector3f>& out);

void CalculateSubFrustumBoundingSphere(const Vector3f* corners, Vector3f& center, float& radius);
// Coplanar points give non-finite results.
void CalculateSphereFrom4Points(const Vector3f* points, Vector3f& center, float& radius);
