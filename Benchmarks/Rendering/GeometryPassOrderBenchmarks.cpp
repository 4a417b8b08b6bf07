// The deferred geometry pass's sort: 100,000 render objects ordered by the geometry-pass sort (its
// fields packed into 64-bit keys) and by std::sort with its comparator (which looks up each
// object's node keys), beside std::sort of a precomputed 128-bit and a 64-bit key per object
// holding the order's leading fields, the cheapest forms such an order could take.
#include "Runtime/Graphics/Camera/RenderLoops/GeometryPassOrder.h"

#include <benchmark/benchmark.h>

#include "Benchmarks/Rendering/KeySortBaseline.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int kObjectCount = 100000;

// A scene's mix: a fifth of the nodes in static batches, eight lightmaps, 200 materials, most
// objects in the geometry queue and the default sorting layer.
struct GeometryPassScene
{
    std::vector<GeometryPassNodeKeys> nodes;
    std::vector<RenderObjectData> objects;
    std::vector<unsigned __int128> keys;
    std::vector<uint64_t> keys64;

    GeometryPassScene()
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> distance(0.5f, 500.0f);
        nodes.resize(kObjectCount);
        for (GeometryPassNodeKeys& node : nodes)
        {
            node.lightmapIndices = random() % 8;
            if (random() % 5 == 0)
            {
                node.staticBatchKey = 1;
                node.staticBatchIndex = random() % 64;
                node.staticBatchOrder = uint16_t(random() % 1000);
            }
        }
        objects.resize(kObjectCount);
        for (int i = 0; i < kObjectCount; ++i)
        {
            RenderObjectData& object = objects[size_t(i)];
            object.sortingKey = random() % 50 == 0 ? 1u : 0u;
            object.renderQueue = int16_t(random() % 10 == 0 ? 2450 : 2000);
            object.sortDistance = distance(random);
            object.sortKey = random() % 200;
            object.groupWord = random() % 4;
            object.nodeIndex = uint32_t(i);
        }
        // The same leading fields packed into one key: layer, queue, batched, bucket, lightmap, material.
        keys.resize(kObjectCount);
        for (int i = 0; i < kObjectCount; ++i)
        {
            const RenderObjectData& object = objects[size_t(i)];
            const GeometryPassNodeKeys& node = nodes[size_t(object.nodeIndex)];
            uint32_t distanceBits;
            std::memcpy(&distanceBits, &object.sortDistance, sizeof(distanceBits));
            const uint64_t high =
                uint64_t(object.sortingKey) << 32 | uint64_t(uint16_t(object.renderQueue ^ 0x8000)) << 16 |
                uint64_t(node.staticBatchKey == 0) << 15 | uint64_t(GetSortDistanceBucket(object.sortDistance)) << 7 |
                (node.lightmapIndices & 0x7F);
            const uint64_t low = uint64_t(object.sortKey) << 32 | ~distanceBits;
            keys[size_t(i)] = (unsigned __int128)(high) << 64 | low;
            // The same fields in 64 bits: each in the bits this scene's values need, the distance's top.
            keys64.push_back(
                uint64_t(object.sortingKey & 1) << 63 | uint64_t(uint16_t(object.renderQueue ^ 0x8000) & 0xFFF) << 51 |
                uint64_t(node.staticBatchKey == 0) << 50 | uint64_t(GetSortDistanceBucket(object.sortDistance)) << 42 |
                uint64_t(node.lightmapIndices & 0x7F) << 35 | uint64_t(object.sortKey & 0xFF) << 27 |
                uint64_t(~distanceBits >> 5));
        }
    }
};

const GeometryPassScene& Scene()
{
    static const GeometryPassScene scene;
    return scene;
}

void BM_SortGeometryPassOrder(benchmark::State& state)
{
    const GeometryPassScene& scene = Scene();
    const GeometryPassSortSettings settings{true, scene.nodes.data()};
    std::vector<RenderObjectData> objects;
    for (auto _ : state)
    {
        state.PauseTiming();
        objects = scene.objects;
        state.ResumeTiming();
        SortGeometryPassOrder(settings, objects.data(), objects.size());
        benchmark::DoNotOptimize(objects.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_SortGeometryPassOrder)->Unit(benchmark::kMillisecond);

void BM_SortGeometryPassComparison(benchmark::State& state)
{
    const GeometryPassScene& scene = Scene();
    const GeometryPassOrderLess less{GeometryPassSortSettings{true, scene.nodes.data()}};
    std::vector<RenderObjectData> objects;
    for (auto _ : state)
    {
        state.PauseTiming();
        objects = scene.objects;
        state.ResumeTiming();
        std::sort(objects.begin(), objects.end(), less);
        benchmark::DoNotOptimize(objects.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_SortGeometryPassComparison)->Unit(benchmark::kMillisecond);

void BM_SortPrecomputed128BitKey(benchmark::State& state)
{
    RunKeySortBaseline(state, Scene().keys);
}
BENCHMARK(BM_SortPrecomputed128BitKey)->Unit(benchmark::kMillisecond);

void BM_SortPrecomputed64BitKey_GeometryPass(benchmark::State& state)
{
    RunKeySortBaseline(state, Scene().keys64);
}
BENCHMARK(BM_SortPrecomputed64BitKey_GeometryPass)->Unit(benchmark::kMillisecond);
} // namespace
