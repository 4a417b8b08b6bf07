// The mesh effects over a graphic drawing one quad (four vertices, a six-vertex triangle stream):
// the shadow's copy and the outline's four, their order and offsets, the copy alpha
// (effect alpha x vertex alpha / 255, truncated), the distance limit of 600 and the marking of
// the graphic. Expected values are those of the effects' own rules.
#include <gtest/gtest.h>

#include "Managed/UI/Graphics/MaskableGraphic.h"
#include "Managed/UI/Graphics/Outline.h"
#include "Managed/UI/Graphics/PositionAsUV1.h"
#include "Managed/UI/Graphics/Shadow.h"
#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace UITest
{
namespace
{
using OrvixEngine::Color32;
using OrvixEngine::Mesh;
using OrvixEngine::UIVertex;

// One quad, 10 x 10 at (100, 200), red, each vertex of the alpha it is told.
struct QuadGraphic : MaskableGraphic
{
    // Narrowed to a byte when the vertices are built, so a test keeps it within 0 to 255.
    int32_t m_Alpha;
    static KestromClass* ManagedClass()
    {
        // Built on the first call and shared from then on. Naming the method "OnPopulateMesh" as a
        // virtual override lets a call made through the base class reach this quad.
        static KestromClass* s_Class =
            ManagedClassDefinition<QuadGraphic>(UIImage(), "UITest", "QuadGraphic", ManagedClassOf<MaskableGraphic>())
                .Field<&QuadGraphic::m_Alpha>("m_Alpha")
                .Method<&QuadGraphic::OnPopulateMesh>("OnPopulateMesh", kKestromMethodVirtual)
                .Overriding()
                .Done();
        return s_Class;
    }
    void OnPopulateMesh(VertexHelper* vh)
    {
        // The triangle indices below count from zero, so vertices left in the helper would make
        // them point at the wrong corners.
        vh->Clear();
        const Color32 red{255, 0, 0, uint8_t(m_Alpha)};
        const float corners[4][2] = {{100, 200}, {100, 210}, {110, 210}, {110, 200}};
        for (const auto& corner : corners)
            vh->AddVert(Vector3{corner[0], corner[1], 0.0f}, red, Vector2{0.0f, 0.0f});
        // Both triangles share the diagonal from corner 0 to corner 2. Unrolled, the indices read
        // 0, 1, 2, 2, 3, 0, the order the stream tables in the tests rely on.
        vh->AddTriangle(0, 1, 2);
        vh->AddTriangle(2, 3, 0);
    }
};

// The quad drawn through either population form: the obsolete mesh form counts its calls and then
// runs the base's, which fills the helper through the helper form.
struct TwoFormQuad : QuadGraphic
{
    int32_t m_MeshForms;
    static KestromClass* ManagedClass()
    {
        // The C++ method has its own name but is registered as "OnPopulateMesh", the name the
        // helper form has too; the parameter type, Mesh against VertexHelper, tells the two apart.
        static KestromClass* s_Class =
            ManagedClassDefinition<TwoFormQuad>(UIImage(), "UITest", "TwoFormQuad", ManagedClassOf<QuadGraphic>())
                .Field<&TwoFormQuad::m_MeshForms>("m_MeshForms")
                .Method<&TwoFormQuad::OnPopulateMeshOf>("OnPopulateMesh", kKestromMethodVirtual)
                .Overriding()
                .Done();
        return s_Class;
    }
    void OnPopulateMeshOf(Mesh* mesh)
    {
        ++m_MeshForms;
        // Without this call the count would still rise but no quad would be drawn, and the vertex
        // count checked after the rebuild would fail.
        Graphic::OnPopulateMeshOf(mesh);
    }
};

// A modifier counting the calls of each form; its methods are defined in the other order than the
// interface's, so the interface finds them by their parameters.
struct RecordingModifier : OrvixEngine::EventSystems::UIComponentBehaviour
{
    int32_t m_MeshCalls;
    int32_t m_HelperCalls;
    static KestromClass* ManagedClass()
    {
        // Both methods share one managed name, so the order of these two entries must stay
        // opposite to the interface's for the lookup by parameters to be tested.
        static KestromClass* s_Class =
            ManagedClassDefinition<RecordingModifier>(UIImage(), "UITest", "RecordingModifier",
                                                      ManagedClassOf<OrvixEngine::EventSystems::UIComponentBehaviour>())
                .Field<&RecordingModifier::m_MeshCalls>("m_MeshCalls")
                .Field<&RecordingModifier::m_HelperCalls>("m_HelperCalls")
                .Method<&RecordingModifier::ModifyMesh>("ModifyMesh")
                .Method<&RecordingModifier::ModifyMeshOf>("ModifyMesh")
                .Implementing(ManagedClassOf<IMeshModifier>())
                .Done();
        return s_Class;
    }
    // Both forms count and leave the mesh alone, so the renderer still gets the quad's four
    // vertices.
    void ModifyMesh(VertexHelper*) { ++m_HelperCalls; }
    void ModifyMeshOf(Mesh*) { ++m_MeshCalls; }
};

// Supplies a quad on the current mesh path, a way to run one effect by hand without a rebuild, and
// the number of graphics waiting for a rebuild.
class MeshEffectTest : public GraphicWorld
{
protected:
    QuadGraphic* NewQuad(GameObject* holder, int32_t alpha = 255)
    {
        auto* graphic = Add<QuadGraphic>(holder);
        GiveRenderer(graphic);
        // A graphic class of its own starts on the legacy path; the effect tests need population
        // and modifiers to go through the helper.
        graphic->set_legacyMeshPath(false);
        graphic->m_Alpha = alpha;
        return graphic;
    }
    // The quad's mesh after the effect, as a triangle stream.
    static ManagedValueList<UIVertex>* Modified(QuadGraphic* graphic, BaseMeshEffect* effect)
    {
        VertexHelper* helper = VertexHelper::New();
        graphic->OnPopulateMesh(helper);
        // Dispatched through the managed virtual, so an Outline held as a BaseMeshEffect runs its
        // own override and not the shadow's.
        ManagedVirtualOf<&BaseMeshEffect::ModifyMesh>(effect, helper);
        ManagedValueList<UIVertex>* stream = ManagedValueList<UIVertex>::New(0);
        // The effects tested here leave one vertex for each triangle corner, so reading the
        // vertices in order gives the stream: 12 for a shadow, 30 for an outline.
        for (int32_t i = 0; i < helper->get_currentVertexCount(); ++i)
        {
            UIVertex vertex = {};
            helper->PopulateUIVertex(&vertex, i);
            stream->Add(vertex);
        }
        helper->Dispose();
        return stream;
    }
    static int32_t GraphicsQueued() { return CanvasRebuildRegistry::Instance()->m_GraphicQueue->get_Count(); }
};

TEST_F(MeshEffectTest, CopiesComeFirstInPassOrderAndTheGraphicLast)
{
    // The stream of the quad: triangles (0, 1, 2) and (2, 3, 0).
    const float streamX[6] = {100, 100, 110, 110, 110, 100};
    const float streamY[6] = {200, 210, 210, 210, 200, 200};
    const struct
    {
        bool outline;
        // The copies plus the graphic itself: 1 + 1 for the shadow, 4 + 1 for the outline. Offset
        // rows past the copies are zero and are not read.
        int32_t blocks;
        float offsets[4][2];
    } cases[] = {
        {false, 2, {{2, 3}}},
        {true, 5, {{2, 3}, {2, -3}, {-2, 3}, {-2, -3}}},
    };
    for (const auto& c : cases)
    {
        GameObject* holder = NewRectObject(c.outline ? "Outlined" : "Shadowed");
        QuadGraphic* graphic = NewQuad(holder);
        Shadow* effect = c.outline ? Add<Outline>(holder) : Add<Shadow>(holder);
        // Different x and y distances make swapped axes show up in the positions.
        effect->set_effectDistance(Vector2{2.0f, 3.0f});
        ManagedValueList<UIVertex>* stream = Modified(graphic, effect);
        ASSERT_EQ(stream->get_Count(), 6 * c.blocks) << c.outline;
        const UIVertex* at = stream->_items->Elements();
        for (int32_t block = 0; block < c.blocks; ++block)
        {
            const bool copy = block < c.blocks - 1;
            for (int32_t i = 0; i < 6; ++i)
            {
                const UIVertex& v = at[block * 6 + i];
                // Example: vertex 2 of the shadow's copy is (110 + 2, 210 + 3) = (112, 213); the
                // same vertex in the last block stays at (110, 210).
                const float dx = copy ? c.offsets[block][0] : 0.0f, dy = copy ? c.offsets[block][1] : 0.0f;
                EXPECT_EQ(v.position.x, streamX[i] + dx) << c.outline << " block " << block << " vertex " << i;
                EXPECT_EQ(v.position.y, streamY[i] + dy) << c.outline << " block " << block << " vertex " << i;
                EXPECT_EQ(v.color.r, copy ? 0 : 255) << c.outline << " block " << block;
                // The vertices are opaque, so scaling changes nothing here: 127 x 255 / 255 = 127.
                EXPECT_EQ(v.color.a, copy ? 127 : 255) << "the default colour's alpha 0.5 is 127 as a byte";
            }
        }
        RunRebuild();
        EXPECT_EQ(Renderer(graphic).lastMeshVertices, 6 * c.blocks) << "the renderer gets the effect's mesh";
        // Switching the effect off has to mark the graphic, or the next rebuild would leave the
        // effect's mesh on the renderer.
        effect->set_enabled(false);
        RunRebuild();
        EXPECT_EQ(Renderer(graphic).lastMeshVertices, 4) << "switched off: the graphic's own quad";
    }
}

TEST_F(MeshEffectTest, CopyAlphaScalesByTheVertexAlphaWhenAsked)
{
    const struct
    {
        uint8_t vertexAlpha;
        bool useGraphicAlpha;
        // With the scaling on, 128 x 100 / 255 = 50.2 is cut to 50; with it off the effect's 128
        // is kept whatever the vertex holds.
        uint8_t expected;
    } cases[] = {{255, true, 128}, {100, true, 50}, {0, true, 0}, {100, false, 128}, {255, false, 128}};
    for (const auto& c : cases)
    {
        GameObject* holder = NewRectObject("Shadowed");
        Shadow* shadow = Add<Shadow>(holder);
        shadow->set_useGraphicAlpha(c.useGraphicAlpha);
        ManagedValueList<UIVertex>* verts = ManagedValueList<UIVertex>::New(1);
        UIVertex vertex = UIVertex::simpleVert();
        vertex.color = Color32{10, 20, 30, c.vertexAlpha};
        verts->Add(vertex);
        // Runs over the range from 0 up to 1, the single vertex. The copy ends up in slot 0 and
        // the original in the slot after it.
        shadow->ShadowPass(verts, Color32{1, 2, 3, 128}, 0, 1, 1.0f, 1.0f);
        ASSERT_EQ(verts->get_Count(), 2);
        // Fetched after the pass, because growing the list can replace its backing array.
        const UIVertex* at = verts->_items->Elements();
        EXPECT_EQ(at[0].color.a, c.expected) << int(c.vertexAlpha) << " " << c.useGraphicAlpha;
        // Green 2 is the effect's and 20 the vertex's, so this shows the copy takes its colour
        // from the effect.
        EXPECT_EQ(at[0].color.g, 2);
        EXPECT_EQ(at[1].color.a, c.vertexAlpha) << "the original keeps its colour";
    }
}

TEST_F(MeshEffectTest, DistanceIsHeldWithin600AndOnlyAChangeMarks)
{
    GameObject* holder = NewRectObject("Shadowed");
    QuadGraphic* graphic = NewQuad(holder);
    Shadow* shadow = Add<Shadow>(holder);
    EXPECT_EQ(shadow->get_graphic(), graphic);
    const struct
    {
        Vector2 asked, stored;
    } cases[] = {{{1000, -1000}, {600, -600}}, {{-700, 5}, {-600, 5}}, {{600, -600}, {600, -600}}};
    for (const auto& c : cases)
    {
        shadow->set_effectDistance(c.asked);
        EXPECT_EQ(shadow->get_effectDistance().x, c.stored.x);
        EXPECT_EQ(shadow->get_effectDistance().y, c.stored.y);
    }
    // Empties the queue, so that a graphic counted below could come from nothing but the next
    // setter call.
    RunRebuild();
    // Clamps to (600, -600), which the last case above left stored.
    shadow->set_effectDistance(Vector2{1000, -1000});
    EXPECT_EQ(GraphicsQueued(), 0) << "the clamped value is the stored one";
    shadow->set_effectDistance(Vector2{1, 1});
    EXPECT_TRUE(graphic->m_VerticesDirty);
}

TEST_F(MeshEffectTest, EffectsWithoutAGraphicOnlyStoreTheirSettings)
{
    GameObject* holder = NewRectObject("Bare");
    Outline* outline = Add<Outline>(holder);
    EXPECT_EQ(outline->get_graphic(), nullptr);
    outline->set_effectColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
    outline->set_useGraphicAlpha(false);
    outline->set_effectDistance(Vector2{4.0f, 4.0f});
    // Switching off and on again also runs the enable and disable paths with no graphic to mark.
    outline->set_enabled(false);
    outline->set_enabled(true);
    EXPECT_EQ(outline->get_effectDistance().x, 4.0f);
    EXPECT_FALSE(outline->get_useGraphicAlpha());
}

TEST_F(MeshEffectTest, PositionGoesToTheSecondUVEvenWhenSwitchedOff)
{
    GameObject* holder = NewRectObject("Positioned");
    QuadGraphic* graphic = NewQuad(holder);
    auto* effect = Add<PositionAsUV1>(holder);
    effect->set_enabled(false);
    VertexHelper* helper = VertexHelper::New();
    graphic->OnPopulateMesh(helper);
    // Called directly, not through a rebuild, so the effect's enabled state is not consulted by a
    // caller first.
    effect->ModifyMesh(helper);
    ASSERT_EQ(helper->get_currentVertexCount(), 4);
    const Vector2* uv1 = helper->m_Uv1->_items->Elements();
    // Vertex 2 is the corner (110, 210), and its x and y are expected unchanged as the second UV.
    EXPECT_EQ(uv1[2].x, 110.0f);
    EXPECT_EQ(uv1[2].y, 210.0f);
    EXPECT_EQ(uv1[0].x, 100.0f);
    helper->Dispose();
}
// A graphic left on the legacy path populates through the obsolete mesh form and its modifiers get
// the mesh through theirs; on the current path both go through the helper.
TEST_F(MeshEffectTest, TheLegacyPathGoesThroughTheMeshForms)
{
    for (const bool legacy : {true, false})
    {
        // A new object for each path keeps the counters and the modifiers of the two runs apart.
        GameObject* holder = NewRectObject("Quad");
        // Added without NewQuad, which would switch the legacy path off before the starting value
        // could be checked.
        auto* graphic = Add<TwoFormQuad>(holder);
        GiveRenderer(graphic);
        EXPECT_TRUE(graphic->get_legacyMeshPath()) << "a graphic of its own starts on the legacy path";
        graphic->set_legacyMeshPath(legacy);
        graphic->m_Alpha = 255;
        auto* modifier = Add<RecordingModifier>(holder);
        RunRebuild();
        EXPECT_EQ(graphic->m_MeshForms, legacy ? 1 : 0) << legacy;
        EXPECT_EQ(modifier->m_MeshCalls, legacy ? 1 : 0) << legacy;
        EXPECT_EQ(modifier->m_HelperCalls, legacy ? 0 : 1) << legacy;
        EXPECT_EQ(Renderer(graphic).lastMeshVertices, 4) << legacy;
    }
}
} // namespace
} // namespace UITest
