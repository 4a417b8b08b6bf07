// The small interaction behaviours: the tiled line's repeat and points, the one-shot push, the marks
// that keep made objects out of saves, the area probe's question, and the service that cannot be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Scripts/Pieces/AreaProbe.h"
#include "Game/Scripts/Pieces/GameErrors.h"
#include "Game/Scripts/Pieces/HelperObjects.h"
#include "Game/Scripts/Pieces/ImpulseOnce.h"
#include "Game/Scripts/Pieces/TiledLine.h"
#include "Game/Scripts/Pieces/UnavailableService.h"
#include "Game/Scripts/Tests/PieceWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collider2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromReflection.h"

namespace oe = OrvixEngine;

namespace
{
// The physics queries the probe asks, answered from the test's colliders.
struct ProbeStandIn
{
    oe::Bounds bounds{};
    std::vector<oe::Collider2D*> overlapping;
    oe::Vector2 queriedA{0, 0}, queriedB{0, 0};
} s_Probe;

void ProbeBounds(oe::Collider2D*, oe::Bounds* bounds)
{
    *bounds = s_Probe.bounds;
}
ManagedArray<oe::Collider2D*>* ProbeOverlap(oe::Vector2* a, oe::Vector2* b, void*)
{
    s_Probe.queriedA = *a;
    s_Probe.queriedB = *b;
    auto* found = ManagedArray<oe::Collider2D*>::New(s_Probe.overlapping.size());
    for (size_t i = 0; i < s_Probe.overlapping.size(); ++i)
        found->Elements()[i] = s_Probe.overlapping[i];
    return found;
}
bool ProbeHitsTriggers()
{
    return false;
}

class InteractionTest : public PieceWorld
{
protected:
    void SetUp() override
    {
        PieceWorld::SetUp();
        s_Probe = ProbeStandIn{};
        const InternalCallEntry calls[] = {
            InternalCallOf("OrvixEngine.Collider2D::INTERNAL_get_bounds", &ProbeBounds),
            InternalCallOf("OrvixEngine.Physics2D::INTERNAL_CALL_Internal_OverlapAreaAll", &ProbeOverlap),
            InternalCallOf("OrvixEngine.Physics2D::get_queriesHitTriggers", &ProbeHitsTriggers),
        };
        RegisterInternalCallTable(calls);
        InternalCallSlot::ForgetAllResolved();
    }
    // A collider on an object of that name, among those the query finds.
    void NewOverlapping(const char* name)
    {
        s_Probe.overlapping.push_back(m_Fakes->Add<oe::Collider2D>(NewObject(name)));
    }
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

TEST_F(InteractionTest, TheAreaProbeIsClearAndFindsPiecesOrBlocksByName)
{
    oe::GameObject* object = NewObject("probe");
    auto* sprite = m_Fakes->Add<oe::SpriteRenderer>(object);
    m_Fakes->Add<oe::Collider2D>(object);
    FakeComponents::Of(sprite).color = {1, 1, 1, 1};
    // Centre (1, 2), half sizes (0.5, 1.5).
    s_Probe.bounds = {{1, 2, 0}, {0.5f, 1.5f, 0}};
    object->SetActive(false);
    auto* probe = object->AddComponent<AreaProbe>();
    object->SetActive(true);
    const oe::Color clear = FakeComponents::Of(sprite).color;
    EXPECT_EQ(clear.r + clear.g + clear.b + clear.a, 0.0f) << "fully clear";
    EXPECT_EQ(probe->areaMin.x, 0.5f);
    EXPECT_EQ(probe->areaMin.y, 0.5f);
    EXPECT_EQ(probe->areaMax.x, 1.5f);
    EXPECT_EQ(probe->areaMax.y, 3.5f);

    const struct
    {
        std::vector<const char*> names;
        bool occupied;
    } cases[] = {
        {{}, false},
        {{"Floor"}, false},
        // Names are compared lower-cased, anywhere in the name, and one match is enough.
        {{"Floor", "Quarter Piece"}, true},
        {{"STONE BLOCK"}, true},
        {{"blockade"}, true},
        {{"pie ce", "blo"}, false},
    };
    for (const auto& c : cases)
    {
        s_Probe.overlapping.clear();
        for (const char* name : c.names)
            NewOverlapping(name);
        EXPECT_EQ(probe->IsOccupied(), c.occupied) << (c.names.empty() ? "nothing" : c.names.back());
        EXPECT_EQ(s_Probe.queriedA.x, 0.5f);
        EXPECT_EQ(s_Probe.queriedB.y, 3.5f);
    }
}

TEST_F(InteractionTest, TheUnavailableServiceAndTheGameErrorsRaiseWhatTheySay)
{
    const RaisedException made = CatchRaised([] { UnavailableService::New(); });
    EXPECT_EQ(made.className, "Exception");
    EXPECT_EQ(made.message, UnavailableService::kMessage);
    // Made by the runtime through its constructor, as managed code would, it fails the same way.
    const RaisedException constructed = CatchRaised(
        []
        {
            const KestromMethod* constructor = KestromFindConstructor(UnavailableService::ManagedClass(), {});
            ASSERT_NE(constructor, nullptr);
            KestromInvokeConstructor(constructor, nullptr);
        });
    EXPECT_EQ(constructed.className, "Exception");
    EXPECT_EQ(constructed.message, UnavailableService::kMessage);
    // The game's second error is one of the game's exceptions; the first is the class library's kind.
    EXPECT_EQ(GameErrorB::ManagedClass()->parent, GameException::ManagedClass());
    EXPECT_NE(GameErrorA::ManagedClass()->parent, GameException::ManagedClass());
}
} // namespace
