// The shape catalogue, and polygon shapes over stand-in meshes and colliders: sources, rescaling to
// the amount, ratios, decoration, splits and the shape's events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Geometry/PolygonMath.h"
#include "Game/Scripts/Geometry/ShapeCatalog.h"
#include "Game/Scripts/Tests/PieceWorld.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
// Hears the shape's events.
struct ShapeListener : KestromObject
{
    // One list serves every listener, and both handlers append to it, so events of both kinds stay
    // in the order they were raised. Being static it outlives a test, which is why NewListener
    // empties it.
    static std::vector<double>& Heard()
    {
        static std::vector<double> s_Heard;
        return s_Heard;
    }
    static KestromClass* ManagedClass()
    {
        // Built on the first call and reused by later allocations, so both handlers are declared
        // once on a single class.
        static KestromClass* s_Class = ManagedClassDefinition<ShapeListener>(GameImage(), "", "ShapeListener", nullptr)
                                           .Method<&ShapeListener::OnScaled>("OnScaled")
                                           .Method<&ShapeListener::OnRatio>("OnRatio")
                                           .Done();
        return s_Class;
    }
    void OnScaled(KestromObject*, ShapeScaledArgs* args) { Heard().push_back(args->get_Ratio()); }
    // Stored negated so that the sign tells the two events apart in the shared list: a Scaled of
    // 0.5 is heard as 0.5, a ratio of 0.5 as -0.5.
    void OnRatio(KestromObject*, ShapeRatioArgs* args) { Heard().push_back(-args->get_Ratio()); }
};

// Emptying the list here means a second listener made in the same test would drop what the first
// one heard.
ShapeListener* NewListener()
{
    ShapeListener::Heard().clear();
    return static_cast<ShapeListener*>(KestromAllocateObject(ShapeListener::ManagedClass()));
}

// Keeps the order of the points as written, because the winding of the outline is part of what the
// tests hand to SetPoints.
ManagedValueList<Vector2>* Points(std::initializer_list<Vector2> points)
{
    auto* list = ManagedValueList<Vector2>::New(0);
    for (const Vector2& p : points)
        list->Add(p);
    return list;
}

// Compares exactly, without a tolerance, since its callers want proof that an outline was left
// alone or copied rather than computed again. The starting corner counts too: the same polygon
// begun at another corner is not the same.
bool Same(const Outline& a, const std::vector<Vector2>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

// Every triangle clockwise in x-y: facing a camera that looks along +z.
bool AllClockwise(const FakeRecord& mesh)
{
    // Steps over whole triples only; six indices give t = 0 and t = 3. An empty list returns true,
    // so a caller has to check the number of triangles as well.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
    {
        const Outline triangle = {
            {mesh.vertices[size_t(mesh.triangles[t])].x, mesh.vertices[size_t(mesh.triangles[t])].y},
            {mesh.vertices[size_t(mesh.triangles[t + 1])].x, mesh.vertices[size_t(mesh.triangles[t + 1])].y},
            {mesh.vertices[size_t(mesh.triangles[t + 2])].x, mesh.vertices[size_t(mesh.triangles[t + 2])].y}};
        // Clockwise gives a negative signed area. A triangle collapsed to a line has area 0 and is
        // refused too.
        if (SignedArea(triangle) >= 0.0)
            return false;
    }
    return true;
}

TEST(ShapeCatalogTest, PointsFlippedInYAndSortedClockwise)
{
    ShapeCatalog catalog;
    catalog.LoadFromText(KestromStringFromUTF8(
        R"(<shapes><shape name="t"><point x="0" y="0"/><point x="1" y="2"/><point x="2" y="0"/></shape></shapes>)"));
    const Outline* t = catalog.Get("t");
    ASSERT_NE(t, nullptr);
    // The point is looked for at any position, because sorting may move it away from its place in
    // the document.
    bool stored = false;
    for (const Vector2& p : *t)
        stored = stored || (p.x == 1.0f && p.y == -2.0f);
    EXPECT_TRUE(stored) << "(1, 2) is stored as (1, -2)";
    // The flip alone would fail here: the points as written have signed area -2, and negating y
    // turns that into +2, so the order has to be reversed as well.
    EXPECT_LT(SignedArea(*t), 0.0);
    EXPECT_EQ(catalog.Get("other"), nullptr);
}

TEST(ShapeCatalogTest, RefusedDocuments)
{
    // The rows fail for different reasons: a repeated name, an absent y, a y that is not a number,
    // and a root that is not closed.
    const struct
    {
        const char* xml;
        const char* raised;
    } cases[] = {
        {R"(<shapes><shape name="a"/><shape name="a"/></shapes>)", "ArgumentException"},
        {R"(<shapes><shape name="a"><point x="1"/></shape></shapes>)", "NullReferenceException"},
        {R"(<shapes><shape name="a"><point x="1" y="z"/></shape></shapes>)", "FormatException"},
        {"<shapes>", "XmlException"},
    };
    for (const auto& c : cases)
    {
        // A new catalogue for each row, because the name "a" recurs and a leftover shape could
        // raise the wrong exception.
        ShapeCatalog catalog;
        EXPECT_EQ(CatchRaised([&] { catalog.LoadFromText(KestromStringFromUTF8(c.xml)); }).className, c.raised)
            << c.xml;
    }
}

class PolygonShapeTest : public PieceWorld
{
};

TEST_F(PolygonShapeTest, ACatalogueThatFailedToLoadIsReadAgainOnceItIsThere)
{
    m_Resources.emplace();
    EXPECT_EQ(CatchRaised([] { ShapeCatalog::get_Instance(); }).className, "FileNotFoundException");
    m_Resources->Put(ShapeCatalog::kResourcePath, kShapes);
    EXPECT_EQ(ShapeCatalog::get_Instance().get_Count(), 2);
    // The failed load counts as well: one for the attempt that raised, one for the attempt that
    // found the document.
    EXPECT_EQ(m_Resources->LoadsOf(ShapeCatalog::kResourcePath), 2);
}

TEST_F(PolygonShapeTest, HalfOfANormalisedWholeHasHalfTheAreaAndRaisesScaledEveryTime)
{
    PolygonShape* shape = NewShapeObject("piece");
    ShapeListener* listener = NewListener();
    // Subscribed before Build, so the two events counted below also show that Build itself raises
    // no Scaled.
    shape->add_Scaled(ManagedDelegateTo<ShapeScaledHandler, &ShapeListener::OnScaled>(listener));
    shape->Build();
    EXPECT_NEAR(std::fabs(SignedArea(OutlineOf(MeshOf(shape).vertices))), 16.0, 1e-4);

    // The scale is a share of the area, not of the side: 16 * 0.5 = 8, so each side shrinks by the
    // square root of 0.5, about 0.707.
    shape->SetScale(0.5);
    const PolygonPath& path = *shape->get_Mesh()->get_Path();
    EXPECT_NEAR(std::fabs(SignedArea(path.get_Points())), 8.0, 1e-4);
    EXPECT_NEAR(std::fabs(SignedArea(OutlineOf(MeshOf(shape).vertices))), 8.0, 1e-4);
    // The number of clears stands for the number of rebuilds. The second SetScale must leave it as
    // it is and still raise the event.
    const int32_t clears = MeshOf(shape).clears;
    shape->SetScale(0.5);
    EXPECT_EQ(MeshOf(shape).clears, clears) << "an unchanged scale does not rebuild";
    ASSERT_EQ(ShapeListener::Heard().size(), 2u);
    EXPECT_NEAR(ShapeListener::Heard()[0], 0.5, 1e-6);
    EXPECT_EQ(ShapeListener::Heard()[1], ShapeListener::Heard()[0]);
    // The collider holds the same outline, and the mesh is not saved.
    ASSERT_EQ(ColliderOf(shape).paths.size(), 1u);
    EXPECT_EQ(ColliderOf(shape).paths[0].size(), path.get_Points().size());
    // Compared with 20 rather than tested for non-zero, so both bits, 16 and 4, have to be set.
    // Further flags do not disturb the check.
    EXPECT_EQ(MeshOf(shape).hideFlags & 20, 20);
    EXPECT_TRUE(MeshOf(shape).normalsAndBounds);
}

TEST_F(PolygonShapeTest, ACounterClockwiseOutlineComesOutClockwiseFacingTheCamera)
{
    PolygonShape* shape = NewShapeObject("piece");
    // Without this the 2 x 1 outline would be scaled, and the points would no longer be those
    // given.
    shape->normalizeArea = false;
    shape->SetPoints(Points({{0, 0}, {2, 0}, {2, 1}, {0, 1}}));
    EXPECT_LT(SignedArea(shape->get_Mesh()->get_Path()->get_Points()), 0.0);
    // Four corners make two triangles, hence six indices. This also keeps AllClockwise below from
    // passing on an empty list.
    EXPECT_EQ(MeshOf(shape).triangles.size(), 6u);
    EXPECT_TRUE(AllClockwise(MeshOf(shape)));
    // Local texture coordinates: the outline points themselves.
    EXPECT_EQ(MeshOf(shape).uv.size(), 4u);
    EXPECT_EQ(MeshOf(shape).uv[0].x, MeshOf(shape).vertices[0].x);
}

TEST_F(PolygonShapeTest, FewerThanThreePointsGiveVerticesWithoutTriangles)
{
    PolygonShape* shape = NewShapeObject("piece");
    // Two points enclose no area, so there is nothing to scale from.
    shape->normalizeArea = false;
    shape->SetPoints(Points({{0, 0}, {1, 1}}));
    EXPECT_EQ(MeshOf(shape).vertices.size(), 2u);
    EXPECT_TRUE(MeshOf(shape).triangles.empty());
    EXPECT_EQ(ColliderOf(shape).paths.at(0).size(), 2u);
}

TEST_F(PolygonShapeTest, ADecoratedMeshHasItsCentreAndTheColliderKeepsThePlainOutline)
{
    PolygonShape* shape = NewShapeObject("piece");
    shape->decorated = true;
    shape->Build();
    const PolygonPath& path = *shape->get_Mesh()->get_Path();
    // A copy, so that building the expected outline cannot alter the path that is compared with
    // the collider below.
    Outline sorted = path.get_Points();
    // Uses the shape's own seed and the default edge style, so the decoration worked out here has
    // the same number of points as the one in the mesh.
    const PolygonMeshOutline decorated =
        PolygonMesh::BuildOutline(sorted, true, PolygonShape::kDefaultEdgeStyle, shape->edgeSeed);
    // The extra 1 is the centre vertex; anything beyond it must be points the decoration added.
    EXPECT_GT(MeshOf(shape).vertices.size(), path.get_Points().size() + 1);
    // The decorated outline plus its centre.
    EXPECT_EQ(MeshOf(shape).vertices.size(), decorated.vertices.size());
    EXPECT_TRUE(Same(path.get_Points(), ColliderOf(shape).paths.at(0)));
    // The triangles fan out from the centre, one for each rim vertex. With 9 vertices, 8 lie on
    // the rim and give 24 indices.
    EXPECT_EQ(MeshOf(shape).triangles.size(), 3 * (decorated.vertices.size() - 1));
}

TEST_F(PolygonShapeTest, ARatioReBasesThePathWithoutTouchingIt)
{
    PolygonShape* shape = NewShapeObject("piece");
    ShapeListener* listener = NewListener();
    shape->add_RatioSet(ManagedDelegateTo<ShapeRatioHandler, &ShapeListener::OnRatio>(listener));
    // Set too early, the ratio logs a message but still raises its event, which is the -0.5
    // expected at the end.
    shape->SetRatio(0.5);
    EXPECT_EQ(CoreApiWorld::CountLogged("before the shape was built"), 1);
    shape->Build();
    const Outline before = shape->get_Mesh()->get_Path()->get_Points();
    const int32_t clears = MeshOf(shape).clears;
    shape->SetRatio(0.25);
    EXPECT_TRUE(Same(before, shape->get_Mesh()->get_Path()->get_Points()));
    EXPECT_EQ(MeshOf(shape).clears, clears);
    // Only the reference area moves: an unchanged area A reads as 0.25 once it is measured against
    // 4A.
    EXPECT_NEAR(shape->get_Mesh()->get_Path()->GetRatio(), 0.25, 1e-9);
    EXPECT_TRUE(shape->get_HasRatio());
    EXPECT_EQ(ShapeListener::Heard(), (std::vector<double>{-0.5, -0.25}));
}

TEST_F(PolygonShapeTest, MissingOutlines)
{
    PolygonShape* named = NewShapeObject("named");
    EXPECT_EQ(CatchRaised([&] { named->SetShapeName(KestromStringFromUTF8("hexagon")); }).className, "GameException");
    PolygonShape* fromCollider = NewShapeObject("empty collider");
    fromCollider->source = ShapeSource::Collider;
    // Unlike an unknown shape name, which raises, a collider without paths is only logged, and the
    // mesh stays empty.
    fromCollider->Build();
    EXPECT_EQ(CoreApiWorld::CountLogged("empty collider has no outline"), 1);
    EXPECT_TRUE(MeshOf(fromCollider).vertices.empty());
}

TEST_F(PolygonShapeTest, ASplitGivesEachHalfItsLockedOutlineAndShareOfTheWhole)
{
    PolygonShape* whole = NewShapeObject("whole");
    whole->Build();
    PolygonShape* a = NewShapeObject("a");
    PolygonShape* b = NewShapeObject("b");
    // A chord from edge to edge of the 4 x 4 whole, as the cutter hands it over.
    whole->Split(a->get_gameObject(), b->get_gameObject(), {0, 2}, {0, -2});
    ASSERT_NE(a->get_Mesh(), nullptr);
    ASSERT_NE(b->get_Mesh(), nullptr);
    EXPECT_NEAR(a->get_Mesh()->get_Path()->GetRatio() + b->get_Mesh()->get_Path()->GetRatio(), 1.0, 1e-4);
    // 8 and not 16: if the half were normalised like a whole, it would have grown back to the full
    // area.
    EXPECT_NEAR(std::fabs(SignedArea(OutlineOf(MeshOf(a).vertices))), 8.0, 1e-3);
    // Locked: its own build keeps the cut outline.
    const Outline cut = a->get_Mesh()->get_Path()->get_Points();
    // An unlocked shape would take its outline from its source again here and lose the cut.
    a->Build();
    EXPECT_TRUE(Same(cut, a->get_Mesh()->get_Path()->get_Points()));
    // A chord beside the outline changes nothing.
    PolygonShape* c = NewShapeObject("c");
    // The line x = 5 passes beside the whole, which reaches from -2 to 2. The target c is new and
    // has no mesh yet, so a null mesh afterwards shows that nothing was handed to it.
    whole->Split(c->get_gameObject(), b->get_gameObject(), {5, 0}, {5, 1});
    EXPECT_EQ(c->get_Mesh(), nullptr);
}
} // namespace
