// The forward loop's opaque sort: 100,000 draw items ordered by the forward opaque order (keys
// built from their render objects and nodes, then sorted; or the last order taken, checked)
// beside std::sort of one precomputed 64-bit key per item holding the order's leading fields, the
// cheapest form such a sort could take.
#include "Runtime/Graphics/Camera/RenderLoops/ForwardSortOrder.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"

#include <benchmark/benchmark.h>

#include "Benchmarks/Rendering/KeySortBaseline.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int kObjectCount = 90000;
constexpr int kItemCount = 100000; // a ninth of the objects draw a second pass

// A scene's mix: a fifth of the nodes in static batches, eight lightmaps beside unlit nodes, 200
// materials of one shader, most objects in the geometry queue and the default sorting layer.
struct ForwardScene
{
    std::vector<RenderNode> nodes;
    std::vector<RenderObjectData> objects;
    std::vector<ForwardDrawItem> items;
    std::vector<uint64_t> keys;

    ForwardScene()
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> distance(0.5f, 500.0f);
        nodes.resize(kObjectCount);
        for (RenderNode& node : nodes)
        {
            node.m_LightmapIndices = random() % 3 == 0 ? 0xFFFFFFFFu : 0xFFFF0000u | (random() % 8);
            if (random() % 5 == 0)
            {
                node.m_SubMeshCount = 1;
                node.m_BatchGroupKey = int32_t(random() % 64);
                node.m_SubMeshStart = uint16_t(random() % 1000);
            }
        }
        objects.resize(kObjectCount);
        for (int i = 0; i < kObjectCount; ++i)
        {
            RenderObjectData& object = objects[size_t(i)];
            object.sortingKey = random() % 50 == 0 ? 0x80018000u : 0x80008000u;
            object.renderQueue = int16_t(random() % 10 == 0 ? 2450 : 2000);
            const float d = distance(random);
            object.sortDistance = -d * d;
            object.sortKey = uint32_t(random() % 200) << 20;
            object.groupWord = uint32_t(random() % 4) << 16;
            object.nodeIndex = uint32_t(i);
        }
        for (int i = 0; i < kObjectCount; ++i)
        {
            items.push_back({nullptr, uint32_t(i), kForwardItemFirstPass});
            if (i % 9 == 0 && int(items.size()) < kItemCount)
                items.push_back({nullptr, uint32_t(i), 1u});
        }
        while (int(items.size()) < kItemCount)
            items.push_back({nullptr, uint32_t(items.size() % kObjectCount), 1u});

        // Layer, queue, first pass, batched, bucket, lightmap and material in one key.
        for (const ForwardDrawItem& item : items)
        {
            const RenderObjectData& object = objects[item.objectIndex];
            const RenderNode& node = nodes[object.nodeIndex];
            const uint64_t key = uint64_t(object.sortingKey >> 16 & 0xFF) << 56 |
                                 uint64_t(uint16_t(object.renderQueue) & 0xFFF) << 44 |
                                 uint64_t(item.IsFirstPass() ? 0 : 1) << 43 | uint64_t(node.m_SubMeshCount == 0) << 42 |
                                 uint64_t(GetForwardDistanceBucket(object.sortDistance)) << 34 |
                                 uint64_t(node.m_LightmapIndices & 0xFF) << 26 | uint64_t(object.sortKey >> 20) << 14 |
                                 (item.objectIndex & 0x3FFF);
            keys.push_back(key);
        }
    }
};

const ForwardScene& Scene()
{
    static const ForwardScene scene;
    return scene;
}

void BM_SortForwardOpaque(benchmark::State& state)
{
    const ForwardScene& scene = Scene();
    const ForwardSortSource source{scene.objects.data(), scene.nodes.data(), true};
    std::vector<ForwardDrawItem> items;
    for (auto _ : state)
    {
        state.PauseTiming();
        items = scene.items;
        state.ResumeTiming();
        SortForwardOpaque(source, items.data(), items.size());
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * kItemCount);
}
BENCHMARK(BM_SortForwardOpaque)->Unit(benchmark::kMillisecond);

// With the order the last sort gave as the hint: when it still holds (a scene as it was), and in
// the worst case for a hint that no longer does, broken only at its last pair, so that the whole
// check runs before the sort.
void BM_SortForwardOpaqueWithHint(benchmark::State& state)
{
    const bool holds = state.range(0) != 0;
    const ForwardScene& scene = Scene();
    const ForwardSortSource source{scene.objects.data(), scene.nodes.data(), true};
    ForwardSortHint hint(kMemTempAlloc);
    std::vector<ForwardDrawItem> items = scene.items;
    SortForwardOpaque(source, items.data(), items.size(), &hint);
    const dynamic_array<uint32_t> order(hint.order.begin(), hint.order.end(), kMemTempAlloc);
    for (auto _ : state)
    {
        state.PauseTiming();
        items = scene.items;
        hint.order.assign(order.begin(), order.end());
        if (!holds)
            std::swap(hint.order[order.size() - 2], hint.order[order.size() - 1]);
        state.ResumeTiming();
        SortForwardOpaque(source, items.data(), items.size(), &hint);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * kItemCount);
}
BENCHMARK(BM_SortForwardOpaqueWithHint)->ArgName("holds")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SortPrecomputed64BitKey(benchmark::State& state)
{
    RunKeySortBaseline(state, Scene().keys);
}
BENCHMARK(BM_SortPrecomputed64BitKey)->Unit(benchmark::kMillisecond);
} // namespace
