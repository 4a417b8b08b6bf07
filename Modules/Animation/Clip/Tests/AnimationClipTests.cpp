// The clip asset: its time range, the motion messages its users hear, and the events it fires for
// the state machines across loop cycles.
#include <gtest/gtest.h>

#include <memory>

#include "Modules/Animation/Clip/Tests/AnimationClipTestSupport.h"
#include "Modules/Animation/Motivra/Clip/MuscleClip.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Checks a clip's time range, the messages its users hear, its muscle clip answers, its event
// firing and the warning for negative key times. The tests write the clip's fields directly and
// then call the method under test; GiveMuscleClip adds a muscle clip where one is wanted. For
// events, RecordEvent is the callback given to FireAnimationEvents and appends to the static list
// behind FiredTimes, which has to be cleared before each case.
void GiveMuscleClip(AnimationClip& clip, float start, float stop, bool loop)
{
    motivra::ClipMuscleConstant* muscle = clip.EnsureMuscleClip();
    muscle->m_StartTime = start;
    muscle->m_StopTime = stop;
    muscle->m_LoopTime = loop;
    clip.m_MuscleClipSize = sizeof(motivra::ClipMuscleConstant);
}

std::vector<float>& FiredTimes()
{
    // Static because the callback is a plain function and the tests pass null as its user pointer,
    // so the list is the one place where results can go.
    static std::vector<float> times;
    return times;
}

void RecordEvent(const AnimationEvent& event, const AnimationClipPlayRecord&, void*)
{
    FiredTimes().push_back(event.time);
}
} // namespace

TEST_F(AnimationClipTest, RangeFromCurvesReferenceCurvesMuscleClipAndEvents)
{
    enum Content
    {
        kNothing,
        kReferenceCurve,
        kLegacyWithMuscleClip,
        kMuscleClipWithCurves,
        kCurvesFromOneToThree,
        kEventsOnly,
    };
    const struct
    {
        const char* name;
        Content content;
        // The end serves for both the range's end and the length. An empty clip falls back to 0 to
        // 1. The last reference key at 2 lasts one more frame, 1/30 of a second, which gives about
        // 2.033. The generic clip joins 1 to 3 with -1 to 5 and so ends up at -1 to 5.
        float start, end;
    } cases[] = {
        {"no curves and no events", kNothing, 0.0f, 1.0f},
        {"a reference curve at 30 frames a second", kReferenceCurve, 0.0f, 2.0f + 1.0f / 30.0f},
        {"a legacy clip ignores its muscle clip", kLegacyWithMuscleClip, 1.0f, 3.0f},
        {"a generic clip widens to its muscle clip", kMuscleClipWithCurves, -1.0f, 5.0f},
        {"float curves from 1 to 3", kCurvesFromOneToThree, 1.0f, 3.0f},
        {"events only", kEventsOnly, 0.25f, 4.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip* clip = NewClip();
        if (c.content == kReferenceCurve)
        {
            clip->m_SampleRate = 30.0f;
            PPtrCurve curve;
            curve.curve.push_back({0.0f, PPtr<Object>()});
            curve.curve.push_back({2.0f, PPtr<Object>()});
            clip->m_PPtrCurves.push_back(curve);
        }
        if (c.content == kLegacyWithMuscleClip || c.content == kMuscleClipWithCurves ||
            c.content == kCurvesFromOneToThree)
            clip->m_FloatCurves.push_back(MakeFloatCurveRecord("m_A", "", nullptr, {{1.0f, 0.0f}, {3.0f, 1.0f}}));
        // Both cases get the same curve and the same muscle clip and differ only in m_Legacy
        // below. As -1 to 5 encloses 1 to 3, both ends of the range show which source was used.
        if (c.content == kLegacyWithMuscleClip || c.content == kMuscleClipWithCurves)
            GiveMuscleClip(*clip, -1.0f, 5.0f, false);
        clip->m_Legacy = c.content == kLegacyWithMuscleClip;
        if (c.content == kEventsOnly)
        {
            clip->m_Events.resize(3);
            clip->m_Events[0].time = 0.25f;
            clip->m_Events[1].time = 9.0f; // only the first and the last event count
            clip->m_Events[2].time = 4.0f;
        }
        // The fields were filled by hand, so the clip is awakened before its range is read.
        clip->AwakeAfterLoad(0);
        EXPECT_FLOAT_EQ(clip->GetRange().first, c.start);
        EXPECT_FLOAT_EQ(clip->GetRange().second, c.end);
        // The length is expected to be the end time, not the end minus the start: curves from 1 to
        // 3 give 3, not 2.
        EXPECT_FLOAT_EQ(clip->GetLength(), c.end);
    }
}

TEST_F(AnimationClipTest, UsersHearChangesRenamesAndDestruction)
{
    GameObject* user = GameObjectWorld::NewGameObject("animator");
    AnimationClip* clip = NewClip("run");
    // The link names the game object as receiver, and adding it to the clip's user list is what
    // lets the motion messages reach that object.
    ObjectUserLink link(user);
    clip->GetUserList().AddUser(link);

    clip->SetName("run");
    EXPECT_TRUE(MotionMessages().empty()) << "the same name sends nothing";
    clip->SetName("sprint");
    clip->AwakeAfterLoad(0);
    // The rename and the awake together are expected to yield two messages; the list keeps
    // duplicates, so the same text stands there twice.
    EXPECT_EQ(MotionMessages(), (std::vector<std::string>{"animator OnDidModifyMotion", "animator OnDidModifyMotion"}));

    MotionMessages().clear();
    DestroyObjectImmediate(clip, false);
    EXPECT_EQ(MotionMessages(), (std::vector<std::string>{"animator OnDidDeleteMotion"}));
    // Destroying the clip must also take the link out of its user list, as the game object
    // outlives the clip.
    EXPECT_FALSE(link.IsRegistered());
}

TEST_F(AnimationClipTest, MuscleClipAnswersWithAndWithoutOne)
{
    AnimationClip* clip = NewClip();
    EXPECT_EQ(clip->GetMuscleClipLength(), 0.0f);
    EXPECT_FALSE(clip->IsLooping());
    EXPECT_FALSE(clip->IsHumanMotion());
    // Without a muscle clip, an animator curve of a muscle name makes a human motion; a root curve
    // (index 13 and below) does not.
    clip->m_FloatCurves.push_back(MakeFloatCurveRecord("RootQ.w", "", AnimatorType(), {{0.0f, 0.0f}}));
    EXPECT_FALSE(clip->IsHumanMotion());
    clip->m_FloatCurves.push_back(MakeFloatCurveRecord("Spine Front-Back", "", AnimatorType(), {{0.0f, 0.0f}}));
    EXPECT_TRUE(clip->IsHumanMotion());

    GiveMuscleClip(*clip, 0.5f, 2.0f, true);
    // The speed s is the length of this vector: the square root of 9 + 16 is 5. With an angular
    // speed of 2 the apparent speed is 5 * (1 + 1) = 10.
    clip->m_MuscleClip->m_AverageSpeed = motivra::math::float4(3.0f, 0.0f, 4.0f, 0.0f);
    clip->m_MuscleClip->m_AverageAngularSpeed = 2.0f;
    // Stop minus start, 2.0 - 0.5, unlike GetLength, which is the end time alone.
    EXPECT_FLOAT_EQ(clip->GetMuscleClipLength(), 1.5f);
    EXPECT_TRUE(clip->IsLooping());
    // s (1 + (a / 2)^2) with s = 5, a = 2.
    EXPECT_FLOAT_EQ(clip->GetApparentSpeed(), 10.0f);
    // The "Spine Front-Back" curve that made the motion human above is still in the clip, so the
    // answer can only have changed through the muscle clip.
    EXPECT_FALSE(clip->IsHumanMotion()) << "the muscle clip decides once there is one";
}

TEST_F(AnimationClipTest, EventsFireOncePerLoopCrossing)
{
    AnimationClip* clip = NewClip();
    GiveMuscleClip(*clip, 0.0f, 1.0f, true);
    clip->m_Events.resize(2);
    clip->m_Events[0].time = 0.0f;
    clip->m_Events[1].time = 0.5f;
    const struct
    {
        const char* name;
        float previous, current, speed;
        bool admitZero;
        // Event times as stored in the clip, in firing order. From 0.9 to 2.1 the play passes 1.0,
        // 1.5 and 2.0; the event at 1.5 is recorded as 0.5, and the one at 2.0 appears as a second
        // 0 only when admitted. A step whose direction disagrees with the sign of the speed fires
        // nothing, and playing backward onto 0 does not fire the start event.
        std::vector<float> fired;
    } cases[] = {
        // Crossing 1 fires the start event once; at 2 (the last cycle) it waits unless admitted.
        {"forward over two crossings", 0.9f, 2.1f, 1.0f, false, {0.0f, 0.5f}},
        {"forward, time 0 admitted", 0.9f, 2.1f, 1.0f, true, {0.0f, 0.5f, 0.0f}},
        {"forward inside a cycle", 0.1f, 0.6f, 1.0f, false, {0.5f}},
        {"forward with a negative speed", 0.1f, 0.6f, -1.0f, false, {}},
        {"no time passed", 0.5f, 0.5f, 1.0f, false, {}},
        {"backward", 0.7f, 0.2f, -1.0f, false, {0.5f}},
        {"backward onto the start", 0.7f, 0.0f, -1.0f, false, {0.5f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FiredTimes().clear();
        AnimationClipPlayRecord play;
        play.previousTime = c.previous;
        play.currentTime = c.current;
        play.speed = c.speed;
        play.fireEventsAtTimeZeroInLastCycle = c.admitZero;
        clip->FireAnimationEvents(play, &RecordEvent, nullptr);
        EXPECT_EQ(FiredTimes(), c.fired);
    }
}

TEST_F(AnimationClipTest, NegativeTimesWarnOncePerCompressedWrite)
{
    AnimationClip* clip = NewClip("jump");
    // The warning belongs to the compressed form, so the flag is set before the first write.
    clip->m_Compressed = true;
    clip->m_RotationCurves.push_back(MakeRotationCurve("a", {-1.0f, 1.0f}));
    clip->m_RotationCurves.push_back(MakeRotationCurve("b", {-0.5f, 1.0f}));
    const std::string warning = "Animation Clip jump contains negative time keys. This may cause your animation to "
                                "look wrong, as negative time keys are not supported in compressed animation clips!";
    WriteObjectBytes(*clip);
    // Two curves have negative keys, at -1 and -0.5, yet one write gives a single warning.
    EXPECT_EQ(LogCount(warning), 1u);
    WriteObjectBytes(*clip);
    EXPECT_EQ(LogCount(warning), 2u);
    // Just below zero is not negative enough.
    clip->m_RotationCurves[0] = MakeRotationCurve("a", {-0.000001f, 1.0f});
    clip->m_RotationCurves[1] = MakeRotationCurve("b", {0.0f, 1.0f});
    WriteObjectBytes(*clip);
    // The log is never cleared in this test, so a count that stays at 2 means this write added
    // nothing.
    EXPECT_EQ(LogCount(warning), 2u);
}
