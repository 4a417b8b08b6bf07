#pragma once
// Distances and tolerant equality of points (every coordinate within 0.001), and 2D/3D conversion.
#include "Game/Scripts/Geometry/GeometryTypes.h"

struct VectorUtil
{
    static float Distance(Vector2 a, Vector2 b);
    static float SqrDistance(Vector2 a, Vector2 b);
    static bool NearlyEqual(Vector2 a, Vector2 b);
    static bool NearlyEqual(Vector3 a, Vector3 b);
    static Vector3 ToVector3(Vector2 v) { return {v.x, v.y, 0.0f}; }
    static Vector2 ToVector2(Vector3 v) { return {v.x, v.y}; }
};
