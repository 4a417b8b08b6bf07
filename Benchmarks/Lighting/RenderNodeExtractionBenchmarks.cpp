// Render node extraction of 100,000 visible renderers whose type writes its nodes in the jobs, on
// 0, 1 and 4 workers, beside a plain loop copying the same node records on one thread.
#include "Runtime/Core/Jobs/JobBlockRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeExtraction.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodePreparation.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Lighting/Scene/SceneNode.h"
#include "Runtime/Graphics/Lighting/Scene/TestSupport/SilentSceneRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>
#include <vector>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace
{
constexpr int kRendererCount = 100000;
constexpr uint32_t kCopiedType = 1;

// A renderer that keeps its node record ready, as a thread-safe renderer type would.
class PreparedRenderer : public SilentSceneRenderer
{
public:
    int32_t GetLayer() const override { return m_Node.m_Layer; }
    uint32_t GetRendererType() const override { return kCopiedType; }

    // No shared geometry or materials: the counts would make every copy an atomic increment on
    // the same few objects, which measures the cache line, not the extraction.
    RenderNode m_Node;
};

struct Scene
{
    std::vector<PreparedRenderer> renderers;
    std::vector<SceneNode> nodes;
    std::vector<int32_t> visible;
};

const Scene& GetScene()
{
    static const Scene scene = []
    {
        Scene s;
        s.renderers.resize(kRendererCount);
        s.nodes.resize(kRendererCount);
        for (int i = 0; i < kRendererCount; ++i)
        {
            RenderNode& node = s.renderers[i].m_Node;
            node.m_Layer = i % 32;
            node.m_WorldBounds = AABB(Vector3f(float(i), 0, 0), Vector3f(1, 1, 1));
            node.m_WorldMatrix.SetIdentity();
            node.m_Renderer = &s.renderers[i];
            node.m_TypeByte = kCopiedType;
            s.nodes[i] = SceneNode(&s.renderers[i], node.m_Layer);
            s.visible.push_back(i);
        }
        return s;
    }();
    return scene;
}

void CopyPreparedNodes(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource&, const SceneNode* nodes,
                       const int32_t* indices, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        block.AddNode(static_cast<const PreparedRenderer*>(nodes[indices[i]].m_Renderer)->m_Node);
}

// The floor: the same records copied through the same visible indices into one array.
void BM_CopyNodeRecords(benchmark::State& state)
{
    const Scene& scene = GetScene();
    std::vector<RenderNode> output(kRendererCount);
    for (auto _ : state)
    {
        RenderNode* out = output.data();
        for (int32_t index : scene.visible)
            *out++ = static_cast<const PreparedRenderer*>(scene.nodes[index].m_Renderer)->m_Node;
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_CopyNodeRecords)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor plus what extraction must ask of every renderer before it can copy anything: its type,
// through the renderer interface. The gap to the floor is what finding the runs costs.
void BM_CopyNodeRecordsAskingTheirType(benchmark::State& state)
{
    const Scene& scene = GetScene();
    std::vector<RenderNode> output(kRendererCount);
    for (auto _ : state)
    {
        RenderNode* out = output.data();
        uint32_t types = 0;
        for (int32_t index : scene.visible)
        {
            const ISceneRenderer* renderer = scene.nodes[index].m_Renderer;
            types += renderer->GetRendererType();
            *out++ = static_cast<const PreparedRenderer*>(renderer)->m_Node;
        }
        benchmark::DoNotOptimize(types);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_CopyNodeRecordsAskingTheirType)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The first argument is the job system's worker count; with the second set, the queue keeps its
// node storage between runs, as a queue filled every frame can (a fresh reserve of 19 MB pays the
// first touch of every page, which the copy loop's array paid once).
void BM_ExtractRenderNodes(benchmark::State& state)
{
    const bool keepStorage = state.range(1) != 0;
    const Scene& scene = GetScene();
    SetJobWorkerCountRequest(int(state.range(0)));
    InitializeJobSystem();
    ClearRenderNodeCallbacks();
    RegisterRenderNodeCallbacks(kCopiedType, &CopyPreparedNodes, nullptr);
    {
        RenderNodeExtractionSource source;
        source.lists[0] = VisibleRendererList{scene.visible.data(), kRendererCount, scene.nodes.data()};
        RenderNodeQueue queue(kMemRenderer);
        int32_t extracted = 0;
        for (auto _ : state)
        {
            ExtractRenderNodes(source, 0, queue);
            extracted = queue.GetNodeCount();
            state.PauseTiming();
            if (keepStorage)
                queue.ClearKeepingStorage();
            else
                queue.Cleanup();
            state.ResumeTiming();
        }
        state.counters["nodes"] = double(extracted);
    }
    ClearRenderNodeCallbacks();
    CleanupJobSystem();
    SetJobWorkerCountRequest(-1);
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_ExtractRenderNodes)
    ->ArgNames({"workers", "keep"})
    ->ArgsProduct({{0, 1, 4}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

struct BlockCopy
{
    const Scene* scene;
    RenderNode* output;
    BlockRange ranges[kMaxJobBlockCount];
};

void CopyNodeRecordBlock(void* userData, unsigned blockIndex)
{
    const BlockCopy& copy = *static_cast<const BlockCopy*>(userData);
    const BlockRange& range = copy.ranges[blockIndex];
    for (int64_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
    {
        const RenderNode& from =
            static_cast<const PreparedRenderer*>(copy.scene->nodes[copy.scene->visible[i]].m_Renderer)->m_Node;
#if defined(__SSE2__) && defined(__x86_64__)
        const long long* words = reinterpret_cast<const long long*>(&from);
        long long* to = reinterpret_cast<long long*>(copy.output + i);
        for (size_t w = 0; w < sizeof(RenderNode) / 8; ++w)
            _mm_stream_si64(to + w, words[w]);
#else
        new (copy.output + i) RenderNode(from);
#endif
    }
#if defined(__SSE2__) && defined(__x86_64__)
    _mm_sfence();
#endif
}

// What the extraction's job phase can reach on this machine: the same records, through the same
// visible indices, copied by as many job blocks (split by the extraction's rule) with the stores it
// uses on four workers, but without asking any renderer its type or going through a block's slots.
// The gap to BM_ExtractRenderNodes on as many workers is what the extraction itself costs; the gap
// to BM_CopyNodeRecords is what the memory and the job system give.
void BM_CopyNodeRecordsInJobBlocks(benchmark::State& state)
{
    const Scene& scene = GetScene();
    SetJobWorkerCountRequest(int(state.range(0)));
    InitializeJobSystem();
    {
        std::vector<RenderNode> output(kRendererCount);
        BlockCopy copy;
        copy.scene = &scene;
        copy.output = output.data();
        const int blocks = SplitIntoJobBlocksOfAtLeast(copy.ranges, kRendererCount, kRenderNodeMinimumBlockSize);
        for (auto _ : state)
        {
            JobFence fence;
            ScheduleJobForEach(fence, &CopyNodeRecordBlock, &copy, blocks);
            fence.Complete();
            benchmark::DoNotOptimize(output.data());
            benchmark::ClobberMemory();
        }
        state.counters["blocks"] = double(blocks);
    }
    CleanupJobSystem();
    SetJobWorkerCountRequest(-1);
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_CopyNodeRecordsInJobBlocks)->ArgName("workers")->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
