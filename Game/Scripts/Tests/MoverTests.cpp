// The travelling character: its animation cue, tilt test, body types per state, waypoints and
// their area checks, and the walk, over stand-in animator, body, overlap query and frame time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Scripts/Actions/CountingEventHub.h"
#include "Game/Scripts/Actions/EventHub.h"
#include "Game/Scripts/Common/SoundPlayer.h"
#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/LevelCatalog.h"
#include "Game/Scripts/Flow/RecordCatalog.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Game/Scripts/Pieces/FractionPiece.h"
#include "Game/Scripts/Pieces/StateMover.h"
#include "Game/Scripts/Tests/FlowStandIns.h"
#include "Game/Scripts/Tests/PieceWorld.h"
#include "Game/Scripts/Tests/RecordingListener.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Resources.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collider2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
// Drives a real StateMover, its cue, waypoints and area checks over engine calls answered by plain
// functions. Those functions cannot see a fixture, so they share the one global s_Stand, which the
// fixture's SetUp replaces. A test builds movers, waypoints and blockers with the helpers, runs
// StartWaypoints once its waypoints exist, then enters states or calls Update by hand and reads
// back positions, state names and the recorded triggers, plays and body writes. The finish tests
// add level and record catalogues, so that reaching the end can be followed into the player's
// progress.
struct MoverStandIn
{
    std::vector<std::string> triggers;
    std::vector<int32_t> plays;
    oe::RigidbodyType2D bodyType = oe::RigidbodyType2D::Dynamic;
    int32_t bodyTypeWrites = 0;
    // Seconds reported for each frame: at a speed of 10 one Update covers 10 * 0.1 = 1 unit, on
    // which the walk tests base their distances.
    float deltaTime = 0.1f;
    // What the overlap query finds, and which colliders touch the area.
    std::vector<oe::Collider2D*> overlapping;
    std::vector<oe::Collider2D*> touching;
};
MoverStandIn s_Stand;

void SetTrigger(oe::Animator*, KestromString* name)
{
    s_Stand.triggers.push_back(KestromStringToUTF8(name));
}
// Makes a number from the name's length and first character: "finish" has 6 characters and starts
// with 'f' (102), so it gives 6 * 1000 + 102 = 6102. The tests call it for their expected values
// too.
int32_t Hash(KestromString* name)
{
    return int32_t(KestromStringToUTF8(name).size()) * 1000 + KestromStringToUTF8(name)[0];
}
void Play(oe::Animator*, int32_t hash, int32_t layer, float)
{
    EXPECT_EQ(layer, -1);
    s_Stand.plays.push_back(hash);
}
oe::RigidbodyType2D GetBodyType(oe::Rigidbody2D*)
{
    return s_Stand.bodyType;
}
// Counts every write, even one that sets the type the body already has; that is how a needless
// write shows.
void SetBodyType(oe::Rigidbody2D*, oe::RigidbodyType2D type)
{
    s_Stand.bodyType = type;
    ++s_Stand.bodyTypeWrites;
}
void SetVelocity(oe::Rigidbody2D*, oe::Vector2*) {}
void SetAngularVelocity(oe::Rigidbody2D*, float) {}
float DeltaTime()
{
    return s_Stand.deltaTime;
}
// Ignores the corners and hands back the whole list, so the test alone decides what is found. With
// nothing overlapping the result is an empty array, not null.
ManagedArray<oe::Collider2D*>* Overlap(oe::Vector2*, oe::Vector2*, void*)
{
    auto* found = ManagedArray<oe::Collider2D*>::New(s_Stand.overlapping.size());
    for (size_t i = 0; i < s_Stand.overlapping.size(); ++i)
        found->Elements()[i] = s_Stand.overlapping[i];
    return found;
}
// Answers for the collider it is asked on and ignores the other, so the code under test has to ask
// the piece's collider, the one NewBlocker lists.
bool IsTouching(oe::Collider2D* self, oe::Collider2D*)
{
    for (oe::Collider2D* touching : s_Stand.touching)
        if (touching == self)
            return true;
    return false;
}
bool HitsTriggers()
{
    return false;
}
void Bounds(oe::Collider2D*, oe::Bounds* bounds)
{
    *bounds = {{0, 0, 0}, {1, 1, 0}};
}

class MoverTest : public PieceWorld
{
protected:
    void SetUp() override
    {
        PieceWorld::SetUp();
        s_Stand = MoverStandIn{};
        const InternalCallEntry calls[] = {
            InternalCallOf("OrvixEngine.Animator::SetTriggerString", &SetTrigger),
            InternalCallOf("OrvixEngine.Animator::StringToHash", &Hash),
            InternalCallOf("OrvixEngine.Animator::Play", &Play),
            InternalCallOf("OrvixEngine.Rigidbody2D::get_bodyType", &GetBodyType),
            InternalCallOf("OrvixEngine.Rigidbody2D::set_bodyType", &SetBodyType),
            InternalCallOf("OrvixEngine.Rigidbody2D::INTERNAL_set_velocity", &SetVelocity),
            InternalCallOf("OrvixEngine.Rigidbody2D::set_angularVelocity", &SetAngularVelocity),
            InternalCallOf("OrvixEngine.Time::get_deltaTime", &DeltaTime),
            InternalCallOf("OrvixEngine.Physics2D::INTERNAL_CALL_Internal_OverlapAreaAll", &Overlap),
            InternalCallOf("OrvixEngine.Collider2D::IsTouching", &IsTouching),
            InternalCallOf("OrvixEngine.Physics2D::get_queriesHitTriggers", &HitsTriggers),
            InternalCallOf("OrvixEngine.Collider2D::INTERNAL_get_bounds", &Bounds),
        };
        RegisterInternalCallTable(calls);
        // Must follow the registration: a call site resolved earlier would otherwise keep the
        // function it found then.
        InternalCallSlot::ForgetAllResolved();
    }

    // A mover with a stand-in animator and body, awake, in no state yet.
    StateMover* NewMover(float x = 0.0f)
    {
        oe::GameObject* object = NewObject("traveller");
        object->get_transform()->set_position({x, 0.0f, 0.0f});
        m_Fakes->Add<oe::Animator>(object);
        m_Fakes->Add<oe::Rigidbody2D>(object);
        // An inactive object holds back the component's Awake, which leaves room to write the
        // settings; SetActive(true) then wakes the mover with arrival already false.
        object->SetActive(false);
        auto* mover = object->AddComponent<StateMover>();
        mover->settings->arrival = false;
        object->SetActive(true);
        return mover;
    }

    // A waypoint at x, started, with an area when asked.
    Waypoint* NewWaypoint(int32_t index, float x, AreaCheck* area = nullptr)
    {
        oe::GameObject* object = NewObject(("waypoint " + std::to_string(index)).c_str());
        object->get_transform()->set_position({x, 0.0f, 0.0f});
        m_Fakes->Add<oe::SpriteRenderer>(object);
        object->SetActive(false);
        auto* waypoint = object->AddComponent<Waypoint>();
        waypoint->index = index;
        if (area != nullptr)
            waypoint->areaObject = area->get_gameObject();
        object->SetActive(true);
        m_Waypoints.push_back(waypoint);
        return waypoint;
    }
    AreaCheck* NewArea()
    {
        oe::GameObject* object = NewObject("area");
        m_Fakes->Add<oe::SpriteRenderer>(object);
        m_Fakes->Add<oe::Collider2D>(object);
        auto* area = object->AddComponent<AreaCheck>();
        // Called by hand once the renderer and collider are there, as the area tests run no
        // frames.
        area->Start();
        return area;
    }
    // A piece's collider at x, touching the areas or not.
    oe::Collider2D* NewBlocker(float x, bool touching)
    {
        oe::GameObject* object = NewObject("piece");
        object->get_transform()->set_position({x, 0.0f, 0.0f});
        m_Fakes->Add<FractionPiece>(object);
        auto* collider = m_Fakes->Add<oe::Collider2D>(object);
        // The overlap query finds the piece either way; touching only adds it to the second list.
        // Both lists grow with each call, so a loop over cases has to clear them.
        s_Stand.overlapping.push_back(collider);
        if (touching)
            s_Stand.touching.push_back(collider);
        return collider;
    }
    // Runs in creation order, which need not be index order. It belongs after the last
    // NewWaypoint, as linking needs the other waypoints to exist.
    void StartWaypoints()
    {
        for (Waypoint* waypoint : m_Waypoints)
            waypoint->Start();
    }
    // The player's clips come from a settings object with one clip; it plays on a stand-in source.
    FakeRecord& GiveSound(SoundPlayer* player, const char* name)
    {
        oe::GameObject* object = NewObject(name);
        object->AddComponent<SoundSettings>()->clips->Add(FakeComponents::NewClip(1.0f));
        // Clips and audio source sit on the same new object. The returned record belongs to that
        // source, so plays made later can be read through the reference.
        player->settingsSource = object;
        player->source = m_Fakes->Add<oe::AudioSource>(object);
        return FakeComponents::Of(player->source);
    }
    static std::string StateName(StateMover* mover) { return KestromStringToUTF8(IMoverState::GetName(mover->state)); }

    std::vector<Waypoint*> m_Waypoints;
};

// The limit lies between 44 and 46 degrees. Whole turns drop out first: 720 against 0 is no
// difference, while -30 against 30 is 60 degrees and so tilted.
TEST(MoverTiltTest, AnglesAreComparedOnTheShorterWay)
{
    const struct
    {
        float own, waypoint;
        bool tilted;
    } cases[] = {
        // 350 and 10 degrees are 20 apart.
        {350.0f, 10.0f, false}, {0.0f, 44.0f, false},  {0.0f, 46.0f, true},
        {-30.0f, 30.0f, true},  {720.0f, 0.0f, false}, {180.0f, 0.0f, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StateMover::IsTiltedBetween(c.own, c.waypoint), c.tilted) << c.own << " against " << c.waypoint;
}

// A cue not set before still fires "on" for its first 1. The repeated 1 and 0 add nothing, so four
// calls leave two triggers, and a value of 2 is refused with an exception.
TEST_F(MoverTest, TheCueFiresItsTriggersOnlyOnAChange)
{
    StateMover* mover = NewMover();
    AnimationCue* cue = mover->cue;
    cue->SetState(1);
    cue->SetState(1);
    cue->SetState(0);
    cue->SetState(0);
    EXPECT_EQ(s_Stand.triggers, (std::vector<std::string>{"on", "off"}));
    EXPECT_EQ(CatchRaised([&] { cue->SetState(2); }).className, "GameException");
}

TEST_F(MoverTest, PlaysAreTriggersOrStatesByTheCuesSide)
{
    StateMover* mover = NewMover();
    AnimationCue* cue = mover->cue;
    cue->PlayB();
    EXPECT_EQ(s_Stand.triggers.back(), "arrive");
    EXPECT_TRUE(s_Stand.plays.empty());
    cue->useStates = true;
    cue->PlayB();
    // Turning the cue on changes which state the same PlayB call picks: the idle one before, the
    // walk one after.
    cue->TurnOn();
    cue->PlayB();
    const std::vector<int32_t> expected = {Hash(KestromStringFromUTF8("arrive-idle")),
                                           Hash(KestromStringFromUTF8("arrive-walk"))};
    EXPECT_EQ(s_Stand.plays, expected);
    // The state plays ignore the side.
    cue->useStates = false;
    cue->PlayStateA();
    EXPECT_EQ(s_Stand.plays.back(), Hash(KestromStringFromUTF8("finish")));
}

TEST_F(MoverTest, TheBodyTypeIsWrittenOnlyWhenTheStateChangesIt)
{
    StateMover* mover = NewMover();
    // Assigned directly, not through SetBodyType, so the count stays 0 and a write seen later is
    // the mover's own.
    s_Stand.bodyType = oe::RigidbodyType2D::Kinematic;
    mover->SetState(WalkState::New(mover));
    EXPECT_EQ(s_Stand.bodyTypeWrites, 0) << "a walk on an already kinematic body";
    EXPECT_EQ(s_Stand.triggers, (std::vector<std::string>{"on"}));
    mover->EnterIdle();
    EXPECT_EQ(s_Stand.bodyTypeWrites, 1);
    EXPECT_EQ(s_Stand.bodyType, oe::RigidbodyType2D::Dynamic);
    mover->EnterWait();
    EXPECT_EQ(s_Stand.bodyTypeWrites, 1);
    EXPECT_EQ(StateName(mover), "Wait");
}

TEST_F(MoverTest, WaypointsLinkAndTheHighestIsFinal)
{
    // Created as 1, 0, 2: the links have to follow the index, not the order of creation.
    Waypoint* second = NewWaypoint(1, 5.0f);
    Waypoint* first = NewWaypoint(0, 2.0f);
    Waypoint* last = NewWaypoint(2, 9.0f);
    StartWaypoints();
    EXPECT_EQ(first->get_Next(), second);
    EXPECT_EQ(second->get_Next(), last);
    EXPECT_EQ(last->get_Next(), nullptr);
    EXPECT_FALSE(first->final);
    EXPECT_TRUE(last->final);
}

TEST_F(MoverTest, AreasBlockOnlyWithAPieceAheadThatTouchesThem)
{
    StateMover* mover = NewMover(3.0f);
    AreaCheck* area = NewArea();
    // The mover stands at 3. A touching piece at 4 is ahead and blocks; at exactly 3, or behind at
    // 1, it does not. At 4 without touching, the query finds the piece but the area stays clear.
    const struct
    {
        float x;
        bool touching;
        bool clear;
    } cases[] = {{4.0f, true, false}, {3.0f, true, true}, {1.0f, true, true}, {4.0f, false, true}};
    for (const auto& c : cases)
    {
        s_Stand.overlapping.clear();
        s_Stand.touching.clear();
        NewBlocker(c.x, c.touching);
        EXPECT_EQ(area->IsClear(mover->get_transform()), c.clear) << c.x << (c.touching ? " touching" : "");
    }
}

TEST_F(MoverTest, CheckingAheadSeesAnyLaterBlockedArea)
{
    StateMover* mover = NewMover();
    AreaCheck* blocked = NewArea();
    Waypoint* first = NewWaypoint(0, 2.0f);
    NewWaypoint(1, 4.0f);
    // Only the last waypoint has an area, so a blocked answer for the first one shows that the
    // check followed the links past waypoint 1.
    NewWaypoint(2, 6.0f, blocked);
    StartWaypoints();
    NewBlocker(5.0f, true);
    EXPECT_FALSE(Waypoint::IsPathClear(first, mover->get_transform()));
    first->checkAhead = false;
    EXPECT_TRUE(Waypoint::IsPathClear(first, mover->get_transform())) << "its own area only";
}

// The blocker at 2 stands ahead of the mover at 0 and touches the area of its target, yet the
// mover walks on while waypointIndex is 0. With the index at 1 and the target unchanged, the next
// Update ends in Wait: the index decides whether the path is checked.
TEST_F(MoverTest, TheFirstLegNeverChecksThePath)
{
    StateMover* mover = NewMover();
    Waypoint* first = NewWaypoint(0, 5.0f, NewArea());
    NewWaypoint(1, 8.0f);
    StartWaypoints();
    NewBlocker(2.0f, true);
    mover->waypoint = first;
    mover->SetState(WalkState::New(mover));
    mover->Update();
    EXPECT_EQ(StateName(mover), "Walk");
    EXPECT_FLOAT_EQ(mover->get_transform()->get_position().x, 1.0f) << "speed 10 for a tenth of a second";
    // Past the first waypoint the same area blocks.
    mover->waypointIndex = 1;
    mover->Update();
    EXPECT_EQ(StateName(mover), "Wait");
}

// One Update may cover 1 unit. The waypoint at 0.5 is nearer, so the mover lands on it; the next
// step goes to about 1.5, and the third covers the 0.2 left to 1.7 and finishes.
TEST_F(MoverTest, TheWalkReachesEachWaypointExactlyAndFinishesOnce)
{
    StateMover* mover = NewMover();
    NewWaypoint(0, 0.5f);
    Waypoint* last = NewWaypoint(1, 1.7f);
    StartWaypoints();
    mover->waypoint = mover->FindWaypoint();
    mover->EnterWalk();
    mover->Update();
    // Compared without a tolerance: the arrival has to put the mover on the waypoint's own x.
    EXPECT_EQ(mover->get_transform()->get_position().x, 0.5f) << "nearer than a step: reached exactly";
    EXPECT_EQ(mover->waypointIndex, 1);
    EXPECT_EQ(mover->waypoint, last);
    mover->Update();
    EXPECT_FALSE(mover->completed);
    mover->Update();
    EXPECT_EQ(mover->get_transform()->get_position().x, 1.7f);
    EXPECT_EQ(StateName(mover), "Finish");
    EXPECT_TRUE(mover->completed);
}
// The turn towards the next waypoint (ease 2) and the righting of a tilt (ease 3) are tweens whose
// tables the tween engine reads as it wakes: the ease must be the engine's own curve value, as a
// plain number is taken for a float and refused.
TEST_F(MoverTest, TheTurnAndTheRightingTweensWakeWithTheirCurves)
{
    const struct
    {
        const char* what;
        int32_t curve;
    } tweens[] = {{"the turn", 2}, {"the righting", 3}};
    NewWaypoint(0, 0.5f);
    Waypoint* next = NewWaypoint(1, 1.7f);
    StartWaypoints();
    for (const auto& expected : tweens)
    {
        SCOPED_TRACE(expected.what);
        // A mover of its own each, so that its one tween is the one looked at.
        StateMover* mover = NewMover();
        mover->waypoint = mover->FindWaypoint();
        // The curve number also picks the route: 2 starts the turn, any other value the righting,
        // so a row for a third tween needs a branch of its own.
        if (expected.curve == 2)
            mover->SetWaypoint(next);
        else
            mover->EnterTween();
        auto* tween = mover->get_gameObject()->GetComponent<TweenEngine>();
        ASSERT_NE(tween, nullptr);
        // Awake is called by hand inside CatchRaised, so a refused ease shows up as a class name
        // under its row's trace; an empty name means nothing was raised.
        const RaisedException raised = CatchRaised([&] { tween->Awake(); });
        EXPECT_EQ(raised.className, "") << raised.message;
        EXPECT_EQ(tween->curve, expected.curve);
    }
}

TEST_F(MoverTest, ArrivingAtAWaypointRaisesItsHubsArrivalChannel)
{
    StateMover* mover = NewMover();
    Waypoint* first = NewWaypoint(0, 0.5f);
    NewWaypoint(1, 5.0f);
    StartWaypoints();
    // Added after the waypoint was started, so the hub can only be found by a lookup made later,
    // at the arrival.
    auto* hub = first->get_gameObject()->AddComponent<EventHub>();
    RecordingListener::Reset();
    hub->channels->Channel(10)->Add(RecordingListener::New("arrived"));
    mover->waypoint = mover->FindWaypoint();
    mover->EnterWalk();
    mover->Update();
    EXPECT_EQ(RecordingListener::Log(), (std::vector<std::string>{"arrived"}));
    // Walking on towards the next waypoint, which has no hub, raises nothing more.
    mover->Update();
    // Two more steps lead from 0.5 to about 2.5, short of the waypoint at 5, so no second arrival
    // is mixed in.
    mover->Update();
    EXPECT_EQ(RecordingListener::Log().size(), 1u);
    RecordingListener::Reset();
}

TEST_F(MoverTest, OnlyARestartedLevelCuesTheWaitAndOnlyAFirstStartPlaysTheIntro)
{
    // A count of 0 plays the intro; 1 or more gives the wait trigger and the second sound instead,
    // provided waypointIndex is 1. The last two rows expect neither.
    const struct
    {
        int32_t startCount;
        int32_t waypointIndex;
        bool intro;
        bool waitCue;
    } cases[] = {
        {0, 1, true, false},
        {1, 1, false, true},
        {2, 1, false, true},
        // The cue belongs to the first waypoint only.
        {1, 2, false, false},
        // No counting hub has started the level at all.
        {-1, 1, false, false},
    };
    for (const auto& c : cases)
    {
        // StartCount hands out a shared counter by reference, so a row can write it directly.
        // ResetStartCount at the end keeps the last value from later tests.
        CountingEventHub::StartCount() = c.startCount;
        s_Stand.triggers.clear();
        StateMover* mover = NewMover();
        FakeRecord& intro = GiveSound(mover->introSound, "intro");
        FakeRecord& second = GiveSound(mover->secondSound, "second");
        mover->waypointIndex = c.waypointIndex;
        mover->startWalking = false;
        // The first frame's start enters the wait state; the intro waits a second of scaled time.
        for (int32_t frame = 0; frame < 60; ++frame)
            RunFrame();
        const bool cued = std::find(s_Stand.triggers.begin(), s_Stand.triggers.end(), "wait") != s_Stand.triggers.end();
        EXPECT_EQ(intro.plays, c.intro ? 1 : 0) << "start count " << c.startCount;
        EXPECT_EQ(cued, c.waitCue) << "start count " << c.startCount << " at " << c.waypointIndex;
        EXPECT_EQ(second.plays, c.waitCue ? 1 : 0) << "start count " << c.startCount << " at " << c.waypointIndex;
        // Removed at once, so that this mover does not run along in the next row's frames and add
        // triggers there.
        oe::Object::DestroyImmediate(mover->get_gameObject());
    }
    CountingEventHub::ResetStartCount();
}

// Extends the mover's world with settings, a level catalogue, a record catalogue and, through
// PlayLevel, a scene flow. L05 rewards r1 and the levels after it reward nothing, so a test can
// tell the finished level's reward from the next one's.
class MoverFinishTest : public MoverTest
{
protected:
    void SetUp() override
    {
        MoverTest::SetUp();
        FlowStandIns::Install();
        RegisterInternalCall("OrvixEngine.Resources::LoadAll", reinterpret_cast<const void*>(&NoAssets));
        InternalCallSlot::ForgetAllResolved();
        // Instances are held statically and may be left from an earlier test, so they are dropped
        // before the new AppSettings is added.
        Forget();
        NewObject("Root")->AddComponent<AppSettings>();
        m_Resources->Put("levels", R"(<levels><chapter name="c1" title="chapter.c1"><group name="g1"><set name="s1">
<level name="L05" reward="r1"/><level name="L06"/><level name="L07"/></set></group></chapter></levels>)");
        m_Resources->Put("records", R"(<records><record id="r0"/><record id="r1"/></records>)");
        oe::GameObject* holder = NewObject("catalogues");
        // On an active holder Awake would run inside AddComponent, before the catalogue had its
        // source.
        holder->SetActive(false);
        holder->AddComponent<LevelCatalog>()->source = oe::Resources::Load<oe::TextAsset>(T("levels"));
        auto* records = holder->AddComponent<RecordCatalog>();
        records->source = oe::Resources::Load<oe::TextAsset>(T("records"));
        records->imageFolder = T("Records");
        holder->SetActive(true);
    }
    void TearDown() override
    {
        Forget();
        FlowStandIns::Uninstall();
        MoverTest::TearDown();
    }
    static void Forget()
    {
        AppSettings::set_Instance(nullptr);
        LevelCatalog::ClearInstance();
        SceneFlow::ClearInstance();
    }
    // Answers with an empty array rather than null, so the caller can loop over it.
    static ManagedArray<oe::Object*>* NoAssets(KestromString*, ManagedSystemType*)
    {
        return ManagedArray<oe::Object*>::New(0);
    }
    static KestromString* T(const char* text) { return KestromStringFromUTF8(text); }
    static PlayerProgress* Progress() { return AppSettings::get_Instance()->get_Progress()->get_Progress(); }
    void PlayLevel(const char* level)
    {
        // The level is made current first, so the scene flow already finds it when it is added.
        Progress()->currentLevel = T(level);
        NewObject("flow")->AddComponent<SceneFlow>();
    }
};

TEST_F(MoverFinishTest, AFinishCompletesTheLevelOnceAndAwardsItsRecord)
{
    // Mended: completing the level made the next one current before the reward was read, so the
    // next level's reward (here none) was handed out.
    PlayLevel("L05");
    StateMover* mover = NewMover();
    mover->EnterFinish();
    mover->EnterFinish();
    EXPECT_TRUE(Progress()->IsLevelCompleted(T("L05")));
    EXPECT_EQ(FlowStandIns::sceneLoads.size(), 1u) << "completed once";
    EXPECT_TRUE(Progress()->IsRecordUnlocked(T("r1")));
    // r1 is the second record in the catalogue, so falling back to the first would not pass.
    EXPECT_EQ(KestromStringToUTF8(Progress()->selectedRecord), "r1");
    EXPECT_EQ(KestromStringToUTF8(RecordCatalog::get_Instance()->get_SelectedId()), "r1");
    EXPECT_EQ(s_Stand.plays.back(), Hash(T("finish")));
}

TEST_F(MoverFinishTest, AFinishWithoutARewardAwardsNothing)
{
    // Mended: the level's missing reward went to the catalogue as a null id and failed there.
    PlayLevel("L06");
    // Kept as a pointer and compared by address, so even writing an equal string would fail the
    // test.
    KestromString* before = Progress()->selectedRecord;
    StateMover* mover = NewMover();
    // CatchRaised gives "not raised" as its message when the call returns normally.
    EXPECT_EQ(CatchRaised([&] { mover->EnterFinish(); }).message, "not raised");
    EXPECT_TRUE(Progress()->IsLevelCompleted(T("L06")));
    EXPECT_EQ(Progress()->selectedRecord, before);
    EXPECT_EQ(s_Stand.plays.back(), Hash(T("finish")));
}
} // namespace
