// The depth pass's items for 100,000 render nodes: their sort keys made from the nodes (view depth,
// batch group, static batch, material) and the items sorted, the sort alone (also with several
// material indices), and the introsort of the bare keys, beside std::sort of the same 64-bit keys
// alone, the cheapest form such a sort could take. The materials' sub-shader and caster-pass
// lookups are left out there: every node draws one material with sub-shader 0. One more case runs
// the pass's own build, lookups included, over a node queue, then the sort.
#include "Runtime/Core/Utilities/Introsort.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/DepthReplacementPass.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"

#include <benchmark/benchmark.h>

#include "Benchmarks/Rendering/KeySortBaseline.h"
#include "Benchmarks/Rendering/NodeGridScene.h"

#include <random>
#include <vector>

namespace
{
constexpr int kNodeCount = 100000;

// A scene's mix: a fifth of the nodes in static batches of 64 groups, 200 materials, depths from
// 0.5 to 500 in front of a camera at the origin looking along +z.
struct DepthScene
{
    std::vector<RenderNode> nodes;
    std::vector<uint32_t> materialIDs;
    dynamic_array<DepthPassItem> items{kMemTempJobAlloc};
    std::vector<uint64_t> keys;
    Matrix4x4f worldToCamera;

    DepthScene() : nodes(kNodeCount), materialIDs(kNodeCount)
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> depth(0.5f, 500.0f), side(-50.0f, 50.0f);
        worldToCamera.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        for (int i = 0; i < kNodeCount; ++i)
        {
            RenderNode& node = nodes[size_t(i)];
            node.m_WorldBounds = AABB(Vector3f(side(random), side(random), depth(random)), Vector3f(1, 1, 1));
            if (random() % 5 == 0)
            {
                node.m_SubMeshCount = 1;
                node.m_SubMeshStart = uint16_t(random() % 1000);
                node.m_BatchGroupKey = int32_t(random() % 64);
            }
            materialIDs[size_t(i)] = uint32_t(random() % 200) << 1;
        }
        items.resize(kNodeCount);
        Build(items.data());
        for (const DepthPassItem& item : items)
            keys.push_back(item.sortKey);
    }

    // What the pass does per node and material, less the shader lookups.
    void Build(DepthPassItem* out) const
    {
        const Matrix4x4f& m = worldToCamera;
        for (int i = 0; i < kNodeCount; ++i)
        {
            const RenderNode& node = nodes[size_t(i)];
            const Vector3f c = node.m_WorldBounds.GetCenter();
            const float viewDepth = m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14];
            out[i] = {MakeDepthPassSortKey(0, node, viewDepth, materialIDs[size_t(i)]), uint32_t(i), 0, nullptr, 0};
        }
    }
};

const DepthScene& Scene()
{
    static const DepthScene s_Scene;
    return s_Scene;
}

void BM_DepthItemsAndIntrosort(benchmark::State& state)
{
    const DepthScene& scene = Scene();
    dynamic_array<DepthPassItem> items(kMemTempJobAlloc);
    for (auto _ : state)
    {
        items.resize(kNodeCount);
        scene.Build(items.data());
        SortDepthPassItems(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kNodeCount));
}
BENCHMARK(BM_DepthItemsAndIntrosort)->Unit(benchmark::kMillisecond);

// The sort alone, on a fresh copy of the built items each run.
void BM_IntrosortDepthItems(benchmark::State& state)
{
    const DepthScene& scene = Scene();
    dynamic_array<DepthPassItem> items(kMemTempJobAlloc);
    for (auto _ : state)
    {
        state.PauseTiming();
        items.assign(scene.items.begin(), scene.items.end());
        state.ResumeTiming();
        SortDepthPassItems(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kNodeCount));
}
BENCHMARK(BM_IntrosortDepthItems)->Unit(benchmark::kMillisecond);

// The sort alone when the items' material indices differ (0 to 2), which costs the sort one more
// pass to put equal keys in material order.
void BM_SortDepthItemsOfSeveralMaterials(benchmark::State& state)
{
    dynamic_array<DepthPassItem> source(kMemTempJobAlloc);
    source.assign(Scene().items.begin(), Scene().items.end());
    for (DepthPassItem& item : source)
        item.materialIndex = item.nodeIndex % 3;
    dynamic_array<DepthPassItem> items(kMemTempJobAlloc);
    for (auto _ : state)
    {
        state.PauseTiming();
        items.assign(source.begin(), source.end());
        state.ResumeTiming();
        SortDepthPassItems(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kNodeCount));
}
BENCHMARK(BM_SortDepthItemsOfSeveralMaterials)->Unit(benchmark::kMillisecond);

void DrawNothing(const RenderNodeQueue&, uint32_t, int, int32_t) {}

// The pass's own build over a render node queue of 100,000 nodes (the same static-batch mix) of 200
// materials whose shaders have a shadow-caster pass, the queue, sub-shader and caster lookups
// included, then the sort: what a camera's depth texture costs before its jobs draw.
class DepthPassWorld
{
public:
    DepthPassWorld()
    {
        SetGfxDevice(&m_Device);
        InitializeGlobalPassState();
        for (int m = 0; m < 200; ++m)
        {
            Shader* shader =
                m_Scope.MakeShader("Benchmark/Depth", {},
                                   {MaterialTestScope::Pass("ForwardBase"), MaterialTestScope::Pass("ShadowCaster")});
            m_Materials.push_back(m_Scope.Create(shader));
        }
        m_Shared = EngineNew<CullResultsSharedData>(kMemTempJobAlloc);
        FillNodeGrid(m_Shared->m_NodeQueue, m_Entries, m_Materials, kNodeCount, 400, &DrawNothing);
        std::mt19937 random(11);
        for (int i = 0; i < kNodeCount; ++i)
        {
            RenderNode& node = m_Shared->m_NodeQueue.GetNode(i);
            if (random() % 5 == 0)
            {
                node.m_SubMeshCount = 1;
                node.m_SubMeshStart = uint16_t(random() % 1000);
                node.m_BatchGroupKey = int32_t(random() % 64);
            }
        }
    }
    ~DepthPassWorld()
    {
        m_Shared->Release();
        CleanupGlobalPassState();
        SetGfxDevice(nullptr);
    }
    DepthPassWorld(const DepthPassWorld&) = delete;
    DepthPassWorld& operator=(const DepthPassWorld&) = delete;

    size_t PrepareAndSort()
    {
        DepthPass* pass = PrepareDepthPass(*m_Shared, ReplacementShaderInfo(), 0, *GetGlobalPassContext(), nullptr);
        if (pass == nullptr)
            return 0;
        SortDepthPassItems(pass->items);
        const size_t items = pass->items.size();
        benchmark::DoNotOptimize(pass->items.data());
        pass->Release();
        return items;
    }

private:
    MaterialTestScope m_Scope;
    GfxDeviceNull m_Device;
    std::vector<Material*> m_Materials;
    std::vector<RenderNodeMaterial> m_Entries;
    CullResultsSharedData* m_Shared = nullptr;
};

void BM_PrepareAndSortDepthPass(benchmark::State& state)
{
    DepthPassWorld world;
    size_t items = 0;
    for (auto _ : state)
        items = world.PrepareAndSort();
    state.counters["items"] = double(items);
    state.SetItemsProcessed(state.iterations() * int64_t(kNodeCount));
}
BENCHMARK(BM_PrepareAndSortDepthPass)->Unit(benchmark::kMillisecond);

// The introsort over the bare keys, beside the same std::sort.
void BM_IntrosortDepthKeys(benchmark::State& state)
{
    std::vector<uint64_t> keys;
    for (auto _ : state)
    {
        state.PauseTiming();
        keys = Scene().keys;
        state.ResumeTiming();
        Introsort(keys.data(), keys.size(), [](uint64_t a, uint64_t b) { return a < b; });
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_IntrosortDepthKeys)->Unit(benchmark::kMillisecond);

void BM_StdSortDepthKeys(benchmark::State& state)
{
    RunKeySortBaseline(state, Scene().keys);
}
BENCHMARK(BM_StdSortDepthKeys)->Unit(benchmark::kMillisecond);
} // namespace
