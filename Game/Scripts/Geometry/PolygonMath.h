#pragma once
// The geometry toolbox under cuts, meshes, colliders and masses: pure functions of outlines held as
// point lists. Coordinates and products are single precision; only Area sums in double.
#include <cstdint>

#include "Game/Scripts/Geometry/GeometryTypes.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"

namespace OrvixEngine
{
struct Mesh;
}

struct PolygonMath
{
    static double Area(OutlineView points);
    // The mean of the points, not the area centroid: an empty outline gives not-a-number.
    static Vector2 Centroid(OutlineView points);
    // Area-weighted centroid of the triangles in x and y; a bad index raises IndexOutOfRangeException.
    static Vector2 MeshCentroid(std::span<const int32_t> triangles, std::span<const Vector3> vertices);
    static Vector2 MeshCentroid(OrvixEngine::Mesh* mesh);

    // Fewer than two points give 0.
    static float MinX(OutlineView points);
    static float MaxX(OutlineView points);
    static float MinY(OutlineView points);
    static float MaxY(OutlineView points);
    static OrvixEngine::Bounds GetBounds(OutlineView points);
    static Vector2 BottomCenter(OutlineView points);
    static Vector2 TopCenter(OutlineView points);
    static Vector2 TopLeft(OutlineView points);
    static Vector2 TopRight(OutlineView points);
    static Vector2 BottomRight(OutlineView points);
    static Vector2 BottomLeft(OutlineView points);
    static Vector2 LeftCenter(OutlineView points);
    static Vector2 RightCenter(OutlineView points);

    static Vector2 ScalePoint(Vector2 center, Vector2 point, double factor);
    static Outline ScalePoints(OutlineView points, Vector2 center, double factor);

    // Twice the signed area of a, b, c: positive counter-clockwise.
    static float Cross(Vector2 a, Vector2 b, Vector2 c);
    // Crossing of the infinite lines; parallel (determinant within 0.001) gives false and (0, 0).
    static bool LineIntersection(Vector2 a1, Vector2 a2, Vector2 b1, Vector2 b2, Vector2& point);
    static bool SegmentIntersection(Vector2 a1, Vector2 a2, Vector2 b1, Vector2 b2, Vector2& point);
    static Vector2 ClosestPointOnSegment(Vector2 start, Vector2 end, Vector2 point, bool clamp);
    static bool IsPointOnSegment(Vector2 point, Vector2 start, Vector2 end);
    static bool IsPointOnOutline(OutlineView points, Vector2 point);
    // Collinearity of p-q with the line through e1-e2; no overlap is asked for.
    static bool IsSegmentOnLine(Vector2 p, Vector2 q, Vector2 e1, Vector2 e2);
    static bool IsSegmentOnOutline(OutlineView points, Vector2 p, Vector2 q);
    // A later point wins only when nearer by at least 0.001; an empty outline raises
    // ArgumentOutOfRangeException.
    static Vector2 NearestPoint(OutlineView points, Vector2 target);
};
