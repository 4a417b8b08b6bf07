// Shadow caster culling of 100,000 casters (four-wide kernels beside the scalar references), and the
// per-object light scores and sort of 10,000 renderers with 8 lights beside a plain loop over std::sort.
#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Graphics/Lighting/Culling/ObjectLightTests.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCasterKernels.h"

#include "Benchmarks/Lighting/LightingBenchmarkRandom.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace
{
// Compares engine kernels with simpler equivalents on two scenes generated from fixed seeds. The
// caster half runs a cascade kernel and then a plane kernel over one array of output bytes,
// four-wide or scalar, and counts the casters flagged as inside the planes. The light half scores
// every light for each renderer into one growing list and sorts each renderer's own stretch of it,
// through the engine's functions or with std::sort. Scenes are built before the timed loops and
// only read afterwards.
constexpr int kCasterCount = 100000;
constexpr int kRendererCount = 10000;
constexpr int kLightsPerRenderer = 8;

struct CasterScene
{
    // Four floats for each caster: the center's x, y and z, then the radius.
    std::vector<float> spheres;
    std::vector<float> splits; // four copies of each squared split
    Plane planes[6];
};

const CasterScene& GetCasterScene()
{
    static const CasterScene scene = []
    {
        CasterScene s;
        RandomStream random{2024};
        s.spheres.resize(kCasterCount * 4);
        for (int i = 0; i < kCasterCount; ++i)
        {
            s.spheres[i * 4] = random.Next(-150, 150);
            s.spheres[i * 4 + 1] = random.Next(-20, 40);
            s.spheres[i * 4 + 2] = random.Next(-150, 150);
            s.spheres[i * 4 + 3] = random.Next(0.2f, 5);
        }
        for (float split : {10.0f, 25.0f, 60.0f, 120.0f})
            s.splits.insert(s.splits.end(), 4, split * split);
        // A caster volume looking straight down from above, holding about a fifth of the casters.
        Matrix4x4f projection, view;
        projection.SetPerspective(70, 1.5f, 0.5f, 200);
        // Places the camera at height 80 and turns it a quarter turn about x, the angle being in
        // radians, unlike the 70 degree field of view above.
        view.SetTRS(Vector3f(0, 80, 0), AxisAngleToQuaternion(Vector3f::xAxis, -1.5707963f), Vector3f::one);
        // The matrix so far takes camera space to world space; the planes need the opposite
        // direction, so it is inverted in place before being multiplied.
        view.InvertAffine(view);
        ExtractProjectionPlanes(projection * view, s.planes);
        return s;
    }();
    return scene;
}

// The item holds raw pointers into the scene and into output, so both must outlive it and output
// must not be resized while it is in use.
CasterCullingItem MakeCasterItem(const CasterScene& scene, std::vector<uint8_t>& output)
{
    CasterCullingItem item;
    item.m_Spheres = scene.spheres.data();
    item.m_ReferencePoint = Vector3f(0, 2, -30);
    // Views the flat array as one row of four equal values per cascade: row 1 is 625 four times,
    // from the split at 25.
    item.m_SplitSqrDistances = reinterpret_cast<const float(*)[4]>(scene.splits.data());
    item.m_Output = output.data();
    item.m_CullingType = kCasterCullingCascadesAndPlanes;
    // Has to match the number of splits in the scene, as the rows carry no count of their own.
    item.m_CascadeCount = 4;
    return item;
}

template <bool FourWide> void CasterCulling(benchmark::State& state)
{
    const CasterScene& scene = GetCasterScene();
    std::vector<uint8_t> output(kCasterCount);
    const CasterCullingItem item = MakeCasterItem(scene, output);
    const CasterCullingPlanes planes = {scene.planes, 6, nullptr};
    for (auto _ : state)
    {
        // FourWide is a template constant, so the test can be settled at compile time. Both
        // branches keep the same kernel order and arguments.
        if (FourWide)
        {
            CascadeKernel(item, 0, kCasterCount);
            CasterPlaneKernel(item, 0, kCasterCount, planes);
        }
        else
        {
            CascadeKernelScalar(item, 0, kCasterCount);
            CasterPlaneKernelScalar(item, 0, kCasterCount, planes);
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    int inside = 0;
    // Counts from the bytes of the last iteration, outside the timing. The four-wide and scalar
    // runs can be checked against each other by this counter.
    for (uint8_t byte : output)
        inside += (byte & kCasterInsidePlanesBit) != 0 ? 1 : 0;
    state.counters["inside"] = inside;
    state.SetItemsProcessed(state.iterations() * kCasterCount);
}

struct LightScene
{
    std::vector<ObjectLightRecord> lights;
    std::vector<Vector3f> centers;
};

const LightScene& GetLightScene()
{
    static const LightScene scene = []
    {
        LightScene s;
        RandomStream random{77};
        // Lights and centers draw from one random stream, lights first, so changing the number of
        // lights also moves every renderer.
        for (int i = 0; i < kLightsPerRenderer; ++i)
        {
            ObjectLightRecord light;
            light.m_Type = kObjectLightPoint;
            light.m_Importance = random.Next(0.2f, 3);
            light.m_Range = random.Next(5, 40);
            light.m_Position = Vector3f(random.Next(-50, 50), random.Next(0, 10), random.Next(-50, 50));
            s.lights.push_back(light);
        }
        for (int i = 0; i < kRendererCount; ++i)
            s.centers.push_back(Vector3f(random.Next(-60, 60), random.Next(0, 5), random.Next(-60, 60)));
        return s;
    }();
    return scene;
}
} // namespace

static void BM_CasterCulling100k_FourWide(benchmark::State& state)
{
    CasterCulling<true>(state);
}
BENCHMARK(BM_CasterCulling100k_FourWide);

static void BM_CasterCulling100k_Scalar(benchmark::State& state)
{
    CasterCulling<false>(state);
}
BENCHMARK(BM_CasterCulling100k_Scalar);

static void BM_ObjectLightScores10k_Engine(benchmark::State& state)
{
    const LightScene& scene = GetLightScene();
    const ObjectLightListContext context{scene.lights.data()};
    // One list serves all iterations; clearing it at the start of each drops the old scores before
    // new ones are added.
    LightScoreList list(kMemTempAlloc);
    for (auto _ : state)
    {
        list.clear();
        for (const Vector3f& center : scene.centers)
        {
            // Remembers where this renderer's scores begin as an index, which stays valid when the
            // list grows. The sort below must cover only this stretch, or scores of different
            // renderers would mix.
            const size_t start = list.size();
            for (int32_t light = 0; light < kLightsPerRenderer; ++light)
                AddLightScore(context, center, light, list);
            SortLightScores(list.begin() + start, list.end());
        }
        benchmark::DoNotOptimize(list.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_ObjectLightScores10k_Engine);

// The same formula written out, with std::sort of (score, index) pairs.
static void BM_ObjectLightScores10k_PlainSort(benchmark::State& state)
{
    const LightScene& scene = GetLightScene();
    // The score comes first in the pair because pairs compare by their first member. With
    // std::greater, equal scores fall back to the higher index: (0.5, 6) goes before (0.5, 2).
    std::vector<std::pair<float, int32_t>> list;
    for (auto _ : state)
    {
        list.clear();
        for (const Vector3f& center : scene.centers)
        {
            const size_t start = list.size();
            for (int32_t index = 0; index < kLightsPerRenderer; ++index)
            {
                const ObjectLightRecord& light = scene.lights[index];
                const float sqrDistance = SqrMagnitude(center - light.m_Position);
                // Importance 2 and range 10 give 2 at the light itself and 2 / 26 = 0.077 at
                // distance 10. Ranges are drawn from 5 upwards, so the divisor is never zero.
                const float score =
                    light.m_Importance * (1.0f / (25.0f * sqrDistance / (light.m_Range * light.m_Range) + 1.0f));
                list.emplace_back(score, index);
            }
            std::sort(list.begin() + static_cast<ptrdiff_t>(start), list.end(),
                      std::greater<std::pair<float, int32_t>>());
        }
        benchmark::DoNotOptimize(list.data());
        benchmark::ClobberMemory();
    }
    // An item is one renderer with all its lights scored and sorted, the same unit as in the
    // engine's run.
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_ObjectLightScores10k_PlainSort);
