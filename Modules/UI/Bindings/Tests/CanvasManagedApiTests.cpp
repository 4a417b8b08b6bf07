// The managed canvas classes over the real internal calls and canvases: what scripts read back
// after setting canvas, group and renderer values, the vertex streams on the managed API's own
// vertex and list records, and pixel snapping. Expected values are the managed API's documented
// ones.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Modules/UI/Bindings/CanvasBindings.h"
#include "Modules/UI/Bindings/CanvasRendererBindings.h"
#include "Modules/UI/Bindings/RectTransformUtilityBindings.h"
#include "Modules/UI/Bindings/UIBindingsModule.h"
#include "Modules/UI/Bindings/UIVertexStreamBindings.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/TestSupport/CanvasObjectWorld.h"
#include "Modules/UI/UIModule.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"
#include "Runtime/Mono/ManagedApi/UIModule/CanvasRenderer.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace CanvasManagedApiTests
{
namespace Managed = OrvixEngine;

// Drives the managed canvas classes through the registered native calls and checks what comes
// back. A plain test compares a hand-kept table of call names and parameter counts with the slots
// the managed side declares. One fixture builds a root canvas with a nested one and calls their
// values, renderers, vertex streams and snapping through wrappers. The other starts the whole UI
// module and fires the will-render event at subscribers that note their turns in a shared list.
// Both fix the screen size first and undo their set-up in reverse order.
Vector2f Screen1136x640()
{
    return Vector2f(1136.0f, 640.0f);
}

// The screen the canvases fill, for the fixture's life (made before its set-up, gone after its
// tear-down).
class ScreenHooks
{
public:
    ScreenHooks()
    {
        // Only the screen size is filled in, so the other hooks have their default values while
        // the fixture lives, not those installed before it.
        CameraHooks hooks;
        hooks.screenSize = &Screen1136x640;
        m_Previous = SetCameraHooks(hooks);
    }
    // Putting the earlier hooks back keeps this screen size from leaking into later tests.
    ~ScreenHooks() { SetCameraHooks(m_Previous); }

private:
    CameraHooks m_Previous;
};

// The managed wrapper of a native object, bound to it as the engine binds its wrappers.
template <class T> T* WrapperOf(Object* native)
{
    // The cast is unchecked: T has to be the managed class that matches the native object, or the
    // wrapper is read as the wrong type.
    return static_cast<T*>(CreateScriptingWrapperForObject(ManagedClassOf<T>(), native));
}

// The parameter count is deduced from the function's type at compile time, and `self` counts too:
// CanvasRenderer_CUSTOM_SetMaterial gives 3, CanvasRenderer_CUSTOM_Clear gives 1.
template <class R, class... Parameters> constexpr int32_t Arity(R (*)(Parameters...))
{
    return int32_t(sizeof...(Parameters));
}

// Every managed slot of the canvas classes names a call the module registers, taking as many native
// parameters as the native function has; and every call the module registers has its slot.
TEST(CanvasManagedApiSlotsTest, EverySlotMatchesARegisteredCallOfItsArity)
{
    Managed::Canvas::ManagedClass();
    Managed::CanvasRenderer::ManagedClass();
    Managed::RectTransformUtility::ManagedClass();
    // Kept by hand beside the registration tables. Rows are struck off as their slots turn up, so
    // whatever is left at the end has no managed slot.
    std::map<std::string, int32_t> natives = {
        {"OrvixEngine.Canvas::get_renderMode", Arity(&Canvas_Get_Custom_PropRenderMode)},
        {"OrvixEngine.Canvas::set_renderMode", Arity(&Canvas_Set_Custom_PropRenderMode)},
        {"OrvixEngine.Canvas::get_isRootCanvas", Arity(&Canvas_Get_Custom_PropIsRootCanvas)},
        {"OrvixEngine.Canvas::get_worldCamera", Arity(&Canvas_Get_Custom_PropWorldCamera)},
        {"OrvixEngine.Canvas::set_worldCamera", Arity(&Canvas_Set_Custom_PropWorldCamera)},
        {"OrvixEngine.Canvas::get_scaleFactor", Arity(&Canvas_Get_Custom_PropScaleFactor)},
        {"OrvixEngine.Canvas::set_scaleFactor", Arity(&Canvas_Set_Custom_PropScaleFactor)},
        {"OrvixEngine.Canvas::get_referencePixelsPerUnit", Arity(&Canvas_Get_Custom_PropReferencePixelsPerUnit)},
        {"OrvixEngine.Canvas::set_referencePixelsPerUnit", Arity(&Canvas_Set_Custom_PropReferencePixelsPerUnit)},
        {"OrvixEngine.Canvas::get_pixelPerfect", Arity(&Canvas_Get_Custom_PropPixelPerfect)},
        {"OrvixEngine.Canvas::get_renderOrder", Arity(&Canvas_Get_Custom_PropRenderOrder)},
        {"OrvixEngine.Canvas::get_overrideSorting", Arity(&Canvas_Get_Custom_PropOverrideSorting)},
        {"OrvixEngine.Canvas::set_overrideSorting", Arity(&Canvas_Set_Custom_PropOverrideSorting)},
        {"OrvixEngine.Canvas::get_sortingOrder", Arity(&Canvas_Get_Custom_PropSortingOrder)},
        {"OrvixEngine.Canvas::set_sortingOrder", Arity(&Canvas_Set_Custom_PropSortingOrder)},
        {"OrvixEngine.Canvas::get_targetDisplay", Arity(&Canvas_Get_Custom_PropTargetDisplay)},
        {"OrvixEngine.Canvas::get_sortingLayerID", Arity(&Canvas_Get_Custom_PropSortingLayerID)},
        {"OrvixEngine.Canvas::set_sortingLayerID", Arity(&Canvas_Set_Custom_PropSortingLayerID)},
        {"OrvixEngine.Canvas::get_rootCanvas", Arity(&Canvas_Get_Custom_PropRootCanvas)},
        {"OrvixEngine.Canvas::GetDefaultCanvasMaterial", Arity(&Canvas_CUSTOM_GetDefaultCanvasMaterial)},
        {"OrvixEngine.Canvas::GetETC1SupportedCanvasMaterial", Arity(&Canvas_CUSTOM_GetETC1SupportedCanvasMaterial)},
        {"OrvixEngine.CanvasGroup::get_alpha", Arity(&CanvasGroup_Get_Custom_PropAlpha)},
        {"OrvixEngine.CanvasGroup::set_alpha", Arity(&CanvasGroup_Set_Custom_PropAlpha)},
        {"OrvixEngine.CanvasGroup::get_interactable", Arity(&CanvasGroup_Get_Custom_PropInteractable)},
        {"OrvixEngine.CanvasGroup::get_blocksRaycasts", Arity(&CanvasGroup_Get_Custom_PropBlocksRaycasts)},
        {"OrvixEngine.CanvasGroup::get_ignoreParentGroups", Arity(&CanvasGroup_Get_Custom_PropIgnoreParentGroups)},
        {"OrvixEngine.CanvasRenderer::INTERNAL_CALL_SetColor", Arity(&CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor)},
        {"OrvixEngine.CanvasRenderer::INTERNAL_CALL_GetColor", Arity(&CanvasRenderer_CUSTOM_INTERNAL_CALL_GetColor)},
        {"OrvixEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping",
         Arity(&CanvasRenderer_CUSTOM_INTERNAL_CALL_EnableRectClipping)},
        {"OrvixEngine.CanvasRenderer::DisableRectClipping", Arity(&CanvasRenderer_CUSTOM_DisableRectClipping)},
        {"OrvixEngine.CanvasRenderer::set_hasPopInstruction", Arity(&CanvasRenderer_Set_Custom_PropHasPopInstruction)},
        {"OrvixEngine.CanvasRenderer::get_materialCount", Arity(&CanvasRenderer_Get_Custom_PropMaterialCount)},
        {"OrvixEngine.CanvasRenderer::set_materialCount", Arity(&CanvasRenderer_Set_Custom_PropMaterialCount)},
        {"OrvixEngine.CanvasRenderer::SetMaterial", Arity(&CanvasRenderer_CUSTOM_SetMaterial)},
        {"OrvixEngine.CanvasRenderer::set_popMaterialCount", Arity(&CanvasRenderer_Set_Custom_PropPopMaterialCount)},
        {"OrvixEngine.CanvasRenderer::SetPopMaterial", Arity(&CanvasRenderer_CUSTOM_SetPopMaterial)},
        {"OrvixEngine.CanvasRenderer::SetTexture", Arity(&CanvasRenderer_CUSTOM_SetTexture)},
        {"OrvixEngine.CanvasRenderer::SetAlphaTexture", Arity(&CanvasRenderer_CUSTOM_SetAlphaTexture)},
        {"OrvixEngine.CanvasRenderer::SetMesh", Arity(&CanvasRenderer_CUSTOM_SetMesh)},
        {"OrvixEngine.CanvasRenderer::Clear", Arity(&CanvasRenderer_CUSTOM_Clear)},
        {"OrvixEngine.CanvasRenderer::get_cull", Arity(&CanvasRenderer_Get_Custom_PropCull)},
        {"OrvixEngine.CanvasRenderer::set_cull", Arity(&CanvasRenderer_Set_Custom_PropCull)},
        {"OrvixEngine.CanvasRenderer::get_absoluteDepth", Arity(&CanvasRenderer_Get_Custom_PropAbsoluteDepth)},
        {"OrvixEngine.CanvasRenderer::get_hasMoved", Arity(&CanvasRenderer_Get_Custom_PropHasMoved)},
        {"OrvixEngine.CanvasRenderer::SplitUIVertexStreamsInternal",
         Arity(&CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal)},
        {"OrvixEngine.CanvasRenderer::SplitIndicesStreamsInternal",
         Arity(&CanvasRenderer_CUSTOM_SplitIndicesStreamsInternal)},
        {"OrvixEngine.CanvasRenderer::CreateUIVertexStreamInternal",
         Arity(&CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal)},
        {"OrvixEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
         Arity(&RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint)},
        {"OrvixEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint",
         Arity(&RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint)},
        {"OrvixEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect",
         Arity(&RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustRect)},
        {"OrvixEngine.UISystemProfilerApi::BeginSample", Arity(&UISystemProfilerApi_CUSTOM_BeginSample)},
        {"OrvixEngine.UISystemProfilerApi::EndSample", Arity(&UISystemProfilerApi_CUSTOM_EndSample)},
        {"OrvixEngine.UISystemProfilerApi::AddMarker", Arity(&UISystemProfilerApi_CUSTOM_AddMarker)},
    };
    // The trailing colons matter: without them the Canvas prefix would also match CanvasGroup and
    // CanvasRenderer names.
    const char* const prefixes[] = {"OrvixEngine.Canvas::", "OrvixEngine.CanvasGroup::", "OrvixEngine.CanvasRenderer::",
                                    "OrvixEngine.RectTransformUtility::", "OrvixEngine.UISystemProfilerApi::"};
    // Has to come before the loop, which asks each slot whether it resolves.
    RegisterUIInternalCalls();
    for (const InternalCallSlot* slot : InternalCallSlot::All())
    {
        const std::string name = slot->Name();
        bool ours = false;
        // A match at position 0 is a starts-with test. Slots of other modules share the same list
        // and are passed over.
        for (const char* prefix : prefixes)
            ours = ours || name.rfind(prefix, 0) == 0;
        if (!ours)
            continue;
        auto found = natives.find(name);
        // Stops the test at once, since the lines below read through the iterator. A second slot
        // of the same name would also end here, as the first one removed the row.
        ASSERT_NE(found, natives.end()) << slot->Signature() << " has no native function";
        // Only the number of parameters is compared; a wrong type in the right place would pass.
        EXPECT_EQ(slot->NativeParameterCount(), found->second) << slot->Signature();
        // The table above only proves the function exists; this proves that its name was really
        // registered.
        EXPECT_TRUE(slot->Resolves()) << slot->Signature();
        natives.erase(found);
    }
    // These failures do not stop the loop, so one run names every leftover call.
    for (const auto& unasked : natives)
        ADD_FAILURE() << unasked.first << " is registered but no managed slot asks for it";
}

// Gives each test a fresh overlay canvas with a second canvas nested under it, which shows what a
// nested canvas takes from its root.
class CanvasManagedApiTest : public ::testing::Test
{
protected:
    // Registration is global and needs no fixture object, so it is done once for the suite instead
    // of before each test.
    static void SetUpTestSuite() { RegisterUIInternalCalls(); }
    void SetUp() override
    {
        // Wrappers are held by their native objects' handles.
        InstallScriptingGCHandleBackend();
        // The manager is created before the canvases and destroyed after their world, so it is
        // there for their whole life.
        UI::CreateCanvasManager();
        m_World = NewCanvasObjectWorld(nullptr);
        m_Root = AddCanvasComponent<UI::Canvas>(*NewRectGameObject("Canvas"));
        m_Root->SetRenderMode(UI::kCanvasScreenSpaceOverlay);
        // Passing the root's game object as parent is what makes this canvas nested and not a
        // second root.
        m_Nested = AddCanvasComponent<UI::Canvas>(*NewRectGameObject("Nested", &m_Root->GetGameObject()));
    }
    void TearDown() override
    {
        delete m_World;
        UI::DestroyCanvasManager();
        RemoveScriptingGCHandleBackend();
    }

    ScreenHooks m_Screen;
    GameObjectWorld* m_World = nullptr;
    UI::Canvas* m_Root = nullptr;
    UI::Canvas* m_Nested = nullptr;
};

// Values are set through one wrapper and read through the same or the other canvas, so the checks
// cover both the native clamping and what is inherited from the root.
TEST_F(CanvasManagedApiTest, CanvasValuesReadBackAsStored)
{
    Managed::Canvas* root = WrapperOf<Managed::Canvas>(m_Root);
    Managed::Canvas* nested = WrapperOf<Managed::Canvas>(m_Nested);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float set;
        // Zero and negative scales are raised to 0.0001. NaN is ignored and the former value
        // stays, so the last row reads 1.5 only because the row before it stored 1.5; the order of
        // the rows matters.
        float read;
    } scales[] = {{2.0f, 2.0f}, {0.0f, 0.0001f}, {-3.0f, 0.0001f}, {1.5f, 1.5f}, {nan, 1.5f}};
    for (const auto& s : scales)
    {
        root->set_scaleFactor(s.set);
        EXPECT_EQ(root->get_scaleFactor(), s.read) << s.set;
    }
    EXPECT_EQ(nested->get_scaleFactor(), 1.5f) << "the root's";

    root->set_sortingOrder(40000);
    // 40000 does not fit a signed 16-bit number, whose top is 32767, so it wraps: 40000 - 65536 =
    // -25536.
    EXPECT_EQ(root->get_sortingOrder(), -25536) << "signed 16 bits";
    nested->set_sortingOrder(7);
    EXPECT_EQ(nested->get_sortingOrder(), -25536) << "a nested canvas without override reads the root's";
    // The order is set again after the override is switched on, so the test does not depend on
    // what became of the 7 set before.
    nested->set_overrideSorting(true);
    nested->set_sortingOrder(7);
    EXPECT_EQ(nested->get_sortingOrder(), 7);

    EXPECT_TRUE(root->get_isRootCanvas());
    // Compares pointers: asking for the root canvas must give the wrapper that already exists, not
    // a second one for the same object.
    EXPECT_EQ(root->get_rootCanvas(), root) << "a root is its own root canvas, the same wrapper";
    EXPECT_FALSE(nested->get_isRootCanvas());
    EXPECT_EQ(nested->get_rootCanvas(), root);
    EXPECT_EQ(root->get_renderMode(), Managed::RenderMode::ScreenSpaceOverlay);
}

// The group sits on the root canvas's own game object. Alpha below 0 reads 0 and above 1 reads 1.
TEST_F(CanvasManagedApiTest, GroupAlphaIsHeldToTheUnitRangeAndRaycastsAnswerAlike)
{
    Managed::CanvasGroup* group =
        WrapperOf<Managed::CanvasGroup>(AddCanvasComponent<UI::CanvasGroup>(m_Root->GetGameObject()));
    const struct
    {
        float set;
        float read;
    } alphas[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}};
    for (const auto& a : alphas)
    {
        group->set_alpha(a.set);
        EXPECT_EQ(group->get_alpha(), a.read) << a.set;
    }
    // Points inside, on the edge of and far off the 1136 by 640 screen, with no camera: the answer
    // must follow blocksRaycasts and not the position.
    const Managed::Vector2 points[] = {{0, 0}, {568, 320}, {-1e6f, 1e6f}, {5000, -5}};
    for (const Managed::Vector2& point : points)
        EXPECT_EQ(group->AcceptsRaycastAt(point, nullptr), group->get_blocksRaycasts()) << point.x;
}

// Walks one renderer from its undrawn state through set values to Clear, with the refused material
// slots in between.
TEST_F(CanvasManagedApiTest, RendererClearsToWhiteAndRefusesSlotsOutOfRange)
{
    Managed::CanvasRenderer* renderer = WrapperOf<Managed::CanvasRenderer>(
        AddCanvasComponent<UI::CanvasRenderer>(*NewRectGameObject("Image", &m_Root->GetGameObject())));
    EXPECT_EQ(renderer->get_absoluteDepth(), -1) << "not drawn by its canvas yet";
    renderer->SetColor(Managed::Color{0.25f, 0.5f, 1.0f, 0.75f});
    renderer->set_materialCount(3);
    EXPECT_EQ(renderer->get_materialCount(), 3);
    // With 3 slots the valid indexes are 0 to 2, so these are the nearest wrong ones on either
    // side.
    for (int32_t index : {-1, 3})
    {
        // A new recorder for each index starts empty, so exactly one entry is expected both times.
        LogRecorder log;
        renderer->SetMaterial(nullptr, index);
        // The entry count is asserted, not just expected, because the next line reads the first
        // entry.
        ASSERT_EQ(log.Entries().size(), 1u) << index;
        EXPECT_EQ(log.Entries()[0].message, "Failed setting material. Index is out of bounds.");
    }
    EXPECT_EQ(renderer->get_materialCount(), 3);

    renderer->Clear();
    const Managed::Color white = renderer->GetColor();
    // Opaque white is 1 in all four channels, which add up to 4.
    EXPECT_EQ(white.r + white.g + white.b + white.a, 4.0f);
    EXPECT_EQ(renderer->get_materialCount(), 0);
}

// Three vertices told apart by every channel.
Managed::UIVertex Vertex(float n)
{
    // Value-initialised first, so anything not set below is zero and the byte comparison of two
    // vertices is repeatable.
    Managed::UIVertex v{};
    v.position = {n, n + 0.5f, 0};
    v.normal = {0, 0, -n};
    // The red channel carries the vertex number: 1, 2 and 3 give 10, 20 and 30.
    v.color = {uint8_t(n * 10), 1, 2, 255};
    v.uv0 = {n, 0};
    v.uv1 = {0, n};
    v.uv2 = {n, n};
    v.uv3 = {-n, n};
    v.tangent = {1, 0, 0, n};
    return v;
}

bool SameVertex(const Managed::UIVertex& a, const Managed::UIVertex& b)
{
    // Compares bytes, so floats must agree bit for bit; 0 and -0 would count as different here
    // although == calls them equal.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// One set of lists is used throughout: split, rebuilt in order, rebuilt from chosen indices, then
// split again from an empty list. Each step starts from what the one before it left behind.
TEST_F(CanvasManagedApiTest, VertexStreamsSplitAndRebuildTheManagedRecords)
{
    auto* verts = ManagedValueList<Managed::UIVertex>::New(0);
    for (float n : {1.0f, 2.0f, 3.0f})
        verts->Add(Vertex(n));
    auto* positions = ManagedValueList<Managed::Vector3>::New(0);
    auto* normals = ManagedValueList<Managed::Vector3>::New(0);
    auto* colors = ManagedValueList<Managed::Color32>::New(0);
    auto* uv0 = ManagedValueList<Managed::Vector2>::New(0);
    auto* uv1 = ManagedValueList<Managed::Vector2>::New(0);
    auto* uv2 = ManagedValueList<Managed::Vector2>::New(0);
    auto* uv3 = ManagedValueList<Managed::Vector2>::New(0);
    auto* tangents = ManagedValueList<Managed::Vector4>::New(0);
    // Starts with five nines, so the split has to overwrite the old entries and also shorten the
    // list.
    auto* indices = ManagedValueList<int32_t>::New(8);
    for (int32_t i = 0; i < 5; ++i)
        indices->Add(9);

    Managed::CanvasRenderer::SplitUIVertexStreams(verts, positions, colors, uv0, uv1, uv2, uv3, normals, tangents,
                                                  indices);
    ASSERT_EQ(positions->get_Count(), 3);
    // Element 1 is vertex 2, whose y is 2 + 0.5 = 2.5. The checks below take other vertices and
    // channels, so swapped streams would show.
    EXPECT_EQ(positions->_items->Elements()[1].y, 2.5f);
    EXPECT_EQ(colors->_items->Elements()[2].r, 30);
    EXPECT_EQ(uv3->_items->Elements()[0].x, -1.0f);
    EXPECT_EQ(tangents->_items->Elements()[2].w, 3.0f);
    ASSERT_EQ(indices->get_Count(), 3) << "five entries before: shortened to the vertex count";
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(indices->_items->Elements()[i], i);

    // Split then create gives the list back.
    auto* rebuilt = ManagedValueList<Managed::UIVertex>::New(0);
    // The split left the indices 0, 1, 2, so the vertices come back in their first order.
    Managed::CanvasRenderer::CreateUIVertexStream(rebuilt, positions, colors, uv0, uv1, uv2, uv3, normals, tangents,
                                                  indices);
    ASSERT_EQ(rebuilt->get_Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(SameVertex(rebuilt->_items->Elements()[i], verts->_items->Elements()[i])) << i;

    // Indices 2, 0, 1 (and a repeat) pick the vertices in that order.
    indices->Clear();
    for (int32_t k : {2, 0, 1, 2})
        indices->Add(k);
    // `rebuilt` still holds three vertices, and four indices must make it four: the index list
    // sets the length, not the number of positions.
    Managed::CanvasRenderer::CreateUIVertexStream(rebuilt, positions, colors, uv0, uv1, uv2, uv3, normals, tangents,
                                                  indices);
    ASSERT_EQ(rebuilt->get_Count(), 4);
    const int picked[] = {2, 0, 1, 2};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(SameVertex(rebuilt->_items->Elements()[i], verts->_items->Elements()[picked[i]])) << i;

    // An empty vertex list empties every list.
    verts->Clear();
    Managed::CanvasRenderer::SplitUIVertexStreams(verts, positions, colors, uv0, uv1, uv2, uv3, normals, tangents,
                                                  indices);
    // Counts are not negative, so a sum of 0 means that each of these four lists is empty.
    EXPECT_EQ(positions->get_Count() + colors->get_Count() + tangents->get_Count() + indices->get_Count(), 0);
}

// Scale 2 over the overlay canvas: canvas-space x 10.3 snaps to 10.5 and 10.2 to 10.0 (the canvas
// rectangle's corner, -568, is a whole number of half pixels).
TEST_F(CanvasManagedApiTest, PixelAdjustPointSnapsToDevicePixels)
{
    // At scale 2 one canvas unit is two device pixels, so snapped values lie on halves.
    m_Root->SetScaleFactor(2.0f);
    m_Root->m_PixelPerfect = true;
    Managed::Canvas* canvas = WrapperOf<Managed::Canvas>(m_Root);
    auto* element = WrapperOf<Managed::Transform>(m_Root->GetGameObject().GetTransformComponent());
    const struct
    {
        // 10.3 is 20.6 device pixels, rounded to 21, which is 10.5 units; 10.2 is 20.4, rounded to
        // 20, which is 10.0.
        float x, snapped;
    } cases[] = {{10.3f, 10.5f}, {10.2f, 10.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Managed::RectTransformUtility::PixelAdjustPoint(Managed::Vector2{c.x, 0}, element, canvas).x,
                        c.snapped)
            << c.x;
    // The same point with the flag off shows that the snapping came from the flag and not from the
    // scale.
    m_Root->m_PixelPerfect = false;
    EXPECT_EQ(Managed::RectTransformUtility::PixelAdjustPoint(Managed::Vector2{10.3f, 0}, element, canvas).x, 10.3f)
        << "not pixel perfect: unchanged";
}

// Subscribers of the will-render event that record their turn, one of them failing.
std::vector<const char*> s_Turns;
// A managed class defined in native code, so that real delegates can be bound to its methods.
// Turns go to the shared list, not the object, which lets a test read them without the instance.
struct Rebuilder : KestromObject
{
    static KestromClass* ManagedClass()
    {
        // A function-local static, so the class is defined on the first call and every later call
        // returns the same one.
        static KestromClass* s_Class =
            ManagedClassDefinition<Rebuilder>(KestromDefineImage("Assembly-CanvasManagedApiTests.dll"), "", "Rebuilder",
                                              nullptr)
                .Method<&Rebuilder::First>("First")
                .Method<&Rebuilder::Failing>("Failing")
                .Method<&Rebuilder::Last>("Last")
                .Done();
        return s_Class;
    }
    void First() { s_Turns.push_back("first"); }
    void Failing()
    {
        // The turn is noted before the throw; noted after it, it would never reach the list.
        s_Turns.push_back("failing");
        KestromThrowCorlib("InvalidOperationException", "the rebuild failed");
    }
    void Last() { s_Turns.push_back("last"); }
};

// Gives null when the assembly is not loaded, so the caller sees a missing class and no image is
// dereferenced.
ScriptingClassPtr FindRealClass(const char* assembly, const char* nameSpace, const char* name)
{
    KestromImage* image = KestromFindImage(assembly);
    return image != nullptr ? RuntimeClassFromName(image, nameSpace, name) : nullptr;
}

// The module as the player starts it, its native list finding the managed Canvas class.
class CanvasWillRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The managed Canvas class must exist before the class list is built, because the list
        // finds it by name through the seam installed next.
        Managed::Canvas::ManagedClass();
        ScriptingManagerSeam seam;
        seam.findClass = &FindRealClass;
        SetScriptingManagerSeam(&seam);
        BuildUIScriptingClasses();
        UI::CreateUIModule();
        m_World = NewCanvasObjectWorld(nullptr);
        // The list is global and keeps the turns of earlier tests unless it is emptied.
        s_Turns.clear();
    }
    void TearDown() override
    {
        // The event is static and would carry its subscribers into the next test. Handing the
        // current chain back as the thing to remove takes them off, and the loop goes on until the
        // event is empty.
        while (Managed::Canvas::willRenderCanvases() != nullptr)
            Managed::Canvas::remove_willRenderCanvases(Managed::Canvas::willRenderCanvases());
        delete m_World;
        UI::DestroyUIModule();
        FreeUIScriptingClasses();
        SetScriptingManagerSeam(nullptr);
    }

    ScreenHooks m_Screen;
    GameObjectWorld* m_World = nullptr;
};

// A throwing subscriber stops the ones after it; the engine logs the exception and still brings its
// canvases' batches up to date.
TEST_F(CanvasWillRenderTest, TheEngineLogsAThrowingSubscriberAndStillUpdatesItsCanvases)
{
    UI::Canvas* canvas = AddCanvasComponent<UI::Canvas>(*NewRectGameObject("Canvas"));
    canvas->SetRenderMode(UI::kCanvasScreenSpaceOverlay);
    // Something for the canvas to draw: its depth later shows whether the batches were brought up
    // to date.
    UI::CanvasRenderer* image = NewCanvasImage(&canvas->GetGameObject(), 0.0f);
    auto* rebuilder = static_cast<Rebuilder*>(KestromAllocateObject(Rebuilder::ManagedClass()));
    typedef Managed::Canvas::WillRenderCanvases Handler;
    Managed::Canvas::add_willRenderCanvases(ManagedDelegateTo<Handler, &Rebuilder::First>(rebuilder));
    // The failing handler is placed between the other two, so the turns show both that the one
    // before it ran and that the one after it did not.
    Managed::Canvas::add_willRenderCanvases(ManagedDelegateTo<Handler, &Rebuilder::Failing>(rebuilder));
    Managed::Canvas::add_willRenderCanvases(ManagedDelegateTo<Handler, &Rebuilder::Last>(rebuilder));

    LogRecorder log;
    UI::GetCanvasManager()->WillRenderCanvases();
    EXPECT_EQ(s_Turns, (std::vector<const char*>{"first", "failing"}));
    // The first call also builds the engine's other class lists, whose missing entries log too; the
    // exception is the one record of the exception mode.
    int failures = 0;
    // Entries of other modes are left out of the count, so unrelated log lines cannot fail the
    // test.
    for (const LogRecorder::Entry& entry : log.Entries())
        failures += entry.mode == kScriptingExceptionLogMode ? 1 : 0;
    EXPECT_EQ(failures, 1);
    // Waits for the canvas's geometry work before the depth is read from its result.
    canvas->WaitForGeometry();
    // Depth 0 is the first drawn renderer; without the update it would still read -1.
    EXPECT_EQ(image->GetAbsoluteDepth(), 0) << "the canvas was updated after the failed send";

    // Unsubscribed from the chain, a bound delegate of the same target and method goes.
    Managed::Canvas::remove_willRenderCanvases(ManagedDelegateTo<Handler, &Rebuilder::Failing>(rebuilder));
    s_Turns.clear();
    UI::GetCanvasManager()->WillRenderCanvases();
    // With the failing handler gone the last one gets its turn, and the first stays subscribed.
    EXPECT_EQ(s_Turns, (std::vector<const char*>{"first", "last"}));
}
} // namespace CanvasManagedApiTests
