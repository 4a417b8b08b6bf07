// Crossings, inside test and the split by a cut line, with the game's 0.001 tolerance.
#include "Game/Scripts/Geometry/PolygonOps.h"

#include <algorithm>
#include <cmath>

#include "Game/Scripts/Amounts/FloatCompare.h"
#include "Game/Scripts/Geometry/PolygonMath.h"
#include "Game/Scripts/Geometry/VectorUtil.h"

namespace
{
// One coordinate scaled about the pivot's, the product formed in double; a copy within 0.001 of 1.
Outline ScaleCoordinate(OutlineView points, double f, float pivot, float Vector2::*coordinate)
{
    Outline scaled = PolygonOps::Copy(points);
    if (!FloatCompare::NearlyEqual(f, 1.0))
        for (Vector2& p : scaled)
            p.*coordinate = float(pivot + (p.*coordinate - pivot) * f);
    return scaled;
}
} // namespace

int AngleComparer::Compare(Vector2 p, Vector2 q) const
{
    const Vector2 dp = Subtract(p, center);
    const Vector2 dq = Subtract(q, center);
    // x first: the angle runs from +y towards +x, so ascending angles go clockwise.
    return Compare(p, q, std::atan2(dp.x, dp.y), std::atan2(dq.x, dq.y), Dot(dp, dp), Dot(dq, dq));
}

int AngleComparer::Compare(Vector2 p, Vector2 q, float ap, float aq, float sqrP, float sqrQ)
{
    if (Vector2::OperatorEqual(p, q))
        return 0;
    if (ap < aq)
        return -1;
    if (ap > aq)
        return 1;
    return sqrP < sqrQ ? -1 : 1;
}

int PointComparer::Compare(const EdgeCrossing& a, const EdgeCrossing& b)
{
    if (a.point.x != b.point.x)
        return a.point.x < b.point.x ? -1 : 1;
    if (a.point.y != b.point.y)
        return a.point.y < b.point.y ? -1 : 1;
    return 0;
}

void PolygonOps::SortByAngle(Outline& points)
{
    // The comparer's keys (angle, squared distance) once per point instead of once per comparison:
    // the same order, without the arctangents dominating the split.
    struct Keyed
    {
        Vector2 point;
        float angle;
        float sqrDistance;
    };
    const Vector2 center = PolygonMath::Centroid(points);
    std::vector<Keyed> keyed;
    keyed.reserve(points.size());
    for (const Vector2& p : points)
    {
        const Vector2 d = Subtract(p, center);
        keyed.push_back({p, std::atan2(d.x, d.y), Dot(d, d)});
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const Keyed& p, const Keyed& q)
              { return AngleComparer::Compare(p.point, q.point, p.angle, q.angle, p.sqrDistance, q.sqrDistance) < 0; });
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = keyed[i].point;
}

bool PolygonOps::ScaleAbout(OutlineView points, std::optional<Vector2> pivot, double f, Outline& scaled)
{
    if (FloatCompare::NearlyEqual(f, 1.0))
        return false;
    scaled = PolygonMath::ScalePoints(points, pivot ? *pivot : PolygonMath::Centroid(points), f);
    return true;
}

Outline PolygonOps::ScaleX(OutlineView points, double f, float pivotX)
{
    return ScaleCoordinate(points, f, pivotX, &Vector2::x);
}

Outline PolygonOps::ScaleY(OutlineView points, double f, float pivotY)
{
    return ScaleCoordinate(points, f, pivotY, &Vector2::y);
}

Outline PolygonOps::ScaleToArea(OutlineView points, Vector2& pivot, double& scale, double target)
{
    scale = std::sqrt(target / PolygonMath::Area(points));
    pivot = PolygonMath::Centroid(points);
    Outline scaled;
    if (!ScaleAbout(points, pivot, scale, scaled))
        scaled = Copy(points);
    return scaled;
}

double PolygonOps::AreaScaleFactor(double scale, double area, double target)
{
    return std::sqrt(target / area * scale);
}

Vector2 PolygonOps::ScalePoint(Vector2 point, Vector2 pivot, double f)
{
    return PolygonMath::ScalePoint(pivot, point, f);
}

bool PolygonOps::SplitByLine(OutlineView points, Outline& left, Outline& right, Vector2 a, Vector2 b)
{
    left.clear();
    right.clear();
    // The cross product grows with the chord's length: against 0.001 alone, a chord shorter than a
    // unit takes corners well off it for corners on it (a chord of 0.007 across a small piece's
    // corner put every corner in both halves). Below a unit the tolerance shrinks with the chord,
    // so a corner is on the line when it is within 0.001 of it; longer chords keep 0.001.
    const double chord = VectorUtil::Distance(a, b);
    const double onLine = 0.001 * (chord < 1.0 ? chord : 1.0);
    for (const Vector2& p : points)
    {
        const double t = PolygonMath::Cross(a, b, p);
        if (t > onLine)
            left.push_back(p);
        else if (t < -onLine)
            right.push_back(p);
        else if (VectorUtil::Distance(p, a) >= EndTolerance && VectorUtil::Distance(p, b) >= EndTolerance)
        {
            // A corner on the chord away from its ends belongs to both halves.
            left.push_back(p);
            right.push_back(p);
        }
    }
    AddUnique(left, a);
    AddUnique(left, b);
    AddUnique(right, a);
    AddUnique(right, b);
    if (left.size() >= 3 && right.size() >= 3)
    {
        SortByAngle(left);
        SortByAngle(right);
        return true;
    }
    left.clear();
    right.clear();
    return false;
}

void PolygonOps::AddUnique(Outline& points, Vector2 p)
{
    for (const Vector2& q : points)
        if (VectorUtil::NearlyEqual(q, p))
            return;
    points.push_back(p);
}

std::vector<EdgeCrossing> PolygonOps::EdgeCrossings(OutlineView points, Vector2 a, Vector2 b)
{
    std::vector<EdgeCrossing> crossings;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2 start = points[i == 0 ? n - 1 : i - 1];
        const Vector2 end = points[i];
        Vector2 point;
        if (PolygonMath::SegmentIntersection(a, b, start, end, point))
            crossings.push_back({point, start, end});
    }
    DedupCrossings(crossings);
    if (crossings.size() >= 2 &&
        VectorUtil::SqrDistance(crossings[0].point, a) > VectorUtil::SqrDistance(crossings[1].point, a))
        std::swap(crossings[0], crossings[1]);
    return crossings;
}

void PolygonOps::DedupCrossings(std::vector<EdgeCrossing>& crossings)
{
    if (crossings.size() < 2)
        return;
    std::sort(crossings.begin(), crossings.end(),
              [](const EdgeCrossing& x, const EdgeCrossing& y) { return PointComparer::Compare(x, y) < 0; });
    // A line through a vertex meets both edges there: keep one. The neighbour wraps round, so the
    // last crossing is also compared with the first.
    for (size_t i = 0; i < crossings.size(); ++i)
    {
        const size_t j = (i + 1) % crossings.size();
        if (VectorUtil::NearlyEqual(crossings[i].point, crossings[j].point))
            crossings.erase(crossings.begin() + std::ptrdiff_t(j));
    }
}

bool PolygonOps::ContainsPoint(OutlineView points, bool outlineCounts, Vector2 p)
{
    const float w = (PolygonMath::MaxX(points) - PolygonMath::MinX(points)) * 2.0f;
    const std::vector<EdgeCrossing> left = EdgeCrossings(points, {p.x - w, p.y}, p);
    bool result = outlineCounts && AnyCrossingAt(left, p);
    if (left.size() != 1)
        return result;
    const std::vector<EdgeCrossing> right = EdgeCrossings(points, p, {p.x + w, p.y});
    result = result || (outlineCounts && AnyCrossingAt(right, p));
    if (right.size() != 1 || outlineCounts)
        return result || right.size() == 1;
    return !IsOnOutline(points, p);
}

bool PolygonOps::AnyCrossingAt(const std::vector<EdgeCrossing>& crossings, Vector2 p)
{
    for (const EdgeCrossing& crossing : crossings)
        if (VectorUtil::NearlyEqual(crossing.point, p))
            return true;
    return false;
}

bool PolygonOps::IsOnOutline(OutlineView points, Vector2 p)
{
    return PolygonMath::IsPointOnOutline(points, p);
}

bool PolygonOps::SegmentCrossesOutline(OutlineView points, Vector2 a, Vector2 b)
{
    for (size_t i = 0; i < points.size(); ++i)
    {
        Vector2 point;
        if (PolygonMath::SegmentIntersection(a, b, points[i], points[(i + 1) % points.size()], point))
            return true;
    }
    return false;
}

bool PolygonOps::OutlinesCross(OutlineView points, OutlineView other)
{
    for (size_t i = 0; i < other.size(); ++i)
        if (SegmentCrossesOutline(points, other[i], other[(i + 1) % other.size()]))
            return true;
    return false;
}

std::vector<Vector3> PolygonOps::ToVector3List(OutlineView points)
{
    std::vector<Vector3> list;
    list.reserve(points.size());
    for (const Vector2& p : points)
        list.push_back(VectorUtil::ToVector3(p));
    return list;
}
