#pragma once
// The outline operations cutting rests on: crossings of a segment with an outline, the inside test,
// the split by a cut line, and scaling. They assume convex outlines, as every piece is and stays.
#include <optional>
#include <vector>

#include "Game/Scripts/Geometry/GeometryTypes.h"

struct EdgeCrossing
{
    Vector2 point;
    Vector2 edgeStart;
    Vector2 edgeEnd;
};

// Clockwise order about a centre, from just clockwise of straight down; ties nearer first.
struct AngleComparer
{
    Vector2 center;
    int Compare(Vector2 p, Vector2 q) const;
    // With the points' angles and squared distances about the centre already known.
    static int Compare(Vector2 p, Vector2 q, float ap, float aq, float sqrP, float sqrQ);
};

// Crossings by point x, then y.
struct PointComparer
{
    static int Compare(const EdgeCrossing& a, const EdgeCrossing& b);
};

struct PolygonOps
{
    // A point of the outline on the cut line this near to a cut end is that end, not a third point.
    static constexpr float EndTolerance = 0.01f;

    static Outline Copy(OutlineView points) { return Outline(points.begin(), points.end()); }
    static void SortByAngle(Outline& points);
    // A factor within 0.001 of 1 leaves the points as they are (ScaleAbout reports it by returning
    // false and leaving `scaled` untouched, so the caller keeps its very list).
    static bool ScaleAbout(OutlineView points, std::optional<Vector2> pivot, double f, Outline& scaled);
    static Outline ScaleX(OutlineView points, double f, float pivotX);
    static Outline ScaleY(OutlineView points, double f, float pivotY);
    static Outline ScaleToArea(OutlineView points, Vector2& pivot, double& scale, double target);
    static double AreaScaleFactor(double scale, double area, double target);
    static Vector2 ScalePoint(Vector2 point, Vector2 pivot, double f);

    // Splits by the chord a-b (both on the outline): false, with both halves empty, when either side
    // would have fewer than 3 points. Each half comes out clockwise.
    static bool SplitByLine(OutlineView points, Outline& left, Outline& right, Vector2 a, Vector2 b);
    static void AddUnique(Outline& points, Vector2 p);
    static std::vector<EdgeCrossing> EdgeCrossings(OutlineView points, Vector2 a, Vector2 b);
    static void DedupCrossings(std::vector<EdgeCrossing>& crossings);
    static bool ContainsPoint(OutlineView points, bool outlineCounts, Vector2 p);
    static bool AnyCrossingAt(const std::vector<EdgeCrossing>& crossings, Vector2 p);
    static bool IsOnOutline(OutlineView points, Vector2 p);
    static bool SegmentCrossesOutline(OutlineView points, Vector2 a, Vector2 b);
    static bool OutlinesCross(OutlineView points, OutlineView other);
    static std::vector<Vector3> ToVector3List(OutlineView points);
};
