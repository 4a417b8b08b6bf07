// Ribbon building of 10,000 ten-point lines with two corner and two cap vertices: the vector path beside
// the scalar reference.
#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr int kLineCount = 10000;
constexpr int kPointsPerLine = 10;

struct LineSet
{
    LineParameters parameters;
    std::vector<Vector3f> points;
    std::vector<uint8_t> vertices;
    // The ones lie on the diagonal, so the matrix reads the same whether the values are taken by
    // rows or by columns. It serves as both matrix arguments of the builders.
    Matrix4x4f identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    LineSet()
    {
        parameters.widthMultiplier = 0.2f;
        parameters.widthCurve.AddKey(AnimationCurve::Keyframe(0.0f, 1.0f));
        parameters.widthCurve.AddKey(AnimationCurve::Keyframe(1.0f, 0.5f));
        parameters.numCornerVertices = 2;
        parameters.numCapVertices = 2;
        // The fixed seed gives both benchmarks the same points, although each has its own LineSet.
        std::mt19937 random(3);
        std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f);
        for (int i = 0; i < kLineCount * kPointsPerLine; ++i)
            points.push_back(Vector3f(coordinate(random), coordinate(random), 10.0f + coordinate(random)));
        // Room for the lines packed one after another. The cast comes first so that the whole
        // product is computed in size_t.
        vertices.resize(size_t(kLineCount) * LineBuilder::CountVertices(parameters, kPointsPerLine, false) *
                        sizeof(LineVertex));
    }
};

// The builder is a template argument, so each instantiation calls its function directly and owns a
// separate static LineSet, built before timing starts.
template <void (*Build)(uint8_t*&, const LineParameters&, const Matrix4x4f&, const Matrix4x4f&, const Vector3f*, int,
                        bool)>
void BuildLines(benchmark::State& state)
{
    static LineSet set;
    for (auto _ : state)
    {
        // The cursor is passed by reference and carried from line to line, so it must return to
        // the start of the buffer on each iteration or the writes would run past its end.
        uint8_t* cursor = set.vertices.data();
        for (int line = 0; line < kLineCount; ++line)
            Build(cursor, set.parameters, set.identity, set.identity, set.points.data() + line * kPointsPerLine,
                  kPointsPerLine, false);
        benchmark::DoNotOptimize(cursor);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLineCount);
}

void BM_BuildLineVector(benchmark::State& state)
{
    BuildLines<LineBuilder::BuildLine>(state);
}
void BM_BuildLineScalarReference(benchmark::State& state)
{
    BuildLines<LineBuilder::BuildLineScalar>(state);
}
} // namespace

BENCHMARK(BM_BuildLineVector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLineScalarReference)->Unit(benchmark::kMillisecond);
