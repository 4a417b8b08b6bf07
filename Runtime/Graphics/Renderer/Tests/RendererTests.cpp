// The renderer component: sort keys, sorting layers, sub-mesh indices, the material list, scene
// membership with its per-game-object counts and visibility messages, transform tracking through
// the update manager, and the property block.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/Graphics/Camera/CameraMessages.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Graphics/Renderer/Tests/RendererTestSupport.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// Adds nothing to RendererTest; it only gives these tests a group name of their own. NewRenderer
// yields a renderer that stays out of the scene, for checks of plain state;
// NewRendererOnGameObject yields one that enters the registry. Tests of the second kind end by
// destroying the game object rather than the renderer. The s_Messages record is static, so a test
// clears it where only later messages should count.
class RendererComponentTest : public RendererTest
{
};

TEST_F(RendererComponentTest, SortKeyOrdersByLayerValueThenOrder)
{
    struct Case
    {
        int16_t layerValue;
        int16_t order;
        uint32_t key;
    };
    // The key is ((layer + 32768) << 16) | (order + 32768).
    const Case cases[] = {
        {0, 0, 0x80008000u},     {-1, 0, 0x7FFF8000u},          {0, -32768, 0x80000000u},
        {0, 32767, 0x8000FFFFu}, {-32768, -32768, 0x00000000u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.layerValue << "/" << c.order);
        TestRenderer* renderer = NewRenderer();
        // A new renderer already has layer 0 and order 0, and its key is valid before any setter
        // runs: 32768 in both halves gives 0x80008000.
        EXPECT_EQ(renderer->GetSortKey(), 0x80008000u);
        renderer->SetSortingOrder(c.order);
        renderer->SetLayerValue(c.layerValue);
        // The layer value is set after the order, so this explicit call makes the key reflect
        // both. For layer -1 and order 0 the upper half is 32767 (0x7FFF) and the lower 32768
        // (0x8000), which sorts just below every key of layer 0.
        renderer->ApplySortingOrder();
        EXPECT_EQ(renderer->GetSortKey(), c.key);
        Destroy(renderer);
    }
}

TEST_F(RendererComponentTest, SortingOrderRecomputesTheKeyOnlyWhenItChanges)
{
    TestRenderer* renderer = NewRenderer();
    // Zero is the order a new renderer already has, so the setter returns without recomputing.
    // Setting 5 changes it, and the low half becomes 0x8000 + 5.
    renderer->SetSortingOrder(0);
    EXPECT_EQ(renderer->applySortingOrderCalls, 0);
    renderer->SetSortingOrder(5);
    EXPECT_EQ(renderer->applySortingOrderCalls, 1);
    EXPECT_EQ(renderer->GetSortKey(), 0x80008005u);
    Destroy(renderer);
}

TEST_F(RendererComponentTest, SortingLayerZeroIsValidAnUnknownIDIsReportedAndChangesNothing)
{
    TestRenderer* renderer = NewRenderer();
    renderer->SetSortingOrder(3);
    {
        // The capture has a scope of its own, so it ends before the next one starts and each sees
        // only the messages of its own call.
        LogCapture log;
        renderer->SetSortingLayerID(0);
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(renderer->GetSortingLayerValue(), 0);
    }
    const uint32_t key = renderer->GetSortKey();
    // The call count is kept beside the key because a needless recompute would give the same key
    // and go unnoticed if the key alone were compared.
    const int calls = renderer->applySortingOrderCalls;
    LogCapture log;
    renderer->SetSortingLayerID(12345);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].find("Invalid layer id. Please use the unique id of the layer (which is not the same "
                                     "as its index in the list)."),
              std::string::npos);
    EXPECT_EQ(renderer->GetSortKey(), key);
    EXPECT_EQ(renderer->applySortingOrderCalls, calls);
    Destroy(renderer);
}

TEST_F(RendererComponentTest, SubsetIndexFollowsTheStaticBatchRange)
{
    // With a batch, the result is first plus the index, held to the last sub-mesh: for 2+3, index
    // 7 is cut to 2 and gives 4, while index 1 gives 3. A count of 0 means no batch, and the index
    // comes back unchanged even when it is large.
    struct Case
    {
        uint16_t first, count;
        int32_t index, expected;
    };
    const Case cases[] = {
        {2, 3, 7, 4}, // past the batch: its last sub-mesh
        {2, 3, 1, 3},
        {0, 0, 7, 7}, // not statically batched
    };
    // One renderer serves all the cases, so each SetStaticBatchInfo must fully replace the range
    // before it; the last row also covers going from a batch back to none.
    TestRenderer* renderer = NewRenderer();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << "+" << c.count << " index " << c.index);
        renderer->SetStaticBatchInfo(c.first, c.count);
        EXPECT_EQ(renderer->GetSubsetIndex(c.index), c.expected);
    }
    Destroy(renderer);
}

TEST_F(RendererComponentTest, MaterialCountResizesWithEmptySlotsAndBoundsTheStaticBatch)
{
    TestRenderer* renderer = NewRenderer();
    // Growing the list fills the new slots with ID 0, the value of a slot without a material.
    renderer->SetMaterialCount(3);
    ASSERT_EQ(renderer->GetMaterialCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(renderer->GetMaterialID(i), 0);

    // The batch claims 5 sub-meshes while there are 3 materials. The claim is cut down by
    // CheckConsistency, which is why it runs before the count is read.
    renderer->SetStaticBatchInfo(0, 5);
    renderer->CheckConsistency();
    EXPECT_EQ(renderer->GetStaticBatchInfo().subMeshCount, 3);
    // Shrinking the list must lower the batch count by itself: CheckConsistency is not called
    // again here, yet 3 becomes 2.
    renderer->SetMaterialCount(2);
    EXPECT_EQ(renderer->GetStaticBatchInfo().subMeshCount, 2);
    Destroy(renderer);
}

TEST_F(RendererComponentTest, MaterialIDOutsideTheListIsRefused)
{
    TestRenderer* renderer = NewRenderer();
    renderer->SetMaterialCount(2);
    EXPECT_TRUE(renderer->SetMaterialID(1, 77));
    EXPECT_EQ(renderer->GetMaterialID(1), 77);
    // With two slots, index 2 is the first one past the end and -1 the first one before the start.
    // A refused write returns false, logs exactly one message and does not grow the list to fit
    // the index.
    for (int32_t index : {2, -1})
    {
        SCOPED_TRACE(index);
        LogCapture log;
        EXPECT_FALSE(renderer->SetMaterialID(index, 78));
        EXPECT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(renderer->GetMaterialCount(), 2);
    }
    Destroy(renderer);
}

// The flag parts occupy separate bits and add up to 0x54549. The whole word is compared, so an
// extra default bit fails the test as surely as a missing one.
TEST_F(RendererComponentTest, DefaultFlagsAddProbeUsageToTheInterfaceDefaults)
{
    TestRenderer* renderer = NewRenderer();
    // Type 9, shadows on, receive, motion vectors 1, occludee, reflection probes 1, light probes 1.
    EXPECT_EQ(renderer->GetFlags(), 9u | 0x540u | 0x40000u | (1u << 14) | (1u << 16));
    // Being enabled is not enough to be in the scene: this renderer is enabled and still outside
    // it.
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_TRUE(renderer->GetEnabled());
    Destroy(renderer);
}

TEST_F(RendererComponentTest, ActiveEnabledRendererIsInTheSceneUntilDisabled)
{
    TestRenderer* renderer = NewRendererOnGameObject();
    RendererRegistry* registry = GetRendererRegistry();
    ASSERT_NE(registry, nullptr);
    // This must stop the test on failure, because the scene handle is used as an index into the
    // nodes right after it, and a renderer outside the scene has the handle -1.
    ASSERT_TRUE(renderer->IsInScene());
    EXPECT_EQ(registry->GetNodes()[renderer->GetSceneHandle()].m_Renderer, renderer);
    EXPECT_EQ(registry->GetNodes()[renderer->GetSceneHandle()].GetShadowCastingMode(), 1u);

    renderer->SetEnabled(false);
    EXPECT_FALSE(renderer->IsInScene());
    // The node is removed at once, not merely marked: with this one renderer gone the registry is
    // empty.
    EXPECT_EQ(registry->GetNodeCount(), 0u);
    renderer->SetEnabled(true);
    EXPECT_TRUE(renderer->IsInScene());
    // The visibility flag is a condition separate from the enabled state. The renderer is still
    // enabled here and leaves the scene all the same.
    renderer->SetSceneVisibilityFlag(false);
    EXPECT_FALSE(renderer->IsInScene());
    Destroy(&renderer->GetGameObject());
}

TEST_F(RendererComponentTest, DisablingAVisibleRendererSendsInvisibleAtOnce)
{
    TestRenderer* renderer = NewRendererOnGameObject();
    // Called directly in place of a cull, so the visible state is reached without a camera.
    renderer->RendererBecameVisible();
    EXPECT_TRUE(renderer->IsVisibleInScene());
    EXPECT_EQ(s_Messages, std::vector<std::string>{"OnBecameVisible"});

    s_Messages.clear();
    // Leaving the scene while visible must send the invisible message during this very call, since
    // the renderer no longer has a node through which a later cull could report it unseen.
    renderer->SetEnabled(false);
    EXPECT_EQ(s_Messages, std::vector<std::string>{"OnBecameInvisible"});
    EXPECT_FALSE(renderer->IsVisibleInScene());

    // Re-entering the scene says nothing until the registry reports the renderer seen again.
    s_Messages.clear();
    renderer->SetEnabled(true);
    EXPECT_TRUE(s_Messages.empty());
    Destroy(&renderer->GetGameObject());
}

TEST_F(RendererComponentTest, ListenersHearVisibleBeforeTheMessageAndInvisibleAfterIt)
{
    TestRenderer* renderer = NewRendererOnGameObject();
    // The listener captures nothing, so it can be passed as a plain callback, and it reaches the
    // local vector through this static pointer. The pointer is set back to null before the vector
    // goes out of scope.
    static std::vector<std::string>* order = nullptr;
    std::vector<std::string> seen;
    order = &seen;
    s_Messages.clear();
    auto listener = [](void*, Object*, int32_t kind)
    {
        order->push_back(kind == Renderer::kEventBecameVisible ? "listener visible" : "listener invisible");
        // The message record so far, to place the listener between the messages.
        order->push_back(std::to_string(RendererTest::s_Messages.size()));
    };
    Object::AddEventCallback(renderer, listener, nullptr);
    renderer->RendererBecameVisible();
    renderer->RendererBecameInvisible();
    // The numbers are the message counts at the moment the listener ran. At "visible" nothing had
    // been sent, hence 0; at "invisible" both OnBecameVisible and OnBecameInvisible had been sent,
    // hence 2. A listener called on the wrong side of its message would shift the number by one.
    EXPECT_EQ(seen, (std::vector<std::string>{"listener visible", "0", "listener invisible", "2"}));
    // Removal names the same function and the same user pointer as the registration.
    Object::RemoveEventCallback(renderer, listener, nullptr);
    order = nullptr;
    Destroy(&renderer->GetGameObject());
}

// Does nothing by design: the test registers it for its renderer type and then reads that type's
// visible list from the cull results directly.
void NoVisibilityCallback(ISceneRenderer* const*, int32_t, const CameraCullingParameters&, const Matrix4x4f&) {}

// A camera's cull tells the renderers they became visible (the visible lists' listeners) while the
// jobs that build the per-type visible lists still read each renderer's type, as the camera does.
// Every renderer is seen, told once and listed under its type, whatever the jobs' timing.
TEST_F(RendererComponentTest, BecomingVisibleWhileTheListJobsReadTheTypesConcurrently)
{
    // Three blocks of the visible-list jobs (at least 500 indices each).
    const int kCount = 1500;
    std::vector<TestRenderer*> renderers;
    for (int i = 0; i < kCount; ++i)
        renderers.push_back(NewRendererOnGameObject(Vector3f(float(i), 0.0f, 0.0f)));
    GlobalCallbackRegistry& callbacks = GetGlobalCallbackRegistry();
    callbacks.rendererVisibility[TestRenderer::kTestRendererType].Register(&NoVisibilityCallback);
    RendererRegistry* registry = GetRendererRegistry();
    ASSERT_NE(registry, nullptr);
    ASSERT_EQ(registry->GetNodeCount(), size_t(kCount));
    // Drops whatever setting up the renderers recorded, so the count at the end covers this cull
    // alone.
    s_Messages.clear();

    // Lives outside the lambda because the cull results are destroyed when the lambda returns;
    // only the list's size is carried out.
    size_t listed = 0;
    RunWithJobWorkers(3,
                      [&]
                      {
                          CullResults results;
                          // Masks only: every layer, the default scene.
                          results.m_RendererCullingParameters.m_LayerCullingMask = ~0u;
                          results.m_RendererCullingParameters.m_SceneCullingMask = kSceneNodeDefaultSceneMask;
                          // List 0 holds the static nodes and list 1 the dynamic ones. The same
                          // numbers are used below to ask for the visible indices, so the two
                          // orders must agree.
                          results.m_Scene.m_Lists[0] = RendererCullingList{
                              registry->GetNodes(), registry->GetBounds(), int(registry->GetStaticCount())};
                          results.m_Scene.m_Lists[1] = RendererCullingList{registry->GetDynamicNodes(),
                                                                           registry->GetDynamicBounds(),
                                                                           int(registry->GetDynamicCount())};
                          results.ScheduleSceneCulling();
                          // Scheduled before the culling is completed, so these jobs may still be
                          // running when the listeners are invoked below. Completing them first
                          // would remove the overlap this test exists to exercise.
                          results.ScheduleVisibilityLists();
                          // The visible indices and counts passed to the listeners are results of
                          // the culling jobs, so those jobs must finish before the next statement
                          // reads them.
                          results.CompleteSceneCulling();
                          callbacks.visibleLists.Invoke(results.GetVisibleIndices(0), results.GetVisibleCount(0),
                                                        results.GetVisibleIndices(1), results.GetVisibleCount(1));
                          // The list for each type is written by jobs, so its size may be read
                          // only after this call.
                          results.CompleteVisibilityLists();
                          listed = results.m_VisibleByType[TestRenderer::kTestRendererType].size();
                      });
    EXPECT_EQ(listed, size_t(kCount));
    // The exact count catches a renderer told twice as well as one missed. The check of every
    // renderer's own state then shows that the 1500 messages were not spread unevenly.
    EXPECT_EQ(std::count(s_Messages.begin(), s_Messages.end(), "OnBecameVisible"), kCount);
    EXPECT_TRUE(std::all_of(renderers.begin(), renderers.end(),
                            [](const TestRenderer* renderer) { return renderer->IsVisibleInScene(); }));
    // The callback registry is global, so an entry left behind would stay active in the tests that
    // follow.
    callbacks.rendererVisibility[TestRenderer::kTestRendererType].Unregister(&NoVisibilityCallback);
    for (TestRenderer* renderer : renderers)
        Destroy(&renderer->GetGameObject());
}

TEST_F(RendererComponentTest, GameObjectCountsRenderersInTheSceneAndHearsReparentingMeanwhile)
{
    TestRenderer* first = NewRendererOnGameObject();
    GameObject& gameObject = first->GetGameObject();
    Transform& transform = *TransformOf(*first);
    const int32_t id = gameObject.GetInstanceID();
    const int32_t system = Renderer::GetHierarchyChangeSystem();
    ASSERT_GE(system, 0);
    // Looks up the hierarchy and the element index anew on each call, so the answer always
    // concerns the transform's present place.
    auto interested = [&]
    {
        return TransformHierarchyChangeDispatch::IsSystemInterested(*transform.GetHierarchy(),
                                                                    transform.GetElementIndex(), system);
    };

    EXPECT_EQ(Renderer::GetGameObjectRendererCount(id), 1);
    EXPECT_TRUE(interested());
    TestRenderer* second = AddRendererTo(gameObject);
    ASSERT_TRUE(second->IsInScene());
    EXPECT_EQ(Renderer::GetGameObjectRendererCount(id), 2);
    first->SetEnabled(false);
    // The count goes 1, 2, 1, 0 as renderers enter and leave. The interest in reparenting belongs
    // to the game object as a whole: it must outlast the first departure and end only with the
    // last, or the remaining renderer would miss hierarchy changes.
    EXPECT_EQ(Renderer::GetGameObjectRendererCount(id), 1);
    EXPECT_TRUE(interested());
    second->SetEnabled(false);
    EXPECT_EQ(Renderer::GetGameObjectRendererCount(id), 0);
    EXPECT_FALSE(interested());
    Destroy(&gameObject);
}

TEST_F(RendererComponentTest, EnablingWhileTheRegistryIsLockedWaitsForTheFlush)
{
    TestRenderer* renderer = NewRendererOnGameObject();
    renderer->SetEnabled(false);
    RendererRegistry& registry = *GetRendererRegistry();
    registry.Lock(true);
    renderer->SetEnabled(true);
    // While the registry is locked the renderer is enabled but has no node yet, which shows as the
    // handle -1.
    EXPECT_EQ(renderer->GetSceneHandle(), -1);
    registry.Lock(false);
    // Unlocking alone is not what this test relies on; the waiting addition is carried out by the
    // flush. That path must also raise the game object's count, which the last check confirms.
    registry.FlushPending();
    EXPECT_TRUE(renderer->IsInScene());
    EXPECT_EQ(Renderer::GetGameObjectRendererCount(renderer->GetGameObject().GetInstanceID()), 1);
    Destroy(&renderer->GetGameObject());
}

TEST_F(RendererComponentTest, DestroyingARendererWithdrawsItsWaitingAddition)
{
    TestRenderer* renderer = NewRendererOnGameObject();
    // Taken while the renderer still exists, because the game object outlives it here and its ID
    // is needed for the count afterwards.
    GameObject& gameObject = renderer->GetGameObject();
    renderer->SetEnabled(false);
    RendererRegistry& registry = *GetRendererRegistry();
    registry.Lock(true);
    // Leaves an addition waiting in the locked registry, which the destruction below has to
    // withdraw.
    renderer->SetEnabled(true);
    // The flush must not reach the destroyed renderer.
    Destroy(renderer);
    registry.Lock(false);
    registry.FlushPending();
    EXPECT_EQ(registry.GetNodeCount(), 0u);
    // The count must be 0 too: an addition that never took place may not leave a trace on the game
    // object.
    EXPECT_EQ(Renderer::GetGameObjectRendererCount(gameObject.GetInstanceID()), 0);
    Destroy(&gameObject);
}

TEST_F(RendererComponentTest, NodeWordCarriesShadowModeOccludeeAndTheWillRenderReceiver)
{
    TestRenderer* renderer = NewRendererOnGameObject();
    RendererRegistry& registry = *GetRendererRegistry();
    // Used only for the initial values. The later checks go through the handle again, so they do
    // not depend on the node staying at the same address.
    const SceneNode& node = registry.GetNodes()[renderer->GetSceneHandle()];
    EXPECT_EQ(node.GetShadowCastingMode(), 1u);
    EXPECT_EQ(node.m_CullingFlag, 1);
    EXPECT_FALSE(node.WantsWillRenderObject());

    renderer->SetShadowCastingMode(3);
    // Writing the flag word directly notifies nobody; RefreshSceneState below is what carries the
    // occludee bit and the shadow mode into the node.
    renderer->GetRendererData().m_Flags &= ~kRendererDynamicOccludee;
    renderer->RefreshSceneState();
    EXPECT_EQ(registry.GetNodes()[renderer->GetSceneHandle()].GetShadowCastingMode(), 3u);
    EXPECT_EQ(registry.GetNodes()[renderer->GetSceneHandle()].m_CullingFlag, 0);

    // The game object's message mask names the will-render message: bit 28 follows it.
    renderer->ApplyMessageMask(1u << kWillRenderObjectMessage.messageID);
    EXPECT_TRUE(registry.GetNodes()[renderer->GetSceneHandle()].WantsWillRenderObject());
    // An empty mask must clear the bit again, otherwise the node would keep asking for a message
    // that nothing receives.
    renderer->ApplyMessageMask(0);
    EXPECT_FALSE(registry.GetNodes()[renderer->GetSceneHandle()].WantsWillRenderObject());
    Destroy(&renderer->GetGameObject());
}

TEST_F(RendererComponentTest, UpdatePassPlacesMovedRenderersAndKeepsMotionHistory)
{
    TestRenderer* renderer = NewRendererOnGameObject(Vector3f(1.0f, 2.0f, 3.0f));
    RendererRegistry& registry = *GetRendererRegistry();
    RendererUpdateManager& manager = *RendererUpdateManager::Get();
    // Entering the scene marks the renderer as needing an update; its bounds in the registry are
    // only dependable after a pass.
    EXPECT_FALSE(manager.IsRendererUpToDate(*renderer));

    manager.UpdateAll(registry);
    EXPECT_TRUE(manager.IsRendererUpToDate(*renderer));
    // A reference into the renderer, so the checks further down see what the later passes write.
    const BaseRendererData& data = renderer->GetRendererData();
    EXPECT_EQ(data.m_WorldBounds.GetCenter(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(registry.GetBounds()[renderer->GetSceneHandle()].GetCenter(), Vector3f(1.0f, 2.0f, 3.0f));
    // The first update after entering the scene has no motion.
    EXPECT_EQ(data.m_PreviousWorldMatrix.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));

    // A motion-vector frame: the move is remembered against the previous placement.
    manager.AdvanceFrameCounter();
    TransformOf(*renderer)->SetPosition(Vector3f(4.0f, 2.0f, 3.0f));
    manager.UpdateAll(registry);
    EXPECT_EQ(data.m_WorldMatrix.GetPosition(), Vector3f(4.0f, 2.0f, 3.0f));
    EXPECT_EQ(data.m_PreviousWorldMatrix.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));

    // Another motion-vector frame without a move: the renderer stops producing motion.
    manager.AdvanceFrameCounter();
    // Nothing moved, yet the pass still has to visit the renderer to bring the previous matrix up
    // to x = 4. If it were skipped, it would go on showing a motion of three units while standing
    // still.
    manager.UpdateAll(registry);
    EXPECT_EQ(data.m_PreviousWorldMatrix.GetPosition(), Vector3f(4.0f, 2.0f, 3.0f));
    Destroy(&renderer->GetGameObject());
}

TEST_F(RendererComponentTest, ChangingTheMaterialCountMarksAnInSceneRendererForTheNextPass)
{
    TestRenderer* renderer = NewRendererOnGameObject();
    renderer->SetMaterialCount(1);
    RendererUpdateManager& manager = *RendererUpdateManager::Get();
    manager.UpdateAll(*GetRendererRegistry());
    ASSERT_TRUE(manager.IsRendererUpToDate(*renderer));

    // Setting the count it already has must not mark the renderer, or unchanged renderers would be
    // updated again in the next pass.
    renderer->SetMaterialCount(1);
    EXPECT_TRUE(manager.IsRendererUpToDate(*renderer));
    renderer->SetMaterialCount(2);
    EXPECT_FALSE(manager.IsRendererUpToDate(*renderer));
    manager.UpdateAll(*GetRendererRegistry());
    EXPECT_TRUE(manager.IsRendererUpToDate(*renderer));
    Destroy(&renderer->GetGameObject());
}

TEST_F(RendererComponentTest, BoundsAreBroughtUpToDateOnRequest)
{
    TestRenderer* renderer = NewRendererOnGameObject(Vector3f(0.0f, 5.0f, 0.0f));
    // No update pass has run, so the getter itself must bring the bounds up to date before
    // returning them.
    EXPECT_EQ(renderer->GetWorldAABB().GetCenter(), Vector3f(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(renderer->GetLocalAABB().GetExtent(), Vector3f(0.5f, 0.5f, 0.5f));

    // Out of the scene the update writes its bounds to scratch, not into the registry.
    renderer->SetEnabled(false);
    // The renderer has no node now, so the request must still find the new position: a stale
    // answer would have its centre at y = 5.
    TransformOf(*renderer)->SetPosition(Vector3f(0.0f, 6.0f, 0.0f));
    EXPECT_EQ(renderer->GetWorldAABB().GetCenter(), Vector3f(0.0f, 6.0f, 0.0f));
    Destroy(&renderer->GetGameObject());
}

// An empty function whose only purpose is its address: it makes the callback set of one type
// differ from the others.
void OtherUpdate(RendererUpdateContext*, const TransformElement*, const uint64_t*, uint32_t) {}

TEST_F(RendererComponentTest, TypesWithTheSameCallbacksShareOneSystemAndReRegisteringKeepsTheOwner)
{
    RendererUpdateManager& manager = *RendererUpdateManager::Get();
    // A copy, not a reference, so the comparisons below are against the entry as it was before the
    // further registrations.
    const RendererUpdateManager::Entry own = manager.GetEntry(TestRenderer::kTestRendererType);
    ASSERT_GE(own.system, 0);
    EXPECT_EQ(own.owner, 1);

    // Type 2 passes the very same four functions, so it joins the existing system and is not its
    // owner.
    RegisterRendererNodeCallbacks(2, &TestRenderer::UpdateTransforms, &CreateRendererUpdateContext,
                                  &CreateRendererUpdateContextForOne, &DestroyRendererUpdateContext);
    EXPECT_EQ(manager.GetEntry(2).system, own.system);
    EXPECT_EQ(manager.GetEntry(2).owner, 0);

    // One differing callback out of four is enough for a system of its own, which this type then
    // owns.
    RegisterRendererNodeCallbacks(4, &OtherUpdate, &CreateRendererUpdateContext, &CreateRendererUpdateContextForOne,
                                  &DestroyRendererUpdateContext);
    EXPECT_NE(manager.GetEntry(4).system, own.system);
    EXPECT_EQ(manager.GetEntry(4).owner, 1);

    // The same type again: it must not take itself for another owner of the callbacks.
    RegisterRendererNodeCallbacks(TestRenderer::kTestRendererType, &TestRenderer::UpdateTransforms,
                                  &CreateRendererUpdateContext, &CreateRendererUpdateContextForOne,
                                  &DestroyRendererUpdateContext);
    EXPECT_EQ(manager.GetEntry(TestRenderer::kTestRendererType).system, own.system);
    EXPECT_EQ(manager.GetEntry(TestRenderer::kTestRendererType).owner, 1);

    // The bookkeeping alone could look right while updates no longer arrive, so a pass is run to
    // show that the renderer is still placed after all the registrations.
    TestRenderer* renderer = NewRendererOnGameObject(Vector3f(7.0f, 0.0f, 0.0f));
    manager.UpdateAll(*GetRendererRegistry());
    EXPECT_EQ(renderer->GetRendererData().m_WorldBounds.GetCenter(), Vector3f(7.0f, 0.0f, 0.0f));
    Destroy(&renderer->GetGameObject());
}

TEST_F(RendererComponentTest, FrameHooksGetTheFrameCounter)
{
    RendererUpdateManager& manager = *RendererUpdateManager::Get();
    // Static so that the hook, which captures nothing, can write to it. It starts at -1, a value
    // the counter does not reach here, so a hook that never ran is noticed.
    static int32_t s_SeenFrame = -1;
    manager.SetFrameHook(5, [](RendererRegistry&, int32_t frame) { s_SeenFrame = frame; });
    manager.AdvanceFrameCounter();
    manager.AdvanceFrameCounter();
    manager.RunFrameHooks(*GetRendererRegistry());
    // Advancing does not run the hook; one run after two advances hands over 2. This also relies
    // on the counter starting from zero in each test.
    EXPECT_EQ(s_SeenFrame, 2);
}

TEST_F(RendererComponentTest, PropertyBlockIsCopiedOnlyWhileShared)
{
    TestRenderer* renderer = NewRenderer();
    // The first request creates the block with the renderer as its only holder, and a second
    // request returns the same object.
    ShaderPropertySheet& first = renderer->GetWritablePropertyBlock();
    EXPECT_EQ(first.GetRefCount(), 1);
    EXPECT_EQ(&renderer->GetWritablePropertyBlock(), &first);

    first.Retain(); // another holder, such as a render node
    // With two holders, writing in place would change what the other one sees, so the renderer
    // gets a copy and gives up its share of the original: first falls from 2 to 1 and the copy
    // starts at 1.
    ShaderPropertySheet& copy = renderer->GetWritablePropertyBlock();
    EXPECT_NE(&copy, &first);
    EXPECT_EQ(first.GetRefCount(), 1);
    EXPECT_EQ(copy.GetRefCount(), 1);
    // Gives back the reference taken by Retain above, the last one left; first must not be used
    // after this.
    first.Release();
    renderer->ReleasePropertyBlock();
    // Releasing leaves the renderer without a block, not with an empty one.
    EXPECT_EQ(renderer->GetPropertyBlock(), nullptr);
    Destroy(renderer);
}

TEST_F(RendererComponentTest, StaticBatchRootFallsBackToTheIdentityTransform)
{
    TestRenderer* renderer = NewRendererOnGameObject();
    EXPECT_EQ(renderer->GetStaticBatchRootOrTransform(), TransformOf(*renderer));
    // A batch of one sub-mesh with no root assigned. The renderer's own transform must no longer
    // be used, so the shared identity transform is returned instead.
    renderer->SetStaticBatchInfo(0, 1);
    Transform* identity = renderer->GetStaticBatchRootOrTransform();
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(identity, Renderer::GetInternalIdentityTransform());
    EXPECT_STREQ(identity->GetGameObject().GetName(), "InternalIdentityTransform");
    Destroy(&renderer->GetGameObject());
}

} // namespace
