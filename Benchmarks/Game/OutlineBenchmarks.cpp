// A cut's geometry on a 64-point convex outline: the split by a chord (classification, chord ends,
// the two angle sorts) beside Clipper clipping the outline by the chord's two half-planes, and ear
// clipping beside the GLU tessellation of the same outline into triangles.
#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <vector>

#include "Game/Scripts/Geometry/PolygonOps.h"
#include "Game/Scripts/Geometry/PolygonPath.h"
#include "Game/Scripts/Geometry/Triangulator.h"
#include "Runtime/Core/Math/Tessellator.h"

namespace
{
constexpr int kOutlinePoints = 64;
// Clipper works on integers: micrometres of the outline's units.
constexpr double kClipperScale = 1e6;

// A 64-gon of radius 2, counter-clockwise, as a level's round piece.
Outline Round()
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
void Chord(const Outline& points, Vector2& a, Vector2& b)
{
    const std::vector<EdgeCrossing> crossings = PolygonOps::EdgeCrossings(points, {-3.0f, -1.0f}, {3.0f, 0.6f});
    a = crossings[0].point;
    b = crossings[1].point;
}

ClipperLib::IntPoint ToClipper(float x, float y)
{
    return ClipperLib::IntPoint(ClipperLib::cInt(std::llround(double(x) * kClipperScale)),
                                ClipperLib::cInt(std::llround(double(y) * kClipperScale)));
}

// The half-plane on one side of the line a-b, as a large quadrilateral.
ClipperLib::Path HalfPlane(Vector2 a, Vector2 b, float side)
{
    const Vector2 d = Subtract(b, a);
    const float length = std::sqrt(Dot(d, d));
    const Vector2 along = Times(d, 100.0f / length);
    const Vector2 across = Times(Vector2{-d.y, d.x}, side * 100.0f / length);
    const Vector2 p0 = Subtract(a, along), p1 = Add(a, along);
    return {ToClipper(p0.x, p0.y), ToClipper(p1.x, p1.y), ToClipper(p1.x + across.x, p1.y + across.y),
            ToClipper(p0.x + across.x, p0.y + across.y)};
}

void BM_PolygonPathSplit(benchmark::State& state)
{
    const PolygonPath path(Round());
    Vector2 a, b;
    Chord(path.get_Points(), a, b);
    std::vector<PolygonPath> halves;
    for (auto _ : state)
    {
        halves.clear();
        benchmark::DoNotOptimize(path.Split(halves, a, b));
        benchmark::DoNotOptimize(halves.data());
    }
}
BENCHMARK(BM_PolygonPathSplit);

void BM_ClipperHalfPlanes(benchmark::State& state)
{
    const Outline points = Round();
    Vector2 a, b;
    Chord(points, a, b);
    ClipperLib::Path subject;
    for (const Vector2& p : points)
        subject.push_back(ToClipper(p.x, p.y));
    const ClipperLib::Path halfPlanes[2] = {HalfPlane(a, b, 1.0f), HalfPlane(a, b, -1.0f)};
    ClipperLib::Paths solution;
    for (auto _ : state)
    {
        for (const ClipperLib::Path& plane : halfPlanes)
        {
            ClipperLib::Clipper clipper;
            clipper.AddPath(subject, ClipperLib::ptSubject, true);
            clipper.AddPath(plane, ClipperLib::ptClip, true);
            clipper.Execute(ClipperLib::ctIntersection, solution);
            benchmark::DoNotOptimize(solution.data());
        }
    }
}
BENCHMARK(BM_ClipperHalfPlanes);

void BM_TriangulatorTriangulate(benchmark::State& state)
{
    const Outline points = Round();
    for (auto _ : state)
    {
        std::vector<int32_t> indices = Triangulator::Triangulate(points);
        benchmark::DoNotOptimize(indices.data());
    }
}
BENCHMARK(BM_TriangulatorTriangulate);

void BM_TessellatorTriangles(benchmark::State& state)
{
    const Outline points = Round();
    for (auto _ : state)
    {
        Tessellator tessellator;
        tessellator.AddContour(&points[0].x, int(sizeof(Vector2)), int(points.size()));
        benchmark::DoNotOptimize(tessellator.Tessellate(kTessWindingOdd, 3));
        benchmark::DoNotOptimize(tessellator.GetElements());
    }
}
BENCHMARK(BM_TessellatorTriangles);
} // namespace
