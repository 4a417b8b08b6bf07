// One director phase over 200 job-safe graphs of 20 playables each (a root mixing four mixers of
// four, four, four and three inputs) beside a plain recursive walk over the same trees that does the
// same work: the time advance (clamped), the effective weight, speed and play state of each path,
// and the once-per-pass check. The phase runs with no job system (the jobs run on the calling
// thread) and with 3 workers; "caller_share" is the part of the graphs the calling thread prepared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Modules/Animation/Director/PlayableGraphManager.h"
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"

namespace
{
// Each tree comes to 20 nodes: 1 root, 4 mixers and 4 + 4 + 4 + 3 = 15 leaves.
// BM_PlainRecursiveWalk has that 20 and the last index 19 written out as plain numbers, so a
// change to the mixer or leaf counts must be carried over there.
constexpr int32_t kGraphs = 200;
constexpr int32_t kMixers = 4;
constexpr int32_t kLeavesPerMixer[kMixers] = {4, 4, 4, 3};
constexpr float kDelta = 1.0f / 60.0f;

// Thread local, so setting it on the benchmark's thread leaves the workers' copies false and their
// passes go uncounted.
thread_local bool t_IsCaller = false;
// Relaxed order is enough: the count guards no other data and is read after the timed loop.
std::atomic<int64_t> s_CallerRoots{0};

// A root that counts the passes the calling thread ran.
class CountingRoot : public Playable
{
public:
    CountingRoot() : Playable(kPlayableKindAnimation) {}
    void PrepareFrame(const PlayableFrameData& frame) override
    {
        if (t_IsCaller)
            s_CallerRoots.fetch_add(1, std::memory_order_relaxed);
        Playable::PrepareFrame(frame);
    }
};

// An output that adds no processors to a phase. Its part is to tie the root to the graph as the
// output's source playable.
class SilentOutput : public PlayableOutput
{
public:
    SilentOutput(int32_t nameHash, PlayableGraph* graph) : PlayableOutput(nameHash, graph) {}
    int32_t GetAcceptedKind() const override { return kPlayableKindAnimation; }
    void CollectProcessors(dynamic_array<OutputProcessorPhase>&) const override {}
    void OnTopologyChanged() override {}
};

// Weights run from 0.25 to 0.75 in steps of 0.125 and repeat after five: i = 4 gives 0.75, i = 5
// gives 0.25 again. Both benchmarks take their weights from here, so the two sets of trees stay
// equal.
float WeightOf(int32_t i)
{
    return 0.25f + 0.125f * float(i % 5);
}

void BuildGraphs(PlayableGraphManager& manager)
{
    for (int32_t g = 0; g < kGraphs; ++g)
    {
        PlayableGraph* graph = manager.CreateGraph();
        graph->SetTimeUpdateMode(kGraphTimeUpdateScaledTime);
        CountingRoot* root = graph->CreatePlayable<CountingRoot>();
        graph->CreateOutput<SilentOutput>("out")->SetSourcePlayable(root);
        for (int32_t m = 0; m < kMixers; ++m)
        {
            Playable* mixer = graph->CreatePlayable<Playable>(kPlayableKindAnimation);
            Playable::Connect(mixer, root, 0, -1);
            // Index m relies on the connections being made in loop order, one input for each
            // mixer.
            root->SetInputWeight(m, WeightOf(m));
            mixer->SetSpeed(1.0 + 0.125 * m);
            for (int32_t l = 0; l < kLeavesPerMixer[m]; ++l)
            {
                Playable* leaf = graph->CreatePlayable<Playable>(kPlayableKindAnimation);
                Playable::Connect(leaf, mixer, 0, -1);
                mixer->SetInputWeight(l, WeightOf(l + m));
                // Leaves last 2, 3, 4 or 5 seconds. At speed 1 the first one reaches its end after
                // 120 frames of 1/60 s, and from then on the clamp holds its time.
                leaf->SetDuration(2.0 + l);
                // The last mixer has three leaves, so this pauses three leaves per graph, one
                // under each of the first three mixers.
                if (l == 3)
                    leaf->SetPlayState(kPlayableStatePaused);
            }
        }
        graph->Play();
    }
    // The timed loop does not process commands, so those left by the building are handled here.
    manager.ProcessCommands();
}

void BM_DirectorPhase(benchmark::State& state)
{
    // Declared first and so destroyed last: the workers outlast the graph manager, which is
    // destroyed by hand at the end.
    JobWorkersTestScope workers(int(state.range(0)));
    CreatePlayableGraphManager();
    PlayableGraphManager& manager = *GetPlayableGraphManager();
    BuildGraphs(manager);
    // Set after the graphs are built, so the share covers the timed passes alone.
    t_IsCaller = true;
    s_CallerRoots = 0;
    for (auto _ : state)
    {
        manager.UpdateFrameTimes(1.0f, kDelta, kDelta);
        manager.UpdatePhase(kPlayablePhaseAfterScripts);
    }
    t_IsCaller = false;
    // Roots prepared by this thread over roots prepared in total: 1 means it did everything, 0.25
    // that the workers took three quarters. The maximum with 1 keeps the divisor from being zero.
    state.counters["caller_share"] =
        double(s_CallerRoots.load()) / double(std::max<int64_t>(1, int64_t(state.iterations()) * kGraphs));
    state.SetItemsProcessed(int64_t(state.iterations()) * kGraphs);
    DestroyPlayableGraphManager();
}
BENCHMARK(BM_DirectorPhase)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same trees as plain records.
struct Node
{
    double time = 0.0;
    double speed = 1.0;
    // The root and the mixers keep this value, so their time is in effect not clamped.
    double duration = std::numeric_limits<double>::max();
    int32_t playState = 1;
    // The frame counter starts at 1, so this value cannot match it and the first walk visits the
    // node.
    uint64_t lastFrame = ~uint64_t(0);
    float effectiveWeight = 0.0f;
    float effectiveSpeed = 0.0f;
    int32_t effectivePlayState = 0;
    std::vector<Node*> inputs;
    std::vector<float> weights;
};

// Passes weight and speed down as products along the path. With m = 1 and l = 0 the leaf gets
// weight 0.375 * 0.375 = 0.140625 and speed 1.125. A node already stamped with this frame is left
// alone, along with its inputs.
void Walk(Node& node, uint64_t frame, double delta, float weight, float speed, int32_t playState)
{
    if (node.lastFrame == frame)
        return;
    node.lastFrame = frame;
    node.effectiveWeight = weight;
    node.effectiveSpeed = speed;
    node.effectivePlayState = playState;
    // A paused node still records its weight and speed; just its time stands still. Its inputs are
    // walked too, with play state 0.
    if (playState == 1)
        node.time = std::min(node.time + delta * double(speed), node.duration);
    for (size_t i = 0; i < node.inputs.size(); ++i)
    {
        Node& child = *node.inputs[i];
        Walk(child, frame, delta, weight * node.weights[i], speed * float(child.speed),
             playState == 1 && child.playState == 1 ? 1 : 0);
    }
}

void BM_PlainRecursiveWalk(benchmark::State& state)
{
    std::vector<std::vector<Node>> trees(kGraphs);
    for (std::vector<Node>& tree : trees)
    {
        tree.resize(20);
        // The nodes are handed out depth first from one vector. The pointers stay valid because
        // the vector got its full size beforehand and does not grow again.
        Node* next = &tree[1];
        for (int32_t m = 0; m < kMixers; ++m)
        {
            Node* mixer = next++;
            tree[0].inputs.push_back(mixer);
            tree[0].weights.push_back(WeightOf(m));
            mixer->speed = 1.0 + 0.125 * m;
            for (int32_t l = 0; l < kLeavesPerMixer[m]; ++l)
            {
                Node* leaf = next++;
                mixer->inputs.push_back(leaf);
                mixer->weights.push_back(WeightOf(l + m));
                leaf->duration = 2.0 + l;
                if (l == 3)
                    leaf->playState = 0;
            }
        }
    }
    uint64_t frame = 0;
    for (auto _ : state)
    {
        // Must change before the walk, or the once-per-frame check would end it at the root.
        ++frame;
        for (std::vector<Node>& tree : trees)
            Walk(tree[0], frame, kDelta, 1.0f, float(tree[0].speed), tree[0].playState);
        benchmark::DoNotOptimize(trees[kGraphs - 1][19].time);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGraphs);
}
BENCHMARK(BM_PlainRecursiveWalk)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
