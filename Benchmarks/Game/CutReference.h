#pragma once
// The cut's geometry as the benchmarks give it: a round 64-point outline, the chord a drag across it
// makes, and the reference side's means: Clipper's integer points and the half-planes on either
// side of the chord.
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <vector>

#include "Game/Scripts/Geometry/PolygonOps.h"
#include "Game/Scripts/Geometry/PolygonPath.h"

inline constexpr int kOutlinePoints = 64;
// Clipper works on integers: micrometres of the outline's units.
inline constexpr double kClipperScale = 1e6;

// A 64-gon of radius 2, counter-clockwise, as a level's round piece.
inline Outline Round()
{
    Outline points;
    for (int k = 0; k < kOutlinePoints; ++k)
    {
        const float angle = 6.2831855f * (float(k) + 0.5f) / float(kOutlinePoints);
        points.push_back({2.0f * std::cos(angle), 2.0f * std::sin(angle)});
    }
    return points;
}

// The chord a slanted drag across the middle makes: the line's crossings with the outline.
inline void Chord(const Outline& points, Vector2& a, Vector2& b)
{
    const std::vector<EdgeCrossing> crossings = PolygonOps::EdgeCrossings(points, {-3.0f, -1.0f}, {3.0f, 0.6f});
    a = crossings[0].point;
    b = crossings[1].point;
}

inline ClipperLib::IntPoint ToClipper(float x, float y)
{
    return ClipperLib::IntPoint(ClipperLib::cInt(std::llround(double(x) * kClipperScale)),
                                ClipperLib::cInt(std::llround(double(y) * kClipperScale)));
}

// The half-plane on one side of the line a-b, as a large quadrilateral.
inline ClipperLib::Path HalfPlane(Vector2 a, Vector2 b, float side)
{
    const Vector2 d = Subtract(b, a);
    const float length = std::sqrt(Dot(d, d));
    const Vector2 along = Times(d, 100.0f / length);
    const Vector2 across = Times(Vector2{-d.y, d.x}, side * 100.0f / length);
    const Vector2 p0 = Subtract(a, along), p1 = Add(a, along);
    return {ToClipper(p0.x, p0.y), ToClipper(p1.x, p1.y), ToClipper(p1.x + across.x, p1.y + across.y),
            ToClipper(p0.x + across.x, p0.y + across.y)};
}

inline Vector2 FromClipper(const ClipperLib::IntPoint& p)
{
    return {float(double(p.X) / kClipperScale), float(double(p.Y) / kClipperScale)};
}

// The outline's part on the half-plane's side.
inline void ClipByHalfPlane(const ClipperLib::Path& subject, const ClipperLib::Path& plane, ClipperLib::Paths& solution)
{
    ClipperLib::Clipper clipper;
    clipper.AddPath(subject, ClipperLib::ptSubject, true);
    clipper.AddPath(plane, ClipperLib::ptClip, true);
    clipper.Execute(ClipperLib::ctIntersection, solution);
}

// The round outline as Clipper's subject and the half-planes on either side of its chord.
struct ClipperCut
{
    Outline round;
    ClipperLib::Path subject;
    ClipperLib::Path halfPlanes[2];
};

inline ClipperCut MakeClipperCut()
{
    ClipperCut cut;
    cut.round = Round();
    Vector2 a, b;
    Chord(cut.round, a, b);
    for (const Vector2& p : cut.round)
        cut.subject.push_back(ToClipper(p.x, p.y));
    cut.halfPlanes[0] = HalfPlane(a, b, 1.0f);
    cut.halfPlanes[1] = HalfPlane(a, b, -1.0f);
    return cut;
}
