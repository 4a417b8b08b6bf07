// The pointer-driven behaviours over the input manager: a swipe pokes the bodies its path crosses
// (not while a cut is being dragged), the follower keeps to the pointer, the mouse swipe source
// measures the pointer's travel. Expected values are the documented rules.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "Game/Scripts/Cutting/PointerBehaviours.h"
#include "Game/Scripts/Cutting/PointerInput.h"
#include "Game/Scripts/Tests/CutWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collider2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Rigidbody2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"

namespace oe = OrvixEngine;

namespace
{
// Bodies as unit squares about their centres; a ray hits each square its segment touches.
struct Target
{
    // The centre used by the fake ray test. It is independent of the object's transform, which
    // NewReactor leaves alone.
    Vector2 center;
    oe::Collider2D* collider;
    oe::Rigidbody2D* body;
};
// Kept outside the fixture because the engine calls below are plain functions and can't reach a
// test's members.
std::vector<Target> s_Targets;
// Counts triggers by animator. Reading an animator that was never triggered adds it with a count
// of 0, so tests can index it directly.
std::map<const KestromObject*, int32_t> s_Triggers;

bool SegmentTouchesSquare(Vector2 a, Vector2 b, Vector2 c)
{
    // Sampled finely enough for unit squares and the short swipes here.
    for (int32_t i = 0; i <= 100; ++i)
    {
        // Runs from 0 to 1 inclusive, so both ends of the segment are tested. A swipe of 5 units
        // is sampled every 0.05.
        const float t = float(i) / 100.0f;
        const Vector2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        if (std::fabs(p.x - c.x) <= 0.5f && std::fabs(p.y - c.y) <= 0.5f)
            return true;
    }
    return false;
}

ManagedArray<oe::RaycastHit2D>* RaycastAll(Vector2* origin, Vector2* direction, float distance, oe::ContactFilter2D*)
{
    // The end point is the direction scaled by the distance, so a distance of 0 leaves a single
    // point.
    const Vector2 end{origin->x + direction->x * distance, origin->y + direction->y * distance};
    std::vector<oe::RaycastHit2D> hits;
    for (const Target& target : s_Targets)
        if (SegmentTouchesSquare(*origin, end, target.center))
        {
            // Only the collider is filled in; point, normal and distance stay zero. Hits come in
            // the order of s_Targets, not by distance.
            oe::RaycastHit2D hit{};
            hit.m_Collider = target.collider;
            hits.push_back(hit);
        }
    ManagedArray<oe::RaycastHit2D>* array = ManagedArray<oe::RaycastHit2D>::New(hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
        array->Elements()[i] = hits[i];
    return array;
}

oe::Rigidbody2D* AttachedBody(oe::Collider2D* collider)
{
    for (const Target& target : s_Targets)
        if (target.collider == collider)
            return target.body;
    return nullptr;
}

bool QueriesHitTriggers()
{
    return true;
}

void SetTrigger(oe::Animator* animator, KestromString*)
{
    // The trigger's name is ignored: any trigger set on the animator counts as a poke.
    ++s_Triggers[animator];
}

class PointerBehavioursTest : public CutWorld
{
protected:
    void SetUp() override
    {
        CutWorld::SetUp();
        s_Targets.clear();
        s_Triggers.clear();
        const InternalCallEntry calls[] = {
            InternalCallOf("OrvixEngine.Physics2D::INTERNAL_CALL_Internal_RaycastAll", &RaycastAll),
            InternalCallOf("OrvixEngine.Collider2D::get_attachedRigidbody", &AttachedBody),
            InternalCallOf("OrvixEngine.Animator::SetTriggerString", &SetTrigger),
            InternalCallOf("OrvixEngine.Physics2D::get_queriesHitTriggers", &QueriesHitTriggers),
        };
        RegisterInternalCallTable(calls);
        // Call sites may hold a function they looked up earlier. Forgetting it makes them look
        // again and find the fakes registered above.
        InternalCallSlot::ForgetAllResolved();
    }
    void TearDown() override
    {
        // The entries point to objects of this test's world, so they go before the world does.
        s_Targets.clear();
        CutWorld::TearDown();
    }
    oe::Animator* NewReactor(Vector2 center)
    {
        oe::GameObject* object = NewObject("reactor");
        auto* collider = m_Fakes->Add<oe::Collider2D>(object);
        auto* body = m_Fakes->Add<oe::Rigidbody2D>(object);
        auto* animator = m_Fakes->Add<oe::Animator>(object);
        object->AddComponent<PokeReactor>();
        // The ray and body fakes find the reactor only through this entry.
        s_Targets.push_back({center, collider, body});
        return animator;
    }
};

TEST_F(PointerBehavioursTest, ASwipePokesOncePerFrameItsPathCrossesABody)
{
    NewObject("swipe")->AddComponent<SwipePoker>();
    oe::Animator* reactor = NewReactor({3, 0});
    // Lets the new components start before the pointer goes down.
    Step();
    // From empty space across the body in two frames, then on past it.
    Press({0, 0});
    EXPECT_EQ(s_Triggers[reactor], 0);
    // The body spans x from 2.5 to 3.5. The path from 0 to 2.8 enters it, 2.8 to 3.2 lies inside,
    // 3.2 to 6 leaves it, and 6 to 8 misses it, which gives the counts 1, 2, 3 and 3.
    MoveTo({2.8f, 0});
    EXPECT_EQ(s_Triggers[reactor], 1);
    MoveTo({3.2f, 0});
    EXPECT_EQ(s_Triggers[reactor], 2);
    MoveTo({6, 0});
    EXPECT_EQ(s_Triggers[reactor], 3);
    MoveTo({8, 0});
    EXPECT_EQ(s_Triggers[reactor], 3);
    // Released, the next press starts a new path: no segment from the old point.
    Release({8, 0});
    Press({3, 3});
    // This path ends at y = 2, above the body's top edge at 0.5.
    MoveTo({3, 2});
    EXPECT_EQ(s_Triggers[reactor], 3);
}

TEST_F(PointerBehavioursTest, NothingIsPokedWhileACutIsDraggedOrTheInputIsLocked)
{
    NewObject("swipe")->AddComponent<SwipePoker>();
    oe::Animator* reactor = NewReactor({3, 0});
    PieceCutter* cutter = NewCutPiece("piece");
    Step();
    Press({0, 0}); // strictly inside the piece: its cut input takes the capture
    // Without a capture the next check would not be about a dragged cut at all.
    ASSERT_NE(PointerInput::get_Capture(), nullptr);
    MoveTo({5, 0});
    EXPECT_EQ(s_Triggers[reactor], 0);
    Release({5, 0});
    // The cutter is destroyed and a frame run, so in the second half only the lock can keep the
    // swipe from poking.
    oe::Object::Destroy(cutter->get_gameObject());
    Step();
    m_Mouse->SetLocked(true);
    Press({0, 0});
    MoveTo({5, 0});
    EXPECT_EQ(s_Triggers[reactor], 0);
}

TEST_F(PointerBehavioursTest, TheFollowerKeepsToTheHeldPointer)
{
    oe::GameObject* follower = NewObject("follower");
    follower->AddComponent<PointerFollower>();
    Step();
    Press({1.5f, -2});
    oe::Vector3 at = follower->get_transform()->get_localPosition();
    EXPECT_FLOAT_EQ(at.x, 1.5f);
    EXPECT_FLOAT_EQ(at.y, -2.0f);
    // The follower takes x and y from the pointer, but its depth is fixed at 10.
    EXPECT_FLOAT_EQ(at.z, 10.0f);
    // Once released, the pointer no longer leads: the follower stays at 1.5 and doesn't jump to 4.
    Release({4, 4});
    at = follower->get_transform()->get_localPosition();
    EXPECT_FLOAT_EQ(at.x, 1.5f);
}

TEST_F(PointerBehavioursTest, TheMouseSwipeSourceMeasuresPixelsPerFrame)
{
    // The source is a plain object and not a component, so the test calls Update and LateUpdate
    // itself, in the engine's frame order.
    MouseSwipeSource* source = MouseSwipeSource::New();
    Press({1, 0});
    source->Update();
    // The first update after a press has no earlier position to measure from.
    EXPECT_EQ(source->GetDelta(), 0.0f);
    source->LateUpdate();
    EXPECT_TRUE(source->IsTouching());
    MoveTo({3.5f, 1});
    source->Update();
    // Only the horizontal travel counts: x goes from 1 to 3.5, which is 2.5 units turned into
    // pixels, and the move of 1 in y adds nothing.
    EXPECT_FLOAT_EQ(source->GetDelta(), 2.5f * FakeComponents::kPixelsPerUnit);
    source->LateUpdate();
    Release({3.5f, 1});
    EXPECT_FALSE(source->IsTouching());
}
} // namespace
