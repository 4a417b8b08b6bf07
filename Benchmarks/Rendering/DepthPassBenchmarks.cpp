// The depth pass's items for 100,000 render nodes: their sort keys made from the nodes (view depth,
// batch group, static batch, material) and the items sorted, the sort alone (also with several
// material indices), and the introsort of the bare keys, beside std::sort of the same 64-bit keys
// alone, the cheapest form such a sort could take. The materials' sub-shader and caster-pass
// lookups are left out: every node here draws one material with sub-shader 0.
#include "Runtime/Core/Utilities/Introsort.h"
#include "Runtime/Graphics/Camera/RenderLoops/DepthReplacementPass.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"

#include <benchmark/benchmark.h>

#include "Benchmarks/Rendering/KeySortBaseline.h"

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
