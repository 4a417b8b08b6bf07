// Box transforms and corners.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/MinMaxAABB.h"

class Matrix4x4f;

// Transformed centre, extent from the absolute 3x3 block: exact for the rotated box's bounds.
void TransformAABB(const AABB& box, const Matrix4x4f& matrix, AABB& out);
AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix);
// Bounds of the eight transformed corners (no divide by w).
void TransformAABBByCorners(const AABB& box, const Matrix4x4f& matrix, AABB& out);
void TransformMinMaxAABBByCorners(const MinMaxAABB& box, const Matrix4x4f& matrix, MinMaxAABB& out);
// Corner k takes the maximum on x, y, z where bit 0, 1, 2 of k is set.
void GetAABBCorners(const AABB& box, Vector3f* corners);
void GetMinMaxAABBCorners(const Vector3f& min, const Vector3f& max, Vector3f* corners);
