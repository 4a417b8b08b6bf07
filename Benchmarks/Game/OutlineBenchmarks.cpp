// A cut's geometry on a 64-point convex outline: the split by a chord (classification, chord ends,
// the two angle sorts) beside Clipper clipping the outline by the chord's two half-planes, and ear
// clipping beside the GLU tessellation of the same outline into triangles.
#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <vector>

#include "Benchmarks/Game/CutReference.h"
#include "Game/Scripts/Geometry/PolygonOps.h"
#include "Game/Scripts/Geometry/PolygonPath.h"
#include "Game/Scripts/Geometry/Triangulator.h"
#include "Runtime/Core/Math/Tessellator.h"

namespace
{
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
    const ClipperCut cut = MakeClipperCut();
    ClipperLib::Paths solution;
    for (auto _ : state)
    {
        for (const ClipperLib::Path& plane : cut.halfPlanes)
        {
            ClipByHalfPlane(cut.subject, plane, solution);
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
