// The small interaction behaviours: the tiled line's repeat and points, the one-shot push, and the
// marks that keep made objects out of saves.
#include <gtest/gtest.h>

#include "Game/Scripts/Pieces/HelperObjects.h"
#include "Game/Scripts/Pieces/ImpulseOnce.h"
#include "Game/Scripts/Pieces/TiledLine.h"
#include "Game/Scripts/Tests/PieceWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

namespace oe = OrvixEngine;

namespace
{
class InteractionTest : public PieceWorld
{
};

TEST_F(InteractionTest, TiledLinesRepeatOncePerWholeSegmentAndAtLeastTwice)
{
    struct Case
    {
        float distance, segment, tiles;
    };
    // The first two are the published examples; below two segments the texture is not repeated.
    const Case cases[] = {{1.4f, 0.75f, 1.0f}, {3.0f, 0.75f, 4.0f}, {1.6f, 0.75f, 2.0f}, {0.2f, 0.75f, 1.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(TiledLine::TileCount(c.distance, c.segment), c.tiles) << c.distance;

    oe::GameObject* object = NewObject("line");
    auto* line = m_Fakes->Add<oe::LineRenderer>(object);
    line->set_positionCount(2);
    object->SetActive(false);
    TiledLine* tiled = object->AddComponent<TiledLine>();
    EXPECT_EQ(tiled->segmentLength, 0.75f);
    tiled->line = line;
    tiled->start = {0, 0, 1};
    tiled->end = {3, 0, 1};
    // Without a material only the points are set.
    tiled->Apply();
    const std::vector<oe::Vector3>& points = FakeComponents::Of(line).positions;
    ASSERT_GE(points.size(), 2u);
    EXPECT_EQ(points[1].x, 3.0f);
    EXPECT_EQ(FakeComponents::Of(line).material, nullptr);
}

TEST_F(InteractionTest, APushIsGivenOnceAndTheBehaviourGoes)
{
    oe::GameObject* object = NewObject("pushed");
    auto* body = m_Fakes->Add<oe::Rigidbody2D>(object);
    object->SetActive(false);
    ImpulseOnce* push = object->AddComponent<ImpulseOnce>();
    push->velocity = {1, 2};
    push->torque = 3;
    object->SetActive(true);
    RunFrame();
    RunFrame();
    EXPECT_FALSE(oe::Object::op_Implicit(push));
    EXPECT_EQ(FakeComponents::Of(body).velocity.y, 2.0f);
    // One torque, as an impulse (force mode 1).
    EXPECT_EQ(FakeComponents::Of(body).torques, (std::vector<std::pair<float, int32_t>>{{3.0f, 1}}));
}

TEST_F(InteractionTest, UnsavedMarksAddToTheFlagsAndReachChildrenWhenAsked)
{
    oe::GameObject* root = NewObject("root");
    oe::GameObject* child = NewObject("child", root);
    oe::GameObject* grandchild = NewObject("grandchild", child);
    root->set_hideFlags(1);
    HelperObjects::MarkUnsavedTree(root, false);
    EXPECT_EQ(root->get_hideFlags(), 1 | 4 | 16);
    EXPECT_EQ(child->get_hideFlags(), 0);
    HelperObjects::MarkUnsavedTree(root);
    EXPECT_EQ(child->get_hideFlags(), 20);
    EXPECT_EQ(grandchild->get_hideFlags(), 20);
}
} // namespace
