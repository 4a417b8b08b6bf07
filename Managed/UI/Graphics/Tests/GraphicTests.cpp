// Graphics over the canvas renderer stand-in: dirty marking and the render stage, the vertex limit,
// the raw image's quad and size, the per-canvas registry, rect-mask targets and the raycaster's
// candidate tests. Expected values are the ones the package documents for these cases.
#include <gtest/gtest.h>

#include <vector>

#include "Managed/UI/Core/CanvasGraphicRegistry.h"
#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/EventSystems/PhysicsQueryCache.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/RawImage.h"
#include "Managed/UI/Graphics/RectMask2D.h"
#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace UITest
{
namespace
{
using OrvixEngine::Ray;
using OrvixEngine::RaycastHit;
using OrvixEngine::RaycastHit2D;

// A graphic drawing as many vertices as it is told.
struct CountedGraphic : MaskableGraphic
{
    // A plain field: changing it marks nothing, so a test that changes it after a rebuild calls
    // MarkVerticesDirty itself.
    int32_t m_Vertices;
    static KestromClass* ManagedClass();
    // Cleared first, since the helper may still hold vertices from an earlier fill. The vertices
    // all lie on one point and no triangles are added, because the tests look at the count alone.
    void OnPopulateMesh(VertexHelper* vh)
    {
        vh->Clear();
        for (int32_t i = 0; i < m_Vertices; ++i)
            vh->AddVert(Vector3{0.0f, 0.0f, 0.0f}, OrvixEngine::Color32{0, 0, 0, 0}, Vector2{0.0f, 0.0f});
    }
};

// Built on the first call and shared afterwards. OnPopulateMesh is declared as overriding the
// inherited virtual of the same name, which is how a rebuild started in the base class arrives at
// CountedGraphic's version.
KestromClass* CountedGraphic::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<CountedGraphic>(UIImage(), "UITest", "CountedGraphic", ManagedClassOf<MaskableGraphic>())
            .Field<&CountedGraphic::m_Vertices>("m_Vertices")
            .Method<&CountedGraphic::OnPopulateMesh>("OnPopulateMesh", kKestromMethodVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

// A clip target recording what its mask pushes.
struct RecordingTarget : KestromObject
{
    int32_t m_Pushes;
    bool m_LastValid;
    static KestromClass* ManagedClass();
    GameObject* get_gameObject() { return nullptr; }
    void RefreshClipping() {}
    RectTransform* get_rectTransform() { return nullptr; }
    void CullAgainst(Rect, bool) {}
    void ApplyClipRect(Rect, bool valid)
    {
        ++m_Pushes;
        m_LastValid = valid;
    }
};

// No base class is named, so RecordingTarget is neither a component nor a graphic; a mask deals
// with it through IClipTarget, which the five methods answer.
KestromClass* RecordingTarget::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<RecordingTarget>(UIImage(), "UITest", "RecordingTarget", nullptr)
            .Field<&RecordingTarget::m_Pushes>("m_Pushes")
            .Field<&RecordingTarget::m_LastValid>("m_LastValid")
            .Method<&RecordingTarget::get_gameObject>("get_gameObject")
            .Method<&RecordingTarget::RefreshClipping>("RefreshClipping")
            .Method<&RecordingTarget::get_rectTransform>("get_rectTransform")
            .Method<&RecordingTarget::CullAgainst>("CullAgainst")
            .Method<&RecordingTarget::ApplyClipRect>("ApplyClipRect")
            .Implementing(ManagedClassOf<IClipTarget>())
            .Done();
    return s_Class;
}

class GraphicTest : public GraphicWorld
{
protected:
    // Switches off the legacy mesh path so that a rebuild fills the mesh through the VertexHelper
    // form of OnPopulateMesh, the one CountedGraphic overrides.
    CountedGraphic* NewGraphic(const char* name, GameObject* parent = nullptr)
    {
        auto* graphic = Add<CountedGraphic>(NewRectObject(name, parent));
        GiveRenderer(graphic);
        graphic->set_legacyMeshPath(false);
        return graphic;
    }
    static int32_t GraphicsQueued() { return CanvasRebuildRegistry::Instance()->m_GraphicQueue->get_Count(); }
};

// The first RunRebuild works off whatever adding the graphic queued, so the later counts come from
// set_color alone. Two changes in a row still leave one entry.
TEST_F(GraphicTest, OnlyAChangedColourQueuesARebuild)
{
    CountedGraphic* graphic = NewGraphic("Graphic");
    RunRebuild();
    ASSERT_EQ(GraphicsQueued(), 0);
    graphic->set_color(Color{1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(GraphicsQueued(), 0) << "white is the default";
    graphic->set_color(Color{1.0f, 0.0f, 0.0f, 1.0f});
    graphic->set_color(Color{0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(GraphicsQueued(), 1);
    EXPECT_TRUE(graphic->m_VerticesDirty);
    graphic->set_enabled(false);
    // Empties the queue after disabling, so that the 0 below cannot be confused with the entry
    // from the green change.
    RunRebuild();
    graphic->set_color(Color{0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(GraphicsQueued(), 0) << "a disabled graphic marks nothing";
}

TEST_F(GraphicTest, ACulledGraphicKeepsItsFlagsAndSendsNothing)
{
    CountedGraphic* graphic = NewGraphic("Graphic");
    graphic->m_Vertices = 4;
    Renderer(graphic).cull = true;
    RunRebuild();
    EXPECT_TRUE(graphic->m_VerticesDirty);
    EXPECT_TRUE(graphic->m_MaterialDirty);
    EXPECT_EQ(Renderer(graphic).meshesSet, 0);
    EXPECT_EQ(Renderer(graphic).materialsSet, 0);
    Renderer(graphic).cull = false;
    // Writing cull straight into the state tells the graphic nothing, so it has to be queued again
    // by hand. Marking the vertices is enough: the material flag is still up from the first,
    // culled rebuild.
    graphic->MarkVerticesDirty();
    RunRebuild();
    EXPECT_FALSE(graphic->m_VerticesDirty);
    EXPECT_FALSE(graphic->m_MaterialDirty) << "the kept material flag is served by the next rebuild";
    EXPECT_EQ(Renderer(graphic).lastMeshVertices, 4);
    EXPECT_EQ(Renderer(graphic).materialsSet, 1);
}

// The limit is exclusive: 64999 vertices reach the renderer, 65000 do not. The refused rebuild
// leaves meshesSet at 1 and the dirty flag up.
TEST_F(GraphicTest, PastTheVertexLimitTheRendererKeepsItsMesh)
{
    CountedGraphic* graphic = NewGraphic("Graphic");
    graphic->m_Vertices = 64999;
    RunRebuild();
    ASSERT_EQ(Renderer(graphic).meshesSet, 1);
    EXPECT_EQ(Renderer(graphic).lastMeshVertices, 64999);
    graphic->m_Vertices = 65000;
    graphic->MarkVerticesDirty();
    const size_t logged = Logged().size();
    RunRebuild();
    EXPECT_EQ(Renderer(graphic).meshesSet, 1) << "no mesh is handed on";
    EXPECT_TRUE(graphic->m_VerticesDirty) << "the flags stay as they were";
    EXPECT_EQ(Logged().size(), logged + 1) << "the failure is reported for the element";
}

// The 40 by 20 object is centred on its origin, giving x from -20 to 20 and y from -10 to 10. A UV
// rectangle at 0.25 with size 0.5 ends at 0.25 + 0.5 = 0.75.
TEST_F(GraphicTest, RawImageQuadSpansItsUVRectangle)
{
    GameObject* holder = NewRectObject("Raw", nullptr, Vector2{40.0f, 20.0f});
    auto* image = Add<RawImage>(holder);
    GiveRenderer(image);
    image->set_texture(NewTexture(16, 16));
    image->set_uvRect(Rect{0.25f, 0.25f, 0.5f, 0.5f});
    VertexHelper* helper = VertexHelper::New();
    image->OnPopulateMesh(helper);
    ASSERT_EQ(helper->get_currentVertexCount(), 4);
    const Vector2* uv = helper->m_Uv0->_items->Elements();
    const Vector3* at = helper->m_Positions->_items->Elements();
    // Each row is x, y, u, v, starting at the bottom left and going clockwise through top left and
    // top right to bottom right.
    const float expected[4][4] = {
        {-20, -10, 0.25f, 0.25f}, {-20, 10, 0.25f, 0.75f}, {20, 10, 0.75f, 0.75f}, {20, -10, 0.75f, 0.25f}};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(at[i].x, expected[i][0]) << i;
        EXPECT_EQ(at[i].y, expected[i][1]) << i;
        EXPECT_EQ(uv[i].x, expected[i][2]) << i;
        EXPECT_EQ(uv[i].y, expected[i][3]) << i;
    }

    const int32_t queued = GraphicsQueued();
    image->set_uvRect(Rect{0.25f, 0.25f, 0.5f, 0.5f});
    EXPECT_EQ(GraphicsQueued(), queued) << "the same rectangle marks nothing";

    image->set_texture(NewTexture(101, 64));
    image->set_uvRect(Rect{0.0f, 0.0f, 0.5f, 1.0f});
    // Texture size times UV size: 101 * 0.5 = 50.5 and 64 * 1 = 64. Halves round to the even
    // neighbour, where rounding up would give 51.
    image->SizeToTexture();
    const Vector2 size = static_cast<RectTransform*>(holder->get_transform())->get_sizeDelta();
    EXPECT_EQ(size.x, 50.0f) << "50.5 goes to the even 50";
    EXPECT_EQ(size.y, 64.0f);
}

TEST_F(GraphicTest, CanvasRegistryHoldsEachGraphicOnceAndDropsEmptiedCanvases)
{
    Canvas* canvas = NewCanvasWrapper("Canvas");
    CountedGraphic* a = NewGraphic("A");
    CountedGraphic* b = NewGraphic("B");
    CanvasGraphicRegistry::RegisterGraphic(canvas, a);
    CanvasGraphicRegistry::RegisterGraphic(canvas, a);
    CanvasGraphicRegistry::RegisterGraphic(canvas, b);
    EXPECT_EQ(CanvasGraphicRegistry::GetGraphics(canvas)->get_Count(), 2);
    CanvasGraphicRegistry::UnregisterGraphic(canvas, NewGraphic("Never"));
    CanvasGraphicRegistry::UnregisterGraphic(canvas, a);
    CanvasGraphicRegistry::UnregisterGraphic(canvas, b);
    EXPECT_EQ(CanvasGraphicRegistry::GetGraphics(canvas)->get_Count(), 0);
    // Read after GetGraphics, so the 0 also shows that asking for a canvas without an entry does
    // not create one.
    EXPECT_EQ(CanvasGraphicRegistry::Instance()->m_Canvases->Count(), 0);

    // A canvas destroyed with a graphic under it: unregistering still removes the graphic and the
    // emptied entry.
    Canvas* doomed = NewCanvasWrapper("Doomed");
    CanvasGraphicRegistry::RegisterGraphic(doomed, a);
    // Destroys the native canvas. The managed wrapper remains and still serves as the key for the
    // unregistering below.
    DestroyObjectImmediate(static_cast<::Object*>(doomed->GetNativePointer()), true);
    CanvasGraphicRegistry::UnregisterGraphic(doomed, a);
    EXPECT_EQ(CanvasGraphicRegistry::Instance()->m_Canvases->Count(), 0);
}

TEST_F(GraphicTest, RectMaskTargetsJoinOnceAndAForcedPushHappensOnce)
{
    GameObject* maskObject = NewRectObject("Mask");
    auto* mask = Add<RectMask2D>(maskObject);
    CountedGraphic* below = NewGraphic("Below", maskObject);
    EXPECT_EQ(below->ParentClipMask(), mask) << "a graphic below an enabled mask joins it";
    EXPECT_EQ(mask->m_ClipTargets->get_Count(), 1);
    // Shares the object with the mask and so does not enter m_ClipTargets; the 2 counted further
    // down are below and the recording target.
    auto* own = Add<CountedGraphic>(maskObject);
    EXPECT_EQ(own->ParentClipMask(), nullptr) << "a mask does not clip the graphic on its own object";

    auto* target = static_cast<RecordingTarget*>(KestromAllocateObject(RecordingTarget::ManagedClass()));
    mask->AddClipTarget(target);
    mask->AddClipTarget(target);
    EXPECT_EQ(mask->m_ClipTargets->get_Count(), 2);
    // A target that has just joined gets the rectangle pushed even if it has not changed; the
    // second call finds nothing new and pushes nothing.
    mask->PerformClipping();
    EXPECT_EQ(target->m_Pushes, 1);
    EXPECT_FALSE(target->m_LastValid) << "no canvas above: the empty rectangle";
    mask->PerformClipping();
    EXPECT_EQ(target->m_Pushes, 1) << "an unchanged rectangle is not pushed again";
    // Leaving sends one last push marked invalid, which takes the count from 1 to 2 and tells the
    // target to stop clipping.
    mask->RemoveClipTarget(target);
    EXPECT_EQ(target->m_Pushes, 2);
    EXPECT_FALSE(target->m_LastValid);
    EXPECT_EQ(mask->m_ClipTargets->get_Count(), 1);

    mask->set_enabled(false);
    EXPECT_EQ(below->ParentClipMask(), nullptr);
    EXPECT_FALSE(Renderer(below).cull) << "leaving a mask unculls";
    EXPECT_FALSE(Renderer(below).clipping);
}

// Two invalid rectangles cull, the one from -10 to 10 overlaps the graphic and shows it, and the
// one starting at 200 misses it. cull therefore runs false, true, true, false, true, which is 3
// flips.
TEST_F(GraphicTest, CullingFollowsTheClipRectangle)
{
    CountedGraphic* graphic = NewGraphic("Graphic");
    int32_t cullEvents = 0;
    // Empties the queue first, so the single entry counted at the end stems from the flips; three
    // of them still queue the graphic once.
    RunRebuild();
    struct Case
    {
        Rect clip;
        bool valid;
        bool culled;
    } cases[] = {
        {{0, 0, 0, 0}, false, true},
        {{0, 0, 0, 0}, false, true},
        {{-10, -10, 20, 20}, true, false},
        {{200, 200, 10, 10}, true, true},
    };
    bool previous = false;
    for (const Case& c : cases)
    {
        graphic->CullAgainst(c.clip, c.valid);
        EXPECT_EQ(Renderer(graphic).cull, c.culled);
        cullEvents += Renderer(graphic).cull != previous ? 1 : 0;
        previous = Renderer(graphic).cull;
    }
    EXPECT_EQ(cullEvents, 3);
    EXPECT_EQ(GraphicsQueued(), 1) << "a flip marks the vertices dirty";
}

TEST_F(GraphicTest, RaycastCandidatesAndFilters)
{
    GameObject* parent = NewRectObject("Parent");
    CountedGraphic* hidden = NewGraphic("Hidden", parent);
    CountedGraphic* low = NewGraphic("Low", parent);
    CountedGraphic* high = NewGraphic("High", parent);
    Renderer(hidden).depth = -1;
    Renderer(low).depth = 1;
    Renderer(high).depth = 5;
    GraphicSet* graphics = GraphicSet::New(ManagedClassOf<Graphic>());
    // Added in rising depth, so finding high before low shows that the hits are sorted by falling
    // depth and not left in the order of the set.
    for (Graphic* g : {static_cast<Graphic*>(hidden), static_cast<Graphic*>(low), static_cast<Graphic*>(high)})
        graphics->Add(g);
    ManagedList<Graphic>* hits = ManagedList<Graphic>::New();
    GraphicRaycaster::CollectHits(nullptr, nullptr, Vector2{0.0f, 0.0f}, graphics, hits);
    ASSERT_EQ(hits->Count(), 2) << "depth -1 is never hit";
    EXPECT_EQ((*hits)[0], high);
    EXPECT_EQ((*hits)[1], low);

    // A mask on the parent refusing the point makes the children unhittable; disabled, it lets all
    // through.
    auto* mask = Add<RectMask2D>(parent);
    EXPECT_FALSE(low->PassesRaycastFilters(Vector2{70.0f, 0.0f}, nullptr));
    EXPECT_TRUE(low->PassesRaycastFilters(Vector2{10.0f, 0.0f}, nullptr));
    mask->set_enabled(false);
    EXPECT_TRUE(low->PassesRaycastFilters(Vector2{70.0f, 0.0f}, nullptr));
    low->set_enabled(false);
    EXPECT_FALSE(low->PassesRaycastFilters(Vector2{10.0f, 0.0f}, nullptr)) << "a disabled graphic never passes";
}

// Ignores its arguments and reports a single hit at distance 5, so the limit can be predicted
// without a physics scene.
ManagedArray<RaycastHit>* Hits3DAt5(Ray, float, int32_t)
{
    auto* hits = ManagedArray<RaycastHit>::New(1);
    hits->Elements()[0].m_Distance = 5.0f;
    return hits;
}

ManagedArray<RaycastHit2D>* Hits2DAt8(Ray, float, int32_t)
{
    auto* hits = ManagedArray<RaycastHit2D>::New(1);
    hits->Elements()[0].m_Distance = 8.0f;
    return hits;
}

// With both kinds on, the limit is the 2D distance 8, although the 3D hit at 5 is nearer: the 2D
// result replaces the 3D one instead of the two being compared.
TEST_F(GraphicTest, BlockingBothKindsTakesTheTwoDimensionalHit)
{
    auto* raycaster = Add<GraphicRaycaster>(NewRectObject("Raycaster"));
    OrvixEngine::EventSystems::PhysicsQueryCache* queries = OrvixEngine::EventSystems::PhysicsQueryCache::GetInstance();
    // The cache is one shared instance, so its functions are swapped for the test and have to be
    // put back for whatever runs next.
    const auto saved3D = queries->m_RaycastAll3D;
    const auto saved2D = queries->m_RayIntersectionAll2D;
    queries->m_RaycastAll3D = &Hits3DAt5;
    queries->m_RayIntersectionAll2D = &Hits2DAt8;
    const Ray ray{Vector3{0.0f, 0.0f, -10.0f}, Vector3{0.0f, 0.0f, 1.0f}};
    struct Case
    {
        BlockingKind kind;
        float limit;
    } cases[] = {{BlockingKind::ThreeD, 5.0f}, {BlockingKind::TwoD, 8.0f}, {BlockingKind::All, 8.0f}};
    for (const Case& c : cases)
    {
        raycaster->set_blockingObjects(c.kind);
        // EXPECT_EQ lets the loop go on after a mismatch, whereas ASSERT_EQ would return at once
        // and skip the restoring lines.
        EXPECT_EQ(raycaster->BlockingLimit(nullptr, ray), c.limit) << int32_t(c.kind);
    }
    queries->m_RaycastAll3D = saved3D;
    queries->m_RayIntersectionAll2D = saved2D;
}
} // namespace
} // namespace UITest
