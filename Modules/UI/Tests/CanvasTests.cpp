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
#include "Modules/UI/RectTransformUtility.h"
#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

using UI::Canvas;
using UI::CanvasGroup;

namespace
{
int s_GroupChanges = 0;

Vector2f Screen1136x640()
{
    return Vector2f(1136.0f, 640.0f);
}

void HeardGroupChange(Object*, int32_t, MessageData&)
{
    ++s_GroupChanges;
}

class CanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_GroupChanges = 0;
        CameraHooks hooks;
        hooks.screenSize = &Screen1136x640;
        m_PreviousHooks = SetCameraHooks(hooks);
        UI::CreateCanvasManager();
        m_World = new GameObjectWorld({&kCanvasGroupChangedMessage}, &RegisterCallbacks, &RegisterRectTransformClass,
                                      &RegisterBehaviourClass, &RegisterCanvasClass, &RegisterCanvasGroupClass);
    }
    void TearDown() override
    {
        delete m_World;
        UI::DestroyCanvasManager();
        SetCameraHooks(m_PreviousHooks);
    }
    static void RegisterCallbacks()
    {
        // A canvas stands in as the listener of group changes below a group.
        GetMessageDispatchTable().RegisterMessageCallback(Canvas::GetClassTypeRecord(), kCanvasGroupChangedMessage,
                                                          &HeardGroupChange, nullptr);
    }

    static GameObject* NewRectObject(const char* name, GameObject* parent = nullptr)
    {
        GameObject* gameObject = NewObject<GameObject>();
        gameObject->SetDefaultValues();
        gameObject->SetName(name);
        UI::RectTransform* rect = NewObject<UI::RectTransform>();
        rect->SetDefaultValues();
        gameObject->AddComponentInternal(rect);
        if (parent != nullptr)
            rect->SetParent(GameObjectWorld::TransformOf(parent), Transform::kLocalPositionStays);
        gameObject->Activate();
        return gameObject;
    }
    template <class T> static T* Add(GameObject& gameObject)
    {
        return static_cast<T*>(AddComponent(gameObject, T::GetClassTypeRecord(), nullptr));
    }
    static Canvas* NewOverlay(const char* name, int16_t order = 0)
    {
        GameObject* gameObject = NewRectObject(name);
        Canvas* canvas = Add<Canvas>(*gameObject);
        canvas->SetRenderMode(UI::kCanvasScreenSpaceOverlay);
        canvas->SetSortingOrder(order);
        return canvas;
    }
    static UI::RectTransform* RectOf(Canvas& canvas)
    {
        return dynamic_object_cast<UI::RectTransform>(canvas.GetGameObject().GetTransformComponent());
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
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(568.0f, 320.0f));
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
    canvas->SetScaleFactor(nan);
    EXPECT_EQ(canvas->GetScaleFactor(), 0.0001f);
    canvas->SetReferencePixelsPerUnit(0.0f);
    EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), 0.0001f);
    // Ignored like a NaN scale, not stored.
    canvas->SetReferencePixelsPerUnit(nan);
    EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), 0.0001f);
    // The managed property truncates to 16 bits.
    canvas->SetSortingOrder(int16_t(70000));
    EXPECT_EQ(canvas->GetSortingOrder(), 4464);
}

TEST_F(CanvasTest, CameraModeWithoutACameraIsAnOverlay)
{
    Canvas* canvas = NewOverlay("Canvas");
    canvas->SetRenderMode(UI::kCanvasScreenSpaceCamera);
    EXPECT_EQ(canvas->m_RenderMode, UI::kCanvasScreenSpaceCamera);
    EXPECT_EQ(canvas->GetRenderMode(), UI::kCanvasScreenSpaceOverlay);
}

TEST_F(CanvasTest, OverlaysDrawInSortingOrder)
{
    Canvas* five = NewOverlay("Five", 5);
    Canvas* minusThree = NewOverlay("MinusThree", -3);
    UI::CanvasManager& manager = *UI::GetCanvasManager();
    ASSERT_EQ(manager.GetRootCanvases().size(), 2u);
    EXPECT_EQ(manager.GetRootCanvases()[0], minusThree);
    EXPECT_EQ(manager.GetRenderOrder(*five), 1);
    // Equal orders fall back to instance IDs after a re-sort.
    five->SetSortingOrder(-3);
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
    const uint8_t* canvasBytes = bytes.data() + 16;
    int32_t mode;
    float plane;
    int32_t flags;
    int16_t order;
    std::memcpy(&mode, canvasBytes, 4);
    std::memcpy(&plane, canvasBytes + 16, 4);
    std::memcpy(&flags, canvasBytes + 28, 4);
    std::memcpy(&order, canvasBytes + 36, 2);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(plane, 50.0f);
    EXPECT_EQ(canvasBytes[21], 1); // receives events
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(order, 7);
    EXPECT_EQ(int8_t(canvasBytes[38]), 2);
}

TEST_F(CanvasTest, AVersion2CanvasReadByTypeTreeGetsChannelFlags25)
{
    Canvas* source = NewOverlay("Source");
    source->m_AdditionalShaderChannelsFlag = 0;
    TypeTree stored(kMemTempAlloc);
    BuildObjectTypeTree(*source, stored);
    ByteArray bytes = WriteObjectBytes(*source);
    Canvas* current = NewOverlay("Current");
    SafeReadObjectBytes(*current, stored, bytes);
    EXPECT_EQ(current->m_AdditionalShaderChannelsFlag, 0);

    stored.GetNodes()[0].m_Version = 2;
    Canvas* old = NewOverlay("Old");
    SafeReadObjectBytes(*old, stored, bytes);
    EXPECT_EQ(old->m_AdditionalShaderChannelsFlag, 25);
    // The binary reader keeps what was stored.
    Canvas* binary = NewOverlay("Binary");
    ReadObjectBytes(*binary, bytes);
    EXPECT_EQ(binary->m_AdditionalShaderChannelsFlag, 0);
}

TEST(CanvasLayering, LayerAndOrderInTheLowWordTopBitsSet)
{
    const uint64_t value = UI::GetCanvasLayeringValue(0, 0);
    EXPECT_EQ(uint32_t(value), (32768u * 65536u) | 32768u);
    EXPECT_EQ(value >> 44, 0xFFFFFu);
    EXPECT_EQ((value >> 32) & 0xFFFu, 0u);
    EXPECT_EQ(uint32_t(UI::GetCanvasLayeringValue(1, -3)), (32769u * 65536u) | 32765u);
}

TEST_F(CanvasTest, GroupAlphaClampsAndNotifies)
{
    Canvas* canvas = NewOverlay("Canvas");
    CanvasGroup* group = Add<CanvasGroup>(canvas->GetGameObject());
    s_GroupChanges = 0;
    // Compared before clamping: 1.5 differs from the stored 1, so it notifies.
    group->SetAlpha(1.5f);
    EXPECT_EQ(group->GetAlpha(), 1.0f);
    EXPECT_EQ(s_GroupChanges, 1);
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
    const Transform* start = GameObjectWorld::TransformOf(leaf);
    EXPECT_EQ(UI::ComputeCanvasGroupAlpha(start, nullptr, 1.0f), 0.25f);
    EXPECT_EQ(UI::ComputeCanvasGroupAlpha(start, nullptr, 0.5f), 0.125f);
    innerGroup->m_IgnoreParentGroups = true;
    EXPECT_EQ(UI::ComputeCanvasGroupAlpha(start, nullptr, 0.5f), 0.5f) << "no factor after an ignoring group";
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
    EXPECT_FLOAT_EQ(snapped.x, 10.5f);
    EXPECT_FLOAT_EQ(snapped.y, 7.0f);
    canvas->SetRenderMode(UI::kCanvasWorldSpace);
    EXPECT_EQ(UI::RectTransformUtility::PixelAdjustPoint(point, element, canvas), point) << "world space";
}
