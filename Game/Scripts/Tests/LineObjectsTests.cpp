// Line objects under a piece: the outline drawer's edges and corners, the preset cut lines, and the
// unrotated bounds of a renderer; over stand-in line and sprite renderers.
#include <gtest/gtest.h>

#include <string>

#include "Game/Scripts/Common/BoxHelpers.h"
#include "Game/Scripts/Common/PresetCutDisplay.h"
#include "Game/Scripts/Pieces/OutlineDrawer.h"
#include "Game/Scripts/Tests/PieceWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
class LineObjectsTest : public PieceWorld
{
protected:
    oe::GameObject* LinePrefab()
    {
        oe::GameObject* prefab = NewObject("line prefab");
        m_Fakes->Add<oe::LineRenderer>(prefab);
        return prefab;
    }
    oe::GameObject* CornerPrefab()
    {
        oe::GameObject* prefab = NewObject("corner prefab");
        m_Fakes->Add<oe::SpriteRenderer>(prefab);
        return prefab;
    }
    // Counts direct children by name, because edges and corners hang side by side under the same
    // owner.
    static int32_t ChildrenNamed(oe::GameObject* owner, const char* name)
    {
        int32_t count = 0;
        oe::Transform* node = owner->get_transform();
        for (int32_t i = 0; i < node->get_childCount(); ++i)
            count += KestromStringToUTF8(node->GetChild(i)->get_name()) == name ? 1 : 0;
        return count;
    }
};

// x and y allow for rounding in computed points. z must be exactly 0, since the lines lie in the
// piece's plane.
void ExpectPoint(oe::Vector3 actual, float x, float y)
{
    EXPECT_NEAR(actual.x, x, 1e-5);
    EXPECT_NEAR(actual.y, y, 1e-5);
    EXPECT_EQ(actual.z, 0.0f);
}

TEST_F(LineObjectsTest, ATriangleGivesThreeShortenedEdgesFromTheLastPointAndThreeCorners)
{
    oe::GameObject* owner = NewObject("piece");
    OutlineDrawer* drawer = OutlineDrawer::New();
    drawer->Setup(owner, LinePrefab(), CornerPrefab());
    // Edges are formed from the previous point to each point, so the first one closes the outline:
    // (1, 0) to (0, 0). Shortened by 0.01 at both ends, it runs from x = 0.99 to x = 0.01.
    const Outline triangle = {{0, 0}, {0, 1}, {1, 0}};
    drawer->Draw(PolygonPath(triangle));
    ASSERT_EQ(drawer->edges->Count(), 3);
    ASSERT_EQ(drawer->corners->Count(), 3);
    // The first edge runs from the last point (1, 0) to the first (0, 0), 0.01 in from each end.
    const FakeRecord& first = FakeComponents::Of((*drawer->edges)[0]);
    ASSERT_EQ(first.positions.size(), 2u);
    ExpectPoint(first.positions[0], 0.99f, 0.0f);
    ExpectPoint(first.positions[1], 0.01f, 0.0f);
    // Corners follow the order of the points and are not shortened: index 1 sits exactly on the
    // second point, (0, 1).
    const oe::Vector3 corner = (*drawer->corners)[1]->get_transform()->get_localPosition();
    ExpectPoint(corner, 0.0f, 1.0f);

    // Drawing again clears the first set, which is gone at the end of the frame.
    drawer->Draw(PolygonPath(triangle));
    // Destroyed objects stay children until the frame ends, so the count is taken after it. Three
    // of each name then means that the first set is gone.
    RunFrame();
    EXPECT_EQ(ChildrenNamed(owner, OutlineDrawer::kEdgeName), 3);
    EXPECT_EQ(ChildrenNamed(owner, OutlineDrawer::kCornerName), 3);
}

TEST_F(LineObjectsTest, NoDecorationsWithoutBothPrefabs)
{
    oe::GameObject* owner = NewObject("piece");
    OutlineDrawer* drawer = OutlineDrawer::New();
    // Just the corner prefab is missing, yet no edges are drawn either.
    drawer->Setup(owner, LinePrefab(), nullptr);
    drawer->Draw(PolygonPath(Outline{{0, 0}, {0, 1}, {1, 0}}));
    EXPECT_EQ(owner->get_transform()->get_childCount(), 0);
}

TEST_F(LineObjectsTest, PresetCutsShownTwiceLeaveOneLinePerCut)
{
    oe::GameObject* owner = NewObject("piece");
    // Two crossing cuts, one along each axis, so a line can be matched to its cut by its end
    // points.
    auto* cuts = ManagedValueList<PresetCut>::New(0);
    cuts->Add({{-1, 0}, {1, 0}});
    cuts->Add({{0, -1}, {0, 1}});
    PresetCutDisplay* display = PresetCutDisplay::New();
    display->Init(cuts, LinePrefab());
    display->Show(owner);
    // The second call has to remove the lines of the first; otherwise four would be left after the
    // frame.
    display->Show(owner);
    RunFrame();
    EXPECT_EQ(ChildrenNamed(owner, PresetCutDisplay::kLineName), 2);
    ASSERT_EQ(display->lines->Count(), 2);
    // Lines keep the order of the cuts, so index 1 is the vertical one, from (0, -1) to (0, 1).
    const FakeRecord& second = FakeComponents::Of((*display->lines)[1]->GetComponent<oe::LineRenderer>());
    ExpectPoint(second.positions.at(0), 0, -1);
    ExpectPoint(second.positions.at(1), 0, 1);
    // A prefab without a line renderer.
    display->Init(cuts, NewObject("bare"));
    // AddLine is called directly, so the exception comes from this one line and not from showing
    // the whole list.
    EXPECT_EQ(CatchRaised([&] { display->AddLine(owner, {{0, 0}, {1, 1}}); }).className, "NullReferenceException");
}

TEST_F(LineObjectsTest, UnrotatedBoundsPutTheParentAndRotationBack)
{
    oe::GameObject* parent = NewObject("parent");
    oe::GameObject* child = NewObject("child", parent);
    oe::SpriteRenderer* sprite = m_Fakes->Add<oe::SpriteRenderer>(child);
    oe::Transform* transform = child->get_transform();
    transform->set_position(oe::Vector3{3, 0, 0});
    // A turn of 45 degrees about z: the components are the sine and cosine of 22.5 degrees.
    const oe::Quaternion turned{0, 0, 0.38268343f, 0.9238795f};
    transform->set_rotation(turned);
    // The stand-in's world bounds: a 2 x 1 box about (3, 0).
    FakeComponents::Of(sprite).bounds = oe::Bounds::Make({3, 0, 0}, {2, 1, 0});
    const oe::Bounds local = BoxHelpers::UnrotatedLocalBounds(sprite);
    EXPECT_NEAR(local.GetCenter().x, 0, 1e-5);
    EXPECT_NEAR(local.GetSize().x, 2, 1e-5);
    EXPECT_NEAR(local.GetSize().y, 1, 1e-5);
    // Measuring must leave no trace: the child is back under its parent and turned as before.
    EXPECT_EQ(transform->get_parent(), parent->get_transform());
    EXPECT_NEAR(transform->get_rotation().z, turned.z, 1e-6);
}
} // namespace
