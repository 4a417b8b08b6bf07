// Caster culling of 100,000 scene nodes for a spot light through its job set, beside Core's four-wide
// box culling of the same boxes against the same planes (the caster planes and the spot's cone).
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Graphics/Lighting/Culling/RendererCullingJobs.h"
#include "Runtime/Graphics/Lighting/Culling/Tests/CullingTestScene.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// Builds one fixed scene on first use and times two ways of culling its boxes against a single
// light. Both benchmarks call PrepareLightCasterCulling with the same arguments, so they work from
// the same planes. One schedules the light's jobs and waits for them in each iteration; the other
// hands the prepared planes straight to the box culling on the calling thread. Each reports its
// surviving count as "casters", which lets the two results be compared as well as the times.
constexpr int kNodeCount = 100000;

// A camera at the origin looking along +z with a 100 shadow distance, and a spot 30 above (0, 0, 60)
// shining down with a 90 degree cone and range 60, over boxes spread through 300 x 60 x 300.
struct CasterBenchmarkScene
{
    // The nodes are constructed with this member's address; declared first, it is destroyed after
    // them.
    CullingTestRenderer renderer;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    ShadowCullData data;
    ShadowCasterLightInfo light;

    CasterBenchmarkScene()
    {
        // The fixed seed repeats the same boxes on every run of one build. How a distribution maps
        // the generator's output is left to the standard library, so the "casters" counter can
        // differ between toolchains.
        std::mt19937 random(99);
        std::uniform_real_distribution<float> x(-150, 150), y(-10, 50), z(-50, 250), extent(0.2f, 3.0f);
        for (int i = 0; i < kNodeCount; ++i)
        {
            SceneNode node(&renderer, static_cast<int32_t>(i % 32));
            node.SetShadowCastingMode(kSceneNodeShadowsOn);
            nodes.push_back(node);
            bounds.push_back(AABB(Vector3f(x(random), y(random), z(random)),
                                  Vector3f(extent(random), extent(random), extent(random))));
        }

        CameraCullingParameters camera = MakeCullingTestCamera(60.0f, 0.3f, 1000.0f);
        // The camera is made with a far clip of 1000, but shadows end at 100. Plane 5, the far
        // plane, is pulled in to the same 100 that is passed as shadow distance below, and this
        // must happen before the camera is handed on.
        camera.cullingPlanes[5].m_Distance = 100.0f;
        PrepareShadowCullData(camera, ShadowCullCamera(), kShadowProjectionStableFit, 100.0f, data);

        light = MakeCullingTestDownwardSpot(Vector3f(0, 30, 60), 60.0f);
    }
};

const CasterBenchmarkScene& GetScene()
{
    static const CasterBenchmarkScene scene;
    return scene;
}

void RunSpotCasterCulling(benchmark::State& state, int workers)
{
    const CasterBenchmarkScene& scene = GetScene();
    if (workers > 0)
        CreateJobSystem("Benchmark Job System", "Worker Thread", workers);
    // Only list 0 holds nodes and the rest stay zeroed, which is why the result is read from
    // m_VisibleCount[0].
    RendererCullingList lists[kRendererListCount] = {};
    lists[0] = RendererCullingList{scene.nodes.data(), scene.bounds.data(), kNodeCount};
    LightCasterCulling light;
    // Prepared once outside the loop, so the iterations time only scheduling and waiting.
    PrepareLightCasterCulling(scene.data, scene.light, false, CasterRendererHooks(), light);
    for (auto _ : state)
    {
        ScheduleLightCasterCulling(&light, 1, lists, JobFence());
        // The wait must come before the count is read, since the jobs may still be running until
        // then.
        WaitForCasterCulling(light);
        benchmark::DoNotOptimize(light.m_VisibleCount[0]);
    }
    state.counters["casters"] = static_cast<double>(light.m_VisibleCount[0]);
    state.SetItemsProcessed(state.iterations() * kNodeCount);
    if (workers > 0)
        DestroyJobSystem();
}

void BM_SpotCasterCulling_NoWorkers(benchmark::State& state)
{
    RunSpotCasterCulling(state, 0);
}
BENCHMARK(BM_SpotCasterCulling_NoWorkers)->Unit(benchmark::kMicrosecond);

void BM_SpotCasterCulling_OneWorker(benchmark::State& state)
{
    RunSpotCasterCulling(state, 1);
}
// Wall time is measured because the worker's share of the culling does not show in the main
// thread's CPU time.
BENCHMARK(BM_SpotCasterCulling_OneWorker)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CullAABBsOptimizedPlanes_SameBoxesAndPlanes(benchmark::State& state)
{
    const CasterBenchmarkScene& scene = GetScene();
    LightCasterCulling light;
    PrepareLightCasterCulling(scene.data, scene.light, false, CasterRendererHooks(), light);
    // One slot for each node, enough for the case where every box survives.
    std::vector<uint32_t> visible(kNodeCount);
    size_t count = 0;
    for (auto _ : state)
    {
        count = CullAABBsOptimizedPlanes(scene.bounds.data(), kNodeCount, light.m_Planes.m_Planes,
                                         light.m_Planes.m_PaddedPlaneCount, visible.data());
        benchmark::DoNotOptimize(count);
    }
    state.counters["casters"] = static_cast<double>(count);
    state.counters["planes"] = static_cast<double>(light.m_Planes.m_PaddedPlaneCount);
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
BENCHMARK(BM_CullAABBsOptimizedPlanes_SameBoxesAndPlanes)->Unit(benchmark::kMicrosecond);
} // namespace
