// Culling results without a camera: renderer lists culled by mask alone, the will-render and per-type
// visible lists on 0, 1 and 4 workers, the block split, the shared render data built once, and a
// teardown while the jobs still run.
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Lighting/Scene/TestSupport/SilentSceneRenderer.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Serves both as the layer given to nodes that must be culled and as the bit cleared in the layer
// mask: 1u << 3 is 8, so the mask becomes 0xFFFFFFF7.
constexpr int kCulledLayer = 3;
// The tests that loop over these counts compare each run with the same expected lists, so a result
// that depends on how the work is divided fails. The value 0 runs the case without job workers.
constexpr int kWorkerCounts[] = {0, 1, 4};

// Stands in for a real renderer and records what the culling code calls on it. The counters are
// plain ints that start at zero with each renderer, so a test reads them after the calls it checks
// are done.
class CullingTestRenderer : public SilentSceneRenderer
{
public:
    explicit CullingTestRenderer(uint32_t type) : m_Type(type) {}
    uint32_t GetRendererType() const override { return m_Type; }
    void WillRenderObject() override
    {
        // The lock is sampled inside the call because it is released again afterwards. Without a
        // registry the flag becomes false, so scenes that create none can still receive the
        // message.
        ++m_WillRenderCalls;
        const RendererRegistry* registry = GetRendererRegistry();
        m_RegistryLockedInCall = registry != nullptr && registry->IsLocked();
    }
    // Adds exactly one node per call, which lets a test compare the queue's node count directly
    // with the number of flatten calls.
    int32_t FlattenToRenderNode(RenderNodeQueue& queue, float) override
    {
        ++m_FlattenCalls;
        return queue.AddNode();
    }

    uint32_t m_Type;
    int m_WillRenderCalls = 0;
    int m_FlattenCalls = 0;
    bool m_RegistryLockedInCall = false;
};

// Renderers spread over the first two lists; every seventh is on the culled layer, every fifth wants
// the will-render message, and the types cycle through 0 to 11.
struct TestScene
{
    // Properties follow from the index, so expectations can be worked out by hand. Index 35 is a
    // multiple of both 7 and 5: it wants the message but is on the culled layer, so it belongs in
    // no list. firstListCount must lie between 0 and count, or one of the two list counts turns
    // negative.
    explicit TestScene(int count, int firstListCount)
    {
        for (int i = 0; i < count; ++i)
        {
            // The renderer is allocated separately, so the raw pointer stored in the node stays
            // valid when the vector grows.
            renderers.push_back(std::make_unique<CullingTestRenderer>(uint32_t(i % kVisibleRendererTypeCount)));
            SceneNode node(renderers.back().get(), i % 7 == 0 ? kCulledLayer : 0);
            if (i % 5 == 0)
                node.m_Flags |= kSceneNodeWantsWillRenderObject;
            nodes.push_back(node);
            // Bounds are pushed in step with nodes: index i of both vectors describes the same
            // renderer, and Fill relies on this when it offsets both by the same amount.
            bounds.push_back(AABB(Vector3f(float(i), 0, 0), Vector3f(0.5f, 0.5f, 0.5f)));
        }
        listCounts[0] = firstListCount;
        listCounts[1] = count - firstListCount;
    }

    // Masks only: no planes, every layer but the culled one.
    void Fill(CullResults& results) const
    {
        // Fill hands over raw pointers into this scene's vectors, so the scene must stay alive and
        // its vectors must not grow while culling jobs may read them. A test that wants another
        // layer mask has to set it after this call.
        results.m_RendererCullingParameters.m_LayerCullingMask = ~(1u << kCulledLayer);
        results.m_RendererCullingParameters.m_SceneCullingMask = kSceneNodeDefaultSceneMask;
        int first = 0;
        for (int l = 0; l < 2; ++l)
        {
            // The lists are adjacent slices of the same arrays. With 1000 renderers and a first
            // count of 600, list 0 covers indices 0 to 599 and list 1 starts at 600 with 400
            // nodes.
            results.m_Scene.m_Lists[l].m_Nodes = nodes.data() + first;
            results.m_Scene.m_Lists[l].m_Bounds = bounds.data() + first;
            results.m_Scene.m_Lists[l].m_Count = listCounts[l];
            first += listCounts[l];
        }
    }

    std::vector<std::unique_ptr<CullingTestRenderer>> renderers;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    int listCounts[2] = {};
};

// A plain copy of the result lists. The vectors hold pointers, so comparing two of these checks
// identity, order and duplicates, not just the number of renderers.
struct VisibilityLists
{
    std::vector<ISceneRenderer*> willRender;
    std::vector<ISceneRenderer*> byType[kVisibleRendererTypeCount];
};

// Call this after the visibility lists are completed, since it reads the lists without waiting for
// anything.
VisibilityLists ReadLists(const CullResults& results)
{
    VisibilityLists lists;
    lists.willRender.assign(results.m_WillRenderList.begin(), results.m_WillRenderList.end());
    for (int t = 0; t < kVisibleRendererTypeCount; ++t)
        lists.byType[t].assign(results.m_VisibleByType[t].begin(), results.m_VisibleByType[t].end());
    return lists;
}

// The three steps must run in this order: the lists are built from what the culling finds visible,
// and they may be read once the last call has returned.
void CullAndList(CullResults& results)
{
    results.ScheduleSceneCulling();
    results.ScheduleVisibilityLists();
    results.CompleteVisibilityLists();
}

// Does nothing, because the tests need a callback to be registered, not to act: a type with a
// registration gets its visible renderers listed.
void NoVisibilityCallback(ISceneRenderer* const*, int32_t, const CameraCullingParameters&, const Matrix4x4f&) {}

class CullResultsTest : public ::testing::Test
{
protected:
    // The callback registry is global, so a registration left by another test would fill extra
    // per-type lists here. Clearing before and after each test keeps it independent of the order
    // in which tests run.
    void SetUp() override { ClearGlobalCallbackRegistryForTests(); }
    void TearDown() override { ClearGlobalCallbackRegistryForTests(); }

    // Types 1 and 8 have visibility callbacks.
    static void RegisterTypeCallbacks()
    {
        GetGlobalCallbackRegistry().rendererVisibility[1].Register(&NoVisibilityCallback);
        GetGlobalCallbackRegistry().rendererVisibility[8].Register(&NoVisibilityCallback);
    }
};
} // namespace

namespace
{
// One renderer at a time, in list order: what the jobs must give with callbacks for the given types.
VisibilityLists ExpectedLists(const TestScene& scene, std::initializer_list<uint32_t> typesWithCallbacks)
{
    // Walks the nodes across both culling lists, so the expected order is that of list 0 followed
    // by list 1. Types without a callback keep empty vectors, which makes the later comparison
    // also check that nothing was listed for them.
    VisibilityLists expected;
    for (const SceneNode& node : scene.nodes)
    {
        if (node.m_Layer == kCulledLayer)
            continue;
        // The two conditions are independent: a renderer that wants the message and whose type has
        // a callback goes into both lists.
        if (node.WantsWillRenderObject())
            expected.willRender.push_back(node.m_Renderer);
        const uint32_t type = node.m_Renderer->GetRendererType();
        if (std::find(typesWithCallbacks.begin(), typesWithCallbacks.end(), type) != typesWithCallbacks.end())
            expected.byType[type].push_back(node.m_Renderer);
    }
    return expected;
}

void ExpectLists(const VisibilityLists& expected, const CullResults& results, const std::string& context)
{
    const VisibilityLists lists = ReadLists(results);
    EXPECT_EQ(expected.willRender, lists.willRender) << context;
    for (int t = 0; t < kVisibleRendererTypeCount; ++t)
        EXPECT_EQ(expected.byType[t], lists.byType[t]) << "type " << t << ", " << context;
}
} // namespace

// The larger scene has many culling blocks per list and several visibility blocks, whose edges do not
// meet.
TEST_F(CullResultsTest, VisibilityListsAreTheSameOnAnyNumberOfWorkers)
{
    RegisterTypeCallbacks();
    struct Case
    {
        int count;
        int firstListCount;
    };
    // The smaller case expects 171 will-render entries: 200 multiples of 5 below 1000, less the 29
    // that are also multiples of 7 and so culled.
    for (const Case& c : {Case{1000, 600}, Case{12000, 7000}})
    {
        const TestScene scene(c.count, c.firstListCount);
        const VisibilityLists expected = ExpectedLists(scene, {1, 8});
        // Keeps the comparison from passing on lists that are empty or nearly so.
        ASSERT_GT(expected.willRender.size(), 100u);

        for (int workers : kWorkerCounts)
        {
            RunWithJobWorkers(workers,
                              [&]
                              {
                                  // The results are created and destroyed inside the callback, so
                                  // each worker count starts from fresh ones and the destructor's
                                  // wait for the jobs falls within the same run.
                                  CullResults results;
                                  scene.Fill(results);
                                  CullAndList(results);
                                  ExpectLists(expected, results,
                                              std::to_string(c.count) + " renderers, " + std::to_string(workers) +
                                                  " workers");
                                  // Checks that the large case really is split. Its first list has
                                  // 7000 nodes, of which 1000 are on the culled layer, leaving
                                  // 6000 visible indices. The block count depends on the workers,
                                  // so it is checked for 4 of them.
                                  if (c.count > 10000 && workers == 4)
                                  {
                                      EXPECT_GT(results.GetVisibilityBlockCount(0), 2);
                                  }
                              });
        }
    }
}

// The culling blocks pick the renderers by the callbacks registered when the culling was scheduled; a
// type's callback registered before the visibility lists are scheduled still gets its renderers.
TEST_F(CullResultsTest, TypeCallbackRegisteredAfterTheCullingStillGetsItsRenderers)
{
    RegisterTypeCallbacks();
    const TestScene scene(3000, 2000);
    const VisibilityLists expected = ExpectedLists(scene, {1, 3, 8});
    for (int workers : kWorkerCounts)
    {
        RunWithJobWorkers(workers,
                          [&]
                          {
                              CullResults results;
                              scene.Fill(results);
                              results.ScheduleSceneCulling();
                              // Has to sit between the two schedule calls: the culling was
                              // scheduled when types 1 and 8 alone had callbacks, so type 3 must
                              // be picked up at the second step.
                              GetGlobalCallbackRegistry().rendererVisibility[3].Register(&NoVisibilityCallback);
                              results.ScheduleVisibilityLists();
                              results.CompleteVisibilityLists();
                              // Restores the state for the next worker count. If the callback
                              // stayed registered, the next pass would schedule its culling with
                              // type 3 already known and no longer test the late registration.
                              GetGlobalCallbackRegistry().rendererVisibility[3].Unregister(&NoVisibilityCallback);
                              ExpectLists(expected, results, std::to_string(workers) + " workers");
                          });
    }
}

namespace
{
// Records the order in which the registry tells the renderers they came into view.
class ToldRenderer : public SilentSceneRenderer
{
public:
    // All renderers append to one shared vector without a lock, so the test relies on these calls
    // not running at the same time. The vector must outlive the renderers that refer to it.
    ToldRenderer(std::vector<int>& told, int index) : m_Told(told), m_Index(index) {}
    void RendererBecameVisible() override { m_Told.push_back(m_Index); }

    std::vector<int>& m_Told;
    int m_Index;
};
} // namespace

// Results that cull the registry's own lists: the blocks mark its nodes, and the visible-lists call tells
// each renderer that came into view once, in node order, on any number of workers; another camera of the
// frame, and the next frame, tell nobody again.
TEST_F(CullResultsTest, RegistryRenderersComingIntoViewAreToldOnceInNodeOrder)
{
    constexpr int kCount = 20000;
    std::vector<int> told;
    std::vector<std::unique_ptr<ToldRenderer>> renderers;
    std::vector<int> expected;
    for (int i = 0; i < kCount; ++i)
    {
        renderers.push_back(std::make_unique<ToldRenderer>(told, i));
        // Indices are added in rising order, the order in which the renderers join the registry.
        // Of the 20000, 2858 are multiples of 7, which leaves 17142 to be told.
        if (i % 7 != 0)
            expected.push_back(i);
    }
    for (int workers : kWorkerCounts)
    {
        // A new registry for each worker count forgets which renderers were visible, so the same
        // renderer objects can come into view again and be told anew.
        CreateRendererRegistry();
        RendererRegistry& registry = *GetRendererRegistry();
        for (int i = 0; i < kCount; ++i)
            registry.AddRenderer(renderers[i].get(), i % 7 == 0 ? kCulledLayer : 0);
        told.clear();
        RunWithJobWorkers(workers,
                          [&]
                          {
                              // Each call stands for one camera with its own results. What carries
                              // over from one call to the next is the state kept in the registry.
                              const auto cull = [&registry]
                              {
                                  CullResults results;
                                  results.m_RendererCullingParameters.m_LayerCullingMask = ~(1u << kCulledLayer);
                                  results.m_RendererCullingParameters.m_SceneCullingMask = kSceneNodeDefaultSceneMask;
                                  // The lock is taken before the lists below take raw pointers
                                  // into the registry's own arrays.
                                  results.LockRegistry(registry);
                                  results.m_Scene.m_Lists[0] = RendererCullingList{
                                      registry.GetNodes(), registry.GetBounds(), int(registry.GetStaticCount())};
                                  results.m_Scene.m_Lists[1] =
                                      RendererCullingList{registry.GetDynamicNodes(), registry.GetDynamicBounds(),
                                                          int(registry.GetDynamicCount())};
                                  results.ScheduleSceneCulling();
                                  // No visibility lists are scheduled or completed by hand here,
                                  // so this call alone has to bring the culling to the point where
                                  // the renderers can be told.
                                  results.InvokeVisibleListsCallbacks();
                                  // Counts list 1, the dynamic one. Its match with the full
                                  // expected size also shows that the renderers added above landed
                                  // there and not in the static list.
                                  return results.GetVisibleCount(1);
                              };
                              EXPECT_EQ(int(expected.size()), cull()) << workers << " workers";
                              EXPECT_EQ(expected, told) << workers << " workers";
                              // Emptied so that any entry found after the next cull must come from
                              // a repeated message.
                              told.clear();
                              cull();
                              EXPECT_TRUE(told.empty()) << "a second camera, " << workers << " workers";
                              // Ends the frame without changing any renderer: those visible in the
                              // last frame are still visible in the next, so they have not come
                              // into view again.
                              registry.EndFrame();
                              cull();
                              EXPECT_TRUE(told.empty()) << "the next frame, " << workers << " workers";
                          });
        // Goes before the next pass creates its registry, and before the renderers, whose raw
        // pointers it was given, are freed at the end of the test.
        DestroyRendererRegistry();
    }
}

TEST_F(CullResultsTest, RendererWithTheMessageAndTypeCallbacksIsInBothLists)
{
    RegisterTypeCallbacks();
    const TestScene scene(12, 12);
    CullResults results;
    scene.Fill(results);
    CullAndList(results);
    // Renderer 1 is of type 1 and does not ask; renderers 5 and 10 ask, their types have no callbacks;
    // renderer 8 is of type 8 and does not ask; renderers 0 and 7 are on the culled layer.
    ISceneRenderer* const r1 = scene.renderers[1].get();
    ISceneRenderer* const r5 = scene.renderers[5].get();
    ISceneRenderer* const r8 = scene.renderers[8].get();
    ISceneRenderer* const r10 = scene.renderers[10].get();
    EXPECT_EQ(std::vector<ISceneRenderer*>({r5, r10}), ReadLists(results).willRender);
    EXPECT_EQ(std::vector<ISceneRenderer*>({r1}), ReadLists(results).byType[1]);
    EXPECT_EQ(std::vector<ISceneRenderer*>({r8}), ReadLists(results).byType[8]);

    // A renderer of a type with callbacks that also asks for the message is in both.
    TestScene both(2, 2);
    // Index 1 is no multiple of 5, so the scene did not set the flag itself. Index 0 is on the
    // culled layer, which leaves renderer 1, of type 1, as the sole entry expected in both lists.
    both.nodes[1].m_Flags |= kSceneNodeWantsWillRenderObject;
    CullResults bothResults;
    both.Fill(bothResults);
    CullAndList(bothResults);
    EXPECT_EQ(std::vector<ISceneRenderer*>({both.renderers[1].get()}), ReadLists(bothResults).willRender);
    EXPECT_EQ(std::vector<ISceneRenderer*>({both.renderers[1].get()}), ReadLists(bothResults).byType[1]);
}

TEST_F(CullResultsTest, NoVisibleRendererMakesNoBlocksAndEmptyLists)
{
    RegisterTypeCallbacks();
    RunWithJobWorkers(4,
                      [&]
                      {
                          CullResults results;
                          TestScene scene(50, 50);
                          scene.Fill(results);
                          // Replaces the mask that Fill has just set, so it must come after it.
                          // With no layer bit set, none of the 50 nodes passes.
                          results.m_RendererCullingParameters.m_LayerCullingMask = 0;
                          CullAndList(results);
                          for (int l = 0; l < kRendererListCount; ++l)
                              EXPECT_EQ(0, results.GetVisibilityBlockCount(l));
                          EXPECT_TRUE(results.m_WillRenderList.empty());
                          for (const dynamic_array<ISceneRenderer*>& list : results.m_VisibleByType)
                              EXPECT_TRUE(list.empty());
                      });
}

// At least 500 visible indices per block: 1,200 make 3 blocks on 4 workers (10 would be allowed), one
// block without workers.
TEST_F(CullResultsTest, VisibleIndicesSplitIntoBlocksOfAtLeastFiveHundred)
{
    struct Case
    {
        int workers;
        int blocks;
    };
    for (const Case& c : {Case{4, 3}, Case{0, 1}})
    {
        RunWithJobWorkers(c.workers,
                          [&]
                          {
                              TestScene scene(1200, 1200);
                              // Puts every node on a visible layer. Otherwise the 172 multiples of
                              // 7 would be culled and 1028 indices would remain instead of 1200.
                              for (SceneNode& node : scene.nodes)
                                  node.m_Layer = 0;
                              CullResults results;
                              scene.Fill(results);
                              CullAndList(results);
                              // Asserted first because the expected block counts hold for exactly
                              // this number of visible indices.
                              ASSERT_EQ(1200, results.GetVisibleCount(0));
                              EXPECT_EQ(c.blocks, results.GetVisibilityBlockCount(0)) << c.workers << " workers";
                              EXPECT_EQ(0, results.GetVisibilityBlockCount(1));
                          });
    }
}

TEST_F(CullResultsTest, SendWillRenderObjectHoldsTheRegistryLock)
{
    // The renderer is not added to this registry. It exists so that the renderer's call can
    // observe the lock, and it is destroyed at the end because it is global.
    CreateRendererRegistry();
    CullingTestRenderer renderer(0);
    dynamic_array<ISceneRenderer*> list(kMemTempAlloc);
    list.push_back(&renderer);
    SendWillRenderObject(list);
    EXPECT_EQ(1, renderer.m_WillRenderCalls);
    EXPECT_TRUE(renderer.m_RegistryLockedInCall);
    EXPECT_FALSE(GetRendererRegistry()->IsLocked());
    DestroyRendererRegistry();
}

TEST_F(CullResultsTest, BuildRenderNodeQueueFlattensOnce)
{
    const TestScene scene(40, 30);
    CullResults results;
    scene.Fill(results);
    results.ScheduleSceneCulling();
    CullResultsSharedData* first = results.BuildRenderNodeQueue();
    ASSERT_NE(nullptr, first);
    // The second call must hand back the same object without flattening again and without adding a
    // reference, so the count stays at the one held by the results.
    CullResultsSharedData* second = results.BuildRenderNodeQueue();
    EXPECT_EQ(first, second);
    EXPECT_EQ(1, first->GetRefCount());

    int flattened = 0;
    for (const std::unique_ptr<CullingTestRenderer>& renderer : scene.renderers)
    {
        // Culled renderers may stay at zero, hence at most one. Together with the sum below, this
        // means that exactly as many renderers were flattened as are visible, each of them once.
        EXPECT_LE(renderer->m_FlattenCalls, 1);
        flattened += renderer->m_FlattenCalls;
    }
    const int visible = results.GetVisibleCount(0) + results.GetVisibleCount(1);
    EXPECT_EQ(40 - 6, visible); // renderers 0, 7, ..., 35 are on the culled layer
    EXPECT_EQ(visible, flattened);
    EXPECT_EQ(visible, first->m_NodeQueue.GetNodeCount());
}

TEST_F(CullResultsTest, SharedDataOutlivesTheResultsWhileReferenced)
{
    // Declared outside the block so that the pointer can still be used after the results, the
    // scene and its renderers are gone.
    CullResultsSharedData* shared = nullptr;
    {
        const TestScene scene(10, 10);
        CullResults results;
        scene.Fill(results);
        results.ScheduleSceneCulling();
        shared = results.BuildRenderNodeQueue();
        // Must precede the release below. The count goes from 1 to 2 here and back to 1 when the
        // results let go; without this reference the data would be freed there.
        shared->Retain();
        results.ReleaseSharedData();
        EXPECT_EQ(nullptr, results.GetSharedData());
        // Releasing again, and the destructor's release, do nothing more.
        results.ReleaseSharedData();
    }
    EXPECT_EQ(1, shared->GetRefCount());
    EXPECT_GT(shared->m_NodeQueue.GetNodeCount(), 0);
    // Gives up the test's own reference, the last one, so the data is not leaked.
    shared->Release();
}

TEST_F(CullResultsTest, ResultsWithoutSharedDataAreDestroyedCleanly)
{
    // No scene is filled and no culling is scheduled, so both Cleanup and the destructor after it
    // have to cope with results that were never used.
    CullResults results;
    EXPECT_EQ(nullptr, results.GetSharedData());
    results.Cleanup();
}

// The destructor waits for the culling and visibility jobs before it frees what they write: every
// slowed culling block has finished when it returns (the sanitizers see any later write).
TEST_F(CullResultsTest, DestroyingResultsWithRunningJobsWaitsForThem)
{
    RegisterTypeCallbacks();
    // Being static, the counter can be used in the culling lambda without a capture. It is atomic
    // because blocks on different workers increment it.
    static std::atomic<int> s_FinishedBlocks;
    // A static keeps its value if the test is repeated in the same process, so it is reset here
    // and not just initialized.
    s_FinishedBlocks = 0;
    RunWithJobWorkers(4,
                      [&]
                      {
                          const TestScene scene(20000, 12000);
                          int blocks = 0;
                          {
                              CullResults results;
                              scene.Fill(results);
                              results.m_Scene.m_CustomCulling = [](const RendererCullingList&, IndexList&, void*)
                              {
                                  // The delay keeps blocks running or queued when the scope ends.
                                  // The count goes up after the sleep, so a destructor that
                                  // returned early would leave it short.
                                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                  ++s_FinishedBlocks;
                              };
                              results.ScheduleSceneCulling();
                              results.ScheduleVisibilityLists();
                              // The block counts must be read while the results still exist. They
                              // cover the culling jobs of all lists, the ones whose callback
                              // increments the counter.
                              for (const CullingJobSet& jobs : results.m_Scene.m_Jobs)
                                  blocks += jobs.m_BlockCount;
                          }
                          // Makes sure the culling was split into several blocks, so that the
                          // destructor had real work to wait for.
                          EXPECT_GT(blocks, 2);
                          EXPECT_EQ(blocks, s_FinishedBlocks.load());
                      });
}
