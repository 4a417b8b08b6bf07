// Legacy animation states: wrap modes, the advance of time with fades and the automatic stop, and
// the event cursor along a clip's events. Expected values follow the wrap and fade rules by hand.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Modules/Animation/Clip/Tests/AnimationClipTestSupport.h"
#include "Modules/Animation/Legacy/AnimationState.h"
#include "Modules/Animation/Legacy/AnimationStateSnapshot.h"

namespace
{
// Drives legacy animation states with a hand-moved clock and a recording event dispatcher, so the
// expected times, weights and events can be worked out on paper. A test adds a delta to s_Now
// through Advance, which updates the state to the new time. Events that the state passes arrive in
// Record, which stores them in s_Fired and then runs s_Handler, if one is set, to change the state
// from inside the dispatch. SetUp resets these shared variables once per test, not per table row,
// so the clock runs on from row to row and each state is initialised with the current s_Now.
double s_Now = 0.0;
double Now()
{
    return s_Now;
}

struct Fired
{
    std::string name;
    float wrappedTime;
};
// Events in the order of dispatch. The event cases clear it after a preparing step, so that the
// expectation covers the next step alone.
std::vector<Fired> s_Fired;
// Optional reaction to an event, run while the state is still inside its update. When empty,
// events are only recorded.
std::function<void(AnimationState&, const AnimationEvent&)> s_Handler;

bool Record(AnimationEvent& event, Animation*, AnimationState* sender)
{
    // The entry is stored before the handler runs, so it keeps the wrapped time at dispatch even
    // if the handler then moves the state.
    s_Fired.push_back({event.functionName.c_str(), sender->GetWrappedTime()});
    if (s_Handler)
        s_Handler(*sender, event);
    return true;
}

std::vector<std::string> FiredNames()
{
    std::vector<std::string> names;
    for (const Fired& f : s_Fired)
        names.push_back(f.name);
    return names;
}

class AnimationStateTest : public AnimationClipTest
{
protected:
    void SetUp() override
    {
        AnimationClipTest::SetUp();
        s_Now = 0.0;
        s_Fired.clear();
        s_Handler = nullptr;
        // Both hooks are global, so TearDown sets them back to null; otherwise they would go on
        // pointing at this fixture's functions after the test.
        SetLegacyAnimationTimeSource(&Now);
        SetAnimationEventDispatcher(&Record);
    }
    void TearDown() override
    {
        SetAnimationEventDispatcher(nullptr);
        SetLegacyAnimationTimeSource(nullptr);
        s_Handler = nullptr;
        AnimationClipTest::TearDown();
    }

    // A clip over [0, 1] with the given events (name, time).
    static AnimationClip* ClipWithEvents(std::initializer_list<std::pair<const char*, float>> events)
    {
        AnimationClip* clip = NewClip("walk");
        // The curve from 0 to 1 gives the clip its length, so a clip with an empty event list
        // still ends at 1.
        clip->m_FloatCurves.push_back(MakeFloatCurveRecord("m_A", "", nullptr, {{0.0f, 0.0f}, {1.0f, 1.0f}}));
        for (const auto& e : events)
        {
            AnimationEvent event;
            event.functionName = e.first;
            event.time = e.second;
            clip->m_Events.push_back(event);
        }
        // Runs last, when the curves and events are already in the clip.
        clip->AwakeAfterLoad(0);
        return clip;
    }

    // Enables the state at the current time and plays it at weight 1.
    static void Start(AnimationState& state)
    {
        state.SetEnabled(true);
        state.SetWeight(1.0f, false);
    }

    // Moves the clock on and advances the state to it; true when a fade stopped it.
    static bool Advance(AnimationState& state, double delta)
    {
        // The clock moves before the update. A delta of 0 therefore updates the state a second
        // time at an unchanged time.
        s_Now += delta;
        return state.UpdateAnimationState(s_Now, nullptr);
    }
};
} // namespace

TEST(AnimationWrapTime, EachModeInsideAndOutsideTheRange)
{
    // Range [1, 3]: inside, every mode returns the time; outside, the clamp, loop and bounce rules.
    const struct
    {
        // The range is 2 long. Loop takes the offset from 1 modulo 2: time 4 has offset 3,
        // remainder 1, result 2, and time 3 lands on the start, not the end. PingPong repeats
        // every 4 and runs back in the second half: time 3.5 has offset 2.5, mirrored to 1.5,
        // result 2.5. Time 0 has offset -1, which counts as 3 and mirrors to 1, result 2. Default
        // and the unlisted mode 3 return the time as it is.
        int32_t mode;
        float time, expected;
    } cases[] = {
        {kWrapModeDefault, 2.0f, 2.0f},       {kWrapModeDefault, 5.0f, 5.0f},  {kWrapModeOnce, 2.5f, 2.5f},
        {kWrapModeOnce, 5.0f, 3.0f},          {kWrapModeOnce, 0.0f, 1.0f},     {kWrapModeClampForever, 3.0f, 3.0f},
        {kWrapModeClampForever, -4.0f, 1.0f}, {kWrapModeLoop, 4.0f, 2.0f},     {kWrapModeLoop, 3.0f, 1.0f},
        {kWrapModeLoop, 0.0f, 2.0f},          {kWrapModePingPong, 3.5f, 2.5f}, {kWrapModePingPong, 4.0f, 2.0f},
        {kWrapModePingPong, 5.5f, 1.5f},      {kWrapModePingPong, 0.0f, 2.0f}, {3, 7.0f, 7.0f},
        {kWrapModeLoop, 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " time " << c.time);
        EXPECT_FLOAT_EQ(WrapTime(1.0f, 3.0f, c.mode, c.time), c.expected);
    }
    // A clip without length does not divide by it.
    EXPECT_EQ(WrapTime(2.0f, 2.0f, kWrapModeLoop, 5.0f), 2.0f);
    // With start equal to end the only possible result is that time, 2.
    EXPECT_EQ(WrapTime(2.0f, 2.0f, kWrapModePingPong, 5.0f), 2.0f);
}

TEST_F(AnimationStateTest, TimeAdvanceStopsAndFades)
{
    enum Check
    {
        kSpeedZeroFadesOn,
        kOnceStopsAtEnd,
        kClampForeverNeverStops,
        kEnableAfterPause,
        kFadeToCurrentWeight,
        kUnknownMode,
    };
    const struct
    {
        const char* name;
        Check check;
        int32_t mode;
    } cases[] = {
        {"speed 0 advances no time while a fade goes on", kSpeedZeroFadesOn, kWrapModeLoop},
        {"Once with fade-out 0 stops past the end", kOnceStopsAtEnd, kWrapModeOnce},
        {"ClampForever holds the end and never stops", kClampForeverNeverStops, kWrapModeClampForever},
        {"enabling after a pause does not jump", kEnableAfterPause, kWrapModeLoop},
        {"a fade to the current weight arrives next update", kFadeToCurrentWeight, kWrapModeLoop},
        {"an unknown mode logs on each update", kUnknownMode, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationState state;
        // A clip without events keeps these cases to time and weight. The start time is the
        // running clock, which earlier rows have already moved.
        state.Init("walk", ClipWithEvents({}), c.mode, false, s_Now);
        Start(state);
        switch (c.check)
        {
        // The fade from 1 to 0 over one second follows the clock and not the speed: after 0.25
        // seconds the weight is 1 - 0.25 = 0.75, while the time stays at 0.
        case kSpeedZeroFadesOn:
            state.SetSpeed(0.0f);
            state.Fade(0.0f, 1.0f, false);
            EXPECT_FALSE(Advance(state, 0.25));
            EXPECT_EQ(state.GetTime(), 0.0);
            EXPECT_FLOAT_EQ(state.GetWeight(), 0.75f);
            break;
        // The first step ends at 0.5, inside the clip. The second reaches 1.25, past the end at 1,
        // so the state stops, is disabled and goes back to time 0 in the same update.
        case kOnceStopsAtEnd:
            EXPECT_FALSE(Advance(state, 0.5));
            EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.5f);
            EXPECT_TRUE(Advance(state, 0.75)) << "past the end: the fade to 0 arrives at once and stops";
            EXPECT_FALSE(state.IsEnabled());
            EXPECT_EQ(state.GetWeight(), 0.0f);
            EXPECT_EQ(state.GetWrappedTime(), 0.0f);
            // Presents the stopped state once more at its last sample: enabled, at time 1, with a
            // tiny weight that is not zero. CleanupUnstoppedState takes all three back, so the two
            // calls belong together as a pair.
            state.SetupUnstoppedState();
            EXPECT_FLOAT_EQ(state.GetWrappedTime(), 1.0f) << "the last sample is at the stop time";
            EXPECT_EQ(state.GetWeight(), 0.0001001f);
            EXPECT_TRUE(state.IsEnabled());
            state.CleanupUnstoppedState();
            EXPECT_EQ(state.GetWeight(), 0.0f);
            EXPECT_EQ(state.GetWrappedTime(), 0.0f);
            EXPECT_FALSE(state.IsEnabled());
            break;
        case kClampForeverNeverStops:
            // An infinite stop time can never be passed. Four steps of 0.75 reach 3.0, three clip
            // lengths, and the state still holds the end at full weight.
            EXPECT_EQ(state.GetStopTime(), std::numeric_limits<float>::infinity());
            for (int i = 0; i < 4; ++i)
                EXPECT_FALSE(Advance(state, 0.75));
            EXPECT_TRUE(state.IsEnabled());
            EXPECT_EQ(state.GetWrappedTime(), 1.0f);
            EXPECT_EQ(state.GetWeight(), 1.0f);
            break;
        case kEnableAfterPause:
            Advance(state, 0.25);
            state.SetEnabled(false);
            s_Now += 10.0;
            state.SetEnabled(true);
            Advance(state, 0.0);
            EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.25f);
            Advance(state, 0.5);
            EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.75f);
            break;
        // The weight is already 1, so there is no distance to divide by the 2 seconds. The fade
        // gets a large fixed speed instead of 0, stays pending until the next update and is
        // finished there, even though the step is just 0.01 seconds.
        case kFadeToCurrentWeight:
            state.Fade(1.0f, 2.0f, false);
            EXPECT_EQ(state.GetFadeSpeed(), 100000.0f);
            EXPECT_TRUE(state.IsFading());
            Advance(state, 0.01);
            EXPECT_FALSE(state.IsFading());
            EXPECT_EQ(state.GetWeight(), 1.0f);
            break;
        // Each of the two updates logs once, hence the count of 2. The time is the plain sum 0.5 +
        // 2.0 = 2.5, well past the clip's end.
        case kUnknownMode:
            Advance(state, 0.5);
            Advance(state, 2.0);
            EXPECT_EQ(LogCount("Unknown wrapMode"), 2u);
            EXPECT_FLOAT_EQ(state.GetWrappedTime(), 2.5f) << "the time advances without wrapping";
            break;
        }
    }
}

TEST_F(AnimationStateTest, EventsAlongTheAdvancedTime)
{
    enum Check
    {
        kEventAtZero,
        kLoopEndThenStart,
        kPingPongEndOncePerBounce,
        kSpeedSignChangeSeeks,
        kHandlerTimeStands,
        kSpeedZeroParksCursor,
    };
    const struct
    {
        const char* name;
        Check check;
        int32_t mode;
    } cases[] = {
        {"an event at 0 fires with the first non-zero step", kEventAtZero, kWrapModeOnce},
        {"Loop crossing the end fires the end event, then the start event", kLoopEndThenStart, kWrapModeLoop},
        {"PingPong fires the end event once per bounce", kPingPongEndOncePerBounce, kWrapModePingPong},
        {"a speed sign change seeks again", kSpeedSignChangeSeeks, kWrapModeLoop},
        {"a handler's new time stands", kHandlerTimeStands, kWrapModeLoop},
        {"speed 0 parks the cursor; a positive speed resumes after it", kSpeedZeroParksCursor, kWrapModeLoop},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // SetUp does not run between rows, so events and a handler left by the row before must be
        // dropped here.
        s_Fired.clear();
        s_Handler = nullptr;
        AnimationState state;
        // Events at the start, the middle and the end let each row tell from the names alone which
        // part of the range was crossed, and in which order.
        state.Init("walk", ClipWithEvents({{"Begin", 0.0f}, {"Middle", 0.5f}, {"End", 1.0f}}), c.mode, false, s_Now);
        Start(state);
        switch (c.check)
        {
        case kEventAtZero:
            Advance(state, 0.0);
            EXPECT_TRUE(s_Fired.empty()) << "a zero step fires nothing";
            Advance(state, 0.1);
            EXPECT_EQ(FiredNames(), (std::vector<std::string>{"Begin"}));
            break;
        // The step to 0.75 passes Begin and Middle, which are cleared. The next one runs from 0.75
        // to 1.25: it reaches End at 1, wraps, passes Begin at 0 and stops at 0.25, short of
        // Middle.
        case kLoopEndThenStart:
            Advance(state, 0.75);
            s_Fired.clear();
            Advance(state, 0.5);
            EXPECT_EQ(FiredNames(), (std::vector<std::string>{"End", "Begin"}));
            EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.25f);
            break;
        // The end is where the forward run turns into the backward one, and it counts as a single
        // crossing.
        case kPingPongEndOncePerBounce:
            Advance(state, 0.75);
            s_Fired.clear();
            Advance(state, 0.5); // bounces at the end: 1.25 runs back to 0.75
            EXPECT_EQ(FiredNames(), (std::vector<std::string>{"End"}));
            EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.75f);
            s_Fired.clear();
            Advance(state, 0.5); // back past the middle to 0.25
            EXPECT_EQ(FiredNames(), (std::vector<std::string>{"Middle"}));
            break;
        // At 0.75 the cursor is set for forward play, where End comes next. Reversing makes Middle
        // the next event, so the old position is no use and SetSpeed marks it for a new search.
        // The step then runs from 0.75 back to 0.25 and passes only Middle.
        case kSpeedSignChangeSeeks:
            Advance(state, 0.75);
            EXPECT_EQ(state.GetCursor(), AnimationState::kCursorValid);
            state.SetSpeed(-1.0f);
            EXPECT_EQ(state.GetCursor(), AnimationState::kCursorMustSeek);
            s_Fired.clear();
            Advance(state, 0.5);
            EXPECT_EQ(FiredNames(), (std::vector<std::string>{"Middle"})) << "sought backward from 0.75";
            break;
        // The step would end at 0.9, but the handler sets 0.1 while Middle at 0.5 is dispatched.
        // The update must not write its own end time over that.
        case kHandlerTimeStands:
            s_Handler = [](AnimationState& s, const AnimationEvent& e)
            {
                if (e.functionName == "Middle")
                    s.SetTime(0.1f);
            };
            Advance(state, 0.9);
            EXPECT_EQ(FiredNames(), (std::vector<std::string>{"Begin", "Middle"}));
            EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.1f);
            break;
        // Setting speed 0 inside the handler ends the step at 0.5, and the remaining 0.4 is
        // dropped. After resuming, 0.6 leads from 0.5 to 1.1, which passes End and the wrapped
        // Begin. The parked cursor remembers that Middle has already fired.
        case kSpeedZeroParksCursor:
            s_Handler = [](AnimationState& s, const AnimationEvent& e)
            {
                if (e.functionName == "Middle")
                    s.SetSpeed(0.0f);
            };
            Advance(state, 0.9);
            EXPECT_EQ(FiredNames(), (std::vector<std::string>{"Begin", "Middle"}));
            EXPECT_EQ(state.GetCursor(), AnimationState::kCursorStoppedOnEvent);
            EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.5f) << "parked on the event";
            // The handler must go before play resumes, or it could stop the state again.
            s_Handler = nullptr;
            state.SetSpeed(1.0f);
            s_Fired.clear();
            Advance(state, 0.6);
            EXPECT_EQ(FiredNames(), (std::vector<std::string>{"End", "Begin"})) << "Middle does not fire again";
            break;
        }
    }
}

TEST_F(AnimationStateTest, NetworkSnapshotRoundTrip)
{
    AnimationClip* clip = ClipWithEvents({{"Middle", 0.5f}});
    AnimationState played, idle, playedCopy, idleCopy;
    played.Init("walk", clip, kWrapModeLoop, false, s_Now);
    idle.Init("walk", clip, kWrapModeOnce, false, s_Now);
    idleCopy.Init("walk", clip, kWrapModeOnce, false, s_Now);
    playedCopy.Init("walk", clip, kWrapModeLoop, false, s_Now);
    Start(played);
    played.AssignWeight(0.625f);
    played.SetTime(1.25f);
    // The copies start out with the opposite of what the snapshot holds: a valid cursor that must
    // become invalid, and an enabled state that must be switched off. Values that merely stayed
    // untouched would fail the checks.
    playedCopy.SetEventIndex(0);
    playedCopy.SetCursor(AnimationState::kCursorValid);
    idleCopy.SetEnabled(true);

    // Records are matched by position alone, so both arrays must list the states in the same
    // order.
    AnimationState* sources[] = {&played, &idle};
    AnimationState* copies[] = {&playedCopy, &idleCopy};
    uint8_t buffer[2 * kAnimationStateSnapshotSize] = {};
    SerializeAnimationStates(sources, 2, buffer);
    // The first byte of each fixed-size record is the enabled flag: 1 for the played state, 0 for
    // the idle one.
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[kAnimationStateSnapshotSize], 0);
    DeserializeAnimationStates(copies, 2, buffer);

    EXPECT_TRUE(playedCopy.IsEnabled());
    EXPECT_EQ(playedCopy.GetWeight(), 0.625f);
    EXPECT_EQ(playedCopy.GetTime(), 1.25);
    EXPECT_FLOAT_EQ(playedCopy.GetWrappedTime(), 0.25f) << "the time goes through the wrap mode";
    // The restored time has no relation to the copy's old event index, so the next update has to
    // search for the event again.
    EXPECT_EQ(playedCopy.GetCursor(), AnimationState::kCursorMustSeek);
    EXPECT_FALSE(idleCopy.IsEnabled());
    EXPECT_EQ(idleCopy.GetWeight(), 0.0f);
}
