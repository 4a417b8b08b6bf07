// A tween's life on a headless clock of 1/30 s a frame: what each frame applies, the messages, the
// repeats and their delays, conflicts, and the faults the tween now survives (a message key that
// is no text, a destroyed object, a repeat value out of range, a failing step, a progress that is
// no number, an endless duration). Expected values are the documented behaviour.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Plugins/Tween/Tests/TweenWorld.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

using OrvixEngine::Vector3;
typedef OrvixEngine::GameObject Thing;

namespace
{
class TweenLifecycleTest : public TweenWorld
{
protected:
    Thing* Listening(const char* name)
    {
        Thing* thing = NewObject(name);
        thing->AddComponent<TweenListener>();
        return thing;
    }
    // A scalar free value from 0 to 1 reporting each step to the object's listener.
    ManagedHashtable* Scalar(float duration)
    {
        return Table({{"start", Boxed(0.0f)},
                      {"end", Boxed(1.0f)},
                      {"duration", Boxed(duration)},
                      {"curve", Text("Linear")},
                      {"updatemessage", Text("Stepped")},
                      {"finishmessage", Text("Ended")}});
    }
    std::vector<float> SteppedValues()
    {
        std::vector<float> values;
        for (const HeardMessage& message : Heard())
            if (message.name == "Stepped")
                values.push_back(ManagedUnbox<float>(message.value));
        return values;
    }
};

// Each update applies the percentage reached before it, so the first frame applies 0; the frame
// after the end applies exactly 1, reports it, and the finish message comes last.
TEST_F(TweenLifecycleTest, FirstFrameAppliesZeroAndTheLastExactlyOne)
{
    Thing* thing = Listening("Counter");
    TweenEngine::StartTypedTween(thing, Scalar(1.0f));
    RunFrames(40);
    const std::vector<float> values = SteppedValues();
    ASSERT_GE(values.size(), 31u);
    EXPECT_EQ(0.0f, values.front());
    EXPECT_NEAR(1.0f / 30.0f, values[1], 1e-4);
    EXPECT_EQ(1.0f, values.back());
    ASSERT_FALSE(Heard().empty());
    EXPECT_EQ("Ended", Heard().back().name);
    EXPECT_EQ(0, TweenEngine::CountAll());
    EXPECT_EQ(0, TweenEngine::CountOnObject(thing)) << "the component goes at the end of its last frame";
}

// Restart with a delay of 1 s: at each end the object jumps back and stands still for 30 frames
// before the next run.
TEST_F(TweenLifecycleTest, RestartWithADelayStandsThirtyFrames)
{
    Thing* mover = NewObject("Mover");
    TweenEngine::StartTransformTweenA(mover, Table({{"location", Boxed(Vector3{3, 0, 0})},
                                                    {"duration", Boxed(0.5f)},
                                                    {"curve", Text("linear")},
                                                    {"repeat", Text("restart")},
                                                    {"startdelay", Boxed(1.0f)}}));
    std::vector<float> xs;
    for (int32_t i = 0; i < 120; ++i)
    {
        RunFrame();
        xs.push_back(mover->get_transform()->get_position().x);
    }
    // Frames at the start (0) between the first run's end and the second run's first movement.
    int32_t firstEnd = -1;
    for (size_t i = 0; i < xs.size() && firstEnd < 0; ++i)
        if (xs[i] == 0.0f && i > 0 && xs[i - 1] > 2.5f)
            firstEnd = int32_t(i);
    ASSERT_GE(firstEnd, 0) << "the run ended and jumped back";
    int32_t standing = 0;
    while (firstEnd + standing < int32_t(xs.size()) && xs[size_t(firstEnd + standing)] == 0.0f)
        ++standing;
    std::string all;
    for (float x : xs)
        all += std::to_string(x).substr(0, 4) + " ";
    EXPECT_NEAR(31, standing, 1) << all << "30 frames of delay, plus the first step's percentage 0";
    EXPECT_EQ(1, TweenEngine::CountAll()) << "a repeating tween stays listed";
}

// Two identical launches in one frame: the second finds the first running and steps aside.
TEST_F(TweenLifecycleTest, TwoLikeLaunchesInAFrameMoveOnce)
{
    Thing* mover = NewObject("Mover");
    for (int32_t i = 0; i < 2; ++i)
        TweenEngine::StartTravelOffset(
            mover,
            Table({{"magnitude", Boxed(Vector3{2, 0, 0})}, {"duration", Boxed(0.5f)}, {"curve", Text("Linear")}}));
    RunFrames(30);
    EXPECT_NEAR(2.0f, mover->get_transform()->get_position().x, 1e-4);
    EXPECT_EQ(0, TweenEngine::CountAll());
}

// A message key holding a number: the error is logged and the tween retired, table and all.
TEST_F(TweenLifecycleTest, AMessageKeyThatIsNoTextRetiresTheTween)
{
    Thing* thing = Listening("Counter");
    ManagedHashtable* table = Scalar(1.0f);
    table->set_Item("updatemessage", Boxed(5.0f));
    TweenEngine::StartTypedTween(thing, table);
    RunFrames(2);
    EXPECT_EQ(1, CountLogged("must hold the message's name as text"));
    EXPECT_EQ(0, TweenEngine::CountAll());
    EXPECT_EQ(0, TweenEngine::CountOnObject(thing));
}

// A destroyed object takes its tables out of the list, so pausing everything still works.
TEST_F(TweenLifecycleTest, ADestroyedObjectsTablesLeaveTheList)
{
    Thing* gone = NewObject("Gone");
    Thing* kept = NewObject("Kept");
    TweenEngine::StartTravelOffsetFromValues(gone, Vector3{1, 0, 0}, 1.0f);
    TweenEngine::StartTravelOffsetFromValues(kept, Vector3{1, 0, 0}, 1.0f);
    RunFrame();
    OrvixEngine::Object::Destroy(gone);
    RunFrame();
    EXPECT_EQ(1, TweenEngine::CountAll());
    TweenEngine::PauseAll();
    EXPECT_TRUE(TweenOn(kept)->paused);
}

// Faults that would leave a tween forever: each ends it, with a line in the log.
TEST_F(TweenLifecycleTest, RepeatOutOfRangeAndFailingStepsRetireWithOneLine)
{
    Thing* repeating = NewObject("Repeating");
    ManagedHashtable* table = Table({{"magnitude", Boxed(Vector3{1, 0, 0})}, {"duration", Boxed(0.1f)}});
    table->set_Item("repeat", ManagedBox(TweenRepeat(7)));
    TweenEngine::StartTravelOffset(repeating, table);
    RunFrames(10);
    EXPECT_EQ(1, CountLogged("repeat must be None, Restart or Reverse"));
    EXPECT_EQ(0, TweenEngine::CountAll());

    // A travel with no curve (TweenCurve 32) fails in its first step: logged once, retired.
    Thing* failing = NewObject("Failing");
    TweenEngine::StartTransformTweenA(
        failing, Table({{"location", Boxed(Vector3{1, 0, 0})}, {"curve", ManagedBox(TweenCurve(32))}}));
    const size_t linesBefore = Logged().size();
    RunFrames(5);
    EXPECT_EQ(linesBefore + 1, Logged().size()) << "the failure is logged once";
    EXPECT_EQ(0, TweenEngine::CountAll());
}

// No time over no duration gives no number: the run ends where it was going, at 1. A negative
// speed would make a duration that never ends: it is warned and run over no time.
TEST_F(TweenLifecycleTest, NoNumberProgressEndsAtTheEndAndEndlessDurationsCountAsZero)
{
    Thing* thing = Listening("Counter");
    OrvixEngine::Time::set_timeScale(0.0f);
    TweenEngine::StartTypedTween(thing, Scalar(0.0f));
    RunFrames(3);
    ASSERT_FALSE(SteppedValues().empty());
    EXPECT_EQ(1.0f, SteppedValues().back());
    OrvixEngine::Time::set_timeScale(1.0f);

    Heard().clear();
    ManagedHashtable* table = Scalar(1.0f);
    table->set_Item("rate", Boxed(-2.0f));
    TweenEngine::StartTypedTween(thing, table);
    RunFrames(3);
    EXPECT_EQ(1, CountLogged("would never end"));
    ASSERT_FALSE(SteppedValues().empty());
    EXPECT_EQ(1.0f, SteppedValues().back());
    EXPECT_EQ(0, TweenEngine::CountAll());
}

// A curve named by a text that names none warns and takes the default; a plain number is refused.
TEST_F(TweenLifecycleTest, CurveNamesParseIgnoringCase)
{
    Thing* thing = NewObject("Thing");
    TweenEngine::StartTransformTweenA(thing,
                                      Table({{"location", Boxed(Vector3{1, 0, 0})}, {"curve", Text("BOUNCEOUT")}}));
    EXPECT_EQ(23, TweenOn(thing)->curve);
    Thing* other = NewObject("Other");
    TweenEngine::StartTransformTweenA(other, Table({{"location", Boxed(Vector3{1, 0, 0})}, {"curve", Text("wobbly")}}));
    EXPECT_EQ(16, TweenOn(other)->curve);
    EXPECT_EQ(1, CountLogged("\"wobbly\" names no TweenCurve"));
}
} // namespace
