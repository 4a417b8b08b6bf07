// The renderer registry: handles after removal, deferred changes while locked and their flush
// order, the visibility notices across frames and cameras, and its runtime creation.
#include "Runtime/Graphics/Lighting/Culling/Tests/LightingLogCapture.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Lighting/Scene/SceneRenderer.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// A renderer that adds and removes itself the way renderers do: through the deferred entry point,
// cancelling a pending addition when it has no node yet.
class FakeRenderer : public ISceneRenderer
{
public:
    // Construction does not register the renderer; it gets a node or joins the pending additions
    // when AddToRendererRegistry is called. The registry is held by reference, so it has to
    // outlive the calls made through this object.
    FakeRenderer(RendererRegistry& registry, int32_t layer = 0, uint32_t key = 0)
        : m_Registry(registry), m_LayerValue(layer), m_Key(key)
    {
    }

    // The registry calls this from inside MarkVisible. The hook therefore runs in the middle of a
    // notification pass, which lets a test record the order of notices or try to change the
    // registry during one.
    void RendererBecameVisible() override
    {
        ++m_BecameVisible;
        if (m_OnVisible)
            m_OnVisible();
    }
    void RendererBecameInvisible() override { ++m_BecameInvisible; }
    int32_t AddToRendererRegistry() override
    {
        // Gives the node index at once when the registry is unlocked and -1 while it is locked. In
        // the locked case the real index arrives later, through SetSceneHandle, when the addition
        // is flushed.
        m_Handle = m_Registry.AddRendererDeferred(this);
        return m_Handle;
    }
    int32_t GetSceneHandle() const override { return m_Handle; }
    // Also called for renderers that nobody touched: removing a node moves the last one into the
    // gap, and that node's renderer has to learn its new index.
    void SetSceneHandle(int32_t handle) override { m_Handle = handle; }
    int32_t GetLayer() const override { return m_LayerValue; }
    uint32_t GetRendererType() const override { return 0; }
    uint32_t GetSceneKey() const override { return m_Key; }
    void OnSceneKeyMatch(void* argument) override { m_KeyArguments.push_back(argument); }

    // The handle tells the two cases apart: 0 or more means there is a node to remove, -1 means at
    // most a waiting addition, which has no index and is cancelled by pointer.
    void RemoveFromRegistry()
    {
        if (m_Handle >= 0)
            m_Registry.RemoveRenderer(m_Handle);
        else
            m_Registry.CancelPending(this);
        // Cleared at once, even when a locked registry keeps the node until the flush. A kept
        // handle could by then be the index of another renderer's node, and a second removal would
        // hit that one.
        m_Handle = -1;
    }

    RendererRegistry& m_Registry;
    int32_t m_LayerValue;
    uint32_t m_Key;
    int32_t m_Handle = -1;
    int m_BecameVisible = 0;
    int m_BecameInvisible = 0;
    std::vector<void*> m_KeyArguments;
    std::function<void()> m_OnVisible;
};

class RendererRegistryTest : public ::testing::Test
{
protected:
    // Returns a reference that stays good while further renderers are added: the vector may
    // reallocate, but it moves the owning pointers and not the renderers. While the registry is
    // locked the returned renderer still has handle -1.
    FakeRenderer& Add(int32_t layer = 0, uint32_t key = 0)
    {
        m_Renderers.push_back(std::make_unique<FakeRenderer>(m_Registry, layer, key));
        m_Renderers.back()->AddToRendererRegistry();
        return *m_Renderers.back();
    }

    // Every node's renderer knows the node's handle.
    void ExpectHandlesMatchNodes() const
    {
        for (size_t i = 0; i < m_Registry.GetNodeCount(); ++i)
        {
            // The downcast holds because these tests register FakeRenderer objects and nothing
            // else.
            const FakeRenderer* renderer = static_cast<const FakeRenderer*>(m_Registry.GetNodes()[i].m_Renderer);
            // A fatal assertion in a helper leaves the helper, not the test that called it; it is
            // here to keep the next line from reading through null.
            ASSERT_NE(renderer, nullptr) << "node " << i;
            EXPECT_EQ(renderer->m_Handle, int32_t(i)) << "node " << i;
        }
    }

    // Marks nodes as one camera's dynamic list would. With no static nodes, dynamic index i is
    // node i, so tests can pass handles directly.
    void MarkDynamic(std::initializer_list<int32_t> indices)
    {
        m_Registry.MarkVisible(nullptr, 0, indices.begin(), int32_t(indices.size()));
    }

    // Declared before the renderers that refer to it, so it is built first and destroyed last.
    RendererRegistry m_Registry;
    std::vector<std::unique_ptr<FakeRenderer>> m_Renderers;
};
} // namespace

TEST_F(RendererRegistryTest, AddedNodeHasItsDefaults)
{
    FakeRenderer& renderer = Add(7);
    ASSERT_EQ(renderer.m_Handle, 0);
    const SceneNode& node = m_Registry.GetNodes()[0];
    EXPECT_EQ(node.m_SceneMask, 1ull << 63);
    EXPECT_EQ(node.m_Renderer, &renderer);
    EXPECT_EQ(node.m_Layer, 7);
    EXPECT_EQ(node.m_StaticIndex, -1);
    EXPECT_EQ(node.m_LODGroupIndex, 0);
    EXPECT_EQ(node.m_CullingFlag, 1);
    EXPECT_EQ(node.m_LODMask, 0u);
    EXPECT_EQ(node.m_Flags, 0u);
    EXPECT_EQ(m_Registry.GetStates()[0], 0);
    EXPECT_EQ(m_Registry.GetBounds()[0].m_Extent, Vector3f::zero);
}

// Nodes, bounds and states are parallel arrays under one index, so a removal has to move the last
// entry of all three. Removing 1 out of 0, 1, 2 brings entry 2 to index 1, and its renderer's
// handle changes from 2 to 1.
TEST_F(RendererRegistryTest, RemovingMiddleHandleMovesLastNodeIn)
{
    FakeRenderer& first = Add();
    FakeRenderer& middle = Add();
    FakeRenderer& last = Add();
    // Gives entry 2 a bounds value and, with the marking below, state bits that the other entries
    // lack, so that they can be recognised at index 1 afterwards.
    m_Registry.GetBounds()[2] = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    MarkDynamic({2});

    EXPECT_EQ(m_Registry.RemoveRenderer(1), &middle);
    ASSERT_EQ(m_Registry.GetNodeCount(), 2u);
    EXPECT_EQ(m_Registry.GetNodes()[1].m_Renderer, &last);
    EXPECT_EQ(last.m_Handle, 1);
    EXPECT_EQ(m_Registry.GetBounds()[1].m_Center, Vector3f(1, 2, 3));
    EXPECT_EQ(m_Registry.GetStates()[1], kSceneNodeVisible | kSceneNodeVisibleNotified);

    // The last node only shortens the arrays.
    EXPECT_EQ(m_Registry.RemoveRenderer(1), &last);
    ASSERT_EQ(m_Registry.GetNodeCount(), 1u);
    EXPECT_EQ(first.m_Handle, 0);
    ExpectHandlesMatchNodes();
}

// With two nodes the valid handles are 0 and 1; -1 and 2 are the nearest values outside at either
// end.
TEST_F(RendererRegistryTest, InvalidHandleIsReportedAndGivesNull)
{
    Add();
    Add();
    for (int32_t handle : {-1, 2})
    {
        // A fresh capture for each handle, so the count of one error belongs to this call alone.
        LightingLogCapture log;
        EXPECT_EQ(m_Registry.RemoveRenderer(handle), nullptr) << handle;
        ASSERT_EQ(log.errors.size(), 1u) << handle;
        EXPECT_EQ(log.errors[0], "Invalid SceneHandle");
        EXPECT_EQ(m_Registry.GetNodeCount(), 2u);
    }
}

TEST_F(RendererRegistryTest, AddWhileLockedWaitsForTheFlush)
{
    m_Registry.Lock(true);
    FakeRenderer& renderer = Add();
    EXPECT_EQ(renderer.m_Handle, -1);
    EXPECT_EQ(m_Registry.GetNodeCount(), 0u);
    // A flush while still locked changes nothing.
    m_Registry.FlushPending();
    EXPECT_EQ(m_Registry.GetNodeCount(), 0u);
    // Unlocking does not apply what is waiting; that takes the FlushPending call after it.
    m_Registry.Lock(false);

    m_Registry.FlushPending();
    ASSERT_EQ(m_Registry.GetNodeCount(), 1u);
    EXPECT_EQ(renderer.m_Handle, 0);
    EXPECT_EQ(m_Registry.GetNodes()[0].m_Renderer, &renderer);
}

TEST_F(RendererRegistryTest, AddThenRemoveWhileLockedLeavesNoNode)
{
    m_Registry.Lock(true);
    FakeRenderer& renderer = Add();
    // The handle is still -1 here, so this goes through CancelPending and takes the renderer out
    // of the waiting additions. Otherwise the flush would create a node for a renderer that has
    // already left.
    renderer.RemoveFromRegistry();
    m_Registry.Lock(false);
    m_Registry.FlushPending();
    EXPECT_EQ(m_Registry.GetNodeCount(), 0u);
    EXPECT_EQ(renderer.m_Handle, -1);
}

// Handles 1 and 4 wait among nodes 0 to 4. Removing 4 first just shortens the array to 0, 1, 2, 3;
// removing 1 then moves node 3 into its place, which leaves renderers 0, 3, 2.
TEST_F(RendererRegistryTest, LockedRemovalsApplyHighestHandleFirst)
{
    for (int i = 0; i < 5; ++i)
        Add();
    m_Registry.Lock(true);
    // Asked for lowest first; removing 1 first would move node 4 and leave handle 4 pointing past the end.
    FakeRenderer* second = static_cast<FakeRenderer*>(m_Registry.RemoveRenderer(1));
    FakeRenderer* fifth = static_cast<FakeRenderer*>(m_Registry.RemoveRenderer(4));
    // The repeated request returns the same renderer and must not queue the handle twice: a second
    // removal of index 1 would take out the renderer moved there and leave two nodes instead of
    // three.
    EXPECT_EQ(m_Registry.RemoveRenderer(1), second) << "a second request for a pending handle";
    EXPECT_EQ(second, m_Renderers[1].get());
    EXPECT_EQ(fifth, m_Renderers[4].get());
    EXPECT_EQ(m_Registry.GetNodeCount(), 5u);
    // Until the flush the node keeps its index and its renderer pointer and merely carries the
    // pending mark, so indices held by whoever locked the registry stay valid.
    EXPECT_TRUE(m_Registry.GetNodes()[1].IsPendingRemoval());
    EXPECT_TRUE(m_Registry.GetNodes()[4].IsPendingRemoval());
    // RemoveRenderer is called directly here, so the test clears the handles that
    // RemoveFromRegistry would have cleared.
    second->m_Handle = -1;
    fifth->m_Handle = -1;
    m_Registry.Lock(false);

    m_Registry.FlushPending();
    ASSERT_EQ(m_Registry.GetNodeCount(), 3u);
    EXPECT_EQ(m_Registry.GetNodes()[0].m_Renderer, m_Renderers[0].get());
    EXPECT_EQ(m_Registry.GetNodes()[1].m_Renderer, m_Renderers[3].get());
    EXPECT_EQ(m_Registry.GetNodes()[2].m_Renderer, m_Renderers[2].get());
    ExpectHandlesMatchNodes();
}

// Handle 3 waits for removal when node 0 is removed at once. Renderer 3 moves to index 0, giving
// 3, 1, 2, and the waiting handle has to follow it from 3 to 0. The flush then removes index 0 and
// moves renderer 2 in, giving 2, 1. An unchanged handle 3 would lie past the end.
TEST_F(RendererRegistryTest, RemovalBeforeTheFlushKeepsWaitingHandlesOnTheirNodes)
{
    for (int i = 0; i < 4; ++i)
        Add();
    m_Registry.Lock(true);
    m_Registry.RemoveRenderer(3);
    m_Renderers[3]->m_Handle = -1;
    m_Registry.Lock(false);
    // Unlocked again but not flushed: this removal moves the waiting last node into place 0.
    m_Renderers[0]->RemoveFromRegistry();
    // Three and not two: the node waiting for removal still counts until the flush.
    ASSERT_EQ(m_Registry.GetNodeCount(), 3u);

    m_Registry.FlushPending();
    ASSERT_EQ(m_Registry.GetNodeCount(), 2u);
    EXPECT_EQ(m_Registry.GetNodes()[0].m_Renderer, m_Renderers[2].get());
    EXPECT_EQ(m_Registry.GetNodes()[1].m_Renderer, m_Renderers[1].get());
    ExpectHandlesMatchNodes();
}

// The renderer is in both queues at once, as the node to remove and as an addition. The expected
// handle 2 fixes the flush order: removals first move the third renderer to index 1, then the
// addition is appended at 2. Adding first would bring the new node back to index 1.
TEST_F(RendererRegistryTest, RemovedAndAddedAgainWhileLockedKeepsOneNode)
{
    Add();
    FakeRenderer& moving = Add();
    Add();
    m_Registry.Lock(true);
    moving.RemoveFromRegistry();
    moving.AddToRendererRegistry();
    // The old node still exists, but the new addition waits, so the renderer has no handle.
    EXPECT_EQ(moving.m_Handle, -1);
    m_Registry.Lock(false);
    m_Registry.FlushPending();

    ASSERT_EQ(m_Registry.GetNodeCount(), 3u);
    EXPECT_EQ(moving.m_Handle, 2);
    EXPECT_FALSE(m_Registry.GetNodes()[2].IsPendingRemoval());
    ExpectHandlesMatchNodes();
}

// A visible notice comes at the first sight after a frame without one, during MarkVisible. An
// invisible notice can be decided just at EndFrame, because until then another camera may still
// see the node.
TEST_F(RendererRegistryTest, VisibilityNoticesFollowTheFrames)
{
    FakeRenderer& seen = Add();
    FakeRenderer& unseen = Add();

    // Frame 1, three cameras see the first renderer.
    for (int camera = 0; camera < 3; ++camera)
        MarkDynamic({0});
    EXPECT_EQ(seen.m_BecameVisible, 1);
    // Turns this frame's visibility into the last frame's, which is what frame 2 is compared with.
    m_Registry.EndFrame();
    // Frame 2, seen again: no further notice either way.
    MarkDynamic({0});
    m_Registry.EndFrame();
    EXPECT_EQ(seen.m_BecameVisible, 1);
    EXPECT_EQ(seen.m_BecameInvisible, 0);
    // Frame 3, unseen: the notice comes at the frame's end.
    MarkDynamic({});
    EXPECT_EQ(seen.m_BecameInvisible, 0);
    m_Registry.EndFrame();
    EXPECT_EQ(seen.m_BecameInvisible, 1);
    // Frame 4, still unseen: nothing more.
    m_Registry.EndFrame();
    EXPECT_EQ(seen.m_BecameInvisible, 1);

    // A renderer that was not seen has nothing to lose, so it gets no invisible notice either.
    EXPECT_EQ(unseen.m_BecameVisible, 0);
    EXPECT_EQ(unseen.m_BecameInvisible, 0);
}

TEST_F(RendererRegistryTest, FirstSightNoticesComeInNodeOrderWhateverTheListOrder)
{
    // Node order is the order the notices have always come in; no reference fixes it.
    std::vector<int32_t> told;
    for (int i = 0; i < 5; ++i)
    {
        FakeRenderer& renderer = Add();
        // Capturing the loop's local reference by reference binds to the renderer itself, which
        // lives on the heap, so the hook stays valid after the loop step ends.
        renderer.m_OnVisible = [&told, &renderer] { told.push_back(renderer.m_Handle); };
    }
    // Frame 1 sees node 1, which in frame 2 is visible since the last frame: no news.
    MarkDynamic({1});
    m_Registry.EndFrame();
    // Drops the notice node 1 got in frame 1, leaving the list to frame 2.
    told.clear();

    // Out of order, a node twice and an index past the end.
    MarkDynamic({4, 1, 0, 4, 7, 2});
    // Of 4, 1, 0, 4, 7, 2 the call skips 1 as seen last frame and 7 as out of range, tells 4 once,
    // and sorts the rest by node.
    EXPECT_EQ(told, (std::vector<int32_t>{0, 2, 4}));
    // Another camera of the frame: only the node not seen yet is news.
    told.clear();
    MarkDynamic({3, 2, 0});
    EXPECT_EQ(told, (std::vector<int32_t>{3}));
    // Over both frames each node was told once: 1 in frame 1, then 0, 2, 4 from the first camera
    // and 3 from the second.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_Renderers[i]->m_BecameVisible, 1) << i;
}

// Culling jobs mark their nodes ahead of the visible-lists call; the call then only tells the nodes that
// are news, once and in node order, and with no news it does nothing.
TEST_F(RendererRegistryTest, NodesMarkedByJobsAreToldByTheCallForTheirLists)
{
    struct Case
    {
        const char* name;
        // Node 1 was seen in the last frame, node 2 by an earlier camera of this frame.
        std::vector<int32_t> jobIndices;
        // The count MarkVisibleFromJob has to return: nodes visible neither in the last frame nor
        // earlier in this one. For 0, 1, 2, 3 that is 2, since 1 and 2 are old sights.
        int32_t jobFirstSeen;
        // The call names other lists than the ones the jobs marked.
        bool otherLists;
        // The handles told by the MarkVisible call that follows the jobs, in node order.
        std::vector<int32_t> told;
    };
    const Case cases[] = {
        {"news among old sights", {0, 1, 2, 3}, 2, false, {0, 3}},
        {"only old sights", {1, 2}, 0, false, {}},
        {"indices out of range are skipped", {-1, 3, 9}, 1, false, {3}},
        {"other lists are marked in full", {1}, 0, true, {0, 3}},
    };
    for (const Case& c : cases)
    {
        // A new registry for each case, so no state bits carry over from the case before.
        RendererRegistry registry;
        std::vector<std::unique_ptr<FakeRenderer>> renderers;
        std::vector<int32_t> told;
        for (int i = 0; i < 4; ++i)
        {
            renderers.push_back(std::make_unique<FakeRenderer>(registry));
            FakeRenderer& renderer = *renderers.back();
            renderer.AddToRendererRegistry();
            renderer.m_OnVisible = [&told, &renderer] { told.push_back(renderer.m_Handle); };
        }
        const int32_t lastFrame[] = {1};
        registry.MarkVisible(nullptr, 0, lastFrame, 1);
        // Leaves node 1 with the last-frame bit. Node 2 is marked after this call, so it counts as
        // seen in the current frame.
        registry.EndFrame();
        const int32_t earlierCamera[] = {2};
        registry.MarkVisible(nullptr, 0, earlierCamera, 1);
        told.clear();

        // Locked while the jobs mark, so that nodes cannot move under the indices they work with.
        registry.Lock(true);
        EXPECT_EQ(c.jobFirstSeen, registry.MarkVisibleFromJob(c.jobIndices.data(), int32_t(c.jobIndices.size()), true))
            << c.name;
        EXPECT_TRUE(told.empty()) << c.name << ": the jobs tell nobody";
        registry.Lock(false);
        const int32_t others[] = {0, 3};
        const int32_t* called = c.otherLists ? others : c.jobIndices.data();
        const int32_t calledCount = c.otherLists ? 2 : int32_t(c.jobIndices.size());
        // Tells the registry which lists the jobs marked and how many first sights they counted.
        // In the matching cases the next call passes the same pointer and count; in the last case
        // it passes another array.
        registry.ExpectMarkedLists(nullptr, 0, c.jobIndices.data(), int32_t(c.jobIndices.size()), c.jobFirstSeen);
        registry.MarkVisible(nullptr, 0, called, calledCount);
        EXPECT_EQ(c.told, told) << c.name;

        // What the call leaves is what marking the same lists in full leaves.
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            // A node is visible through the earlier camera, the call's list or the jobs' list. The
            // last one matters when the call names other lists: node 1 stays marked although the
            // call does not mention it.
            const bool visible = i == 2 || std::count(called, called + calledCount, int32_t(i)) > 0 ||
                                 std::count(c.jobIndices.begin(), c.jobIndices.end(), int32_t(i)) > 0;
            const int lastFrameBit = i == 1 ? kSceneNodeVisibleLastFrame : 0;
            // Node 1 gets no notified bit, because having been seen last frame it is not told
            // again; node 2 has its bit from the earlier camera.
            const int notifiedBit = (i == 2 || std::count(c.told.begin(), c.told.end(), int32_t(i)) > 0)
                                        ? kSceneNodeVisibleNotified
                                        : 0;
            EXPECT_EQ(registry.GetStates()[i], (visible ? kSceneNodeVisible : 0) | lastFrameBit | notifiedBit)
                << c.name << ", node " << i;
        }
        // The expectation is used once: unseen for a frame, the listed nodes are news again.
        registry.EndFrame();
        // The first EndFrame closes the frame in which the nodes were seen, the second an empty
        // frame, so the last-frame bits are gone too.
        registry.EndFrame();
        told.clear();
        // Names the jobs' lists again without a new expectation. For the list 1, 2 the old
        // expectation said 0 first sights; if it still held, nobody would be told, but both nodes
        // must be.
        registry.MarkVisible(nullptr, 0, c.jobIndices.data(), int32_t(c.jobIndices.size()));
        std::vector<int32_t> listed;
        for (int32_t index : c.jobIndices)
            if (index >= 0 && index < 4)
                listed.push_back(index);
        // The job lists are written in ascending order, so the filtered list is already in node
        // order.
        EXPECT_EQ(listed, told) << c.name;
        // The renderers are destroyed before the registry, being declared after it, so their nodes
        // are taken out first.
        for (std::unique_ptr<FakeRenderer>& renderer : renderers)
            renderer->RemoveFromRegistry();
    }
}

// A notice may add and remove renderers while the registry is walking its nodes. Both changes have
// to wait, or the arrays would change under the walk.
TEST_F(RendererRegistryTest, NoticesDeferChangesTheyMake)
{
    FakeRenderer& watcher = Add();
    FakeRenderer& victim = Add();
    FakeRenderer* spawned = nullptr;
    watcher.m_OnVisible = [&]
    {
        spawned = &Add();
        victim.RemoveFromRegistry();
    };
    MarkDynamic({0});
    ASSERT_NE(spawned, nullptr);
    // The same result as adding under a lock: the renderer waits without a handle, and the
    // victim's node stays in place.
    EXPECT_EQ(spawned->m_Handle, -1);
    EXPECT_EQ(m_Registry.GetNodeCount(), 2u);
    EXPECT_EQ(m_Registry.GetNodes()[1].m_Renderer, &victim);
    EXPECT_FALSE(m_Registry.IsLocked());

    // EndFrame applies the waiting changes without a separate FlushPending: the victim leaves, and
    // the new renderer takes index 1.
    m_Registry.EndFrame();
    ASSERT_EQ(m_Registry.GetNodeCount(), 2u);
    EXPECT_EQ(m_Registry.GetNodes()[1].m_Renderer, spawned);
    ExpectHandlesMatchNodes();
}

TEST_F(RendererRegistryTest, MarkVisibleCountsDynamicIndicesFromTheStaticCount)
{
    // Without occlusion data nothing is static, even after a rebuild; static indices mark nothing.
    Add();
    Add();
    // The request takes effect in PrepareForCulling, which the next line calls.
    m_Registry.RequestStaticSplitRebuild();
    m_Registry.PrepareForCulling();
    EXPECT_EQ(m_Registry.GetStaticCount(), 0u);
    EXPECT_EQ(m_Registry.GetDynamicCount(), 2u);
    EXPECT_EQ(m_Registry.GetDynamicNodes(), m_Registry.GetNodes());

    const int32_t staticIndices[] = {0};
    const int32_t dynamicIndices[] = {1, 2, -1};
    // Dynamic index d stands for node static count + d, so with a static count of 0 index 1 is
    // node 1. Indices 2 and -1 are out of range and skipped, as is static index 0.
    m_Registry.MarkVisible(staticIndices, 1, dynamicIndices, 3);
    EXPECT_EQ(m_Renderers[0]->m_BecameVisible, 0);
    EXPECT_EQ(m_Renderers[1]->m_BecameVisible, 1);
}

TEST_F(RendererRegistryTest, KeyWalkCallsMatchingRenderers)
{
    FakeRenderer& a = Add(0, 5);
    FakeRenderer& b = Add(0, 6);
    FakeRenderer& c = Add(0, 5);
    int argument = 0;
    m_Registry.ForEachNodeWithKey(5, &argument);
    // Comparing the whole vector also checks that the renderer was called exactly once.
    EXPECT_EQ(a.m_KeyArguments, std::vector<void*>{&argument});
    EXPECT_TRUE(b.m_KeyArguments.empty());
    EXPECT_EQ(c.m_KeyArguments, std::vector<void*>{&argument});
}

namespace
{
// Counts destructor runs in an int owned by the test, which has to outlive the object.
class CountedObject : public CameraDataObject
{
public:
    explicit CountedObject(int& destroyed) : m_Destroyed(destroyed) {}
    ~CountedObject() override { ++m_Destroyed; }

private:
    int& m_Destroyed;
};
} // namespace

// The entries own their objects through plain pointers: what the test creates with new is deleted
// by the clear, once for each entry, and the test must not delete it again.
TEST_F(RendererRegistryTest, ClearingIntermediateRenderersDestroysThem)
{
    int destroyed = 0;
    CameraData& intermediate = m_Registry.GetIntermediateRenderers();
    intermediate.Resize(2);
    intermediate.GetEntries()[0].m_Object = new CountedObject(destroyed);
    intermediate.GetEntries()[1].m_Object = new CountedObject(destroyed);
    m_Registry.ClearIntermediateRenderers();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(intermediate.Size(), 0u);
}

// Works on the global registry instead of the fixture's own, so it has to start without one and
// leave none behind for later tests.
TEST(RendererRegistryLifetimeTest, CreatedRegistryTakesTheVisibleLists)
{
    ASSERT_EQ(GetRendererRegistry(), nullptr);
    CreateRendererRegistry();
    RendererRegistry* registry = GetRendererRegistry();
    ASSERT_NE(registry, nullptr);
    CreateRendererRegistry();
    EXPECT_EQ(GetRendererRegistry(), registry) << "a second creation keeps the first";

    FakeRenderer renderer(*registry);
    renderer.AddToRendererRegistry();
    const int32_t visible[] = {0};
    // Reaches the registry through the global callback alone, which shows that creating it also
    // registered it for the visible lists.
    GetGlobalCallbackRegistry().visibleLists.Invoke(nullptr, 0, visible, 1);
    EXPECT_EQ(renderer.m_BecameVisible, 1);
    registry->RemoveRenderer(renderer.m_Handle);

    // Destroying the registry also unregisters its callback, which would otherwise be invoked on a
    // deleted object. From here on the local pointer and the renderer's reference dangle and must
    // not be used.
    DestroyRendererRegistry();
    EXPECT_EQ(GetRendererRegistry(), nullptr);
    EXPECT_EQ(GetGlobalCallbackRegistry().visibleLists.GetNumRegistered(), 0u);
}
