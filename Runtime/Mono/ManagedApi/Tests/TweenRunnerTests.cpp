// The tween runner over a test tween that records the fractions it is asked for, with the engine's
// coroutine, activity and time calls stood in: a started coroutine takes its first step at once, as
// the engine's scheduler does, and later steps run when the test advances a frame. Expected values
// are the documented stepping: the accumulated time over the duration, clamped, then 1 once more.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/TweenRunner.h"
#include "Runtime/Mono/ManagedApi/Tests/LogCapture.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

using namespace OrvixEngine;
using namespace OrvixEngine::UI::CoroutineTween;

namespace
{
KestromImage* TestImage()
{
    return KestromDefineImage("Assembly-TweenRunnerTests.dll");
}

// The fractions in the order they were applied, from whichever tween ran. Nothing marks the tween,
// so tests clear the list before they look at a second one.
std::vector<float> g_Applied;

// The tween the runner template is instantiated with. It animates nothing: ApplyAtFraction notes
// its argument in g_Applied, and the other methods hand back the fields a test filled in.
struct RecordingTween
{
    KestromObject* m_Target;
    float m_Duration;
    bool m_IgnoreTimeScale;

    bool HasTarget() { return m_Target != nullptr; }
    float get_duration() { return m_Duration; }
    bool get_ignoreTimeScale() { return m_IgnoreTimeScale; }
    void ApplyAtFraction(float fraction) { g_Applied.push_back(fraction); }

    // The class is defined on the first call and kept in a static, so later calls return the same
    // record.
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class = ManagedClassDefinition<RecordingTween>(TestImage(), "", "RecordingTween",
                                                                              nullptr, kKestromClassValueType, 0x100109)
                                           .Field<&RecordingTween::m_Target>("m_Target")
                                           .Field<&RecordingTween::m_Duration>("m_Duration")
                                           .Field<&RecordingTween::m_IgnoreTimeScale>("m_IgnoreTimeScale")
                                           .Done();
        return s_Class;
    }
};

typedef TweenCoroutineRunner<RecordingTween> Runner;

// The engine's side, stood in.
std::vector<KestromObject*> g_Running;
bool g_Active = true;
// Frames of 1/30 s make a 0.25 s tween last 7.5 frames, so its last timed step overshoots the end
// and has to be clamped.
float g_DeltaTime = 1.0f / 30.0f;
float g_UnscaledDeltaTime = 1.0f / 30.0f;
GameObject* g_HostObject = nullptr;
// Its address serves as a non-null native pointer for the host objects. The value itself is not
// read here.
int g_NativeStandIn = 0;

// Runs a routine up to its next yield and returns false once it has finished. The cast is
// unchecked: it holds because the routines started here are steps of RecordingTween.
bool Step(KestromObject* routine)
{
    auto* step = static_cast<TweenStep<RecordingTween>*>(routine);
    return step->MoveNext();
}

Coroutine* StartCoroutine(MonoBehaviour*, KestromObject* routine)
{
    // A routine that ends on its first step is never listed as running, so an empty g_Running
    // after PlayTween means that nothing is left to schedule.
    if (Step(routine))
        g_Running.push_back(routine);
    return nullptr;
}

// Stopping a routine that is not listed, or has already ended, changes nothing: remove then
// returns the end and the erased range is empty.
void StopCoroutine(MonoBehaviour*, KestromObject* routine)
{
    g_Running.erase(std::remove(g_Running.begin(), g_Running.end(), routine), g_Running.end());
}

GameObject* HostGameObject(Component*)
{
    return g_HostObject;
}

bool ActiveInHierarchy(GameObject*)
{
    return g_Active;
}

float DeltaTime()
{
    return g_DeltaTime;
}

float UnscaledDeltaTime()
{
    return g_UnscaledDeltaTime;
}

// One frame of the host's coroutine schedule.
void AdvanceFrame()
{
    // Steps over a copy, because StopCoroutine erases from g_Running and would invalidate the
    // iterators of a loop over the list itself.
    std::vector<KestromObject*> running = g_Running;
    for (KestromObject* routine : running)
        if (!Step(routine))
            StopCoroutine(nullptr, routine);
}

class TweenRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Put in place for every test, and every slot found again: other suites of this program
        // register their own stand-ins of some of these calls (the 2D physics one's
        // `Component::get_gameObject`), and a slot keeps what it found first.
        RuntimeAddInternalCall("OrvixEngine.MonoBehaviour::StartCoroutine_Auto_Internal",
                               reinterpret_cast<const void*>(&StartCoroutine));
        RuntimeAddInternalCall("OrvixEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto",
                               reinterpret_cast<const void*>(&StopCoroutine));
        RuntimeAddInternalCall("OrvixEngine.Component::get_gameObject", reinterpret_cast<const void*>(&HostGameObject));
        RuntimeAddInternalCall("OrvixEngine.GameObject::get_activeInHierarchy",
                               reinterpret_cast<const void*>(&ActiveInHierarchy));
        RuntimeAddInternalCall("OrvixEngine.Time::get_deltaTime", reinterpret_cast<const void*>(&DeltaTime));
        RuntimeAddInternalCall("OrvixEngine.Time::get_unscaledDeltaTime",
                               reinterpret_cast<const void*>(&UnscaledDeltaTime));
        // Has to come after the registrations and before the first managed call, so that the next
        // lookup of a slot finds this fixture's functions.
        InternalCallSlot::ForgetAllResolved();
        StartLogCapture();
        // These globals outlive a test, and tests change the activity flag and the delta time, so
        // they are all put back here.
        g_Applied.clear();
        g_Running.clear();
        g_Active = true;
        g_DeltaTime = 1.0f / 30.0f;
        g_UnscaledDeltaTime = 1.0f / 30.0f;
        g_HostObject = static_cast<GameObject*>(KestromAllocateObject(ManagedClassOf<GameObject>()));
        // The cached pointer must not be null: an object without one counts as destroyed, and the
        // runner would then warn instead of starting the tween.
        g_HostObject->m_CachedPointer = reinterpret_cast<::Object*>(&g_NativeStandIn);
        m_Host = static_cast<MonoBehaviour*>(KestromAllocateObject(ManagedClassOf<MonoBehaviour>()));
        m_Host->m_CachedPointer = reinterpret_cast<::Object*>(&g_NativeStandIn);
        m_Runner = Runner::New();
        m_Runner->SetCoroutineHost(m_Host);
    }

    // The host doubles as the target, which only has to be non-null for HasTarget.
    RecordingTween Tween(float duration, bool ignoreTimeScale = false)
    {
        return RecordingTween{m_Host, duration, ignoreTimeScale};
    }

    MonoBehaviour* m_Host = nullptr;
    Runner* m_Runner = nullptr;
};

TEST_F(TweenRunnerTest, StepsFollowTheAccumulatedTimeAndEndWithAnExtraFullStep)
{
    m_Runner->PlayTween(Tween(0.25f));
    // PlayTween itself takes the first step and the frames take the rest. Twelve are more than the
    // tween needs, so a step too many would also be counted.
    for (int frame = 0; frame < 12; ++frame)
        AdvanceFrame();
    // Seven steps stay below the end (7/30 s is 0.2333 s), the eighth is clamped, and one more
    // applies 1 again: nine in all.
    ASSERT_EQ(9u, g_Applied.size());
    EXPECT_NEAR(0.13333f, g_Applied[0], 1e-4f);
    for (size_t i = 0; i + 1 < 7; ++i)
        EXPECT_NEAR(float(i + 1) * (1.0f / 30.0f) / 0.25f, g_Applied[i], 1e-4f) << i;
    // Eight frames are 0.26667 s, and over 0.25 s that is 1.0667, clamped to exactly 1. Hence the
    // exact comparison here and the tolerance above.
    EXPECT_EQ(1.0f, g_Applied[7]);
    EXPECT_EQ(1.0f, g_Applied[8]);
    EXPECT_TRUE(g_Running.empty());
}

TEST_F(TweenRunnerTest, UnscaledTweensRunWhileTimeIsStopped)
{
    // Only the scaled time stands still; the unscaled delta stays 1/30 s.
    g_DeltaTime = 0.0f;
    m_Runner->PlayTween(Tween(0.25f, true));
    AdvanceFrame();
    ASSERT_EQ(2u, g_Applied.size());
    // Two steps, one from PlayTween and one from the frame: 2/30 / 0.25 = 0.26667.
    EXPECT_NEAR(0.26667f, g_Applied[1], 1e-4f);

    g_Applied.clear();
    // Playing on the same runner stops the unscaled tween, which would otherwise add its own
    // fraction in the next frame.
    m_Runner->PlayTween(Tween(0.25f, false));
    AdvanceFrame();
    // The scaled tween is stepped twice, but no time gathers, so both fractions are 0.
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f}), g_Applied);
}

TEST_F(TweenRunnerTest, ZeroDurationAndInactiveHostsApplyTheEndAtOnce)
{
    m_Runner->PlayTween(Tween(0.0f));
    EXPECT_EQ((std::vector<float>{1.0f}), g_Applied);
    EXPECT_TRUE(g_Running.empty());
    // A further frame must not apply the end a second time.
    AdvanceFrame();
    EXPECT_EQ(1u, g_Applied.size());

    g_Applied.clear();
    g_Active = false;
    // An inactive host gets the end value at once in place of a coroutine, whatever the duration.
    m_Runner->PlayTween(Tween(0.25f));
    EXPECT_EQ((std::vector<float>{1.0f}), g_Applied);
    EXPECT_TRUE(g_Running.empty());
}

TEST_F(TweenRunnerTest, ASecondTweenInAFrameStopsTheFirst)
{
    m_Runner->PlayTween(Tween(0.25f));
    KestromObject* first = g_Running.at(0);
    m_Runner->PlayTween(Tween(0.5f));
    ASSERT_EQ(1u, g_Running.size());
    EXPECT_NE(first, g_Running[0]);
    // Drops the first steps of both tweens, so what follows comes from the frame alone.
    g_Applied.clear();
    AdvanceFrame();
    ASSERT_EQ(1u, g_Applied.size());
    // The second step of the second tween: 2/30 / 0.5 = 0.1333. Had the first one still been
    // running, there would be two entries, one of them 0.2667.
    EXPECT_NEAR(2.0f / 30.0f / 0.5f, g_Applied[0], 1e-4f);
}

TEST_F(TweenRunnerTest, WithoutHostEveryTweenWarnsAndAppliesNothing)
{
    // This runner never gets SetCoroutineHost, unlike the fixture's own.
    Runner* lonely = Runner::New();
    lonely->PlayTween(Tween(0.25f));
    lonely->PlayTween(Tween(0.25f));
    EXPECT_TRUE(g_Applied.empty());
    ASSERT_EQ(2u, CapturedLog().size());
    // Type 2: a warning.
    EXPECT_EQ('2', CapturedLog()[0][0]);

    // A destroyed host is no host either; a tween without target ends at its first step.
    m_Host->m_CachedPointer = nullptr;
    // The log is not cleared in between, so this warning is the third.
    m_Runner->PlayTween(Tween(0.25f));
    EXPECT_EQ(3u, CapturedLog().size());
    m_Host->m_CachedPointer = reinterpret_cast<::Object*>(&g_NativeStandIn);
    // The host is valid again, so the missing target alone keeps the tween from applying anything.
    m_Runner->PlayTween(RecordingTween{nullptr, 0.25f, false});
    EXPECT_TRUE(g_Applied.empty());
    EXPECT_TRUE(g_Running.empty());
}
} // namespace
