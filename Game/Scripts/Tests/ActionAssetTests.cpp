// Data-driven listeners and their actions and effects over the cut world (0.02 s a frame): when an
// entry runs its action, the switches that gate it, the kinds that make its action and effect,
// the value conditions, the camera shake, the moves and cuts effects, slow motion and the timed
// popup.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Scripts/Actions/ActionListener.h"
#include "Game/Scripts/Actions/CameraShakeAction.h"
#include "Game/Scripts/Actions/EffectAction.h"
#include "Game/Scripts/Actions/EventChannel.h"
#include "Game/Scripts/Actions/IntroSequenceAction.h"
#include "Game/Scripts/Actions/LevelActions.h"
#include "Game/Scripts/Actions/ObjectEffects.h"
#include "Game/Scripts/Actions/SceneActions.h"
#include "Game/Scripts/Actions/SlowMotionAction.h"
#include "Game/Scripts/Actions/SpawnVariantAction.h"
#include "Game/Scripts/Actions/TimedPopupAction.h"
#include "Game/Scripts/Actions/TweenEffects.h"
#include "Game/Scripts/Actions/ValueConditions.h"
#include "Game/Scripts/Common/SoundPlayer.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Game/Scripts/Cutting/PieceCutter.h"
#include "Game/Scripts/Flow/Localization.h"
#include "Game/Scripts/Flow/SceneHost.h"
#include "Game/Scripts/Screens/LocalizedLabel.h"
#include "Game/Scripts/Screens/TimedPopup.h"
#include "Game/Scripts/Tests/ActionWorld.h"
#include "Game/Scripts/Tests/TestAction.h"
#include "Managed/UI/Text/Text.h"
#include "Runtime/Mono/ManagedApi/AnimationModule/Animator.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Rigidbody2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
// Shared helpers for the tests below: one builds an entry with a given delay, duration and action,
// the other sets up a table of English texts.
class ActionAssetTest : public ActionWorld
{
protected:
    static ActionEntry* Entry(float delay, float duration, ActionAsset* action)
    {
        ActionEntry* entry = ActionEntry::New();
        // The fixed name is also the key by which the first test cancels a queued call.
        entry->name = KestromStringFromUTF8("entry");
        entry->delay = delay;
        entry->duration = duration;
        entry->action = action;
        return entry;
    }
    // The game's texts in English from one table.
    oe::GameObject* NewEnglishTexts(const char* table)
    {
        oe::GameObject* texts = NewObject("texts");
        // The object stays inactive while its language and table are filled in, so the component
        // first becomes active with both in place.
        texts->SetActive(false);
        auto* localization = texts->AddComponent<Localization>();
        localization->language = GameLanguage::English;
        localization->languages->Add(
            LanguageData::New(GameLanguage::English, ResourceStandIn::NewTextAsset("texts-en", table)));
        texts->SetActive(true);
        return texts;
    }
};

// Checks the two ways an entry can run: directly inside Invoke, or queued with the host's runner.
// Each case expects exactly one of the two, so an action that both ran and was queued would fail
// as well.
TEST_F(ActionAssetTest, AnEntryRunsAtOnceOnlyWithoutDelayAndDurationAndOtherwiseThroughTheHost)
{
    const struct
    {
        float delay, duration;
        bool now;
    } cases[] = {
        {0.0f, 0.0f, true},
        // Within the shared tolerance of 0 counts as none.
        {0.0005f, 0.0f, true},
        {0.002f, 0.0f, false},
        {0.0f, 0.5f, false},
    };
    for (const auto& c : cases)
    {
        TestAction* action = TestAction::New();
        ActionListener* listener = ActionListener::New(Entry(c.delay, c.duration, action));
        listener->Invoke(NewEventArgs(), nullptr);
        EXPECT_EQ(action->executions, c.now ? 1 : 0) << c.delay << " " << c.duration;
        EXPECT_EQ(m_Host->runner->calls->Count(), c.now ? 0 : 1) << c.delay << " " << c.duration;
        // Takes a queued call out again. Otherwise the case with a duration would count 2 calls,
        // its own and the one left by the case before.
        m_Host->CancelDelayed(KestromStringFromUTF8("entry"), false);
    }
    // Through the host it runs after its delay.
    TestAction* later = TestAction::New();
    // A delay of 0.1 s is 5 frames of 0.02 s. After 3 frames (0.06 s) it must not have run, and
    // after 7 (0.14 s) it must have, which leaves room for rounding in the sums.
    ActionListener::New(Entry(0.1f, 0.0f, later))->Invoke(NewEventArgs(), nullptr);
    Frames(3);
    EXPECT_EQ(later->executions, 0);
    Frames(4);
    EXPECT_EQ(later->executions, 1);
}

// A level's listeners are stored as a channel's authored entries (the listener list, typed by the
// interface, is not stored). Once loaded, however often the load callback runs (a copy of an object
// is loaded again), the channel holds each authored listener once, and a raise runs its action.
TEST_F(ActionAssetTest, AStoredListenerJoinsItsChannelOnceLoaded)
{
    TestAction* action = TestAction::New();
    EventChannel* channel = EventChannel::New();
    channel->authored = ManagedList<ActionListener>::New();
    channel->authored->Add(ActionListener::New(Entry(0.0f, 0.0f, action)));
    EXPECT_EQ(channel->Count(), 0) << "authored, not yet loaded";
    // The second call stands for a repeated load and must not add the listener again; the raise
    // below would then run the action twice.
    channel->OnAfterDeserialize();
    channel->OnAfterDeserialize();
    ASSERT_EQ(channel->Count(), 1);
    channel->Raise(NewEventArgs());
    EXPECT_EQ(action->executions, 1);
    EventChannel* none = EventChannel::New();
    none->OnAfterDeserialize();
    EXPECT_EQ(none->Count(), 0) << "nothing authored";
}

// The entries here have no delay and no duration, so they would run inside Invoke. That way a
// count of 0 means blocked and not merely queued.
TEST_F(ActionAssetTest, WithoutAHostOrBehindASwitchNothingRuns)
{
    const struct
    {
        const char* required;
        const char* forbidden;
        bool runs;
    } cases[] = {
        {"", "", true},
        // Every switch is off: an unknown required one blocks, an unknown forbidden one does not.
        {"no-such-switch", "", false},
        {"", "no-such-switch", true},
    };
    for (const auto& c : cases)
    {
        TestAction* action = TestAction::New();
        ActionEntry* entry = Entry(0.0f, 0.0f, action);
        entry->requiredFlag = KestromStringFromUTF8(c.required);
        entry->forbiddenFlag = KestromStringFromUTF8(c.forbidden);
        ActionListener::New(entry)->Invoke(NewEventArgs(), nullptr);
        EXPECT_EQ(action->executions, c.runs ? 1 : 0) << c.required << "/" << c.forbidden;
    }
    // With the host gone even an entry that needs no delay does nothing, so the host is required
    // on the direct path too.
    oe::Object::DestroyImmediate(m_Host);
    EXPECT_EQ(SceneHost::get_Instance(), nullptr);
    TestAction* action = TestAction::New();
    ActionListener::New(Entry(0.0f, 0.0f, action))->Invoke(NewEventArgs(), nullptr);
    EXPECT_EQ(action->executions, 0);
}

// Sync brings the objects in line with the kind fields: it makes what is absent, keeps what
// already fits and replaces what does not. The entry's label follows the effect's class name.
TEST_F(ActionAssetTest, SyncMakesTheActionAndEffectOfTheirKinds)
{
    ActionEntry* entry = Entry(0.0f, 0.0f, nullptr);
    entry->kind = ActionKind::EffectAction;
    ActionListener* listener = ActionListener::New(entry);
    listener->Sync();
    auto* effectAction = ManagedAs<EffectAction>(entry->action);
    ASSERT_NE(effectAction, nullptr);
    ASSERT_NE(ManagedAs<MoveEffect>(effectAction->effect), nullptr) << "kind 0 is the move";
    EXPECT_EQ(KestromStringToUTF8(entry->label), "MoveEffect");

    // The same kinds keep the objects and their settings; another effect kind replaces the effect.
    auto* move = ManagedAs<MoveEffect>(effectAction->effect);
    // A changed setting marks the effect as authored. The pointer comparisons after the next Sync
    // show that the same object is kept, and its settings with it.
    move->time = 4.0f;
    listener->Sync();
    EXPECT_EQ(entry->action, effectAction);
    EXPECT_EQ(effectAction->effect, move);
    effectAction->effectKind = EffectKind::SpinEffect;
    listener->Sync();
    EXPECT_NE(ManagedAs<SpinEffect>(effectAction->effect), nullptr);
    EXPECT_EQ(KestromStringToUTF8(entry->label), "SpinEffect");

    // Changing the entry's own kind replaces the whole action, not just the effect inside it.
    entry->kind = ActionKind::CompleteLevelAction;
    listener->Sync();
    EXPECT_NE(ManagedAs<CompleteLevelAction>(entry->action), nullptr);
    // A kind value that names no class clears the action.
    entry->kind = ActionKind(99);
    listener->Sync();
    EXPECT_EQ(entry->action, nullptr);
}

// Covers both conditions with a matching argument, with one that does not match, and with none at
// all.
TEST_F(ActionAssetTest, CountAndValueConditions)
{
    auto* range = oe::ScriptableObject::CreateInstance<CountRangeCondition>();
    EXPECT_EQ(range->min, 1);
    EXPECT_EQ(range->max, std::numeric_limits<int32_t>::max());
    const struct
    {
        int32_t count;
        // A count of 0 lies below the default minimum, 1 shows that the minimum itself passes, and
        // 2147483646 is one below the default maximum.
        bool passes;
    } counts[] = {{0, false}, {1, true}, {2147483646, true}};
    for (const auto& c : counts)
    {
        EventArgs* args = NewEventArgs();
        PutEventArg(args, EventArgKeys::kCount, ManagedBox<int32_t>(c.count));
        EXPECT_EQ(range->Check(args), c.passes) << c.count;
    }
    EXPECT_FALSE(range->Check(NewEventArgs())) << "no count";

    auto* values = oe::ScriptableObject::CreateInstance<ValueListCondition>();
    EXPECT_TRUE(values->Check(NewEventArgs())) << "no lists: anything passes";
    // The values 0.5, 0.25 and 0.75 are exact in binary, so the comparisons do not depend on
    // rounding.
    values->accepted->Add(0.5f);
    values->rejected->Add(0.25f);
    const struct
    {
        float v;
        // The value 0.75 is on neither list and still passes, so a filled accepted list does not
        // shut out everything else here.
        bool passes;
    } cases[] = {{0.5f, true}, {0.25f, false}, {0.75f, true}};
    for (const auto& c : cases)
    {
        EventArgs* args = NewEventArgs();
        PutEventArg(args, EventArgKeys::kAmount, ManagedBox<float>(c.v));
        EXPECT_EQ(values->Check(args), c.passes) << c.v;
    }
    // The same call passed while the lists were empty. Once they hold values, an event without an
    // amount is refused.
    EXPECT_FALSE(values->Check(NewEventArgs())) << "no value";
}

// Checks the planned steps first, then runs the shake frame by frame and measures how long the
// camera takes to come back to rest.
TEST_F(ActionAssetTest, ACameraShakeStepsThroughATriangleAndEndsAtRest)
{
    const oe::Vector3 rest{1.0f, 2.0f, -10.0f};
    m_CameraObject->get_transform()->set_position(rest);
    auto* shake = oe::ScriptableObject::CreateInstance<CameraShakeAction>();
    shake->frequency = 10.0f;
    shake->duration = 0.5f;
    shake->amplitude = 1.0f;
    auto* routine = static_cast<CameraShakeRoutine*>(shake->MakeShake());
    // A frequency of 10 over 0.5 s makes 5 steps of 0.1 s each.
    EXPECT_EQ(routine->steps, 5);
    EXPECT_FLOAT_EQ(routine->stepTime, 0.1f);

    shake->Execute(nullptr, nullptr);
    int32_t moved = 0;
    int32_t framesToRest = -1;
    // Runs until the camera is back at rest after having moved, or for 60 frames at most. If it
    // never returns, framesToRest stays at -1 and the lower bound below fails.
    for (int32_t frame = 1; frame <= 60 && framesToRest < 0; ++frame)
    {
        Tick();
        const oe::Vector3 at = m_CameraObject->get_transform()->get_position();
        // The first step's offset is of size 0: the camera stays until it is over.
        if (frame <= 4)
        {
            EXPECT_EQ(at.x, rest.x) << frame;
        }
        // Standing at rest counts as the end only after some movement, because the first step
        // leaves the camera where it is. A return to the exact rest position between two steps
        // would end the loop early and miss the lower bound of 25.
        if (at.x != rest.x || at.y != rest.y)
            ++moved;
        else if (moved > 0)
            framesToRest = frame;
        EXPECT_EQ(at.z, rest.z);
    }
    EXPECT_GT(moved, 10);
    // Five steps of 0.1 s, a frame or so each for the float sums of 0.02.
    EXPECT_GE(framesToRest, 25);
    EXPECT_LE(framesToRest, 32);
    const oe::Vector3 end = m_CameraObject->get_transform()->get_position();
    EXPECT_EQ(end.x, rest.x);
    EXPECT_EQ(end.y, rest.y);

    // Below one step nothing moves.
    shake->frequency = 1.0f;
    // One step a second over half a second is half a step, which comes out as 0 steps.
    shake->duration = 0.5f;
    EXPECT_EQ(static_cast<CameraShakeRoutine*>(shake->MakeShake())->steps, 0);
}

// The main camera that the test world hands out is taken away, and the failure has to surface as a
// managed exception from Execute.
TEST_F(ActionAssetTest, AShakeWithoutMainCameraIsTheClassLibrarysException)
{
    ActionWorld::s_MainCamera = nullptr;
    auto* shake = oe::ScriptableObject::CreateInstance<CameraShakeAction>();
    EXPECT_THROW(shake->Execute(nullptr, nullptr), KestromException);
}

// A coordinate that is not a number means that the axis is left alone. Here x must keep its 5
// while y and z reach their targets.
TEST_F(ActionAssetTest, AMoveLeavesTheAxesThatAreNotANumber)
{
    oe::GameObject* target = NewObject("target");
    target->get_transform()->set_position(oe::Vector3{5.0f, 0.0f, 0.0f});
    auto* move = oe::ScriptableObject::CreateInstance<MoveEffect>();
    move->time = 0.1f;
    move->x = std::numeric_limits<float>::quiet_NaN();
    move->y = 2.0f;
    move->z = 3.0f;
    move->easing = KestromStringFromUTF8("");
    move->Apply(target, nullptr, nullptr);
    EXPECT_EQ(KestromStringToUTF8(move->easing), kDefaultEffectEasing) << "an empty name takes the default";
    // These 20 frames are 0.4 s, four times the length of the move, so the values below are final
    // ones.
    Frames(20);
    const oe::Vector3 at = target->get_transform()->get_position();
    EXPECT_FLOAT_EQ(at.x, 5.0f);
    EXPECT_FLOAT_EQ(at.y, 2.0f);
    EXPECT_FLOAT_EQ(at.z, 3.0f);
    // The easing that Apply filled in must be a name the tween engine knows; an unknown one would
    // have been logged.
    EXPECT_EQ(CountLogged("names no TweenCurve"), 0);
}

// The x scale of 2 takes the first cut's ends from -0.5 and 0.5 to -1 and 1. The second cut is
// upright at x = 1 and is expected to stay there, where plain multiplication would give 2, so a
// cut is lengthened without being moved away.
TEST_F(ActionAssetTest, PresetCutsStretchByTheTargetsScaleAndLeaveTheAssetAsAuthored)
{
    PieceCutter* cutter = NewCutPiece("piece");
    Tick();
    cutter->get_transform()->set_localScale(oe::Vector3{2.0f, 1.0f, 1.0f});
    auto* effect = oe::ScriptableObject::CreateInstance<PresetCutsEffect>();
    effect->cuts->Add(PresetCut{{-0.5f, 0.0f}, {0.5f, 0.0f}});
    effect->cuts->Add(PresetCut{{1.0f, -1.0f}, {1.0f, 1.0f}});
    // Applied twice, as a second target or a second run would: the cuts are scaled once each time.
    for (int32_t run = 0; run < 2; ++run)
    {
        effect->Apply(cutter->get_gameObject(), nullptr, nullptr);
        // Still 2 after the second run: the cutter's list is replaced, not added to. Stretching
        // values already stretched would show as -2 for the first cut's start.
        ASSERT_EQ(cutter->presetCuts->get_Count(), 2);
        const PresetCut a = cutter->presetCuts->_items->Elements()[0];
        const PresetCut b = cutter->presetCuts->_items->Elements()[1];
        EXPECT_FLOAT_EQ(a.start.x, -1.0f) << run;
        EXPECT_FLOAT_EQ(a.end.x, 1.0f) << run;
        EXPECT_FLOAT_EQ(b.start.x, 1.0f) << run;
        EXPECT_FLOAT_EQ(b.start.y, -1.0f) << run;
        EXPECT_FLOAT_EQ(b.end.y, 1.0f) << run;
        EXPECT_FLOAT_EQ(effect->cuts->_items->Elements()[0].end.x, 0.5f) << "the asset's own list";
    }
}

// Each case looks at the time scale shortly before and shortly after the hold should end. At half
// speed the end is due at frame 100, checked at 95 and 105; with the clock frozen it is due at
// frame 50, checked at 45 and 55.
TEST_F(ActionAssetTest, SlowMotionRestoresTheTimeScaleAfterItsHold)
{
    const struct
    {
        float scale, hold;
        int32_t framesBefore, framesAfter;
    } cases[] = {
        // 1 s of game time at half speed: 2 s of frames.
        {0.5f, 1.0f, 95, 105},
        // A frozen clock: the hold is counted in real time, else the game would stay frozen.
        {0.0f, 1.0f, 45, 55},
    };
    for (const auto& c : cases)
    {
        // Starts each case from normal speed, so the final value of 1 is what the action has to
        // return to.
        oe::Time::set_timeScale(1.0f);
        auto* slow = oe::ScriptableObject::CreateInstance<SlowMotionAction>();
        slow->timeScale = c.scale;
        slow->holdTime = c.hold;
        slow->Execute(nullptr, nullptr);
        EXPECT_EQ(oe::Time::get_timeScale(), c.scale);
        Frames(c.framesBefore);
        EXPECT_EQ(oe::Time::get_timeScale(), c.scale) << c.scale;
        Frames(c.framesAfter - c.framesBefore);
        EXPECT_EQ(oe::Time::get_timeScale(), 1.0f) << c.scale;
    }
}

// Follows one showing of 3 s, checked at 0.5 s, 1.5 s, 2.5 s and 3.1 s: in the opening, in the
// hold, in the closing and after the end.
TEST_F(ActionAssetTest, ATimedPopupOpensHoldsAndClosesWithinItsTime)
{
    oe::GameObject* popupObject = NewObject("popup");
    oe::GameObject* panelA = NewObject("panelA", popupObject);
    oe::GameObject* panelB = NewObject("panelB", popupObject);
    auto* popup = popupObject->AddComponent<TimedPopup>();
    popup->panelA = panelA;
    popup->panelB = panelB;
    popup->Show(3.0f);
    KestromObject* input = InputAccess::get_Instance();
    EXPECT_TRUE(IInputService::IsLockedOf(input));
    auto heightAt = [&](oe::GameObject* panel) { return panel->get_transform()->get_localScale().y; };
    // Show has set the height to 0 and no frame has passed yet, so the opening tween has not
    // changed it.
    EXPECT_EQ(heightAt(panelA), 0.0f);
    Frames(25);
    EXPECT_GT(heightAt(panelA), 0.0f) << "opening during the first second";
    // Between 0 and 1 is all that is asked here, so the test does not depend on the shape of the
    // opening curve.
    EXPECT_LT(heightAt(panelA), 1.0f);
    Frames(50);
    EXPECT_FLOAT_EQ(heightAt(panelA), 1.0f) << "held at 1.5 s";
    EXPECT_FLOAT_EQ(heightAt(panelB), 1.0f);
    Frames(50);
    EXPECT_LT(heightAt(panelB), 1.0f) << "closing during the last second";
    EXPECT_TRUE(IInputService::IsLockedOf(input));
    Frames(30);
    EXPECT_FALSE(IInputService::IsLockedOf(input)) << "closed after 3 s";
    // Close destroys the popup's own object, so the reference must test as false, not just
    // inactive.
    EXPECT_FALSE(oe::Object::op_Implicit(popupObject));
}
// Runs the whole intro and records when each of its three sounds first plays, how fast the
// animation runs, which caption is shown and when the spawned copy goes away.
TEST_F(ActionAssetTest, TheIntroTimesItsStepsByItsDuration)
{
    // Only the key of caption b has a text. Reading Halves further down therefore shows that
    // captionId picked the right entry and that its key was looked up in the table.
    NewEnglishTexts(R"(<texts><t key="cap.b">Halves</t></texts>)");

    // The action finds the object for its sounds by this name, so it has to exist before Execute.
    oe::GameObject* sounds = NewObject(IntroSequenceAction::kSoundHost);
    oe::GameObject* prefab = NewObject("introPrefab");
    m_Fakes->Add<oe::Animator>(prefab);
    auto* caption = prefab->AddComponent<IntroText>();
    caption->label = prefab->AddComponent<oe::UI::Text>();
    auto* intro = oe::ScriptableObject::CreateInstance<IntroSequenceAction>();
    EXPECT_EQ(intro->duration, 11.0f);
    intro->introPrefab = prefab;
    // Made with its players, for stored or template settings to fill.
    for (SoundPlayer** player : {&intro->soundA, &intro->soundB, &intro->soundC})
    {
        ASSERT_NE(*player, nullptr);
        (*player)->settingsSource = m_Sounds;
    }
    intro->captions = ResourceStandIn::NewTextAsset(
        "captions", R"(<captions><caption id="a" key="cap.a"/><caption id="b" key="cap.b"/></captions>)");
    intro->captionId = KestromStringFromUTF8("b");
    // The length reported for the animation. The playback speed checked at the end is worked out
    // from it.
    ActionWorld::s_AnimatorState.m_Length = 2.2f;

    // The engine's one fade object, there already: a plain object, since its texture needs a device.
    oe::GameObject* fade = NewObject("fade");
    TweenEngine::FadeObjectSlot() = fade;
    intro->Prepare(nullptr, nullptr);
    // Prepare has to use the fade object that is already there and must not put another in its
    // place.
    EXPECT_EQ(TweenEngine::FadeObjectSlot(), fade);
    // No extra action was set by this test; after Prepare there is a camera shake.
    ASSERT_NE(ManagedAs<CameraShakeAction>(intro->extraAction), nullptr);
    intro->Execute(nullptr, nullptr);
    ASSERT_TRUE(oe::Object::op_Implicit(intro->spawned));
    EXPECT_EQ(KestromStringToUTF8(intro->spawned->GetComponent<IntroText>()->label->get_text()), "Halves");
    // The sounds' sources, in order, and the frame each first played in.
    const std::vector<oe::Component*> sources = FakeComponents::AttachedOf(sounds, oe::AudioSource::ManagedClass());
    ASSERT_EQ(sources.size(), 3u);
    int32_t started[3] = {-1, -1, -1};
    // The loop covers 14 s, 2 s more than the copy's life, so its removal falls inside. Frame 599
    // is 11.98 s, the last one before 12 s.
    for (int32_t frame = 1; frame <= 700; ++frame)
    {
        Tick();
        // Only the first frame with a play is kept, so later plays of the same source do not shift
        // the times compared below.
        for (int32_t i = 0; i < 3; ++i)
            if (started[i] < 0 && FakeComponents::Of(sources[i]).plays > 0)
                started[i] = frame;
        if (frame == 599)
        {
            EXPECT_TRUE(oe::Object::op_Implicit(intro->spawned)) << "still there before 12 s";
        }
    }
    // 2.2 s of animation over the 11 s of the intro.
    EXPECT_FLOAT_EQ(ActionWorld::s_AnimatorSpeed, 0.2f);
    EXPECT_EQ(started[0], 1);
    // 1.1 s, then 0.55 s: 55 and about 28 frames of 0.02 s.
    EXPECT_NEAR(started[1] - started[0], 55, 1);
    EXPECT_NEAR(started[2] - started[1], 28, 1);
    EXPECT_FALSE(oe::Object::op_Implicit(intro->spawned)) << "gone after 12 s";
}

TEST_F(ActionAssetTest, AnIntroWithoutItsSoundObjectIsLoggedAndDoesNotStart)
{
    auto* intro = oe::ScriptableObject::CreateInstance<IntroSequenceAction>();
    // The prefab is given, so the object for the sounds is the one thing lacking, and the single
    // log line must come from that.
    intro->introPrefab = NewObject("introPrefab");
    intro->Execute(nullptr, nullptr);
    EXPECT_EQ(CountLogged(IntroSequenceAction::kNoSoundHost), 1);
    EXPECT_EQ(intro->spawned, nullptr);
}
// The first part checks the body type for each mode, the second that spin and push both wake the
// body and set its motion.
TEST_F(ActionAssetTest, BodyEffectsSetTheModeAndWakeTheBodyBeforeItsMotion)
{
    // Modes 0 and 2 lead to the same body type, so the mode cannot be read back from the type.
    const struct
    {
        int32_t mode;
        oe::RigidbodyType2D type;
    } modes[] = {{0, oe::RigidbodyType2D::Kinematic},
                 {1, oe::RigidbodyType2D::Dynamic},
                 {2, oe::RigidbodyType2D::Kinematic},
                 {3, oe::RigidbodyType2D::Static}};
    for (const auto& c : modes)
    {
        oe::GameObject* target = NewObject("body");
        auto* body = m_Fakes->Add<oe::Rigidbody2D>(target);
        // Another mode than any the effect sets, so a mode it leaves shows.
        FakeComponents::Of(body).bodyType = int32_t(oe::RigidbodyType2D::Static);
        auto* effect = oe::ScriptableObject::CreateInstance<BodyModeEffect>();
        effect->mode = c.mode;
        effect->Apply(target, nullptr, nullptr);
        EXPECT_EQ(FakeComponents::Of(body).bodyType, int32_t(c.type)) << c.mode;
    }

    oe::GameObject* target = NewObject("moved");
    auto* body = m_Fakes->Add<oe::Rigidbody2D>(target);
    auto* spin = oe::ScriptableObject::CreateInstance<SpinEffect>();
    spin->angularVelocity = 90.0f;
    spin->Apply(target, nullptr, nullptr);
    auto* push = oe::ScriptableObject::CreateInstance<PushEffect>();
    push->velocity = oe::Vector2{1.0f, -2.0f};
    push->Apply(target, nullptr, nullptr);
    // One wake from the spin and one from the push. A sleeping body would otherwise not be sure to
    // take up its new motion.
    EXPECT_EQ(FakeComponents::Of(body).wakes, 2);
    EXPECT_EQ(FakeComponents::Of(body).angularVelocity, 90.0f);
    EXPECT_EQ(FakeComponents::Of(body).velocity.y, -2.0f);
    // Without a target or a body nothing happens.
    spin->Apply(nullptr, nullptr, nullptr);
    push->Apply(NewObject("no body"), nullptr, nullptr);
    // The count is unchanged, so neither the call with a null target nor the one for another
    // object touched this body.
    EXPECT_EQ(FakeComponents::Of(body).wakes, 2);
}

TEST_F(ActionAssetTest, ASoundWithoutTheSoundObjectIsLogged)
{
    auto* sound = oe::ScriptableObject::CreateInstance<PlaySoundAction>();
    // The default of a new action: the sound's source is meant to go away after playing.
    EXPECT_TRUE(sound->destroyAfter);
    sound->player = SoundPlayer::New();
    sound->Execute(nullptr, nullptr);
    EXPECT_EQ(CountLogged(PlaySoundAction::kNoSoundHost), 1);
    // The player got no source, so Execute gave up before it set up any playback.
    EXPECT_EQ(sound->player->source, nullptr);
}
// The effect switches on the child found under kChildPath and, with it, the cutter. Without such a
// child it must leave the cutter off.
TEST_F(ActionAssetTest, ShowingTheHiddenChildLetsTheCutterCut)
{
    for (bool withChild : {true, false})
    {
        PieceCutter* cutter = NewCutPiece("piece");
        oe::GameObject* piece = cutter->get_gameObject();
        oe::GameObject* child = nullptr;
        if (withChild)
        {
            child = NewObject(ActivateChildEffect::kChildPath, piece);
            child->SetActive(false);
        }
        // Switched off first, so that an enabled cutter afterwards can only come from the effect.
        cutter->set_enabled(false);
        oe::ScriptableObject::CreateInstance<ActivateChildEffect>()->Apply(piece, nullptr, nullptr);
        EXPECT_EQ(cutter->get_enabled(), withChild);
        if (withChild)
        {
            EXPECT_TRUE(child->get_activeSelf());
        }
    }
}
// The offset is (2, -1) in each case. From the prepared place (1, 1) it ends at (3, 0), and from
// the current place (5, 5) at (7, 4).
TEST_F(ActionAssetTest, AMoveByStartsFromThePreparedPlaceOrTheCurrentOneOrMovesTheVisual)
{
    const struct
    {
        bool fromCurrent, visual;
        oe::Vector3 target, child;
    } cases[] = {
        // Prepared at (1, 1), moved to (5, 5) before the effect applies.
        {false, false, {3.0f, 0.0f, 0.0f}, {0, 0, 0}},
        {true, false, {7.0f, 4.0f, 0.0f}, {0, 0, 0}},
        // With the visual child, that child moves by the offset in local space; the target stays.
        {false, true, {5.0f, 5.0f, 0.0f}, {2.0f, -1.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        oe::GameObject* target = NewObject("target");
        target->get_transform()->set_position(oe::Vector3{1.0f, 1.0f, 0.0f});
        oe::GameObject* child = c.visual ? NewObject(kEffectVisualName, target) : nullptr;
        auto* move = oe::ScriptableObject::CreateInstance<MoveByEffect>();
        move->time = 0.1f;
        move->dx = 2.0f;
        move->dy = -1.0f;
        move->fromCurrent = c.fromCurrent;
        // Prepare runs while the target is still at (1, 1). The move to (5, 5) comes after it, so
        // the two possible starting points differ and the result tells which one was used.
        move->Prepare(target, nullptr, nullptr);
        target->get_transform()->set_position(oe::Vector3{5.0f, 5.0f, 0.0f});
        move->Apply(target, nullptr, nullptr);
        // Again 0.4 s for a move of 0.1 s, so the positions read next are where the move ended.
        Frames(20);
        const oe::Vector3 at = target->get_transform()->get_position();
        EXPECT_FLOAT_EQ(at.x, c.target.x) << c.fromCurrent << c.visual;
        EXPECT_FLOAT_EQ(at.y, c.target.y) << c.fromCurrent << c.visual;
        if (child != nullptr)
        {
            const oe::Vector3 local = child->get_transform()->get_localPosition();
            EXPECT_FLOAT_EQ(local.x, c.child.x);
            EXPECT_FLOAT_EQ(local.y, c.child.y);
        }
    }
}
// Spawns prefab A or B according to useB and reads the captions of the copy. Captions are handed
// out only when the flag is set; otherwise the copy keeps the authored text.
TEST_F(ActionAssetTest, AVariantSpawnsOneOfItsPrefabsAndGivesTheFirstItsCaptions)
{
    NewEnglishTexts(R"(<texts><t key="variant.caption-a">First</t><t key="variant.caption-b">Second</t>)"
                    R"(<t key="authored">Authored</t></texts>)");
    const struct
    {
        bool useB, captions;
        const char* first;  // the nested caption's text on the copy of A; null: A is not spawned
        const char* second; // the caption beside it
    } cases[] = {
        {true, true, nullptr, nullptr},
        {false, false, "Authored", "Authored"},
        {false, true, "First", "Second"},
    };
    for (const auto& c : cases)
    {
        // A holds its first caption one level down and its second without a label; B is bare.
        oe::GameObject* prefabA = NewObject("A");
        oe::GameObject* holder = NewObject("Holder", prefabA);
        oe::GameObject* labels[2] = {NewObject(SpawnVariantAction::kFirstCaption, holder),
                                     NewObject(SpawnVariantAction::kSecondCaption, prefabA)};
        for (oe::GameObject* caption : labels)
        {
            caption->AddComponent<oe::UI::Text>()->set_text(KestromStringFromUTF8("Authored"));
            // The key leads to the same word as the text set above, so a label that refreshes
            // itself still shows Authored unless the action gave it another key.
            caption->AddComponent<LocalizedLabel>()->textKey = KestromStringFromUTF8("authored");
        }
        oe::GameObject* prefabB = NewObject("B");
        auto* spawn = oe::ScriptableObject::CreateInstance<SpawnVariantAction>();
        spawn->prefabA = prefabA;
        spawn->prefabB = prefabB;
        spawn->useB = c.useB;
        spawn->captions = c.captions;
        // The prefabs are live objects here and are counted too, so the test compares the number
        // of transforms before and after. A brings 4: itself, the holder and two captions.
        const int32_t before = int32_t(oe::Object::FindObjectsOfType<oe::Transform>()->Length());
        spawn->Execute(nullptr, nullptr);
        // One copy of one prefab: B alone, or A with its holder and two captions.
        EXPECT_EQ(int32_t(oe::Object::FindObjectsOfType<oe::Transform>()->Length()) - before, c.useB ? 1 : 4)
            << c.useB << c.captions;
        // The originals carry labels of their own. They must be gone before the search below, or
        // it would find 4 labels where 2 are expected.
        for (oe::GameObject* original : {prefabA, prefabB})
            oe::Object::DestroyImmediate(original);
        if (c.first == nullptr)
            continue;
        // What is left are the copy's captions.
        ManagedArray<LocalizedLabel*>* copies = oe::Object::FindObjectsOfType<LocalizedLabel>();
        ASSERT_EQ(copies->Length(), 2u);
        // The order of the search result is not relied on; the object's name decides which text is
        // expected.
        for (LocalizedLabel* label : *copies)
        {
            const std::string name = KestromStringToUTF8(label->get_gameObject()->get_name());
            const char* expected = name == SpawnVariantAction::kFirstCaption ? c.first : c.second;
            EXPECT_EQ(KestromStringToUTF8(label->get_gameObject()->GetComponent<oe::UI::Text>()->get_text()), expected)
                << name << " " << c.captions;
        }
        // The two captions sit at different depths, so the copy's root is found by climbing until
        // there is no parent.
        oe::Transform* copy = copies->Elements()[0]->get_transform();
        while (copy->get_parent() != nullptr)
            copy = copy->get_parent();
        // Removes the whole copy, so the next case finds only its own labels.
        oe::Object::DestroyImmediate(copy->get_gameObject());
    }
}
} // namespace
