// Canvases and canvas groups on real game objects: screen placement, the clamped setters, the
// stored form, the manager's root order and layering, and the group alpha product.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasQuadGeometry.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Modules/UI/RectTransformUtility.h"
#include "Modules/UI/TestSupport/CanvasObjectWorld.h"
#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Tags/TagManager.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

using UI::Canvas;
using UI::CanvasGroup;

namespace
{
// Exercises canvases, canvas groups and canvas renderers through their setters and fields on real
// game objects, then checks the lists, records, batches and log entries that result. The fixtures
// stack: the base one installs the screen-size hook, the canvas manager and an object world, the
// next adds a material liveness function, and the last puts a null graphics device underneath.
// Batch tests follow one path: change something, call UpdateBatches, wait for the jobs where their
// output is read, then look at the canvas's batch data. The hooks, the manager and the device
// pointers are global state, so the fixtures take them down again after the world that uses them.
int s_GroupChanges = 0;

Vector2f Screen1136x640()
{
    // The overlay arithmetic below rests on this size. Both numbers halve exactly, so the tests
    // can compare floats with plain equality.
    return Vector2f(1136.0f, 640.0f);
}

// Counts calls and ignores the sender and the data, so a test learns how many notifications
// arrived but not which group sent them.
void HeardGroupChange(Object*, int32_t, MessageData&)
{
    ++s_GroupChanges;
}

// The helpers keep no list of the objects they make. A test destroys one itself where the
// destruction is what it checks, or where a loop must start its next case without the previous
// canvas.
class CanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counter is a global and would otherwise carry its value over from the test before.
        s_GroupChanges = 0;
        CameraHooks hooks;
        hooks.screenSize = &Screen1136x640;
        // Setting the hooks returns the ones they replace; TearDown needs them to put the earlier
        // state back.
        m_PreviousHooks = SetCameraHooks(hooks);
        // The manager comes before the world and goes after it, because canvases enter and leave
        // its root list for as long as they exist.
        UI::CreateCanvasManager();
        m_World = NewCanvasObjectWorld(&RegisterCallbacks, &RegisterTagManagerClass);
    }
    void TearDown() override
    {
        // The slot is emptied before the world goes, so the manager table does not keep a pointer
        // to a tag manager past its world. Tests that installed none pass through here as well.
        SetManagerInTable(kTagManagerSlot, nullptr);
        delete m_World;
        UI::DestroyCanvasManager();
        SetCameraHooks(m_PreviousHooks);
    }
    // The callback is registered for the canvas class, so a canvas on the group's own object is
    // one receiver and one notification adds exactly one to the counter.
    static void RegisterCallbacks()
    {
        // A canvas stands in as the listener of group changes below a group.
        GetMessageDispatchTable().RegisterMessageCallback(Canvas::GetClassTypeRecord(), kCanvasGroupChangedMessage,
                                                          &HeardGroupChange, nullptr);
    }

    static GameObject* NewRectObject(const char* name, GameObject* parent = nullptr)
    {
        return NewRectGameObject(name, parent);
    }
    template <class T> static T* Add(GameObject& gameObject) { return AddCanvasComponent<T>(gameObject); }
    // The object gets no parent, so the canvas starts as a root. Tests that need a nested canvas
    // add the component to a child object instead.
    static Canvas* NewOverlay(const char* name, int16_t order = 0)
    {
        GameObject* gameObject = NewRectObject(name);
        Canvas* canvas = Add<Canvas>(*gameObject);
        canvas->SetRenderMode(UI::kCanvasScreenSpaceOverlay);
        canvas->SetSortingOrder(order);
        return canvas;
    }
    // The cast gives null for a plain transform, and callers use the result unchecked, so this is
    // for canvases on objects made by NewRectObject.
    static UI::RectTransform* RectOf(Canvas& canvas)
    {
        return dynamic_object_cast<UI::RectTransform>(canvas.GetGameObject().GetTransformComponent());
    }

    // A tag manager with the layers "Back" (ID 7, value -1), "Default" (0) and "Front" (ID 9, 1).
    static void InstallSortingLayers()
    {
        TagManager* tags = NewObject<TagManager>();
        tags->SetDefaultValues();
        // The array order is what matters: a layer's value follows its place relative to
        // "Default", one before giving -1 and one after giving 1. The IDs merely identify the
        // layers and say nothing about order.
        const SortingLayerEntry layers[] = {{"Back", 7}, {"Default", 0}, {"Front", 9}};
        tags->GetTables().SetSortingLayers(layers, 3);
        // Tests that need the layers call this helper before making their canvases, so the IDs can
        // be looked up from the first setter call on.
        SetManagerInTable(kTagManagerSlot, tags);
    }

    CameraHooks m_PreviousHooks;
    GameObjectWorld* m_World = nullptr;
};
} // namespace

TEST_F(CanvasTest, OverlayCoversTheScreenAtItsScale)
{
    Canvas* canvas = NewOverlay("Canvas");
    canvas->SetScaleFactor(2.0f);
    UI::RectTransform* rect = RectOf(*canvas);
    // The size is in canvas units: 1136 / 2 by 640 / 2. Multiplied by the local scale of 2 it
    // covers the screen again.
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(568.0f, 320.0f));
    // The same numbers for another reason: with the pivot in the middle, the position is the
    // screen's centre in pixels, which at scale 2 happens to equal the size delta.
    EXPECT_EQ(rect->GetPosition(), Vector3f(568.0f, 320.0f, 0.0f));
    EXPECT_EQ(rect->GetLocalScale(), Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(rect->GetPivot(), Vector2f(0.5f, 0.5f));
}

TEST_F(CanvasTest, SettersClampAndIgnoreNaN)
{
    Canvas* canvas = NewOverlay("Canvas");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    canvas->SetScaleFactor(0.0f);
    EXPECT_EQ(canvas->GetScaleFactor(), 0.0001f);
    // The minimum stored by the call before shows that NaN was dropped. Had it been stored, the
    // comparison would fail, since NaN equals nothing, itself included.
    canvas->SetScaleFactor(nan);
    EXPECT_EQ(canvas->GetScaleFactor(), 0.0001f);
    canvas->SetReferencePixelsPerUnit(0.0f);
    EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), 0.0001f);
    // Ignored like a NaN scale, not stored.
    canvas->SetReferencePixelsPerUnit(nan);
    EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), 0.0001f);
    // The managed property truncates to 16 bits.
    canvas->SetSortingOrder(int16_t(70000));
    // The cast wraps modulo 65536: 70000 - 65536 = 4464.
    EXPECT_EQ(canvas->GetSortingOrder(), 4464);
}

TEST_F(CanvasTest, CameraModeWithoutACameraIsAnOverlay)
{
    Canvas* canvas = NewOverlay("Canvas");
    canvas->SetRenderMode(UI::kCanvasScreenSpaceCamera);
    // The field keeps the mode that was asked for, while the getter answers with the mode in
    // effect. Code that needs the requested mode has to read the field.
    EXPECT_EQ(canvas->m_RenderMode, UI::kCanvasScreenSpaceCamera);
    EXPECT_EQ(canvas->GetRenderMode(), UI::kCanvasScreenSpaceOverlay);
}

TEST_F(CanvasTest, OverlaysDrawInSortingOrder)
{
    Canvas* five = NewOverlay("Five", 5);
    Canvas* minusThree = NewOverlay("MinusThree", -3);
    UI::CanvasManager& manager = *UI::GetCanvasManager();
    // Asserted rather than expected, because the lines below index into the list.
    ASSERT_EQ(manager.GetRootCanvases().size(), 2u);
    EXPECT_EQ(manager.GetRootCanvases()[0], minusThree);
    // The render order is the place in the sorted list counted from 0: -3 takes place 0 and 5
    // takes place 1.
    EXPECT_EQ(manager.GetRenderOrder(*five), 1);
    // Equal orders fall back to instance IDs after a re-sort.
    five->SetSortingOrder(-3);
    // No sort is asked for after the setter, so changing the order must itself re-sort the list.
    // The expected first canvas is worked out from the IDs, so the test does not depend on which
    // ID creation hands out first.
    const Canvas* first = five->GetInstanceID() < minusThree->GetInstanceID() ? five : minusThree;
    EXPECT_EQ(manager.GetRootCanvases()[0], first);
}

TEST_F(CanvasTest, NestedCanvasJoinsItsParentsList)
{
    Canvas* root = NewOverlay("Root");
    GameObject* child = NewRectObject("Child", &root->GetGameObject());
    Canvas* nested = Add<Canvas>(*child);
    EXPECT_EQ(nested->GetParentCanvas(), root);
    EXPECT_EQ(nested->GetRootCanvas(), root);
    // A nested canvas is held by its parent's list and not by the manager's: two canvases exist
    // here, yet the manager counts one root.
    ASSERT_EQ(root->GetNestedCanvases().size(), 1u);
    EXPECT_EQ(UI::GetCanvasManager()->GetRootCanvases().size(), 1u);
    // The effective mode and order come from the root.
    EXPECT_EQ(nested->GetRenderMode(), UI::kCanvasScreenSpaceOverlay);
}

TEST_F(CanvasTest, StoredFormFollowsTheFieldTable)
{
    Canvas* canvas = NewOverlay("Canvas", 7);
    canvas->m_PlaneDistance = 50.0f;
    canvas->m_AdditionalShaderChannelsFlag = 1;
    canvas->m_TargetDisplay = 2;
    ByteArray bytes = WriteObjectBytes(*canvas);
    // Behaviour: game object PPtr (4 + 8) and enabled byte padded to 4; then the canvas's fields.
    ASSERT_EQ(bytes.size(), 12u + 4u + 4u + 12u + 4u + 4u + 4u + 4u + 4u + 2u + 1u);
    // Skips the Behaviour part: 12 bytes of game object PPtr and 4 for the padded enabled byte.
    const uint8_t* canvasBytes = bytes.data() + 16;
    int32_t mode;
    float plane;
    int32_t flags;
    int16_t order;
    std::memcpy(&mode, canvasBytes, 4);
    // The offsets are running sums of the sizes asserted above: 4 + 12 = 16 for the plane
    // distance, 28 for the channel flags, 36 for the order and 38 for the display. Inserting,
    // removing or resizing a field shifts those after it. Copying the bytes out avoids reading a
    // typed value through a pointer into the byte array.
    std::memcpy(&plane, canvasBytes + 16, 4);
    std::memcpy(&flags, canvasBytes + 28, 4);
    std::memcpy(&order, canvasBytes + 36, 2);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(plane, 50.0f);
    EXPECT_EQ(canvasBytes[21], 1); // receives events
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(order, 7);
    // The display takes a single byte and ends the stored form, with no padding after it: 16 + 39
    // = 55 bytes.
    EXPECT_EQ(int8_t(canvasBytes[38]), 2);
}

TEST_F(CanvasTest, AVersion2CanvasReadByTypeTreeGetsChannelFlags25)
{
    Canvas* source = NewOverlay("Source");
    // Stored as 0 so that the 25 expected further down cannot have come from the bytes.
    source->m_AdditionalShaderChannelsFlag = 0;
    TypeTree stored(kMemTempAlloc);
    BuildObjectTypeTree(*source, stored);
    ByteArray bytes = WriteObjectBytes(*source);
    Canvas* current = NewOverlay("Current");
    // The control case, read with the tree as built. It has to come first, because the tree is
    // edited in place below.
    SafeReadObjectBytes(*current, stored, bytes);
    EXPECT_EQ(current->m_AdditionalShaderChannelsFlag, 0);

    // Just the root node's version changes; the bytes and the other nodes stay the same, so the
    // different result comes from the version alone.
    stored.GetNodes()[0].m_Version = 2;
    Canvas* old = NewOverlay("Old");
    SafeReadObjectBytes(*old, stored, bytes);
    EXPECT_EQ(old->m_AdditionalShaderChannelsFlag, 25);
    // The binary reader keeps what was stored.
    Canvas* binary = NewOverlay("Binary");
    // This reader is given no type tree and so has no stored version to act on, which is why the 0
    // survives.
    ReadObjectBytes(*binary, bytes);
    EXPECT_EQ(binary->m_AdditionalShaderChannelsFlag, 0);
}

TEST(CanvasLayering, LayerAndOrderInTheLowWordTopBitsSet)
{
    const uint64_t value = UI::GetCanvasLayeringValue(0, 0);
    // Layer and order are each offset by 32768 and packed into 16 bits, the layer above. The
    // offset makes signed values compare correctly as unsigned ones: -32768 becomes 0 and 0
    // becomes 32768.
    EXPECT_EQ(uint32_t(value), (32768u * 65536u) | 32768u);
    // The shift leaves the top 20 of the 64 bits, which are set; the next check covers the 12 bits
    // between them and the low word.
    EXPECT_EQ(value >> 44, 0xFFFFFu);
    EXPECT_EQ((value >> 32) & 0xFFFu, 0u);
    // Layer 1 gives 32768 + 1 and order -3 gives 32768 - 3, so the layer decides first and the
    // order breaks ties.
    EXPECT_EQ(uint32_t(UI::GetCanvasLayeringValue(1, -3)), (32769u * 65536u) | 32765u);
}

TEST_F(CanvasTest, GroupAlphaClampsAndNotifies)
{
    Canvas* canvas = NewOverlay("Canvas");
    CanvasGroup* group = Add<CanvasGroup>(canvas->GetGameObject());
    // Drops whatever adding the group sent, so the counts below start from the first alpha change.
    s_GroupChanges = 0;
    // Compared before clamping: 1.5 differs from the stored 1, so it notifies.
    group->SetAlpha(1.5f);
    EXPECT_EQ(group->GetAlpha(), 1.0f);
    EXPECT_EQ(s_GroupChanges, 1);
    // Clamped at the other end: -0.2 is stored as 0, which the next call then repeats.
    group->SetAlpha(-0.2f);
    EXPECT_EQ(group->GetAlpha(), 0.0f);
    EXPECT_EQ(s_GroupChanges, 2);
    group->SetAlpha(0.0f);
    EXPECT_EQ(s_GroupChanges, 2) << "the stored value again does nothing";
    group->SetEnabled(false);
    EXPECT_EQ(s_GroupChanges, 3) << "disabling notifies the subtree";
    group->SetAlpha(0.5f);
    EXPECT_EQ(s_GroupChanges, 3) << "a disabled group stores without notifying";
    EXPECT_EQ(group->GetAlpha(), 0.5f);
}

TEST_F(CanvasTest, NestedGroupsMultiplyUnlessTheInnerIgnoresItsParents)
{
    GameObject* outer = NewRectObject("Outer");
    GameObject* inner = NewRectObject("Inner", outer);
    GameObject* leaf = NewRectObject("Leaf", inner);
    CanvasGroup* outerGroup = Add<CanvasGroup>(*outer);
    CanvasGroup* innerGroup = Add<CanvasGroup>(*inner);
    outerGroup->SetAlpha(0.5f);
    innerGroup->SetAlpha(0.5f);
    // The walk starts at a leaf that has no group of its own, so the factors come from the two
    // groups above it.
    const Transform* start = GameObjectWorld::TransformOf(leaf);
    // 1 x 0.5 x 0.5 = 0.25. The last argument is a starting factor, so 0.5 in the next line halves
    // the result to 0.125.
    EXPECT_EQ(UI::ComputeCanvasGroupAlpha(start, nullptr, 1.0f), 0.25f);
    EXPECT_EQ(UI::ComputeCanvasGroupAlpha(start, nullptr, 0.5f), 0.125f);
    innerGroup->m_IgnoreParentGroups = true;
    // With the outer group and the starting factor both counted this would be 0.125 as above, and
    // with just one of them beside the inner alpha 0.25. The result of 0.5 means both were left
    // out.
    EXPECT_EQ(UI::ComputeCanvasGroupAlpha(start, nullptr, 0.5f), 0.5f) << "no factor after an ignoring group";
    // Reset before the inner group is disabled, so the last check sees the effect of disabling
    // alone: 1 x 0.5 from the outer group.
    innerGroup->m_IgnoreParentGroups = false;
    innerGroup->SetEnabled(false);
    EXPECT_EQ(UI::ComputeCanvasGroupAlpha(start, nullptr, 1.0f), 0.5f) << "a disabled group does not count";
}

TEST_F(CanvasTest, PixelAdjustSnapsOnlyOnPixelPerfectScreenCanvases)
{
    Canvas* canvas = NewOverlay("Canvas");
    canvas->SetScaleFactor(2.0f);
    Transform* element = RectOf(*canvas);
    const Vector2f point(10.3f, 7.2f);
    EXPECT_EQ(UI::RectTransformUtility::PixelAdjustPoint(point, element, canvas), point) << "not pixel perfect";
    canvas->m_PixelPerfect = true;
    // The canvas rect starts at (-284, -160): 568 x 320 around the centre pivot.
    const Vector2f snapped = UI::RectTransformUtility::PixelAdjustPoint(point, element, canvas);
    // Snapping works in screen pixels counted from the canvas's corner. For x: (10.3 + 284) x 2 =
    // 588.6, rounded to 589, then 589 / 2 - 284 = 10.5. For y: (7.2 + 160) x 2 = 334.4, rounded to
    // 334, then 334 / 2 - 160 = 7.
    EXPECT_FLOAT_EQ(snapped.x, 10.5f);
    EXPECT_FLOAT_EQ(snapped.y, 7.0f);
    // Pixel perfect stays on, so it is the mode alone that turns the snapping off here.
    canvas->SetRenderMode(UI::kCanvasWorldSpace);
    EXPECT_EQ(UI::RectTransformUtility::PixelAdjustPoint(point, element, canvas), point) << "world space";
}

namespace
{
// The renderer tests use plain numbers such as 5, 6 and 9 as material IDs with no material objects
// behind them. This makes positive IDs count as live and leaves 0 meaning none.
bool LiveAboveZero(int32_t id)
{
    return id > 0;
}

class CanvasRendererTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        m_Previous = UI::SetCanvasMaterialLiveFunction(&LiveAboveZero);
    }
    void TearDown() override
    {
        // The world goes first, so the liveness function is still the test's own while the
        // renderers are destroyed.
        CanvasTest::TearDown();
        UI::SetCanvasMaterialLiveFunction(m_Previous);
    }
    // The x argument sets where the quad starts. The tests keep images at least 20 apart, so the
    // 10-wide quads do not overlap.
    static UI::CanvasRenderer* NewImage(GameObject* parent, float x, int32_t subMeshes = 1)
    {
        return NewCanvasImage(parent, x, subMeshes);
    }

    UI::CanvasMaterialLiveFunction m_Previous = nullptr;
};
} // namespace

TEST_F(CanvasRendererTest, MaterialIndexOutsideTheListIsReportedAndChangesNothing)
{
    Canvas* canvas = NewOverlay("Canvas");
    UI::CanvasRenderer* renderer = NewImage(&canvas->GetGameObject(), 0);
    // The image has one material, so 0 is the sole valid index; these are its neighbours on both
    // sides.
    for (int32_t index : {-1, 1})
    {
        // Made anew for each index, so the two entries asserted below are the main and the pop
        // setter's reports for that index alone.
        LogRecorder log;
        renderer->SetMaterial(9, index);
        renderer->SetPopMaterial(9, index);
        ASSERT_EQ(log.Entries().size(), 2u);
        EXPECT_EQ(log.Entries()[0].message, "Failed setting material. Index is out of bounds.");
    }
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
}

TEST_F(CanvasRendererTest, TotalsCountEightSubMeshesNoneWhenCulledTwiceWithPop)
{
    Canvas* canvas = NewOverlay("Canvas");
    UI::CanvasRenderer* renderer = nullptr;
    {
        // The recorder's scope ends with this block, so it takes in the submesh message and
        // nothing from the updates that follow.
        LogRecorder log;
        renderer = NewImage(&canvas->GetGameObject(), 0, 10);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message,
                  "Mesh 'Quad' has more than the 8 submeshes. Extra submeshes will be ignored.");
    }
    renderer->SetMaterialCount(8);
    canvas->UpdateBatches();
    // The reference is to the canvas's own data and not a copy, so the later updates are seen
    // through it.
    UI::CanvasBatchData& data = canvas->GetBatchData();
    // Eight quads of 4 vertices and 6 indices make 32 and 48. The two extra submeshes add nothing
    // to the totals.
    EXPECT_EQ(data.vertexTotal, 32);
    EXPECT_EQ(data.indexTotal, 48);
    ASSERT_EQ(data.records.size(), 1u);
    EXPECT_EQ(data.records[0].drawCount, 8);
    renderer->SetCull(true);
    canvas->UpdateBatches();
    EXPECT_EQ(data.vertexTotal, 0);
    EXPECT_EQ(data.indexTotal, 0);
    renderer->SetCull(false);
    renderer->SetHasPopInstruction(true);
    canvas->UpdateBatches();
    EXPECT_EQ(data.vertexTotal, 64) << "a pop instruction doubles the counts";
    EXPECT_EQ(data.records.size(), 2u) << "main and pop records";
}

TEST_F(CanvasRendererTest, ClearKeepsPopMaterialsAndClipping)
{
    Canvas* canvas = NewOverlay("Canvas");
    UI::CanvasRenderer* renderer = NewImage(&canvas->GetGameObject(), 0);
    renderer->SetPopMaterialCount(1);
    renderer->SetPopMaterial(6, 0);
    renderer->EnableRectClipping(Rectf(1, 2, 3, 4));
    renderer->SetHasPopInstruction(true);
    canvas->UpdateBatches();
    renderer->Clear();
    canvas->UpdateBatches();
    UI::CanvasBatchData& data = canvas->GetBatchData();
    ASSERT_EQ(data.records.size(), 2u);
    // With a pop instruction a renderer owns two neighbouring records, the main one first and the
    // pop one after it. Clear empties the geometry and material of the first but leaves the pop
    // instruction itself, so both are still here.
    EXPECT_EQ(data.records[0].geometry, nullptr);
    EXPECT_EQ(data.records[0].materialIDs[0], 0);
    EXPECT_EQ(data.records[1].materialIDs[0], 6) << "pop materials stay";
    EXPECT_TRUE(data.records[1].rectClipping);
    // The rectangle is given as x, y, width, height, so 3 is the width.
    EXPECT_EQ(data.records[1].clipRect.width, 3.0f);
}

TEST_F(CanvasRendererTest, PopInstructionWithoutACanvasDoesNothing)
{
    GameObject* loose = NewRectObject("Loose");
    UI::CanvasRenderer* renderer = Add<UI::CanvasRenderer>(*loose);
    renderer->SetHasPopInstruction(true);
    // The flag is stored even though there is no canvas whose records it could change. A depth of
    // -1 is the answer for a renderer without a record.
    EXPECT_TRUE(renderer->HasPopInstruction());
    EXPECT_EQ(renderer->GetCanvas(), nullptr);
    EXPECT_EQ(renderer->GetAbsoluteDepth(), -1);
}

TEST_F(CanvasRendererTest, RecordsFollowTheHierarchyAndBatch)
{
    Canvas* canvas = NewOverlay("Canvas");
    UI::CanvasRenderer* first = NewImage(&canvas->GetGameObject(), 0);
    UI::CanvasRenderer* second = NewImage(&canvas->GetGameObject(), 100);
    EXPECT_EQ(first->GetAbsoluteDepth(), -1) << "before the canvas built its records";
    canvas->UpdateBatches();
    // Needed before the batch output is read: it is produced by jobs that UpdateBatches starts and
    // does not wait for.
    canvas->WaitForCanvasBatchJobsForTests();
    EXPECT_EQ(first->GetAbsoluteDepth(), 0);
    EXPECT_EQ(second->GetAbsoluteDepth(), 1);
    const UI::CanvasBatchOutput& output = canvas->GetDrawData().output;
    // Both images use the same material and nothing draws between them, so they merge into one
    // batch: 2 x 4 = 8 vertices and 2 x 6 = 12 indices.
    ASSERT_EQ(output.batches.size(), 1u);
    EXPECT_EQ(output.batches[0].materialID, 5);
    EXPECT_EQ(output.subBatches[0].range.vertexCount, 8u);
    EXPECT_EQ(output.subBatches[0].range.indexCount, 12u);
}

TEST_F(CanvasRendererTest, ARendererDestroyedAfterWillDestroyRemovesBothRecords)
{
    Canvas* canvas = NewOverlay("Canvas");
    UI::CanvasRenderer* renderer = NewImage(&canvas->GetGameObject(), 0);
    renderer->SetHasPopInstruction(true);
    canvas->UpdateBatches();
    UI::CanvasBatchData& data = canvas->GetBatchData();
    ASSERT_EQ(data.records.size(), 2u);
    SharedGeometry* geometry = data.records[0].geometry;
    ASSERT_NE(geometry, nullptr);
    // The test's own reference keeps the geometry alive while its other holders let go, so the
    // count can still be read at the end, when 1 means that this reference is the last.
    geometry->AddRef();
    // Destruction clears the canvas first (WillDestroy); the records' owner still has a batch job
    // reading them, which is completed before they go.
    renderer->WillDestroy();
    // The renderer has already lost its canvas here, so the destruction below cannot find its
    // records by way of GetCanvas.
    EXPECT_EQ(renderer->GetCanvas(), nullptr);
    DestroyObjectImmediate(renderer, true);
    // The slots are emptied in place and not erased, which is why indices 0 and 1 can still be
    // read after the renderer is gone.
    EXPECT_EQ(data.handles[0], nullptr);
    EXPECT_EQ(data.handles[1], nullptr);
    EXPECT_EQ(data.records[0].geometry, nullptr);
    EXPECT_EQ(data.records[1].geometry, nullptr);
    EXPECT_EQ(geometry->GetRefCount(), 1) << "the records, the pending batch and the renderer let go";
    geometry->Release();
}

namespace
{
// A null device whose buffer writes can be refused, as a device refuses to map a buffer it cannot.
class RefusingWriteDevice : public GfxDeviceNull
{
public:
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        // Counted before the decision, so a refused write counts as well. A refusal returns null
        // without calling the base class, so no write is left open.
        ++writesBegun;
        return refuse ? nullptr : GfxDeviceNull::BeginBufferWrite(buffer, offset, size);
    }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        // Counts and passes the call on, so the buffer is still deleted by the base class.
        ++buffersDeleted;
        GfxDeviceNull::DeleteBuffer(buffer);
    }
    bool refuse = false;
    int writesBegun = 0;
    int buffersDeleted = 0;
};

class CanvasDeviceTest : public CanvasRendererTest
{
protected:
    void SetUp() override
    {
        ResetGfxDeviceHooks();
        ResetGraphicsCaps();
        SetGfxDevice(&m_Device);
        SetBackendGfxDevice(&m_Device);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        // The device is in place before the base fixture makes the manager and the world, so
        // anything they create already finds it.
        CanvasRendererTest::SetUp();
    }
    void TearDown() override
    {
        // The world goes while the device is still installed, because canvases give their buffers
        // back through it. The global pointers are cleared afterwards, so they do not outlive the
        // device member.
        CanvasRendererTest::TearDown();
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        ResetGraphicsCaps();
    }
    RefusingWriteDevice m_Device;
};
} // namespace

// Buffers that could not be written hold no valid indices: the canvas reports it and draws nothing
// from them, rather than drawing whatever the buffers held.
TEST_F(CanvasDeviceTest, AGeometryWriteTheDeviceRefusesLeavesNoBatches)
{
    // The first pass is the control: the same steps with writes allowed give one batch and no log
    // entry.
    for (bool refuse : {false, true})
    {
        SCOPED_TRACE(refuse ? "refused" : "written");
        Canvas* canvas = NewOverlay("Canvas");
        NewImage(&canvas->GetGameObject(), 0);
        m_Device.refuse = refuse;
        m_Device.writesBegun = 0;
        LogRecorder log;
        canvas->UpdateBatches();
        canvas->WaitForGeometry();
        // Expected in both passes: a refused vertex write does not stop the attempt on the index
        // buffer.
        EXPECT_EQ(m_Device.writesBegun, 2) << "the vertex and the index buffer";
        // The buffer exists even when its write was refused, so a non-null buffer says nothing
        // about its contents; the emptied batch list is what stops the drawing.
        EXPECT_NE(canvas->GetVertexBuffer(), nullptr);
        EXPECT_EQ(canvas->GetDrawData().output.batches.size(), refuse ? 0u : 1u);
        ASSERT_EQ(log.Entries().size(), refuse ? 1u : 0u);
        if (refuse)
        {
            EXPECT_EQ(log.Entries()[0].message,
                      "The canvas's geometry could not be written to its buffers; it is not drawn");
        }
        // Removes this pass's canvas, so the next one starts without it.
        DestroyObjectImmediate(&canvas->GetGameObject(), true);
    }
}

// A destroyed object's memory may be freed on the batch-deletion thread, which must not touch the
// device (its buffer list is the main thread's): the canvas gives its vertex and index buffers back in
// the destroy path's main-thread step, and its destructor has none left to delete.
TEST_F(CanvasDeviceTest, TheDestroyPathsMainThreadStepGivesTheBuffersBack)
{
    Canvas* canvas = NewOverlay("Canvas");
    NewImage(&canvas->GetGameObject(), 0);
    canvas->UpdateBatches();
    canvas->WaitForGeometry();
    ASSERT_NE(canvas->GetVertexBuffer(), nullptr);
    ASSERT_NE(canvas->GetIndexBuffer(), nullptr);
    // Set to 0 after the geometry is built, so the count covers the cleanup step alone.
    m_Device.buffersDeleted = 0;
    // Called directly to see its effect apart from the rest of the destruction. The destroy path
    // below meets a canvas that has already given its buffers back and must not delete them twice.
    canvas->CleanupBeforeDestroy();
    EXPECT_EQ(canvas->GetVertexBuffer(), nullptr);
    EXPECT_EQ(canvas->GetIndexBuffer(), nullptr);
    EXPECT_EQ(m_Device.buffersDeleted, 2);
    DestroyObjectImmediate(&canvas->GetGameObject(), true);
    EXPECT_EQ(m_Device.buffersDeleted, 2) << "nothing left for the destructor";
}

// The sorting layer ID is refused where it has no effect and replaced by 0 where the tag manager
// does not know it; the layer's value is what the camera batches sort by.
TEST_F(CanvasTest, SortingLayerIDsAreCheckedAndTheirValuesCached)
{
    InstallSortingLayers();
    Canvas* canvas = NewOverlay("Canvas");
    GameObject* child = NewRectObject("Nested", &canvas->GetGameObject());
    Canvas* nested = Add<Canvas>(*child);
    canvas->SetSortingLayerID(9);
    EXPECT_EQ(canvas->GetSortingLayerID(), 0) << "an overlay keeps its layer";
    canvas->SetRenderMode(UI::kCanvasWorldSpace);
    struct Case
    {
        int32_t id;
        int32_t stored;
        int16_t value;
    } cases[] = {{9, 9, 1}, {7, 7, -1}, {12345, 0, 0}, {9, 9, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        canvas->SetSortingLayerID(c.id);
        EXPECT_EQ(canvas->GetSortingLayerID(), c.stored);
        EXPECT_EQ(canvas->GetSortingLayerValue(), c.value);
        EXPECT_EQ(nested->GetSortingLayerValue(), c.value) << "taken from the sorting root";
    }
    nested->SetSortingLayerID(7);
    // The ID is dropped because a nested canvas without its own sorting takes the layer from its
    // sorting root.
    EXPECT_EQ(nested->m_SortingLayerID, 0) << "a nested canvas that does not override sorting";
    // Back to an overlay: the layer named "Default".
    canvas->SetRenderMode(UI::kCanvasScreenSpaceOverlay);
    // The last case left layer 9 in place, so the 0 comes from the change of mode.
    EXPECT_EQ(canvas->GetSortingLayerID(), 0);
    EXPECT_EQ(canvas->GetSortingLayerValue(), 0);
}

// One marker stands for a nested canvas among its parent's records however many graphics it has,
// its batch splits the parent's, and absolute depths number every graphic of the tree in draw
// order: A, then the nested canvas's B and C, then D.
TEST_F(CanvasRendererTest, NestedCanvasesTakeOneMarkerAndDepthsFollowTheDrawOrder)
{
    Canvas* canvas = NewOverlay("Canvas");
    GameObject* root = &canvas->GetGameObject();
    UI::CanvasRenderer* a = NewImage(root, 0);
    GameObject* child = NewRectObject("Nested", root);
    Canvas* nested = Add<Canvas>(*child);
    UI::CanvasRenderer* b = NewImage(child, 20);
    UI::CanvasRenderer* c = NewImage(child, 40);
    UI::CanvasRenderer* d = NewImage(root, 60);
    canvas->UpdateBatches();
    canvas->WaitForCanvasBatchJobsForTests();
    // Updating the root updates the nested canvas too, but that one has batch jobs of its own,
    // which are waited for separately.
    nested->WaitForCanvasBatchJobsForTests();
    const UI::CanvasBatchData& data = canvas->GetBatchData();
    // The root's records are A, the marker and D. B and C are in the nested canvas's own list,
    // checked below.
    ASSERT_EQ(data.records.size(), 3u);
    EXPECT_TRUE(data.records[1].isNestedCanvas);
    EXPECT_EQ(nested->GetNestedOrderIndex(), 0.0f);
    EXPECT_EQ(nested->GetBatchData().records.size(), 2u);
    std::vector<int32_t> depths;
    for (UI::CanvasRenderer* renderer : {a, b, c, d})
        depths.push_back(renderer->GetAbsoluteDepth());
    EXPECT_EQ(depths, (std::vector<int32_t>{0, 1, 2, 3}));
    const UI::CanvasBatchOutput& output = canvas->GetDrawData().output;
    // One batch for A, one for the marker and one for D. A and D share a material, but merging
    // them would put D before B and C in the draw order.
    ASSERT_EQ(output.batches.size(), 3u) << "the same material on both sides of the marker";
    EXPECT_EQ(output.batches[1].nestedMarker, 1);
}

// Nested canvases draw in their parent's walk order, except that outside overlays their own
// sorting layer values decide first.
TEST_F(CanvasRendererTest, NestedCanvasesSortByLayerOutsideOverlaysThenByWalkOrder)
{
    InstallSortingLayers();
    struct Case
    {
        int32_t mode;
        bool frontFirst;
    } cases[] = {{UI::kCanvasScreenSpaceOverlay, true}, {UI::kCanvasWorldSpace, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Canvas* canvas = NewOverlay("Canvas");
        canvas->SetRenderMode(c.mode);
        GameObject* root = &canvas->GetGameObject();
        GameObject* frontObject = NewRectObject("Front", root);
        GameObject* plainObject = NewRectObject("Plain", root);
        Canvas* front = Add<Canvas>(*frontObject);
        Canvas* plain = Add<Canvas>(*plainObject);
        NewImage(frontObject, 0);
        NewImage(plainObject, 20);
        // Written to the field and followed by an awake call, because the setter refuses a layer
        // on a nested canvas that does not override sorting.
        front->m_SortingLayerID = 9;
        front->AwakeAfterLoad(0x8);
        ASSERT_EQ(front->GetOwnSortingLayerValue(), 1);
        canvas->UpdateBatches();
        canvas->WaitForCanvasBatchJobsForTests();
        // The index records the walk order and is the same in both modes; what the layer values
        // rearrange is the list of nested canvases.
        EXPECT_EQ(front->GetNestedOrderIndex(), 0.0f) << "met first";
        EXPECT_EQ(plain->GetNestedOrderIndex(), 1.0f);
        ASSERT_EQ(canvas->GetNestedCanvases().size(), 2u);
        EXPECT_EQ(canvas->GetNestedCanvases()[0], c.frontFirst ? front : plain);
        // Destroying the root takes the nested canvases with it, so the next case begins without
        // them.
        DestroyObjectImmediate(root, true);
    }
}

namespace
{
Transform* TransformOfObject(GameObject* gameObject)
{
    return GameObjectWorld::TransformOf(gameObject);
}

// The wait covers the jobs of the canvas passed in. A test that reads a nested canvas's batch
// output has to wait for that canvas as well.
void Build(Canvas& canvas)
{
    canvas.UpdateBatches();
    canvas.WaitForCanvasBatchJobsForTests();
}
} // namespace

// A moved graphic rewrites its record's transform and bounds in canvas space; a moved canvas
// refreshes its root matrix (and its nested canvas's); a frame with no change rewrites nothing.
TEST_F(CanvasRendererTest, MovedGraphicsAndCanvasesAreRewrittenOnTheirNextUpdate)
{
    Canvas* canvas = NewOverlay("Canvas");
    // World space leaves the transform to the test. An overlay's position is set from the screen,
    // which would work against the move made below.
    canvas->SetRenderMode(UI::kCanvasWorldSpace);
    GameObject* root = &canvas->GetGameObject();
    UI::CanvasRenderer* image = NewImage(root, 0);
    GameObject* child = NewRectObject("Nested", root);
    Canvas* nested = Add<Canvas>(*child);
    NewImage(child, 50);
    Build(*canvas);
    UI::CanvasBatchData& data = canvas->GetBatchData();
    // One record for the image and one marker for the nested canvas.
    ASSERT_EQ(data.records.size(), 2u);
    // A build uses up the change flags and the dirty renderers, so whatever shows up later was
    // caused by a later change.
    EXPECT_EQ(data.changes, 0);
    EXPECT_EQ(UI::GetCanvasManager()->GetDirtyRendererCount(canvas), 0u);

    Build(*canvas);
    EXPECT_EQ(data.changes, 0) << "nothing moved";

    TransformOfObject(&image->GetGameObject())->SetLocalPositionAndNotify(Vector3f(5.0f, 0.0f, 0.0f));
    Build(*canvas);
    EXPECT_EQ(data.records[0].transform.GetPosition(), Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(data.records[0].canvasBounds.m_Min.x, 5.0f) << "the 10 x 10 quad from x = 0, moved by 5";

    TransformOfObject(root)->SetPosition(Vector3f(100.0f, 0.0f, 0.0f));
    Build(*canvas);
    const Matrix4x4f expected = TransformOfObject(root)->GetWorldToLocalMatrix();
    // The nested canvas holds the root's matrix and not one of its own, so moving the root has to
    // refresh both copies.
    EXPECT_EQ(data.rootWorldToLocal.GetPosition(), expected.GetPosition());
    EXPECT_EQ(nested->GetBatchData().rootWorldToLocal.GetPosition(), expected.GetPosition());
    EXPECT_EQ(data.records[0].transform.GetPosition(), Vector3f(5.0f, 0.0f, 0.0f)) << "canvas space is unmoved";
}

// A graphic added to a canvas that already built its records, or moved to another canvas, is in
// the right record list at the next update.
TEST_F(CanvasRendererTest, AddedAndReparentedGraphicsJoinTheirCanvasAtTheNextUpdate)
{
    Canvas* first = NewOverlay("First");
    Canvas* second = NewOverlay("Second", 1);
    NewImage(&first->GetGameObject(), 0);
    Build(*first);
    Build(*second);
    ASSERT_EQ(first->GetBatchData().records.size(), 1u);

    UI::CanvasRenderer* added = NewImage(&first->GetGameObject(), 20);
    // The renderer knows its canvas as soon as it is added; the record and the depth follow with
    // the next build.
    EXPECT_EQ(added->GetCanvas(), first);
    Build(*first);
    EXPECT_EQ(first->GetBatchData().records.size(), 2u);
    EXPECT_EQ(added->GetAbsoluteDepth(), 1);

    TransformOfObject(&added->GetGameObject())
        ->SetParent(TransformOfObject(&second->GetGameObject()), Transform::kLocalPositionStays);
    // Both canvases are updated, since the move has to take the record out of one list and put it
    // into the other.
    Build(*first);
    Build(*second);
    EXPECT_EQ(first->GetBatchData().records.size(), 1u);
    ASSERT_EQ(second->GetBatchData().records.size(), 1u);
    EXPECT_EQ(added->GetCanvas(), second);
    // Depths are counted per root canvas, so the graphic goes from 1 in the first canvas to 0 in
    // the second.
    EXPECT_EQ(added->GetAbsoluteDepth(), 0);
}

// Reordering two graphics reorders their records and depths.
TEST_F(CanvasRendererTest, ASiblingOrderChangeRebuildsTheRecordList)
{
    Canvas* canvas = NewOverlay("Canvas");
    UI::CanvasRenderer* a = NewImage(&canvas->GetGameObject(), 0);
    UI::CanvasRenderer* b = NewImage(&canvas->GetGameObject(), 20);
    Build(*canvas);
    ASSERT_EQ(a->GetAbsoluteDepth(), 0);
    // Puts B before A without touching either renderer, so the sibling change alone has to mark
    // the record list for rebuilding.
    TransformOfObject(&b->GetGameObject())->SetSiblingIndex(0, true);
    Build(*canvas);
    EXPECT_EQ(b->GetAbsoluteDepth(), 0);
    EXPECT_EQ(a->GetAbsoluteDepth(), 1);
}

// The canvas tree follows the hierarchy: a canvas moved under another becomes nested, one moved out
// becomes a root again, and the children of a destroyed canvas look for another parent.
TEST_F(CanvasTest, CanvasesFindTheirParentWhenTheHierarchyChanges)
{
    Canvas* outer = NewOverlay("Outer");
    Canvas* inner = NewOverlay("Inner");
    UI::CanvasManager& manager = *UI::GetCanvasManager();
    ASSERT_EQ(manager.GetRootCanvases().size(), 2u);

    GameObject* innerObject = &inner->GetGameObject();
    TransformOfObject(innerObject)->SetParent(TransformOfObject(&outer->GetGameObject()));
    // No update is called after reparenting: the parent link and both lists must already be right
    // when SetParent returns.
    EXPECT_EQ(inner->GetParentCanvas(), outer);
    EXPECT_EQ(manager.GetRootCanvases().size(), 1u);
    ASSERT_EQ(outer->GetNestedCanvases().size(), 1u);

    TransformOfObject(innerObject)->SetParent(nullptr);
    EXPECT_EQ(inner->GetParentCanvas(), nullptr);
    EXPECT_EQ(manager.GetRootCanvases().size(), 2u);
    EXPECT_TRUE(outer->GetNestedCanvases().empty());

    // Outer > Middle > Inner: the middle canvas goes, the inner one nests in the outer one.
    GameObject* middleObject = NewRectObject("Middle", &outer->GetGameObject());
    Canvas* middle = Add<Canvas>(*middleObject);
    TransformOfObject(innerObject)->SetParent(TransformOfObject(middleObject));
    ASSERT_EQ(inner->GetParentCanvas(), middle);
    // Destroys the component and leaves its game object in the hierarchy, so the inner canvas has
    // to search upwards past an object that no longer has a canvas.
    DestroyObjectImmediate(middle, true);
    EXPECT_EQ(inner->GetParentCanvas(), outer);
    ASSERT_EQ(outer->GetNestedCanvases().size(), 1u);
    EXPECT_EQ(outer->GetNestedCanvases()[0], inner);
}

// Overriding sorting moves a nested canvas into the manager's root list and back; a root canvas
// ignores it.
TEST_F(CanvasTest, OverrideSortingMovesANestedCanvasBetweenItsLists)
{
    Canvas* root = NewOverlay("Root");
    Canvas* nested = Add<Canvas>(*NewRectObject("Nested", &root->GetGameObject()));
    UI::CanvasManager& manager = *UI::GetCanvasManager();
    root->SetOverrideSorting(true);
    EXPECT_FALSE(root->m_OverrideSorting);
    nested->SetOverrideSorting(true);
    EXPECT_EQ(manager.GetRootCanvases().size(), 2u);
    EXPECT_TRUE(root->GetNestedCanvases().empty());
    // The parent and the sorting root are separate answers: overriding changes which canvas
    // decides the sorting but not the nesting.
    EXPECT_EQ(nested->GetParentCanvas(), root) << "still nested, sorting on its own";
    EXPECT_EQ(nested->GetSortingRoot(), nested);
    nested->SetOverrideSorting(false);
    EXPECT_EQ(manager.GetRootCanvases().size(), 1u);
    ASSERT_EQ(root->GetNestedCanvases().size(), 1u);
    // The setter must also have updated the remembered value. Otherwise this call would see a
    // change and could enter the canvas in the list a second time.
    nested->AwakeAfterLoad(0x10);
    EXPECT_EQ(root->GetNestedCanvases().size(), 1u) << "the repaired lists are not changed again";
}

// Fields written in place (the awake mode's 0x10 bit) are told from their previous values: the
// bucket size is clamped to [0, 1] and marks the canvas dirty, an override change moves the canvas
// between its lists; a consistency check repairs the lists a canvas is in.
TEST_F(CanvasTest, InPlaceEditsAndConsistencyChecksFollowTheFields)
{
    Canvas* root = NewOverlay("Root");
    Canvas* nested = Add<Canvas>(*NewRectObject("Nested", &root->GetGameObject()));
    UI::CanvasManager& manager = *UI::GetCanvasManager();
    // Cleared so that the rebuild bit checked below can come from nothing but the awake call.
    root->GetBatchData().changes = 0;

    root->m_SortingBucketNormalizedSize = 1.5f;
    root->AwakeAfterLoad(0x10);
    EXPECT_EQ(root->m_SortingBucketNormalizedSize, 1.0f);
    EXPECT_NE(root->GetBatchData().changes & UI::kCanvasRebuildGeometry, 0);

    // Written past the setter, so the awake call has to notice the change by comparing the field
    // with the value it remembers.
    nested->m_OverrideSorting = true;
    nested->AwakeAfterLoad(0x10);
    EXPECT_EQ(manager.GetRootCanvases().size(), 2u);
    EXPECT_TRUE(root->GetNestedCanvases().empty());
    nested->AwakeAfterLoad(0x10);
    EXPECT_EQ(manager.GetRootCanvases().size(), 2u) << "unchanged since the last look";

    // Written without a look: the check puts the canvas back where its field says.
    nested->m_OverrideSorting = false;
    // The check repairs the lists and the remembered value together; the awake call after it would
    // otherwise take the same edit for a new one.
    nested->CheckConsistency();
    EXPECT_EQ(manager.GetRootCanvases().size(), 1u);
    ASSERT_EQ(root->GetNestedCanvases().size(), 1u);
    nested->AwakeAfterLoad(0x10);
    EXPECT_EQ(root->GetNestedCanvases().size(), 1u) << "the repaired lists are not changed again";
}

// Swapping two nested canvases in the hierarchy swaps their drawing order at the parent's next
// update (the sibling-order change marks the parent's record list).
TEST_F(CanvasRendererTest, ReorderedNestedCanvasesDrawInTheirNewOrder)
{
    Canvas* root = NewOverlay("Root");
    GameObject* firstObject = NewRectObject("First", &root->GetGameObject());
    GameObject* secondObject = NewRectObject("Second", &root->GetGameObject());
    Canvas* first = Add<Canvas>(*firstObject);
    Canvas* second = Add<Canvas>(*secondObject);
    NewImage(firstObject, 0);
    NewImage(secondObject, 20);
    Build(*root);
    ASSERT_EQ(root->GetNestedCanvases().size(), 2u);
    EXPECT_EQ(root->GetNestedCanvases()[0], first);
    // The nested canvases themselves are not edited, so the new order has to come from the root
    // walking its hierarchy again in the next build.
    TransformOfObject(secondObject)->SetSiblingIndex(0, true);
    Build(*root);
    EXPECT_EQ(root->GetNestedCanvases()[0], second);
    EXPECT_EQ(second->GetNestedOrderIndex(), 0.0f);
}
