// Sprites as render nodes on the null device: 10,000 four-vertex sprites drawn as one run through
// DrawSpriteRenderNodes (merged into dynamic batches with the tint and flips in the vertices; each
// sprite its own quad, all one shared quad, or 64 nodes drawn over and over) beside plain
// TransformSpriteVertices loops over 40,000 vertices: a contiguous copy, and the vertices each case
// draws where they lie (the same reads without the nodes and records); and the extraction-job
// preparation of 10,000 ready sprite renderers on 1 and 2 workers beside a plain loop filling the
// same node records.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/Core/Math/VertexTransformKernels.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeExtraction.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodePreparation.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"
#include "Runtime/Graphics/Renderer/SpriteRenderNode.h"
#include "Runtime/Graphics/Renderer/TestSupport/TestSpriteRenderer.h"
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"
#include "Runtime/Graphics/Sprite/TestSupport/SpriteQuad.h"

namespace
{
const int kSprites = 10000;
const uint32_t kSpriteChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);

// A sprite renderer that is always ready, drawing a quad of its own.
struct ReadySprite : TestSpriteRenderer
{
    ReadySprite()
    {
        ready = true;
        color = ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f);
    }
};

struct SpriteWorld
{
    SpriteWorld()
    {
        InstallGenericDynamicVBOCreation();
        SetGfxDevice(&device);
        InitializeStaticVertexFormats();
        ClearRenderNodeCallbacks();
        RegisterSpriteRenderNodeCallbacks();
        renderers.reserve(kSprites);
        for (int i = 0; i < kSprites; ++i)
        {
            renderers.push_back(std::make_unique<ReadySprite>());
            sceneNodes.push_back(SceneNode(renderers.back().get(), 0));
            indices.push_back(i);
        }
        // The drawn queue: one node per sprite on a 100 x 100 grid, all in one run.
        for (int i = 0; i < kSprites; ++i)
        {
            const int32_t index = queue.AddNode();
            SpriteRenderData& data = renderers[size_t(i)]->renderData;
            FillSpriteRenderNode(*renderers[size_t(i)], data, data.AcquireGeometry(), queue.GetMainThreadScratch(),
                                 queue.GetNode(index), 0.0f, false);
            queue.GetNode(index).m_WorldMatrix.SetTranslate(Vector3f(float(i % 100), float(i / 100), 0.0f));
            items.push_back({index, 0});
        }
        run.items = items.data();
        run.count = int(items.size());
        run.dynamicBatchingAllowed = true;
        run.sharedBuffersAllowed = true;
        for (int i = 0; i < kSprites; ++i)
            hotItems.push_back({i % kHotNodes, 0});
        hotRun = run;
        hotRun.items = hotItems.data();
        FillSharedQuadQueue();
    }

    // As the player's frame end: the main thread's chunk numbers restart, then the device's buffers
    // rewind (without the first, every frame's chunk records would pile up behind the last).
    void EndFrame() { device.EndDynamicVBOFrame(DynamicVBO::NextFrame() + 1); }

    // The same grid of nodes, all drawing the first renderer's quad.
    void FillSharedQuadQueue()
    {
        SpriteRenderData& data = renderers[0]->renderData;
        for (int i = 0; i < kSprites; ++i)
        {
            const int32_t index = sharedQueue.AddNode();
            FillSpriteRenderNode(*renderers[0], data, data.AcquireGeometry(), sharedQueue.GetMainThreadScratch(),
                                 sharedQueue.GetNode(index), 0.0f, false);
            sharedQueue.GetNode(index).m_WorldMatrix.SetTranslate(Vector3f(float(i % 100), float(i / 100), 0.0f));
        }
    }

    GfxDeviceNull device;
    std::vector<std::unique_ptr<ReadySprite>> renderers;
    std::vector<SceneNode> sceneNodes;
    std::vector<int32_t> indices;
    RenderNodeQueue queue{kMemRenderer};
    RenderNodeQueue sharedQueue{kMemRenderer};
    std::vector<RenderNodeRunItem> items;
    RenderNodeRun run;
    // The same number of items over the first few nodes only: the nodes, records and quads read stay
    // in the cache, what is left is the loop's own work and the writes.
    static const int kHotNodes = 64;
    std::vector<RenderNodeRunItem> hotItems;
    RenderNodeRun hotRun;
};

SpriteWorld& World()
{
    static SpriteWorld* world = new SpriteWorld();
    return *world;
}

// Argument 0: each node draws its own renderer's quad; 1: all draw one quad, whose vertices stay in
// the cache; 2: the items cycle over 64 nodes (everything read stays in the cache).
void BM_DrawSpriteRenderNodes(benchmark::State& state)
{
    SpriteWorld& world = World();
    const RenderNodeQueue& queue = state.range(0) == 1 ? world.sharedQueue : world.queue;
    const RenderNodeRun& run = state.range(0) == 2 ? world.hotRun : world.run;
    for (auto _ : state)
    {
        DrawSpriteRenderNodes(queue, run, int(kSpriteChannels));
        world.EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_DrawSpriteRenderNodes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The plain vertex loop: each sprite's four vertices from sourceOf(i) through the transform kernel
// with its matrix, into one output array.
template <typename SourceOf>
void TimeSpriteVertexLoop(benchmark::State& state, SourceOf sourceOf, const std::vector<Matrix4x4f>& matrices)
{
    std::vector<uint8_t> out(size_t(kSprites) * 4 * 24);
    for (auto _ : state)
    {
        for (int i = 0; i < kSprites; ++i)
        {
            const uint8_t* begin = sourceOf(i);
            TransformSpriteVertices(begin, begin + 4 * kSpriteVertexStride, matrices[size_t(i)],
                                    out.data() + size_t(i) * 4 * 24, 0xFF4080FFu);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}

// The vertices alone: 40,000 sprite vertices in one contiguous array, a matrix per sprite.
void BM_TransformSpriteVerticesLoop(benchmark::State& state)
{
    std::vector<uint8_t> source(size_t(kSprites) * 4 * kSpriteVertexStride);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i * 7);
    std::vector<Matrix4x4f> matrices(kSprites);
    for (int i = 0; i < kSprites; ++i)
        matrices[size_t(i)].SetTranslate(Vector3f(float(i % 100), float(i / 100), 0.0f));
    TimeSpriteVertexLoop(
        state, [&source](int i) { return source.data() + size_t(i) * 4 * kSpriteVertexStride; }, matrices);
}
BENCHMARK(BM_TransformSpriteVerticesLoop)->Unit(benchmark::kMicrosecond);

// The same loop over the vertices each case of BM_DrawSpriteRenderNodes draws, where they lie, and
// its nodes' matrices (both gathered beforehand): the vertex reads and writes the draw makes, without
// the nodes and records around them.
void BM_TransformSpriteVerticesInPlaceLoop(benchmark::State& state)
{
    SpriteWorld& world = World();
    const RenderNodeQueue& queue = state.range(0) == 1 ? world.sharedQueue : world.queue;
    const RenderNodeRun& run = state.range(0) == 2 ? world.hotRun : world.run;
    std::vector<const uint8_t*> sources;
    std::vector<Matrix4x4f> matrices;
    for (int i = 0; i < run.count; ++i)
    {
        const RenderNode& node = queue.GetNode(run.items[i].node);
        sources.push_back(static_cast<const SpriteRenderNodeData*>(node.m_CustomData)->vertices);
        matrices.push_back(node.m_WorldMatrix);
    }
    TimeSpriteVertexLoop(
        state, [&sources](int i) { return sources[size_t(i)]; }, matrices);
}
BENCHMARK(BM_TransformSpriteVerticesInPlaceLoop)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Extraction of 10,000 ready renderers: the job phase fills every node (the main thread has none
// left), with the worker count of the argument.
void BM_ExtractReadySpriteNodes(benchmark::State& state)
{
    SpriteWorld& world = World();
    JobWorkersTestScope workers(int(state.range(0)));
    RenderNodeExtractionSource source;
    source.lists[0] = VisibleRendererList{world.indices.data(), kSprites, world.sceneNodes.data()};
    for (auto _ : state)
    {
        RenderNodeQueue queue(kMemRenderer);
        ExtractRenderNodes(source, 0, queue);
        benchmark::DoNotOptimize(queue.GetNodeCount());
        queue.Cleanup();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_ExtractReadySpriteNodes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same records filled by a plain loop on one thread: each renderer's node through the node
// filling the job phase uses, into a queue sized once.
void BM_FillSpriteNodesLoop(benchmark::State& state)
{
    SpriteWorld& world = World();
    for (auto _ : state)
    {
        RenderNodeQueue queue(kMemRenderer);
        queue.ReserveNodes(kSprites);
        for (int i = 0; i < kSprites; ++i)
        {
            const int32_t index = queue.AddNode();
            SpriteRenderData& data = world.renderers[size_t(i)]->renderData;
            FillSpriteRenderNode(*world.renderers[size_t(i)], data, data.AcquireGeometry(),
                                 queue.GetMainThreadScratch(), queue.GetNode(index), 0.0f, true);
        }
        benchmark::DoNotOptimize(queue.GetNodeCount());
        queue.Cleanup();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_FillSpriteNodesLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
