#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Jobs/TestSupport/JobArrivalLatch.h"
#include "Runtime/Core/Platform/PlatformQueries.h"
#include "Runtime/Graphics/Lighting/Culling/Tests/LightingLogCapture.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeExtraction.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodePreparation.h"
#include "Runtime/Graphics/Lighting/RenderNodes/Tests/RenderNodeTestSupport.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"

namespace
{
enum
{
    kDefaultType = 0,   // no table entry: flattened on the main thread
    kJobType = 1,       // written by its job extractor
    kMainThreadType = 2 // its own main-thread extractor
};

std::atomic<int> s_JobRuns{0};
std::atomic<int> s_JobItems{0};
int s_MainThreadRuns = 0;

// Writes the renderer's ID as the node's layer, in the job.
void WriteNodesInJob(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource&, const SceneNode* nodes,
                     const int32_t* indices, int32_t count)
{
    s_JobRuns.fetch_add(1);
    s_JobItems.fetch_add(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const TestRenderer* renderer = static_cast<const TestRenderer*>(nodes[indices[i]].m_Renderer);
        if (RenderNode* node = block.AddNode())
            node->m_Layer = renderer->m_ID;
    }
}

// Leaves every renderer to its main-thread extractor, which flattens it.
void LeaveToMainThread(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource& source,
                       const SceneNode* nodes, const int32_t* indices, int32_t count)
{
    s_JobRuns.fetch_add(1);
    DefaultRenderNodeJobExtractor(block, source, nodes, indices, count);
}

void FlattenOnMainThread(RenderNodeQueue& queue, const RenderNodeExtractionSource& source,
                         const RenderNodePendingItem* items, int32_t count)
{
    ++s_MainThreadRuns;
    DefaultRenderNodeMainThreadExtractor(queue, source, items, count);
}

// Job-system set-ups the extraction must give the same queue under.
enum JobSetup
{
    kNoJobSystem = -1,
    kZeroWorkers = 0,
    kOneWorker = 1,
    kFourWorkers = 4,
    kFifteenWorkers = 15,
};

class RenderNodeExtractionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearRenderNodeCallbacks();
        RegisterRenderNodeCallbacks(kJobType, &WriteNodesInJob, nullptr);
        RegisterRenderNodeCallbacks(kMainThreadType, &LeaveToMainThread, &FlattenOnMainThread);
        s_JobRuns = 0;
        s_JobItems = 0;
        s_MainThreadRuns = 0;
        CreateRenderManager();
    }
    void TearDown() override
    {
        StopJobSystem();
        DestroyRenderManager();
        SetProjectorRenderNodePreparation(nullptr);
        ClearRenderNodeCallbacks();
    }

    void StartJobSystem(int workers)
    {
        StopJobSystem();
        if (workers == kNoJobSystem)
            return;
        SetJobWorkerCountRequest(workers);
        InitializeJobSystem();
        m_JobSystem = true;
    }
    void StopJobSystem()
    {
        if (!m_JobSystem)
            return;
        CleanupJobSystem();
        SetJobWorkerCountRequest(-1);
        m_JobSystem = false;
    }

    bool m_JobSystem = false;
};

// One visible list over all of a scene's nodes, in handle order.
struct AllVisible
{
    explicit AllVisible(const TestScene& scene, int32_t lists = 1)
    {
        for (size_t i = 0; i < scene.nodes.size(); ++i)
            indices.push_back(static_cast<int32_t>(i));
        // Spread over several lists to cross list boundaries inside blocks.
        const int32_t count = static_cast<int32_t>(indices.size());
        int32_t first = 0;
        for (int32_t l = 0; l < lists; ++l)
        {
            const int32_t end = count * (l + 1) / lists;
            source.lists[l] = VisibleRendererList{indices.data() + first, end - first, scene.nodes.data()};
            first = end;
        }
    }
    std::vector<int32_t> indices;
    RenderNodeExtractionSource source;
};
} // namespace

TEST_F(RenderNodeExtractionTest, NoVisibleRendererMakesNoContextAndNoJob)
{
    StartJobSystem(kFourWorkers);
    TestScene scene({kJobType, kJobType});
    RenderNodeExtractionSource source; // five empty lists
    source.lists[2] = VisibleRendererList{nullptr, 0, scene.nodes.data()};
    RenderNodeQueue queue(kMemRenderer);
    EXPECT_EQ(BeginRenderNodeExtraction(queue, source, kRenderNodeExtractionAddProjectors), nullptr);
    EXPECT_FALSE(ExtractRenderNodes(source, kRenderNodeExtractionAddProjectors, queue));
    EXPECT_EQ(s_JobRuns.load(), 0);
    EXPECT_EQ(queue.GetReservedNodeCount(), 0);
    EXPECT_EQ(queue.GetNodeCount(), 0);
    // Ending without a context is harmless.
    EXPECT_FALSE(EndRenderNodeExtraction(nullptr));
}

TEST_F(RenderNodeExtractionTest, BlocksHoldAtLeast128RenderersAndAreAtMost16)
{
    struct Case
    {
        int workers;
        int renderers;
        int blocks;
    } cases[] = {
        {kFifteenWorkers, 100000, 16}, // the cap, though the workers could take 32
        {kFifteenWorkers, 2065, 16},   // 129 or 128 each
        {kFifteenWorkers, 1000, 7},    // whole blocks of at least 128
        {kFifteenWorkers, 200, 1},     // two blocks would be short
        {kFourWorkers, 100000, 10},    // 2 x workers + 2
        {kZeroWorkers, 100000, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.renderers << " renderers, " << c.workers << " workers");
        StartJobSystem(c.workers);
        TestScene scene(std::vector<uint32_t>(c.renderers, kJobType));
        AllVisible visible(scene, 3);
        RenderNodeQueue queue(kMemRenderer);
        RenderNodeExtractionContext* context = BeginRenderNodeExtraction(queue, visible.source, 0);
        ASSERT_NE(context, nullptr);
        ASSERT_EQ(GetRenderNodeExtractionBlockCount(*context), c.blocks);
        int32_t next = 0;
        for (int32_t b = 0; b < c.blocks; ++b)
        {
            const RenderNodeExtractionBlock& block = GetRenderNodeExtractionBlock(*context, b);
            EXPECT_EQ(block.GetFirstItem(), next);
            EXPECT_GE(block.GetItemCount(), 128);
            next += block.GetItemCount();
        }
        EXPECT_EQ(next, c.renderers);
        EXPECT_TRUE(EndRenderNodeExtraction(context));
        EXPECT_EQ(queue.GetNodeCount(), c.renderers);
    }
}

namespace
{
std::vector<uint32_t> MixedTypes(int32_t count)
{
    std::vector<uint32_t> types;
    for (int32_t i = 0; i < count; ++i)
        types.push_back((i / 7 + i / 13) % 3 == 0 ? kJobType : ((i / 5) % 2 == 0 ? kDefaultType : kMainThreadType));
    return types;
}

// Mixed types in runs of varying length, some renderers pending removal, some placeholders:
// job-written nodes leave gaps in their blocks that the combine closes.
struct MixedScene
{
    explicit MixedScene(int32_t count) : types(MixedTypes(count)), scene(types)
    {
        for (int32_t i = 0; i < count; i += 11)
            scene.nodes[i].m_Flags |= kSceneNodePendingRemoval;
        for (int32_t i = 3; i < count; i += 97)
            scene.nodes[i].m_Renderer = nullptr;
        for (int32_t i = 0; i < count; ++i)
            if (scene.nodes[i].m_Renderer != nullptr && types[i] == kJobType)
                expected.push_back(i);
        for (int32_t i = 0; i < count; ++i)
            if (IsPending(i))
                expected.push_back(i);
    }
    // Left to the main thread: only the default extractors look at the pending-removal bit.
    bool IsPending(int32_t i) const
    {
        return scene.nodes[i].m_Renderer != nullptr && types[i] != kJobType && !scene.nodes[i].IsPendingRemoval();
    }

    std::vector<uint32_t> types;
    TestScene scene;
    // What the queue must hold: the job-written nodes in visible order, then the flattened ones in
    // visible order.
    std::vector<int32_t> expected;
};
} // namespace

TEST_F(RenderNodeExtractionTest, TheSameNodesInTheSameOrderWhateverTheWorkers)
{
    const MixedScene mixed(5000);
    for (int workers : {kNoJobSystem, kZeroWorkers, kOneWorker, kFourWorkers})
    {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        StartJobSystem(workers);
        AllVisible visible(mixed.scene, 5);
        RenderNodeQueue queue(kMemRenderer);
        EXPECT_TRUE(ExtractRenderNodes(visible.source, 0, queue));
        EXPECT_EQ(NodeLayers(queue), mixed.expected);
        EXPECT_EQ(queue.GetExtraNodeCount(), 0);
    }
}

TEST_F(RenderNodeExtractionTest, RunsOfOneTypeCallTheirExtractorOnce)
{
    StartJobSystem(kZeroWorkers); // one block, so the runs are not cut by block ends
    TestScene scene({kJobType, kJobType, kJobType, kMainThreadType, kMainThreadType, kJobType, kMainThreadType,
                     kDefaultType, kMainThreadType});
    AllVisible visible(scene);
    RenderNodeQueue queue(kMemRenderer);
    ExtractRenderNodes(visible.source, 0, queue);
    EXPECT_EQ(s_JobRuns.load(), 5);  // 1 1 1 | 2 2 | 1 | 2 | 2 (the default type runs no counter)
    EXPECT_EQ(s_JobItems.load(), 4); // the job type's renderers
    // Pending items 3 4 6 | 7 | 8: the type-2 items of the first run are consecutive once the job
    // type's renderers are out of the way; the default type's item splits off the last.
    EXPECT_EQ(s_MainThreadRuns, 2);
    EXPECT_EQ(NodeLayers(queue), (std::vector<int32_t>{0, 1, 2, 5, 3, 4, 6, 7, 8}));
}

TEST_F(RenderNodeExtractionTest, TheDefaultJobExtractorSkipsRenderersPendingRemoval)
{
    StartJobSystem(kOneWorker);
    TestScene scene({kDefaultType, kDefaultType, kDefaultType, kDefaultType});
    scene.nodes[1].m_Flags |= kSceneNodePendingRemoval;
    // Bit 5 lies inside the LOD entry: it says nothing about removal.
    scene.nodes[2].m_Flags |= 0x20;
    AllVisible visible(scene);
    RenderNodeQueue queue(kMemRenderer);
    EXPECT_TRUE(ExtractRenderNodes(visible.source, 0, queue));
    EXPECT_EQ(NodeLayers(queue), (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(scene.renderers[1].m_FlattenCount, 0);

    // Nothing left to draw: the count did not change.
    TestScene removed({kDefaultType});
    removed.nodes[0].m_Flags |= kSceneNodePendingRemoval;
    AllVisible removedVisible(removed);
    RenderNodeQueue empty(kMemRenderer);
    EXPECT_FALSE(ExtractRenderNodes(removedVisible.source, 0, empty));
    EXPECT_EQ(empty.GetNodeCount(), 0);
}

namespace
{
int32_t s_ProjectorCalls = 0;

// Fills a node for projectors with an even key only; the key becomes the node's layer.
int32_t PrepareEvenProjectors(int32_t key, int32_t slot, Projector*, RenderNodeQueue& queue, PagedList&)
{
    ++s_ProjectorCalls;
    if (key % 2 != 0)
        return 0;
    queue.GetNode(slot).m_Layer = 1000 + key;
    return 1;
}
} // namespace

TEST_F(RenderNodeExtractionTest, ProjectorNodesAreReservedAndAddedOnlyWhenAsked)
{
    StartJobSystem(kOneWorker);
    SetProjectorRenderNodePreparation(&PrepareEvenProjectors);
    RenderManager::ProjectorMap& projectors = GetRenderManager()->GetProjectors();
    projectors[4] = nullptr;
    projectors[3] = nullptr;
    projectors[2] = nullptr;
    TestScene scene({kJobType, kDefaultType});
    AllVisible visible(scene);

    s_ProjectorCalls = 0;
    {
        RenderNodeQueue queue(kMemRenderer);
        RenderNodeExtractionContext* context = BeginRenderNodeExtraction(queue, visible.source, 0);
        EXPECT_EQ(queue.GetReservedNodeCount(), 2); // none for the projectors
        EndRenderNodeExtraction(context);
        EXPECT_EQ(NodeLayers(queue), (std::vector<int32_t>{0, 1}));
        EXPECT_EQ(queue.GetExtraNodeCount(), 0);
        EXPECT_EQ(s_ProjectorCalls, 0);
    }
    {
        RenderNodeQueue queue(kMemRenderer);
        RenderNodeExtractionContext* context =
            BeginRenderNodeExtraction(queue, visible.source, kRenderNodeExtractionAddProjectors);
        EXPECT_EQ(queue.GetReservedNodeCount(), 5);
        EndRenderNodeExtraction(context);
        // In key order behind the renderers; the odd one covered nothing and left no node.
        EXPECT_EQ(NodeLayers(queue), (std::vector<int32_t>{0, 1, 1002, 1004}));
        EXPECT_EQ(queue.GetExtraNodeCount(), 2);
        EXPECT_EQ(s_ProjectorCalls, 3);
    }
}

namespace
{
float FadeFromLODMask(const SceneNode& node, const void* lodData)
{
    return static_cast<float>(node.m_LODMask) * *static_cast<const float*>(lodData);
}
} // namespace

TEST_F(RenderNodeExtractionTest, OnlyRenderersInALODGroupGetAFade)
{
    StartJobSystem(kNoJobSystem);
    // A node is in a LOD group when it has an entry there; its group index names the LOD manager,
    // and the first manager is 0.
    TestScene scene({kDefaultType, kDefaultType, kDefaultType});
    scene.nodes[0].m_LODGroupIndex = 3;
    scene.nodes[0].m_Flags |= 1;
    scene.nodes[0].m_LODMask = 2;
    scene.nodes[1].m_Flags |= 2;
    scene.nodes[1].m_LODMask = 2;
    scene.nodes[2].m_LODMask = 2; // no group: the mask is not read
    const float scale = 0.25f;
    AllVisible visible(scene);
    visible.source.lodFade = &FadeFromLODMask;
    visible.source.lodData = &scale;
    RenderNodeQueue queue(kMemRenderer);
    ExtractRenderNodes(visible.source, 0, queue);
    ASSERT_EQ(queue.GetNodeCount(), 3);
    EXPECT_EQ(queue.GetNode(0).m_LODFade, 0.5f);
    EXPECT_EQ(queue.GetNode(1).m_LODFade, 0.5f);
    EXPECT_EQ(queue.GetNode(2).m_LODFade, 0.0f);

    // Without a fade source every renderer gets 0.
    visible.source.lodFade = nullptr;
    RenderNodeQueue second(kMemRenderer);
    ExtractRenderNodes(visible.source, 0, second);
    EXPECT_EQ(second.GetNode(0).m_LODFade, 0.0f);
}

TEST_F(RenderNodeExtractionTest, ExtractionAppendsBehindNodesTheQueueAlreadyHolds)
{
    StartJobSystem(kFourWorkers);
    TestScene scene(std::vector<uint32_t>(300, kJobType));
    AllVisible visible(scene);
    RenderNodeQueue queue(kMemRenderer);
    queue.GetNode(queue.AddNode()).m_Layer = -7;
    EXPECT_TRUE(ExtractRenderNodes(visible.source, 0, queue));
    ASSERT_EQ(queue.GetNodeCount(), 301);
    EXPECT_EQ(queue.GetNode(0).m_Layer, -7);
    EXPECT_EQ(queue.GetNode(1).m_Layer, 0);
    EXPECT_EQ(queue.GetNode(300).m_Layer, 299);
}

TEST(RenderNodePreparationTest, TheTableHas16TypesAndTheRestTakeTheDefaults)
{
    ClearRenderNodeCallbacks();
    RegisterRenderNodeCallbacks(1, &WriteNodesInJob, nullptr);
    RegisterRenderNodeCallbacks(15, nullptr, &FlattenOnMainThread);
    {
        LightingLogCapture log;
        RegisterRenderNodeCallbacks(16, &WriteNodesInJob, &FlattenOnMainThread);
        ASSERT_EQ(log.errors.size(), 1u);
    }

    struct Case
    {
        uint32_t typeWord;
        RenderNodeJobExtractor* job;
        RenderNodeMainThreadExtractor* mainThread;
    } cases[] = {
        {1, &WriteNodesInJob, &DefaultRenderNodeMainThreadExtractor},
        {0x41, &WriteNodesInJob, &DefaultRenderNodeMainThreadExtractor}, // bits above the six ignored
        {15, &DefaultRenderNodeJobExtractor, &FlattenOnMainThread},
        {16, &DefaultRenderNodeJobExtractor, &DefaultRenderNodeMainThreadExtractor}, // refused above
        {63, &DefaultRenderNodeJobExtractor, &DefaultRenderNodeMainThreadExtractor},
        {0, &DefaultRenderNodeJobExtractor, &DefaultRenderNodeMainThreadExtractor},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typeWord);
        const RenderNodeCallbacks callbacks = GetRenderNodeCallbacks(c.typeWord);
        EXPECT_EQ(callbacks.jobExtractor, c.job);
        EXPECT_EQ(callbacks.mainThreadExtractor, c.mainThread);
    }

    ClearRenderNodeCallbacks();
    EXPECT_EQ(GetRenderNodeCallbacks(1).jobExtractor, &DefaultRenderNodeJobExtractor);
}

namespace
{
std::atomic<int32_t> s_RefusedNodes{0};

// A faulty type that writes two nodes per renderer.
void WriteTwoNodesEach(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource&, const SceneNode*,
                       const int32_t*, int32_t count)
{
    for (int32_t i = 0; i < 2 * count; ++i)
    {
        if (block.AddNode() == nullptr)
            ++s_RefusedNodes;
    }
}
} // namespace

TEST_F(RenderNodeExtractionTest, ABlockNeverWritesPastItsReserve)
{
    StartJobSystem(kNoJobSystem); // one block, reporting on this thread
    RegisterRenderNodeCallbacks(kJobType, &WriteTwoNodesEach, nullptr);
    TestScene scene(std::vector<uint32_t>(1000, kJobType));
    AllVisible visible(scene);
    RenderNodeQueue queue(kMemRenderer);
    s_RefusedNodes = 0;
    LightingLogCapture log;
    ExtractRenderNodes(visible.source, 0, queue);
    EXPECT_EQ(queue.GetNodeCount(), 1000);
    EXPECT_EQ(s_RefusedNodes.load(), 1000);
    EXPECT_EQ(log.errors.size(), 1u);
}

namespace
{
// On four workers, 10,000 renderers make ten blocks of 1,000: a block that starts elsewhere was
// cut off the back of one of them by a thread that had run out of blocks.
constexpr int32_t kHeldRenderers = 10000;
constexpr int32_t kHeldBlockSize = 1000;
std::atomic<int32_t> s_FirstCutOfBlock0{kHeldBlockSize};

// Holds the thread that runs the front of block 0 until another thread has taken over part of that
// block (once the other blocks are done), or a few seconds have passed.
void HoldTheFrontOfBlock0(const RenderNodeExtractionBlock& block, const int32_t* indices)
{
    const int32_t first = block.GetFirstItem();
    if (first != 0 && first < kHeldBlockSize)
    {
        int32_t lowest = s_FirstCutOfBlock0.load();
        while (first < lowest && !s_FirstCutOfBlock0.compare_exchange_weak(lowest, first))
        {
        }
    }
    if (first == 0 && indices[0] == 0)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (s_FirstCutOfBlock0.load() == kHeldBlockSize && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void WriteNodesHoldingBlock0(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource& source,
                             const SceneNode* nodes, const int32_t* indices, int32_t count)
{
    HoldTheFrontOfBlock0(block, indices);
    WriteNodesInJob(block, source, nodes, indices, count);
}

// Faulty in block 0 only, after the hold: two nodes per renderer there, one elsewhere.
void WriteTwoNodesEachInBlock0(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource&,
                               const SceneNode* nodes, const int32_t* indices, int32_t count)
{
    HoldTheFrontOfBlock0(block, indices);
    const int32_t copies = block.GetFirstItem() == 0 ? 2 : 1;
    for (int32_t i = 0; i < count; ++i)
        for (int32_t c = 0; c < copies; ++c)
        {
            if (RenderNode* node = block.AddNode())
                node->m_Layer = static_cast<const TestRenderer*>(nodes[indices[i]].m_Renderer)->m_ID;
            else
                ++s_RefusedNodes;
        }
}

void ResetHold()
{
    s_FirstCutOfBlock0 = kHeldBlockSize;
    s_RefusedNodes = 0;
}
} // namespace

TEST_F(RenderNodeExtractionTest, ABlockHeldUpIsFinishedByTheOtherThreadsInOrder)
{
    // The parts taken over leave gaps and pending items of their own.
    const MixedScene mixed(kHeldRenderers);
    // The main-thread extractor gets each block's runs of its type among the block's pending items,
    // whichever threads ran the parts of the block.
    int32_t expectedMainThreadRuns = 0;
    for (int32_t b = 0; b < kHeldRenderers; b += kHeldBlockSize)
    {
        uint32_t previous = kJobType;
        for (int32_t i = b; i < b + kHeldBlockSize; ++i)
        {
            if (!mixed.IsPending(i))
                continue;
            if (mixed.types[i] == kMainThreadType && previous != kMainThreadType)
                ++expectedMainThreadRuns;
            previous = mixed.types[i];
        }
    }

    StartJobSystem(kFourWorkers);
    RegisterRenderNodeCallbacks(kJobType, &WriteNodesHoldingBlock0, nullptr);
    ResetHold();
    AllVisible visible(mixed.scene, 5);
    RenderNodeQueue queue(kMemRenderer);
    EXPECT_TRUE(ExtractRenderNodes(visible.source, 0, queue));
    EXPECT_LT(s_FirstCutOfBlock0.load(), kHeldBlockSize);
    EXPECT_EQ(NodeLayers(queue), mixed.expected);
    EXPECT_EQ(s_MainThreadRuns, expectedMainThreadRuns);
}

TEST_F(RenderNodeExtractionTest, AFaultyTypeNeverWritesIntoTheSlotsOfAPartTakenOver)
{
    StartJobSystem(kFourWorkers);
    RegisterRenderNodeCallbacks(kJobType, &WriteTwoNodesEachInBlock0, nullptr);
    ResetHold();
    TestScene scene(std::vector<uint32_t>(kHeldRenderers, kJobType));
    AllVisible visible(scene);
    RenderNodeQueue queue(kMemRenderer);
    LightingLogCapture log; // only block 0's thread reports
    EXPECT_TRUE(ExtractRenderNodes(visible.source, 0, queue));
    const int32_t cut = s_FirstCutOfBlock0.load();
    ASSERT_LT(cut, kHeldBlockSize);
    // Block 0 keeps one slot per renderer it ran; the parts cut off it hold their own renderers.
    ASSERT_EQ(queue.GetNodeCount(), kHeldRenderers);
    EXPECT_EQ(s_RefusedNodes.load(), cut);
    EXPECT_EQ(log.errors.size(), 1u);
    std::vector<int32_t> layers = NodeLayers(queue);
    std::vector<int32_t> afterCut(layers.begin() + cut, layers.end());
    std::vector<int32_t> renderersAfterCut;
    for (int32_t i = cut; i < kHeldRenderers; ++i)
        renderersAfterCut.push_back(i);
    EXPECT_EQ(afterCut, renderersAfterCut);
}

namespace
{
std::atomic<int> s_DependencyDone{0};
std::atomic<int> s_SeenBeforeDependency{0};

// Held till every other worker has taken one of the jobs scheduled after the extraction's: had
// the extraction's jobs not waited for this fence, those workers would have run them first (they
// are older in the queue).
void FinishDependency(void* otherWorkers)
{
    const ArrivalLatch& latch = *static_cast<const ArrivalLatch*>(otherWorkers);
    while (latch.arrived.load() < latch.expected)
        std::this_thread::yield();
    s_DependencyDone = 1;
}

void CheckDependencyFirst(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource& source,
                          const SceneNode* nodes, const int32_t* indices, int32_t count)
{
    if (s_DependencyDone.load() == 0)
        s_SeenBeforeDependency.fetch_add(1);
    WriteNodesInJob(block, source, nodes, indices, count);
}
} // namespace

TEST_F(RenderNodeExtractionTest, JobsWaitForTheFenceTheyDependOn)
{
    StartJobSystem(kFourWorkers);
    RegisterRenderNodeCallbacks(kJobType, &CheckDependencyFirst, nullptr);
    s_DependencyDone = 0;
    s_SeenBeforeDependency = 0;
    const int otherWorkers = int(GetJobQueue()->GetWorkerCount()) - 1;
    ArrivalLatch latch{otherWorkers};
    JobFence dependency;
    ScheduleJob(dependency, &FinishDependency, &latch);
    TestScene scene(std::vector<uint32_t>(2000, kJobType));
    AllVisible visible(scene);
    RenderNodeQueue queue(kMemRenderer);
    RenderNodeExtractionContext* context = BeginRenderNodeExtraction(queue, visible.source, 0, &dependency);
    ASSERT_NE(context, nullptr);
    std::vector<JobFence> later(static_cast<size_t>(otherWorkers));
    for (JobFence& fence : later)
        ScheduleJob(fence, &ArriveAndWaitForAll, &latch);
    EXPECT_TRUE(EndRenderNodeExtraction(context));
    dependency.Complete();
    for (JobFence& fence : later)
        fence.Complete();
    EXPECT_EQ(s_SeenBeforeDependency.load(), 0);
    EXPECT_EQ(queue.GetNodeCount(), 2000);
}

namespace
{
// Whole node records a copying type hands over, indexed by renderer ID.
const std::vector<RenderNode>* s_PreparedNodes = nullptr;

void CopyPreparedNodes(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource&, const SceneNode* nodes,
                       const int32_t* indices, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        block.AddNode((*s_PreparedNodes)[static_cast<const TestRenderer*>(nodes[indices[i]].m_Renderer)->m_ID]);
}

// A record whose every word tells the renderer apart, so that a word copied short or out of place shows.
RenderNode MakePreparedNode(int32_t id)
{
    RenderNode node;
    uint32_t* words = reinterpret_cast<uint32_t*>(&node);
    for (size_t w = 0; w < sizeof(RenderNode) / sizeof(uint32_t); ++w)
        words[w] = static_cast<uint32_t>(id) * 2654435761u + static_cast<uint32_t>(w);
    // The queue's release reads these: no shared data, no materials, no callbacks.
    node.m_SharedGeometry = nullptr;
    node.m_Materials = nullptr;
    node.m_MaterialCount = 0;
    node.m_CustomData = nullptr;
    node.m_RenderCallback = nullptr;
    node.m_DrawCallback = nullptr;
    node.m_CleanupCallback = nullptr;
    node.m_CustomProperties = nullptr;
    node.m_Layer = id;
    return node;
}
} // namespace

TEST_F(RenderNodeExtractionTest, CopiedNodesArriveWholeAboveAndBelowTheStreamingSize)
{
    // Above the size, on four workers, the copies go around the caches; the queue must hold the same
    // bytes either way, in visible order, on any number of workers.
    const int32_t streamed = static_cast<int32_t>(kRenderNodeStreamingBytes / sizeof(RenderNode)) + 1000;
    for (int32_t count : {3000, streamed})
    {
        std::vector<RenderNode> prepared;
        for (int32_t i = 0; i < count; ++i)
            prepared.push_back(MakePreparedNode(i));
        s_PreparedNodes = &prepared;
        RegisterRenderNodeCallbacks(kJobType, &CopyPreparedNodes, nullptr);
        TestScene scene(std::vector<uint32_t>(static_cast<size_t>(count), kJobType));
        for (int workers : {kNoJobSystem, kZeroWorkers, kOneWorker, kFourWorkers})
        {
            SCOPED_TRACE(testing::Message() << count << " renderers, " << workers << " workers");
            StartJobSystem(workers);
            AllVisible visible(scene, 3);
            RenderNodeQueue queue(kMemRenderer);
            EXPECT_TRUE(ExtractRenderNodes(visible.source, 0, queue));
            ASSERT_EQ(queue.GetNodeCount(), count);
            int32_t differing = 0;
            for (int32_t i = 0; i < count; ++i)
                if (memcmp(&queue.GetNodes()[i], &prepared[static_cast<size_t>(i)], sizeof(RenderNode)) != 0)
                    ++differing;
            EXPECT_EQ(differing, 0);
        }
        StopJobSystem();
        s_PreparedNodes = nullptr;
    }
}
