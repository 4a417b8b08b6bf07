// A camera's whole cull of 100,000 registered renderers (scene culling, visibility lists, the visible
// lists' listeners) without a job system and on 1 and 4 workers, beside Core's four-wide box culling
// of the same boxes against the same planes on one thread and split into jobs on 4 workers.
#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Jobs/JobBlockRanges.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Lighting/Culling/Tests/CullingTestScene.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kRendererCount = 100000;

Vector2f BenchmarkScreenSize()
{
    return Vector2f(1280.0f, 720.0f);
}

// The runtime statics, a camera at the origin looking along +z (no game object: the cull is an
// explicit one) and the culling test scene's renderers in the registry, spread around (0, 0, 150).
class CullBenchmarkWorld
{
public:
    CullBenchmarkWorld() : m_Scene(kRendererCount, Vector3f(0, 0, 150), 200.0f, 11)
    {
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        m_Objects = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterComponentClass();
        RegisterBehaviourClass();
        RegisterCameraClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        CameraHooks hooks;
        hooks.screenSize = &BenchmarkScreenSize;
        m_PreviousHooks = SetCameraHooks(hooks);

        m_Camera = static_cast<Camera*>(Object::Produce(Camera::GetClassTypeRecord(), Camera::GetClassTypeRecord(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
        m_Camera->SetDefaultValues();
        m_Camera->SetFar(400.0f);

        RendererRegistry& registry = *GetRendererRegistry();
        for (int i = 0; i < kRendererCount; ++i)
        {
            const int32_t handle = registry.AddRenderer(m_Scene.nodes[i].m_Renderer, m_Scene.nodes[i].m_Layer);
            registry.GetNodes()[handle] = m_Scene.nodes[i];
            registry.GetBounds()[handle] = m_Scene.bounds[i];
        }
    }
    ~CullBenchmarkWorld()
    {
        DestroyAndFreeObject(m_Camera);
        SetCameraHooks(m_PreviousHooks);
        delete m_Objects;
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    }
    CullBenchmarkWorld(const CullBenchmarkWorld&) = delete;
    CullBenchmarkWorld& operator=(const CullBenchmarkWorld&) = delete;

    Camera& GetCamera() { return *m_Camera; }
    const std::vector<AABB>& GetBounds() const { return m_Scene.bounds; }

private:
    CullingTestScene m_Scene;
    ObjectRegistryTestScope* m_Objects = nullptr;
    CameraHooks m_PreviousHooks;
    Camera* m_Camera = nullptr;
};

void RunCameraCull(benchmark::State& state, int workers)
{
    JobWorkersTestScope jobs(workers);
    CullBenchmarkWorld world;
    int32_t visible = 0;
    for (auto _ : state)
    {
        CullResults results;
        world.GetCamera().Cull(results, Camera::kCullFlagForceEvenIfDisabled);
        visible = results.GetVisibleCount(1);
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = static_cast<double>(visible);
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}

// No job system: every job runs at once on the calling thread. The whole work of a cull on one
// thread, which the worker runs divide among their threads.
void BM_CameraCull_NoWorkers(benchmark::State& state)
{
    RunCameraCull(state, 0);
}
BENCHMARK(BM_CameraCull_NoWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CameraCull_OneWorker(benchmark::State& state)
{
    RunCameraCull(state, 1);
}
BENCHMARK(BM_CameraCull_OneWorker)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CameraCull_FourWorkers(benchmark::State& state)
{
    RunCameraCull(state, 4);
}
BENCHMARK(BM_CameraCull_FourWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same boxes against the planes the camera's cull used.
void BM_CullAABBsOptimizedPlanes_SameBoxesAndPlanes(benchmark::State& state)
{
    CullBenchmarkWorld world;
    CullResults results;
    world.GetCamera().Cull(results, Camera::kCullFlagForceEvenIfDisabled);
    const RendererCullingParameters& planes = results.m_RendererCullingParameters;
    std::vector<uint32_t> visible(kRendererCount);
    size_t count = 0;
    for (auto _ : state)
    {
        count = CullAABBsOptimizedPlanes(world.GetBounds().data(), kRendererCount, planes.m_Planes,
                                         planes.m_PaddedPlaneCount, visible.data());
        benchmark::DoNotOptimize(count);
    }
    state.counters["visible"] = static_cast<double>(count);
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_CullAABBsOptimizedPlanes_SameBoxesAndPlanes)->Unit(benchmark::kMicrosecond);

// The ceiling of any job-split cull on this machine: the same kernel over the same boxes, cut into
// 16 job blocks on 4 workers, each block writing its own part of the output and nothing merged. The
// gap between it and the one-thread kernel is what the job system and the shared memory cost.
struct KernelBlocks
{
    const AABB* bounds;
    const RendererCullingParameters* planes;
    uint32_t* output;
    BlockRange ranges[kMaxJobBlockCount];
    size_t counts[kMaxJobBlockCount];

    static void Cull(void* userData, unsigned block)
    {
        KernelBlocks& data = *static_cast<KernelBlocks*>(userData);
        const BlockRange& range = data.ranges[block];
        data.counts[block] =
            CullAABBsOptimizedPlanes(data.bounds + range.startIndex, size_t(range.rangeSize), data.planes->m_Planes,
                                     data.planes->m_PaddedPlaneCount, data.output + range.startIndex);
    }
};

void BM_CullAABBsOptimizedPlanes_SameBoxesInFourWorkerJobs(benchmark::State& state)
{
    JobWorkersTestScope jobs(4);
    CullBenchmarkWorld world;
    CullResults results;
    world.GetCamera().Cull(results, Camera::kCullFlagForceEvenIfDisabled);
    std::vector<uint32_t> visible(kRendererCount);
    KernelBlocks data{world.GetBounds().data(), &results.m_RendererCullingParameters, visible.data(), {}, {}};
    const int blocks = ConfigureBlockRanges(data.ranges, kRendererCount, kMaxJobBlockCount);
    size_t count = 0;
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &KernelBlocks::Cull, &data, blocks);
        fence.Complete();
        count = 0;
        for (int b = 0; b < blocks; ++b)
            count += data.counts[b];
        benchmark::DoNotOptimize(count);
    }
    state.counters["visible"] = static_cast<double>(count);
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_CullAABBsOptimizedPlanes_SameBoxesInFourWorkerJobs)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
