// Point and direction transforms, matrix products and slerp, each beside glm doing the same work.
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/VertexTransformKernels.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Times the engine's matrix, quaternion and vertex kernel calls against glm. Inputs come from one
// seeded generator and are built before the timed loop, which then fills a preallocated output
// array on every pass. The point and direction benchmarks share one cached point set and one test
// matrix, while the matrix and slerp benchmarks draw new arrays as they start. Each pass ends by
// exposing the output pointer and clobbering memory, so the optimizer has to keep the stores.
constexpr size_t kPointCount = 1000000;
constexpr size_t kMatrixCount = 1000;
constexpr size_t kQuaternionCount = 1000;

// Shared by all the random helpers and never reset, so the values an array gets depend on how many
// were drawn before it.
uint32_t g_Seed = 12345;
float RandomFloat(float lo, float hi)
{
    // The multiply wraps modulo 2^32. The top 24 bits, divided by 2^24, give a fraction from 0 up
    // to but not including 1, which a float holds exactly. The first call turns 12345 into
    // 87628868, which shifts down to 342300 and gives about 0.0204, or roughly -95.9 for the range
    // -100 to 100.
    g_Seed = g_Seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(g_Seed >> 8) / 16777216.0f;
}

const std::vector<Vector3f>& Points()
{
    // Filled on the first call and kept until exit. The benchmarks index it up to their argument,
    // so no Arg may exceed kPointCount.
    static const std::vector<Vector3f> points = []
    {
        std::vector<Vector3f> v(kPointCount);
        for (Vector3f& p : v)
            p = Vector3f(RandomFloat(-100, 100), RandomFloat(-100, 100), RandomFloat(-100, 100));
        return v;
    }();
    return points;
}

Matrix4x4f TestMatrix()
{
    Matrix4x4f m;
    // The four components have a squared length of 0.95, so they are normalized first to make a
    // pure rotation. The scale is uniform.
    m.SetTRS(Vector3f(1, 2, 3), NormalizeSafe(Quaternionf(0.1f, 0.7f, -0.3f, 0.6f)), Vector3f(2, 2, 2));
    return m;
}

glm::mat4 ToGlm(const Matrix4x4f& m)
{
    // The copy keeps the order of the 16 floats. glm reads them as four columns, so both sides
    // describe the same transform only if m_Data is stored column by column.
    glm::mat4 g;
    std::memcpy(&g, m.m_Data, sizeof(g));
    return g;
}

std::vector<Matrix4x4f> RandomMatrices()
{
    // All 16 elements are random, so no row or column is the fixed 0, 0, 0, 1 of an affine matrix
    // and the product has to be a full 4x4 one.
    std::vector<Matrix4x4f> v(kMatrixCount);
    for (Matrix4x4f& m : v)
        for (float& f : m.m_Data)
            f = RandomFloat(-2, 2);
    return v;
}

std::vector<Quaternionf> RandomRotations()
{
    // Slerp interpolates between unit quaternions, so each random four-tuple is normalized here,
    // outside the timed loops.
    std::vector<Quaternionf> v(kQuaternionCount);
    for (Quaternionf& q : v)
        q = NormalizeSafe(Quaternionf(RandomFloat(-1, 1), RandomFloat(-1, 1), RandomFloat(-1, 1), RandomFloat(-1, 1)));
    return v;
}
} // namespace

static void BM_TransformPoints_Engine(benchmark::State& state)
{
    const std::vector<Vector3f>& in = Points();
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<Vector3f> out(count);
    const Matrix4x4f m = TestMatrix();
    const uint8_t* src = reinterpret_cast<const uint8_t*>(in.data());
    for (auto _ : state)
    {
        // The kernel takes its source as a begin and an end address in bytes: 10000 points of 12
        // bytes end 120000 bytes after src.
        VertexTransformKernelTable[kVertexTransformP][0](src, src + count * sizeof(Vector3f), nullptr, m,
                                                         reinterpret_cast<uint8_t*>(out.data()), sizeof(Vector3f),
                                                         nullptr);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Counting points rather than passes makes the rates for 10000 and 1000000 points directly
    // comparable.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TransformPoints_Engine)->Arg(10000)->Arg(kPointCount);

static void BM_TransformPoints3x4_Engine(benchmark::State& state)
{
    const std::vector<Vector3f>& in = Points();
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<Vector3f> out(count);
    const Matrix4x4f m = TestMatrix();
    for (auto _ : state)
    {
        TransformPoints3x4(m, in.data(), sizeof(Vector3f), out.data(), sizeof(Vector3f), count);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TransformPoints3x4_Engine)->Arg(10000)->Arg(kPointCount);

static void BM_TransformPoints_Glm(benchmark::State& state)
{
    const glm::vec3* in = reinterpret_cast<const glm::vec3*>(Points().data());
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<glm::vec3> out(count);
    const glm::mat4 m = ToGlm(TestMatrix());
    for (auto _ : state)
    {
        // With w set to 1 the translation column is added. The result's w is dropped without a
        // divide, which loses nothing for an affine matrix.
        for (size_t i = 0; i < count; ++i)
            out[i] = glm::vec3(m * glm::vec4(in[i], 1.0f));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TransformPoints_Glm)->Arg(10000)->Arg(kPointCount);

static void BM_TransformDirections_Engine(benchmark::State& state)
{
    const std::vector<Vector3f>& in = Points();
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<Vector3f> out(count);
    const Matrix4x4f m = TestMatrix();
    for (auto _ : state)
    {
        TransformPoints3x3(m, in.data(), sizeof(Vector3f), out.data(), sizeof(Vector3f), count);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TransformDirections_Engine)->Arg(10000)->Arg(kPointCount);

static void BM_TransformDirections_Glm(benchmark::State& state)
{
    const glm::vec3* in = reinterpret_cast<const glm::vec3*>(Points().data());
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<glm::vec3> out(count);
    // The mat3 keeps the upper-left 3x3 part, so translation is gone while rotation and the scale
    // of 2 remain. Building it here keeps the conversion out of the timing.
    const glm::mat3 m(ToGlm(TestMatrix()));
    for (auto _ : state)
    {
        for (size_t i = 0; i < count; ++i)
            out[i] = m * in[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TransformDirections_Glm)->Arg(10000)->Arg(kPointCount);

static void BM_MultiplyMatrices_Engine(benchmark::State& state)
{
    const std::vector<Matrix4x4f> a = RandomMatrices(), b = RandomMatrices();
    std::vector<Matrix4x4f> out(kMatrixCount);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kMatrixCount; ++i)
            MultiplyMatrices4x4(&a[i], &b[i], &out[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_MultiplyMatrices_Engine);

static void BM_MultiplyMatrices_Glm(benchmark::State& state)
{
    std::vector<glm::mat4> a(kMatrixCount), b(kMatrixCount), out(kMatrixCount);
    const std::vector<Matrix4x4f> ea = RandomMatrices(), eb = RandomMatrices();
    // Converted before timing starts, so the loop below measures glm's product alone.
    for (size_t i = 0; i < kMatrixCount; ++i)
    {
        a[i] = ToGlm(ea[i]);
        b[i] = ToGlm(eb[i]);
    }
    for (auto _ : state)
    {
        for (size_t i = 0; i < kMatrixCount; ++i)
            out[i] = a[i] * b[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_MultiplyMatrices_Glm);

static void BM_Slerp_Engine(benchmark::State& state)
{
    const std::vector<Quaternionf> a = RandomRotations(), b = RandomRotations();
    std::vector<Quaternionf> out(kQuaternionCount);
    float t = 0.0f;
    for (auto _ : state)
    {
        // Changing the weight on each pass keeps it from being a constant. The first pass uses
        // 0.01, and the pass after one above 1 starts again at 0. The glm benchmark steps t in the
        // same way.
        t = t > 1.0f ? 0.0f : t + 0.01f;
        for (size_t i = 0; i < kQuaternionCount; ++i)
            out[i] = Slerp(a[i], b[i], t);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kQuaternionCount);
}
BENCHMARK(BM_Slerp_Engine);

static void BM_Slerp_Glm(benchmark::State& state)
{
    const std::vector<Quaternionf> ea = RandomRotations(), eb = RandomRotations();
    std::vector<glm::quat> a(kQuaternionCount), b(kQuaternionCount), out(kQuaternionCount);
    for (size_t i = 0; i < kQuaternionCount; ++i)
    {
        // This glm constructor takes w first, so the components are passed by name instead of
        // copying the bytes as ToGlm does.
        a[i] = glm::quat(ea[i].w, ea[i].x, ea[i].y, ea[i].z);
        b[i] = glm::quat(eb[i].w, eb[i].x, eb[i].y, eb[i].z);
    }
    float t = 0.0f;
    for (auto _ : state)
    {
        t = t > 1.0f ? 0.0f : t + 0.01f;
        for (size_t i = 0; i < kQuaternionCount; ++i)
            out[i] = glm::slerp(a[i], b[i], t);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kQuaternionCount);
}
BENCHMARK(BM_Slerp_Glm);
