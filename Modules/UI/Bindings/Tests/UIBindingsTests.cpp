// The canvas API's internal calls: found by their managed names, forwarding to the canvas, group,
// renderer and rect utility behind their wrappers, and raising the managed null-reference exception
// for a receiver without a native object.
#include <gtest/gtest.h>

#include <functional>

#include "Modules/UI/Bindings/CanvasBindings.h"
#include "Modules/UI/Bindings/CanvasRendererBindings.h"
#include "Modules/UI/Bindings/RectTransformUtilityBindings.h"
#include "Modules/UI/Bindings/UIBindingsModule.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/TestSupport/CanvasObjectWorld.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Materials/Bindings/TestSupport/WrapperStandIn.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromRuntime.h"

using UI::Canvas;

namespace
{
// Handed to the camera hooks as the screen size. With the scale factor of 2 used further down,
// 1136 x 640 pixels become a canvas of 568 x 320 units, centred on the origin and so starting at
// (-284, -160).
Vector2f Screen1136x640()
{
    return Vector2f(1136.0f, 640.0f);
}

class UIBindingsTest : public ::testing::Test
{
protected:
    // Builds what a canvas needs in dependency order: the screen size first, then the canvas
    // manager, then the world that holds the game objects. TearDown undoes the steps in reverse.
    void SetUp() override
    {
        CameraHooks hooks;
        hooks.screenSize = &Screen1136x640;
        // The call hands back the hooks that were installed before. They are kept so that the
        // fixed screen size does not leak into tests that run after this fixture.
        m_PreviousHooks = SetCameraHooks(hooks);
        UI::CreateCanvasManager();
        m_World = NewCanvasObjectWorld(nullptr);
    }
    void TearDown() override
    {
        // The world goes first, so that its canvases are destroyed while the canvas manager still
        // exists. Only then are the manager and the screen hook taken away.
        delete m_World;
        UI::DestroyCanvasManager();
        SetCameraHooks(m_PreviousHooks);
    }
    // Makes a rect game object with an overlay canvas on it. Without a parent the canvas is a
    // root; the tests that need a nested canvas add one to a child object themselves.
    static Canvas* NewOverlay(const char* name, GameObject* parent = nullptr)
    {
        Canvas* canvas = AddCanvasComponent<Canvas>(*NewRectGameObject(name, parent));
        canvas->SetRenderMode(UI::kCanvasScreenSpaceOverlay);
        return canvas;
    }

    CameraHooks m_PreviousHooks;
    GameObjectWorld* m_World = nullptr;
};
} // namespace

// Looks up each name as the managed side spells it, since a call is bound by its string alone. A
// non-null result proves only that something is registered under the name; the tests below check
// what some of these calls do.
TEST_F(UIBindingsTest, CallsAreRegisteredUnderTheirManagedNames)
{
    RegisterUIInternalCalls();
    const char* const names[] = {
        "OrvixEngine.Canvas::get_renderMode",
        "OrvixEngine.Canvas::set_renderMode",
        "OrvixEngine.Canvas::get_isRootCanvas",
        "OrvixEngine.Canvas::get_worldCamera",
        "OrvixEngine.Canvas::set_worldCamera",
        "OrvixEngine.Canvas::get_scaleFactor",
        "OrvixEngine.Canvas::set_scaleFactor",
        "OrvixEngine.Canvas::get_referencePixelsPerUnit",
        "OrvixEngine.Canvas::set_referencePixelsPerUnit",
        "OrvixEngine.Canvas::get_pixelPerfect",
        "OrvixEngine.Canvas::get_renderOrder",
        "OrvixEngine.Canvas::get_overrideSorting",
        "OrvixEngine.Canvas::set_overrideSorting",
        "OrvixEngine.Canvas::get_sortingOrder",
        "OrvixEngine.Canvas::set_sortingOrder",
        "OrvixEngine.Canvas::get_targetDisplay",
        "OrvixEngine.Canvas::get_sortingLayerID",
        "OrvixEngine.Canvas::set_sortingLayerID",
        "OrvixEngine.Canvas::get_rootCanvas",
        "OrvixEngine.Canvas::GetDefaultCanvasMaterial",
        "OrvixEngine.Canvas::GetETC1SupportedCanvasMaterial",
        "OrvixEngine.CanvasGroup::get_alpha",
        "OrvixEngine.CanvasGroup::set_alpha",
        "OrvixEngine.CanvasGroup::get_interactable",
        "OrvixEngine.CanvasGroup::get_blocksRaycasts",
        "OrvixEngine.CanvasGroup::get_ignoreParentGroups",
        "OrvixEngine.CanvasRenderer::INTERNAL_CALL_SetColor",
        "OrvixEngine.CanvasRenderer::INTERNAL_CALL_GetColor",
        "OrvixEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping",
        "OrvixEngine.CanvasRenderer::DisableRectClipping",
        "OrvixEngine.CanvasRenderer::set_hasPopInstruction",
        "OrvixEngine.CanvasRenderer::get_materialCount",
        "OrvixEngine.CanvasRenderer::set_materialCount",
        "OrvixEngine.CanvasRenderer::SetMaterial",
        "OrvixEngine.CanvasRenderer::set_popMaterialCount",
        "OrvixEngine.CanvasRenderer::SetPopMaterial",
        "OrvixEngine.CanvasRenderer::SetTexture",
        "OrvixEngine.CanvasRenderer::SetAlphaTexture",
        "OrvixEngine.CanvasRenderer::SetMesh",
        "OrvixEngine.CanvasRenderer::Clear",
        "OrvixEngine.CanvasRenderer::get_cull",
        "OrvixEngine.CanvasRenderer::set_cull",
        "OrvixEngine.CanvasRenderer::get_absoluteDepth",
        "OrvixEngine.CanvasRenderer::get_hasMoved",
        "OrvixEngine.CanvasRenderer::SplitUIVertexStreamsInternal",
        "OrvixEngine.CanvasRenderer::SplitIndicesStreamsInternal",
        "OrvixEngine.CanvasRenderer::CreateUIVertexStreamInternal",
        "OrvixEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
        "OrvixEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint",
        "OrvixEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect",
        "OrvixEngine.UISystemProfilerApi::BeginSample",
        "OrvixEngine.UISystemProfilerApi::EndSample",
        "OrvixEngine.UISystemProfilerApi::AddMarker",
    };
    // The name is streamed into the failure message, because the loop reports the same source line
    // for each entry. EXPECT rather than ASSERT lets one run list all the missing names.
    for (const char* name : names)
        EXPECT_NE(RuntimeLookupInternalCall(name), nullptr) << name;
}

TEST_F(UIBindingsTest, CanvasPropertiesReachTheCanvas)
{
    // Uses a root canvas with a nested one below it, because several properties answer differently
    // for the two. The steps build on each other: the sorting order set first decides the render
    // orders checked later.
    Canvas* canvas = NewOverlay("Canvas");
    Canvas* nested = AddCanvasComponent<Canvas>(*NewRectGameObject("Nested", &canvas->GetGameObject()));
    WrapperStandIn self(canvas);
    WrapperStandIn inner(nested);
    // The managed property is an int: the canvas keeps 16 bits of it.
    Canvas_Set_Custom_PropSortingOrder(self.Get(), 70000);
    // 70000 - 65536 = 4464, which is below 32768 and so reads back positive even as a signed
    // 16-bit value.
    EXPECT_EQ(Canvas_Get_Custom_PropSortingOrder(self.Get()), 4464);
    Canvas_Set_Custom_PropScaleFactor(self.Get(), 2.0f);
    // The scale was set through the root's wrapper only. Reading 2 through the nested wrapper
    // shows that a nested canvas reports its root's scale instead of one of its own.
    EXPECT_EQ(Canvas_Get_Custom_PropScaleFactor(inner.Get()), 2.0f) << "the root's value";
    EXPECT_EQ(Canvas_Get_Custom_PropRenderMode(self.Get()), UI::kCanvasScreenSpaceOverlay);
    EXPECT_TRUE(Canvas_Get_Custom_PropIsRootCanvas(self.Get()));
    EXPECT_FALSE(Canvas_Get_Custom_PropIsRootCanvas(inner.Get()));
    // Only the root is in the sorted list at this point, so it has index 0. The nested canvas does
    // not override sorting and gets the list's length, 1, which is one past the last valid index.
    EXPECT_EQ(Canvas_Get_Custom_PropRenderOrder(self.Get()), 0);
    EXPECT_EQ(Canvas_Get_Custom_PropRenderOrder(inner.Get()), 1) << "not listed: the list's length";
    // Overriding puts the nested canvas into the list with its own sorting order of 0. The root's
    // 4464 sorts after it, so the two render orders swap to 0 and 1. Had the root stayed at 0 as
    // well, the orders would tie and the result would rest on some other rule.
    Canvas_Set_Custom_PropOverrideSorting(inner.Get(), true);
    EXPECT_TRUE(Canvas_Get_Custom_PropOverrideSorting(inner.Get()));
    EXPECT_EQ(Canvas_Get_Custom_PropRenderOrder(inner.Get()), 0) << "listed now: its own order 0 before 4464";
    EXPECT_EQ(Canvas_Get_Custom_PropRenderOrder(self.Get()), 1);
    EXPECT_EQ(Canvas_Get_Custom_PropWorldCamera(self.Get()), nullptr);
    // A null camera is a valid argument here and does not raise: it clears the reference, which
    // the canvas then reports as 0. Null is refused only for the receiver.
    Canvas_Set_Custom_PropWorldCamera(self.Get(), nullptr);
    EXPECT_EQ(canvas->GetWorldCamera(), 0);
    // Zero is raised to a small positive floor of 0.0001, so the getter does not return the value
    // that was set.
    Canvas_Set_Custom_PropReferencePixelsPerUnit(self.Get(), 0.0f);
    EXPECT_EQ(Canvas_Get_Custom_PropReferencePixelsPerUnit(self.Get()), 0.0001f);
    EXPECT_EQ(Canvas_Get_Custom_PropTargetDisplay(self.Get()), 0);
    EXPECT_FALSE(Canvas_Get_Custom_PropPixelPerfect(self.Get()));
}

// Drives the setter with a value above the range, one below it and one inside: 1.5 is stored as 1,
// -0.2 as 0, and 0.25 is kept. The exact comparison works because the three stored values have
// exact float forms.
TEST_F(UIBindingsTest, GroupAlphaIsClampedThroughTheCall)
{
    Canvas* canvas = NewOverlay("Canvas");
    UI::CanvasGroup* group = AddCanvasComponent<UI::CanvasGroup>(canvas->GetGameObject());
    WrapperStandIn self(group);
    const struct
    {
        float value;
        float stored;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}};
    for (const auto& c : cases)
    {
        CanvasGroup_Set_Custom_PropAlpha(self.Get(), c.value);
        EXPECT_EQ(CanvasGroup_Get_Custom_PropAlpha(self.Get()), c.stored) << c.value;
    }
    // Nothing has set these three, so they show a new group's defaults: interactable, blocking
    // raycasts, and still subject to its parent groups.
    EXPECT_TRUE(CanvasGroup_Get_Custom_PropInteractable(self.Get()));
    EXPECT_TRUE(CanvasGroup_Get_Custom_PropBlocksRaycasts(self.Get()));
    EXPECT_FALSE(CanvasGroup_Get_Custom_PropIgnoreParentGroups(self.Get()));
}

TEST_F(UIBindingsTest, RendererCallsReachTheRenderer)
{
    Canvas* canvas = NewOverlay("Canvas");
    // The renderer sits on a child of the canvas, so that the batch update at the end of the test
    // picks it up and gives it a depth.
    UI::CanvasRenderer* renderer =
        AddCanvasComponent<UI::CanvasRenderer>(*NewRectGameObject("Image", &canvas->GetGameObject()));
    WrapperStandIn self(renderer);
    const ColorRGBA colour(0.25f, 0.5f, 1.0f, 0.75f);
    // The colour passes by address in both directions: the setter reads it through the pointer and
    // the getter fills the caller's variable. The components are exact binary fractions, so the
    // round trip can be compared for equality.
    CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor(self.Get(), &colour);
    ColorRGBA read;
    CanvasRenderer_CUSTOM_INTERNAL_CALL_GetColor(self.Get(), &read);
    EXPECT_EQ(read, colour);
    CanvasRenderer_Set_Custom_PropMaterialCount(self.Get(), 2);
    EXPECT_EQ(CanvasRenderer_Get_Custom_PropMaterialCount(self.Get()), 2);
    {
        // The recorder lives only in this block, so it captures the output of the one call. With a
        // count of 2 the valid indices are 0 and 1, which makes 2 the first one outside. The call
        // logs a message and raises no exception.
        LogRecorder log;
        CanvasRenderer_CUSTOM_SetMaterial(self.Get(), nullptr, 2);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Failed setting material. Index is out of bounds.");
    }
    CanvasRenderer_Set_Custom_PropCull(self.Get(), true);
    EXPECT_TRUE(CanvasRenderer_Get_Custom_PropCull(self.Get()));
    EXPECT_EQ(CanvasRenderer_Get_Custom_PropAbsoluteDepth(self.Get()), -1) << "no records yet";
    EXPECT_TRUE(CanvasRenderer_Get_Custom_PropHasMoved(self.Get())) << "new: its transform is pending";
    // Depth and the moved flag change only with a batch update. Before it the depth is -1 and the
    // transform counts as moved; afterwards the single renderer has depth 0 and the flag is clear.
    // The wait comes before the reads so that the geometry work has finished.
    canvas->UpdateBatches();
    canvas->WaitForGeometry();
    EXPECT_EQ(CanvasRenderer_Get_Custom_PropAbsoluteDepth(self.Get()), 0);
    EXPECT_FALSE(CanvasRenderer_Get_Custom_PropHasMoved(self.Get()));
}

// Scale 2, the canvas rect from (-284, -160): (10.3, 7.2) snaps to (10.5, 7.0); without a canvas,
// or with none of the arguments, the point comes back and the rectangle is empty.
TEST_F(UIBindingsTest, RectUtilityTakesItsArgumentsNullSafely)
{
    Canvas* canvas = NewOverlay("Canvas");
    canvas->SetScaleFactor(2.0f);
    // The flag is written straight to the field. It must be on for the snapping below, which moves
    // points onto whole pixels.
    canvas->m_PixelPerfect = true;
    WrapperStandIn canvasWrapper(canvas);
    WrapperStandIn element(canvas->GetGameObject().GetTransformComponent());
    const Vector2f point(10.3f, 7.2f);
    Vector2f snapped;
    // In pixels from the canvas corner, x is (10.3 + 284) * 2 = 588.6, which rounds to 589 and
    // gives 589 / 2 - 284 = 10.5. For y, (7.2 + 160) * 2 = 334.4 rounds to 334 and gives 7.0. One
    // coordinate goes up and the other down, so plain truncation would fail.
    RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint(&point, element.Get(), canvasWrapper.Get(), &snapped);
    EXPECT_FLOAT_EQ(snapped.x, 10.5f);
    EXPECT_FLOAT_EQ(snapped.y, 7.0f);
    // The output still holds (10.5, 7.0) from the call before, so finding the unsnapped point in
    // it proves that the call wrote it rather than returning early.
    RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint(&point, element.Get(), nullptr, &snapped);
    EXPECT_EQ(snapped, point);
    // Starts with a width of 3, so that a width of 0 afterwards can only come from the call.
    Rectf rect(1, 2, 3, 4);
    RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustRect(nullptr, canvasWrapper.Get(), &rect);
    EXPECT_EQ(rect.width, 0.0f);
    // Half of 1136 x 640, the middle of the screen, which the overlay canvas covers. No camera is
    // passed, as an overlay canvas is laid out in screen space.
    const Vector2f centre(568.0f, 320.0f);
    EXPECT_TRUE(
        RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint(element.Get(), &centre, nullptr));
    EXPECT_FALSE(RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint(nullptr, &centre, nullptr));
    // A wrapper that exists but has no native object behind it. As the rect or the camera it gives
    // the same plain false as a null reference, with no exception.
    WrapperStandIn dead(nullptr);
    EXPECT_FALSE(
        RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint(dead.Get(), &centre, dead.Get()));
}

// Covers three ways for a receiver to fail: a wrapper without a native object, a null reference,
// and a wrapper around the wrong type, here a canvas passed as a group and as a renderer. They
// raise the same exception, unlike the null arguments of the rect utility.
TEST_F(UIBindingsTest, ReceiversWithoutTheirNativeObjectRaiseNullReference)
{
    Canvas* canvas = NewOverlay("Canvas");
    WrapperStandIn dead(nullptr);
    WrapperStandIn canvasWrapper(canvas);
    ColorRGBA colour;
    // Holding the lambdas as std::function gives them one type, so that they can share an array.
    // They capture the wrappers by reference and run before those go out of scope.
    const std::function<void()> calls[] = {
        [&] { Canvas_Get_Custom_PropRenderMode(dead.Get()); },
        [&] { Canvas_Set_Custom_PropSortingOrder(nullptr, 1); },
        [&] { CanvasGroup_Get_Custom_PropAlpha(canvasWrapper.Get()); },
        [&] { CanvasRenderer_CUSTOM_INTERNAL_CALL_GetColor(canvasWrapper.Get(), &colour); },
        [&] { CanvasRenderer_CUSTOM_Clear(dead.Get()); },
    };
    for (const std::function<void()>& call : calls)
        EXPECT_EQ(CatchRaised(call).className, "NullReferenceException");
}
