// Outline geometry in the exact operation order the game's results depend on (single precision,
// tolerance 0.001 tested in double).
#include "Game/Scripts/Geometry/PolygonMath.h"

#include <cmath>

#include "Runtime/Mono/ManagedApi/CoreModule/Mesh.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromException.h"

namespace
{
float Distance(Vector2 a, Vector2 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The shared walk of the four extents over one coordinate, 0 below two points.
float Extent(OutlineView points, float Vector2::*coordinate, bool smallest)
{
    if (points.size() < 2)
        return 0.0f;
    float value = points[0].*coordinate;
    for (size_t i = 1; i < points.size(); ++i)
    {
        const float v = points[i].*coordinate;
        if (smallest ? v < value : v > value)
            value = v;
    }
    return value;
}
} // namespace

// Shoelace sum without its sign, so winding does not matter; the unit square sums to 2 and gives
// 1. Each product is rounded to single precision before it is widened, and widening the factors
// first would change the results.
double PolygonMath::Area(OutlineView points)
{
    double sum = 0.0;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i)
    {
        const size_t j = i + 1 == n ? 0 : i + 1;
        sum += double(points[i].x * points[j].y);
        sum -= double(points[i].y * points[j].x);
    }
    return std::fabs(sum * 0.5);
}

Vector2 PolygonMath::Centroid(OutlineView points)
{
    Vector2 sum{0.0f, 0.0f};
    int32_t count = 0;
    for (const Vector2& p : points)
    {
        sum = Add(sum, p);
        ++count;
    }
    // Multiplying by the reciprocal can round differently from dividing each coordinate by the
    // count.
    return Times(sum, 1.0f / float(count));
}

// Each triangle's centroid is weighted by its unsigned area, so mixed winding does not cancel.
// Areas 1 and 3 with centroids at x = 0 and x = 4 give (0 * 1 + 4 * 3) / 4 = 3.
Vector2 PolygonMath::MeshCentroid(std::span<const int32_t> triangles, std::span<const Vector3> vertices)
{
    auto corner = [&](size_t at)
    {
        // Checks the position in the list as well as the vertex index stored there, so a list
        // whose length is not a multiple of three raises at its incomplete last triangle. The
        // negative test comes before the cast, which would turn -1 into a huge index.
        if (at >= triangles.size() || triangles[at] < 0 || size_t(triangles[at]) >= vertices.size())
            KestromThrowCorlib("IndexOutOfRangeException", "Index was outside the bounds of the array.");
        const Vector3& v = vertices[size_t(triangles[at])];
        return Vector2{v.x, v.y};
    };
    std::vector<double> areas;
    std::vector<Vector2> centroids;
    double total = 0.0;
    for (size_t i = 0; i < triangles.size(); i += 3)
    {
        const Vector2 triangle[3] = {corner(i), corner(i + 1), corner(i + 2)};
        const double area = Area(triangle);
        areas.push_back(area);
        centroids.push_back(Centroid(triangle));
        total += area;
    }
    Vector2 sum{0.0f, 0.0f};
    for (size_t i = 0; i < areas.size(); ++i)
    {
        const float a = float(areas[i]);
        sum = Add(sum, Vector2{centroids[i].x * a, centroids[i].y * a});
    }
    const float t = float(total);
    // With no triangles, or only triangles of zero area, this is zero times infinity and both
    // coordinates are not-a-number.
    return Vector2{sum.x * (1.0f / t), sum.y * (1.0f / t)};
}

Vector2 PolygonMath::MeshCentroid(OrvixEngine::Mesh* mesh)
{
    if (mesh == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    ManagedArray<int32_t>* triangles = mesh->get_triangles();
    ManagedArray<Vector3>* vertices = mesh->get_vertices();
    return MeshCentroid(std::span<const int32_t>(triangles->Elements(), triangles->Length()),
                        std::span<const Vector3>(vertices->Elements(), vertices->Length()));
}

float PolygonMath::MinX(OutlineView points)
{
    return Extent(points, &Vector2::x, true);
}

float PolygonMath::MaxX(OutlineView points)
{
    return Extent(points, &Vector2::x, false);
}

float PolygonMath::MinY(OutlineView points)
{
    return Extent(points, &Vector2::y, true);
}

float PolygonMath::MaxY(OutlineView points)
{
    return Extent(points, &Vector2::y, false);
}

// A flat box in the z = 0 plane: x from 1 to 5 gives centre 3 and size 4. Below two points the
// extents are all 0, so the box is empty and sits at the origin, not at the single point.
OrvixEngine::Bounds PolygonMath::GetBounds(OutlineView points)
{
    const float minX = MinX(points);
    const float maxX = MaxX(points);
    const float minY = MinY(points);
    const float maxY = MaxY(points);
    return OrvixEngine::Bounds::Make({(minX + maxX) * 0.5f, (minY + maxY) * 0.5f, 0.0f},
                                     {maxX - minX, maxY - minY, 0.0f});
}

// This and the following anchor points belong to the bounding box, so they need not lie on the
// outline.
Vector2 PolygonMath::BottomCenter(OutlineView points)
{
    return {(MinX(points) + MaxX(points)) * 0.5f, MinY(points)};
}

Vector2 PolygonMath::TopCenter(OutlineView points)
{
    return {(MinX(points) + MaxX(points)) * 0.5f, MaxY(points)};
}

Vector2 PolygonMath::TopLeft(OutlineView points)
{
    return {MinX(points), MaxY(points)};
}

Vector2 PolygonMath::TopRight(OutlineView points)
{
    return {MaxX(points), MaxY(points)};
}

Vector2 PolygonMath::BottomRight(OutlineView points)
{
    return {MaxX(points), MinY(points)};
}

Vector2 PolygonMath::BottomLeft(OutlineView points)
{
    return {MinX(points), MinY(points)};
}

Vector2 PolygonMath::LeftCenter(OutlineView points)
{
    return {MinX(points), (MinY(points) + MaxY(points)) * 0.5f};
}

Vector2 PolygonMath::RightCenter(OutlineView points)
{
    return {MaxX(points), (MinY(points) + MaxY(points)) * 0.5f};
}

// The factor is narrowed to single precision before the multiplication. Factor 0 collapses the
// point onto the centre, and a negative factor mirrors it through the centre.
Vector2 PolygonMath::ScalePoint(Vector2 center, Vector2 point, double factor)
{
    return Add(center, Times(Subtract(point, center), float(factor)));
}

Outline PolygonMath::ScalePoints(OutlineView points, Vector2 center, double factor)
{
    Outline scaled;
    scaled.reserve(points.size());
    for (const Vector2& p : points)
        scaled.push_back(ScalePoint(center, p, factor));
    return scaled;
}

float PolygonMath::Cross(Vector2 a, Vector2 b, Vector2 c)
{
    // The expanded form of (b - a) x (c - a). Regrouping the terms would round differently and
    // could move a point near the line to the other side in PolygonOps::SplitByLine.
    return a.x * b.y + b.x * c.y + a.y * c.x - a.y * b.x - b.y * c.x - a.x * c.y;
}

bool PolygonMath::LineIntersection(Vector2 a1, Vector2 a2, Vector2 b1, Vector2 b2, Vector2& point)
{
    // Each line is written as A * x + B * y = C and the pair is solved by determinants. For
    // (0,0)-(2,2) and (0,2)-(2,0) the determinant is -8, C1 is 0 and C2 is -4, which gives (1, 1).
    const float A1 = a2.y - a1.y;
    const float B1 = a1.x - a2.x;
    const float A2 = b2.y - b1.y;
    const float B2 = b1.x - b2.x;
    const float det = A1 * B2 - B1 * A2;
    // The determinant grows with the lengths of both segments as well as with the angle between
    // them: perpendicular segments 0.03 long give 0.0009 and count as parallel.
    if (NearlyZero(det))
    {
        point = {0.0f, 0.0f};
        return false;
    }
    const float C1 = a1.x * A1 + a1.y * B1;
    const float C2 = b1.x * A2 + b1.y * B2;
    point = {(B2 * C1 - B1 * C2) / det, (A1 * C2 - A2 * C1) / det};
    return true;
}

bool PolygonMath::SegmentIntersection(Vector2 a1, Vector2 a2, Vector2 b1, Vector2 b2, Vector2& point)
{
    if (!LineIntersection(a1, a2, b1, b2, point))
        return false;
    // The crossing of the infinite lines must lie on both segments, within 0.001, so segments that
    // merely touch at their ends can count. Collinear overlapping segments have already been
    // turned away as parallel.
    if (IsPointOnSegment(point, a1, a2) && IsPointOnSegment(point, b1, b2))
        return true;
    // Clears the crossing of the infinite lines, so every false result leaves (0, 0).
    point = {0.0f, 0.0f};
    return false;
}

Vector2 PolygonMath::ClosestPointOnSegment(Vector2 start, Vector2 end, Vector2 point, bool clamp)
{
    const Vector2 d = Subtract(end, start);
    // The projection's position along the segment, 0 at the start and 1 at the end. For
    // (0,0)-(4,0) and the point (6,3) it is 24 / 16 = 1.5, which gives (6,0) unclamped and (4,0)
    // clamped. Equal ends make it 0 / 0; not-a-number passes through the clamp, and the tolerance
    // tests built on this then answer false.
    float t = Dot(Subtract(point, start), d) / Dot(d, d);
    if (clamp)
    {
        if (t < 0.0f)
            t = 0.0f;
        else if (t > 1.0f)
            t = 1.0f;
    }
    return Add(start, Times(d, t));
}

bool PolygonMath::IsPointOnSegment(Vector2 point, Vector2 start, Vector2 end)
{
    return NearlyZero(Distance(ClosestPointOnSegment(start, end, point, true), point));
}

bool PolygonMath::IsPointOnOutline(OutlineView points, Vector2 point)
{
    // The modulo brings in the closing edge from the last point back to the first.
    for (size_t i = 0; i < points.size(); ++i)
        if (IsPointOnSegment(point, points[i], points[(i + 1) % points.size()]))
            return true;
    return false;
}

bool PolygonMath::IsSegmentOnLine(Vector2 p, Vector2 q, Vector2 e1, Vector2 e2)
{
    // Unclamped, so the edge is treated as an endless line; clamping would refuse points beyond
    // its ends.
    if (!NearlyZero(Distance(ClosestPointOnSegment(e1, e2, p, false), p)))
        return false;
    return NearlyZero(Distance(ClosestPointOnSegment(e1, e2, q, false), q));
}

bool PolygonMath::IsSegmentOnOutline(OutlineView points, Vector2 p, Vector2 q)
{
    if (points.size() < 2)
        return false;
    for (size_t i = 0; i < points.size(); ++i)
        if (IsSegmentOnLine(p, q, points[i], points[(i + 1) % points.size()]))
            return true;
    return false;
}

Vector2 PolygonMath::NearestPoint(OutlineView points, Vector2 target)
{
    if (points.empty())
        KestromThrowCorlib("ArgumentOutOfRangeException", "Index was out of range.");
    Vector2 candidate = points[0];
    // The largest finite float, so the first point at an ordinary distance replaces it.
    float best = 3.4028235e38f;
    for (const Vector2& p : points)
    {
        const float d = Distance(p, target);
        // Compared with the last accepted distance, not the last one seen: for 1.0, 0.9995 and
        // 0.9988 the second is passed over and the third wins. Among near ties the earlier point
        // stays, so the order of the points matters.
        if (d < best && !NearlyZero(d - best))
        {
            candidate = p;
            best = d;
        }
    }
    return candidate;
}
