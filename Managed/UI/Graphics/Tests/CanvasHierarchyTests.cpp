// Graphics and rect masks under real canvases (the native canvas components with their internal
// calls): where a canvas that sorts itself ends the raycast filter walk and cuts enclosing masks
// out, and the clip rectangle that live nested masks push. Canvas renderers stay the stand-ins.
#include <gtest/gtest.h>

#include "Managed/UI/Graphics/RectMask2D.h"
#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Managed/UI/UIImage.h"
#include "Modules/UI/Bindings/CanvasBindings.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/UIModule/UIModuleImage.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace UITest
{
namespace
{
void RegisterCanvasClasses()
{
    RegisterCanvasClass();
    RegisterCanvasGroupClass();
}

// A maskable graphic drawing one quad of its rectangle (the base's mesh).
struct QuadGraphic : MaskableGraphic
{
    static KestromClass* ManagedClass();
};

KestromClass* QuadGraphic::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<QuadGraphic>(UIImage(), "UITest", "QuadGraphic", ManagedClassOf<MaskableGraphic>())
            .Done();
    return s_Class;
}

class CanvasHierarchyTest : public GraphicWorld
{
protected:
    CanvasHierarchyTest() : GraphicWorld(&RegisterCanvasClasses) {}
    void SetUp() override
    {
        ::UI::CreateCanvasManager();
        GraphicWorld::SetUp();
        // The canvas classes' image joins the engine's, so native canvases get managed canvases.
        Canvas::ManagedClass();
        m_Manager->m_AssemblyNames.push_back(core::string(kUIModuleImage));
        m_Manager->LoadAssemblies();
        m_Manager->BuildNativeTypeTables();
        RegisterCanvasInternalCalls();
        // The renderer, material and texture calls stay the stand-ins'.
        RegisterCanvasStandIns(NewGameObject("Stand-in natives"));
    }
    void TearDown() override
    {
        GraphicWorld::TearDown();
        ::UI::DestroyCanvasManager();
    }

    // A native canvas on the object (in world space unless nested), through its managed wrapper.
    Canvas* AddCanvas(GameObject* holder, bool overrideSorting)
    {
        auto* native = static_cast<::UI::Canvas*>(AddComponent(*static_cast<::GameObject*>(holder->GetNativePointer()),
                                                               ::UI::Canvas::GetClassTypeRecord(), nullptr));
        auto* canvas = static_cast<Canvas*>(GetOrCreateScriptingWrapper(native));
        canvas->set_overrideSorting(overrideSorting);
        return canvas;
    }
    QuadGraphic* NewGraphic(const char* name, GameObject* parent, Vector2 size = {100.0f, 100.0f})
    {
        auto* graphic = Add<QuadGraphic>(NewRectObject(name, parent, size));
        GiveRenderer(graphic);
        graphic->set_legacyMeshPath(false);
        return graphic;
    }
    // A mask of the size whose centre sits at the position in its parent's space.
    RectMask2D* NewMask(const char* name, GameObject* parent, Vector2 size, Vector2 centre)
    {
        GameObject* holder = NewRectObject(name, parent, size);
        holder->get_transform()->set_localPosition(Vector3{centre.x, centre.y, 0.0f});
        return Add<RectMask2D>(holder);
    }
};

TEST_F(CanvasHierarchyTest, AnOverrideSortingCanvasEndsTheFilterWalk)
{
    // The parent's mask refuses (70, 0): a point outside its 100 x 100 rectangle. A canvas that sorts
    // itself, on the graphic's object or between it and the mask, keeps the mask from being asked.
    struct Case
    {
        const char* where;
        bool canvasOnGraphic;
        bool overrideSorting;
        bool passes;
    } cases[] = {
        {"nested canvas between, not sorting", false, false, false},
        {"sorting canvas between", false, true, true},
        {"sorting canvas on the graphic", true, true, true},
    };
    for (const Case& c : cases)
    {
        GameObject* root = NewRectObject("Root");
        AddCanvas(root, false);
        GameObject* parent = NewRectObject("Parent", root);
        Add<RectMask2D>(parent);
        GameObject* between = NewRectObject("Between", parent);
        QuadGraphic* graphic = NewGraphic("Graphic", between);
        AddCanvas(c.canvasOnGraphic ? graphic->get_gameObject() : between, c.overrideSorting);
        EXPECT_EQ(graphic->PassesRaycastFilters(Vector2{70.0f, 0.0f}, nullptr), c.passes) << c.where;
        EXPECT_TRUE(graphic->PassesRaycastFilters(Vector2{10.0f, 0.0f}, nullptr)) << c.where;
    }
}

TEST_F(CanvasHierarchyTest, AnOverrideSortingCanvasBetweenCutsTheOuterMaskOut)
{
    for (const bool overrideSorting : {false, true})
    {
        GameObject* root = NewRectObject("Root");
        AddCanvas(root, false);
        RectMask2D* outer = NewMask("Outer", root, Vector2{100.0f, 100.0f}, Vector2{0.0f, 0.0f});
        GameObject* sorter = NewRectObject("Sorter", outer->get_gameObject());
        AddCanvas(sorter, overrideSorting);
        RectMask2D* inner = NewMask("Inner", sorter, Vector2{50.0f, 50.0f}, Vector2{0.0f, 0.0f});
        QuadGraphic* underInner = NewGraphic("Under inner", inner->get_gameObject());
        QuadGraphic* underSorter = NewGraphic("Under sorter", sorter);

        ManagedList<RectMask2D>* masks = ManagedList<RectMask2D>::New();
        MaskUtility::CollectRectMasksForClip(inner, masks);
        ASSERT_EQ(masks->Count(), overrideSorting ? 1 : 2) << overrideSorting;
        EXPECT_EQ((*masks)[0], overrideSorting ? inner : outer) << "outermost first";
        EXPECT_EQ(underInner->ParentClipMask(), inner) << overrideSorting;
        EXPECT_EQ(underSorter->ParentClipMask(), overrideSorting ? nullptr : outer);
    }
}

TEST_F(CanvasHierarchyTest, LiveNestedMasksPushTheirIntersection)
{
    // The outer mask is 100 x 100 with its corner at the canvas's origin; the inner one is placed in
    // it as the case says. The graphic below both gets the intersection, or is culled when the masks
    // only share an edge.
    struct Case
    {
        const char* what;
        Vector2 innerSize;
        Vector2 innerCentre; // in the outer mask's space, whose centre is (50, 50) on the canvas
        bool valid;
        Rect clip;
    } cases[] = {
        {"50 x 200 at (25, -50)", {50.0f, 200.0f}, {0.0f, 0.0f}, true, {25.0f, 0.0f, 50.0f, 100.0f}},
        {"sharing the right edge", {50.0f, 100.0f}, {75.0f, 0.0f}, false, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        GameObject* root = NewRectObject("Root");
        AddCanvas(root, false);
        RectMask2D* outer = NewMask("Outer", root, Vector2{100.0f, 100.0f}, Vector2{50.0f, 50.0f});
        RectMask2D* inner = NewMask("Inner", outer->get_gameObject(), c.innerSize, c.innerCentre);
        QuadGraphic* graphic = NewGraphic("Graphic", inner->get_gameObject(), Vector2{10.0f, 10.0f});

        ManagedList<RectMask2D>* masks = ManagedList<RectMask2D>::New();
        masks->Add(outer);
        masks->Add(inner);
        bool valid = !c.valid;
        const Rect clip = ClipRectUtility::ComputeClipRect(masks, &valid);
        EXPECT_EQ(valid, c.valid) << c.what;
        if (c.valid)
        {
            EXPECT_EQ(clip.m_XMin, c.clip.m_XMin) << c.what;
            EXPECT_EQ(clip.m_YMin, c.clip.m_YMin) << c.what;
            EXPECT_EQ(clip.m_Width, c.clip.m_Width) << c.what;
            EXPECT_EQ(clip.m_Height, c.clip.m_Height) << c.what;
        }

        RunRebuild();
        const RendererState& renderer = Renderer(graphic);
        EXPECT_EQ(renderer.clipping, c.valid) << c.what;
        EXPECT_EQ(renderer.cull, !c.valid) << c.what;
        if (c.valid)
        {
            EXPECT_EQ(renderer.clipRect.m_XMin, c.clip.m_XMin) << c.what;
            EXPECT_EQ(renderer.clipRect.m_YMin, c.clip.m_YMin) << c.what;
            EXPECT_EQ(renderer.clipRect.m_Width, c.clip.m_Width) << c.what;
            EXPECT_EQ(renderer.clipRect.m_Height, c.clip.m_Height) << c.what;
        }
        root->SetActive(false);
    }
}
} // namespace
} // namespace UITest
