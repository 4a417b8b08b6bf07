// Stopping, pausing, resuming and counting from outside. Expected behaviour is the documented one,
// with two mends: pausing a paused tween changes nothing (a second pause would cut its delay
// again), and resuming restarts the real-time clock (an unscaled tween skips the paused time).
#include <gtest/gtest.h>

#include "Game/Plugins/Tween/Tests/TweenWorld.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Vector3;
typedef OrvixEngine::GameObject Thing;

namespace
{
class TweenControlTest : public TweenWorld
{
protected:
    void Travel(Thing* thing, const char* label = nullptr, float delay = 0.0f)
    {
        ManagedHashtable* table = Table({{"magnitude", Boxed(Vector3{1, 0, 0})}, {"duration", Boxed(1.0f)}});
        if (label != nullptr)
            table->set_Item("label", Text(label));
        if (delay > 0.0f)
            table->set_Item("startdelay", Boxed(delay));
        TweenEngine::StartTravelOffset(thing, table);
    }
};

KestromString* Kind(const char* text)
{
    return KestromStringFromUTF8(text);
}

TEST_F(TweenControlTest, StopAllRetiresEveryListedTween)
{
    Thing* a = NewObject("A");
    Thing* b = NewObject("B");
    Thing* c = NewObject("C");
    for (Thing* thing : {a, b, c, a, a})
        TweenEngine::StartTravelOffsetFromValues(thing, Vector3{float(TweenEngine::CountAll() + 1), 0, 0}, 1.0f);
    ASSERT_EQ(5, TweenEngine::CountAll());
    EXPECT_EQ(3, TweenEngine::CountOnObject(a));
    TweenEngine::StopAll();
    EXPECT_EQ(0, TweenEngine::CountAll());
    EXPECT_EQ(3, TweenEngine::CountOnObject(a)) << "the components go at the end of the frame";
    RunFrame();
    EXPECT_EQ(0, TweenEngine::CountOnObject(a));
}

// A family's text matches each of its variants in any letter case; a text longer than a kind name
// matches nothing; the empty text matches everything.
TEST_F(TweenControlTest, KindsMatchByTheirStartInAnyCase)
{
    Thing* thing = NewObject("Thing");
    TweenEngine::StartTravelOffsetFromValues(thing, Vector3{1, 0, 0}, 1.0f);
    TweenEngine::StartTravelMultipleFromValues(thing, Vector3{1, 0, 0}, 1.0f);
    TweenEngine::StartSizeOffsetFromValues(thing, Vector3{1, 0, 0}, 1.0f);
    const struct
    {
        const char* kind;
        int32_t count;
    } cases[] = {{"travel", 2}, {"TRAVEL", 2}, {"traveloffset", 1}, {"traveloffsetx", 0}, {"", 3}, {"sizeo", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.count, TweenEngine::CountAllByKind(Kind(c.kind))) << c.kind;
    RunFrame();
    for (const auto& c : cases)
        EXPECT_EQ(c.count, TweenEngine::CountOnObjectByKind(thing, Kind(c.kind))) << c.kind;
    TweenEngine::StopAllByKind(Kind("Travel"));
    EXPECT_EQ(1, TweenEngine::CountAll());
}

// Labels compare exactly: case counts, and no label matches only the null text.
TEST_F(TweenControlTest, LabelsCompareExactly)
{
    Thing* thing = NewObject("Thing");
    Travel(thing, "Wave");
    Travel(thing);
    TweenEngine::StopAllByLabel(Kind("wave"));
    EXPECT_EQ(2, TweenEngine::CountAll());
    TweenEngine::StopAllByLabel(Kind(""));
    EXPECT_EQ(2, TweenEngine::CountAll());
    TweenEngine::StopAllByLabel(nullptr);
    EXPECT_EQ(1, TweenEngine::CountAll());
    TweenEngine::StopAllByLabel(Kind("Wave"));
    EXPECT_EQ(0, TweenEngine::CountAll());
}

// Two tweens 0.3 s into a 1 s delay: PauseAll reaches each once per table, twice in all, yet each
// keeps 0.7 s to wait, and starts 0.7 s (21 frames) after it is resumed.
TEST_F(TweenControlTest, PausingInTheDelayKeepsTheRestOnce)
{
    Thing* thing = NewObject("Thing");
    Travel(thing, nullptr, 1.0f);
    Travel(thing, nullptr, 1.0f);
    RunFrames(9);
    TweenEngine::PauseAll();
    ASSERT_EQ(2, TweenEngine::CountOnObject(thing));
    ManagedArray<TweenEngine*>* tweens = thing->GetComponentsArray<TweenEngine>();
    for (uint64_t i = 0; i < tweens->Length(); ++i)
        EXPECT_NEAR(0.7f, tweens->Elements()[i]->startDelay, 0.04f) << i;
    RunFrames(30);
    EXPECT_EQ(0.0f, thing->get_transform()->get_position().x) << "paused tweens wait";
    TweenEngine::ResumeAll();
    RunFrames(20);
    EXPECT_EQ(0.0f, thing->get_transform()->get_position().x) << "the rest of the delay is still running";
    RunFrames(4);
    EXPECT_GT(thing->get_transform()->get_position().x, 0.0f);
}

// A running unscaled tween paused for a second continues from where it was: its first step after
// resuming does not count the paused time.
TEST_F(TweenControlTest, AnUnscaledTweenSkipsThePausedTime)
{
    Thing* thing = NewObject("Thing");
    TweenEngine::StartTravelOffset(thing, Table({{"magnitude", Boxed(Vector3{1, 0, 0})},
                                                 {"duration", Boxed(2.0f)},
                                                 {"curve", Text("Linear")},
                                                 {"unscaled", Boxed(true)}}));
    RunFrames(13);
    TweenEngine* tween = TweenOn(thing);
    TweenEngine::PauseOnObject(thing);
    const float paused = tween->percentage;
    EXPECT_NEAR(0.2f, paused, 0.02f);
    RunFrames(30);
    TweenEngine::ResumeOnObject(thing);
    RunFrame();
    EXPECT_NEAR(paused + 1.0f / 60.0f, tween->percentage, 2e-3f);
    TweenEngine::ResumeOnObject(thing);
    EXPECT_FALSE(tween->paused) << "resuming a running tween changes nothing";
}

TEST_F(TweenControlTest, StoppingWithChildrenReachesEveryDescendant)
{
    Thing* parent = NewObject("Parent");
    Thing* first = NewObject("First", parent);
    Thing* second = NewObject("Second", parent);
    Thing* grandchild = NewObject("Grandchild", second);
    for (Thing* thing : {parent, first, second, grandchild})
        Travel(thing);
    RunFrame();
    TweenEngine::StopOnObject(first, true);
    EXPECT_EQ(3, TweenEngine::CountAll());
    TweenEngine::StopOnObject(parent, true);
    EXPECT_EQ(0, TweenEngine::CountAll());
}
} // namespace
