// The travelling character's state machine, waypoints, sounds and body.
#include "Game/Scripts/Pieces/StateMover.h"

#include <cmath>
#include <string>

#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Scripts/Actions/CountingEventHub.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/RecordCatalog.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::RigidbodyType2D;

namespace
{
// Pi divided by 180.
const float kDegreesToRadians = 0.017453292f;
const float kTwoPi = 6.2831855f;
const float kPi = 3.1415927f;
// A quarter of pi, which is 45 degrees.
const float kTiltLimit = 0.7853982f;
const float kIntroDelay = 1.0f;
const float kTurnTime = 0.3f;
// The tween engine's ease of the turn towards the next waypoint, boxed as its curve: a plain number
// becomes a float in the engine's argument table, which no curve reads.
const TweenCurve kTurnEase = TweenCurve(2);
// The record picture that stands for none.
const char* const kNoSpriteName = "none";
const char* const kNoWaypointMessage = "The mover has no waypoint; it counts as arrived";

// Turns degrees into radians and folds angles above half a turn to the negative side: 350 degrees
// gives 6.109, then about -0.175. Only the upper side is folded, so the result lies in (-pi, pi]
// for inputs of 0 or more.
float Reduced(float degrees)
{
    float radians = std::fmod(degrees * kDegreesToRadians, kTwoPi);
    if (radians > kPi)
        radians -= kTwoPi;
    return radians;
}

// Gives the string as a plain object, the form that the log call and the tween's argument array
// take.
KestromObject* Text(const char* text)
{
    return &KestromStringFromUTF8(text)->object;
}

// The intro: a second's wait, then the intro sound once.
struct MoverIntro : KestromObject
{
    StateMover* mover;
    // Counts the calls of MoveNext. Start sets only the mover on a new object, so this relies on
    // allocation handing out zeroed fields.
    int32_t step;
    // What get_Current hands to the coroutine's driver: the wait after the first step, null after
    // the last.
    KestromObject* current;

    static KestromClass* ManagedClass()
    {
        // Declares the enumerator interface as well, so that the object can be run as a coroutine.
        static KestromClass* s_Class = ManagedClassDefinition<MoverIntro>(GameImage(), "", "MoverIntro", nullptr)
                                           .Field<&MoverIntro::mover>("mover", kKestromFieldPrivate)
                                           .Field<&MoverIntro::step>("step", kKestromFieldPrivate)
                                           .Field<&MoverIntro::current>("current", kKestromFieldPrivate)
                                           .Method<&MoverIntro::MoveNext>("MoveNext")
                                           .Method<&MoverIntro::get_Current>("get_Current")
                                           .Method<&MoverIntro::Reset>("Reset")
                                           .Implementing(KestromCorlib().ienumerator)
                                           .Done();
        return s_Class;
    }
    bool MoveNext()
    {
        // The first call finds 0 and hands out the wait; the next finds 1, plays the sound and
        // returns false, which ends the coroutine.
        if (step++ == 0)
        {
            current = OrvixEngine::WaitForSeconds::New(kIntroDelay);
            return true;
        }
        current = nullptr;
        mover->introSound->PlayRandomClip();
        return false;
    }
    KestromObject* get_Current() { return current; }
    void Reset() { step = 0; }
};
} // namespace

KestromClass* StateMover::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<StateMover>(GameImage(), "", "StateMover", ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Field<&StateMover::settings>("settings")
            .Field<&StateMover::rewardDisplays>("rewardDisplays")
            .Field<&StateMover::rewardSprites>("rewardSprites")
            .Field<&StateMover::keepUpright>("keepUpright")
            .Field<&StateMover::startWalking>("startWalking")
            .Field<&StateMover::introSound>("introSound")
            .Field<&StateMover::arriveSound>("arriveSound")
            .Field<&StateMover::secondSound>("secondSound")
            .Field<&StateMover::thirdSound>("thirdSound")
            .Field<&StateMover::useAnimatorStates>("useAnimatorStates")
            .Field<&StateMover::waypoint>("waypoint", kKestromFieldPrivate)
            .Field<&StateMover::state>("state", kKestromFieldPrivate)
            .Field<&StateMover::body>("body", kKestromFieldPrivate)
            .Field<&StateMover::completed>("completed", kKestromFieldPrivate)
            .Field<&StateMover::started>("started", kKestromFieldPrivate)
            .Field<&StateMover::progress>("progress", kKestromFieldPrivate)
            .Field<&StateMover::cue>("cue", kKestromFieldPrivate)
            .Field<&StateMover::waypointIndex>("waypointIndex", kKestromFieldPrivate)
            .Method<&StateMover::Construct>(".ctor")
            .Method<&StateMover::Awake>("Awake")
            .Method<&StateMover::Start>("Start")
            .Method<&StateMover::Update>("Update")
            .Method<&StateMover::EnterIdle>("EnterIdle")
            .Method<&StateMover::EnterWalk>("EnterWalk")
            .Method<&StateMover::EnterFinish>("EnterFinish")
            .Method<&StateMover::EnterWait>("EnterWait")
            .Method<&StateMover::EnterTween>("EnterTween")
            .Method<&StateMover::SetState>("SetState")
            .Method<&StateMover::SetWaypoint>("SetWaypoint")
            .Method<&StateMover::CompleteLevelOnce>("CompleteLevelOnce")
            .Method<&StateMover::PlayArriveSound>("PlayArriveSound")
            .Method<&StateMover::PlaySecondSound>("PlaySecondSound")
            .Method<&StateMover::PlayThirdSound>("PlayThirdSound")
            .Method<&StateMover::StopBody>("StopBody")
            .Method<&StateMover::IsTilted>("IsTilted")
            .Method<&StateMover::FindWaypoint>("FindWaypoint")
            .Method<&StateMover::AwardRecord>("AwardRecord")
            .Method<&StateMover::RefreshRewardDisplays>("RefreshRewardDisplays")
            .Done();
    return s_Class;
}

void StateMover::Construct()
{
    // The lists and players are made here because later code uses them without a null test; an
    // empty list simply gives loops that run zero times.
    settings = MoverSettings::New();
    rewardDisplays = ManagedList<OrvixEngine::GameObject>::New();
    rewardSprites = ManagedList<OrvixEngine::Sprite>::New();
    introSound = SoundPlayer::New();
    arriveSound = SoundPlayer::New();
    secondSound = SoundPlayer::New();
    thirdSound = SoundPlayer::New();
}

void StateMover::Awake()
{
    // FindWaypoint looks for the waypoint carrying this index, so the journey begins at number 0.
    waypointIndex = 0;
    // Must exist before Start, since SetState uses the cue without testing it.
    cue = AnimationCue::New(get_gameObject()->GetComponent<OrvixEngine::Animator>(), useAnimatorStates);
    body = get_gameObject()->GetComponent<OrvixEngine::Rigidbody2D>();
    AppSettings* root = AppSettings::get_Instance();
    // Without application settings there is no progress, and AwardRecord and RefreshRewardDisplays
    // then return at once.
    progress = OrvixEngine::Object::op_Implicit(root) ? root->get_Progress() : nullptr;
}

void StateMover::Start()
{
    // Found before the first state is made, so that state already has a waypoint to read.
    waypoint = FindWaypoint();
    started = true;
    if (startWalking)
        EnterIdle();
    else
        EnterWait();
    RefreshRewardDisplays();
    // Only a count of exactly 0 plays the intro: -1, given before the hub's first start, and later
    // restarts both skip it.
    if (StartCount() == 0)
    {
        auto* intro = static_cast<MoverIntro*>(KestromAllocateObject(MoverIntro::ManagedClass()));
        intro->mover = this;
        StartCoroutine(intro);
    }
}

int32_t StateMover::StartCount()
{
    // The counting event hub keeps the count across restarts (-1 before its first start).
    return CountingEventHub::StartCount();
}

void StateMover::Update()
{
    // There is no state until Start has entered the first one.
    if (state != nullptr)
        IMoverState::Update(state);
}

void StateMover::EnterIdle()
{
    SetState(IdleState::New(this));
}

void StateMover::EnterWalk()
{
    SetState(WalkState::New(this));
    // Comes after SetState, which sets the new state's animation, so that the arrival cue is
    // played on top of it and not replaced by it.
    CheckArrival();
}

void StateMover::EnterFinish()
{
    // The state is made before SetState begins, so during its making the mover still holds the old
    // state. A state entered at that point would be replaced as soon as SetState runs, which is
    // why OnFinishing must not enter one.
    SetState(FinishState::New(this));
}

void StateMover::EnterWait()
{
    SetState(WaitState::New(this));
}

void StateMover::EnterTween()
{
    SetState(TweenState::New(this));
}

// Changes state in a fixed order: the old state exits, the new one is stored, its animation and
// body type are applied, and only then does it enter. A null state is allowed; it leaves the mover
// without updates and with a dynamic body.
void StateMover::SetState(KestromObject* next)
{
    // The old state exits while it is still the current one, before its animation and body type
    // are replaced.
    if (state != nullptr)
        IMoverState::Exit(state);
    state = next;
    if (state != nullptr)
        cue->SetState(IMoverState::AnimationState(state));
    // The body is optional here. A state of body kind 2 gets a kinematic body; any other kind, or
    // no state, gets a dynamic one.
    if (OrvixEngine::Object::op_Implicit(body))
    {
        // Written only on a change: a write of the same type still resets the body's contacts.
        const RigidbodyType2D wanted = state != nullptr && IMoverState::BodyKind(state) == 2
                                           ? RigidbodyType2D::Kinematic
                                           : RigidbodyType2D::Dynamic;
        if (body->get_bodyType() != wanted)
            body->set_bodyType(wanted);
    }
    // Entered last, so a call from the state back into the mover finds it stored, with its
    // animation and body type already in place.
    if (state != nullptr)
        IMoverState::Enter(state);
}

void StateMover::SetWaypoint(Waypoint* next)
{
    RotateToWaypoint();
    waypoint = next;
    // Has to follow the assignment, because the arrival test reads the stored waypoint.
    CheckArrival();
}

void StateMover::CompleteLevelOnce()
{
    if (completed)
        return;
    // Set before the flow is called, so a call that comes back here during completion returns at
    // once. It is never reset in this class, and it is set even when there is no flow to tell.
    completed = true;
    if (SceneFlow* flow = SceneFlow::get_Instance())
        flow->CompleteCurrent();
}

void StateMover::AwardRecord(KestromString* id)
{
    if (progress == nullptr)
        return;
    // Changes the progress object first, because the refresh reads the selected record back from
    // it.
    progress->get_Progress()->selectedRecord = id;
    RefreshRewardDisplays();
}

void StateMover::RefreshRewardDisplays()
{
    if (progress == nullptr)
        return;
    KestromString* selected = progress->get_Progress()->selectedRecord;
    for (int32_t i = 0; i < rewardDisplays->Count(); ++i)
    {
        OrvixEngine::GameObject* display = (*rewardDisplays)[i];
        // Each object in the list is expected to carry a sprite renderer.
        OrvixEngine::SpriteRenderer* renderer = NotNull(display->GetComponent<OrvixEngine::SpriteRenderer>());
        // With no record selected the pictures are cleared, while the displays keep their
        // positions.
        if (selected == nullptr || selected->length == 0)
        {
            renderer->set_sprite(nullptr);
            continue;
        }
        // Looked up only when a record is selected, so clearing the displays does not need the
        // catalog. All displays show the same record.
        CatalogRecord* record = NotNull(RecordCatalog::get_Instance())->GetRecord(selected);
        renderer->set_sprite(FindSprite(record->imageA));
        // The record's vertical offset counts downwards, so its sign is turned: offsets (0.2, 0.5)
        // place the picture at (0.2, -0.5).
        display->get_transform()->set_localPosition({record->imageAX, -record->imageAY, 0.0f});
    }
}

OrvixEngine::Sprite* StateMover::FindSprite(KestromString* name)
{
    const std::string wanted = KestromStringToUTF8(name);
    // No name, or the name that stands for no picture, gives null, which empties the display.
    if (name == nullptr || wanted == kNoSpriteName)
        return nullptr;
    for (int32_t i = 0; i < rewardSprites->Count(); ++i)
    {
        OrvixEngine::Sprite* sprite = (*rewardSprites)[i];
        // Empty entries in the list are passed over, and the first sprite with the wanted name
        // wins. If none matches, the result is null, the same as for no picture.
        if (OrvixEngine::Object::op_Implicit(sprite) && KestromStringToUTF8(sprite->get_name()) == wanted)
            return sprite;
    }
    return nullptr;
}

void StateMover::StopBody()
{
    // Unlike SetState, this requires a body. It clears the present motion only; a dynamic body can
    // gain speed again afterwards.
    NotNull(body)->set_velocity({0.0f, 0.0f});
    body->set_angularVelocity(0.0f);
}

bool StateMover::IsTiltedBetween(float ownDegrees, float waypointDegrees)
{
    // Own angle 350 and waypoint angle 10 become about -0.175 and 0.175; they differ by 0.349,
    // which is within the limit. Own angle 60 against 0 differs by 1.047 and counts as tilted.
    return std::fabs(Reduced(waypointDegrees) - Reduced(ownDegrees)) > kTiltLimit;
}

bool StateMover::IsTilted()
{
    // Without a waypoint the mover is measured against an angle of 0.
    const float waypointAngle =
        OrvixEngine::Object::op_Implicit(waypoint) ? waypoint->get_transform()->GetEulerAngles().z : 0.0f;
    return IsTiltedBetween(get_transform()->GetEulerAngles().z, waypointAngle);
}

Waypoint* StateMover::FindWaypoint()
{
    ManagedArray<Waypoint*>* all = OrvixEngine::Object::FindObjectsOfType<Waypoint>();
    if (all->Length() == 0)
        all = OrvixEngine::Object::FindObjectsOfType<Waypoint>();
    // The first waypoint with the wanted index is taken; if two share it, the order of the search
    // result decides. Null is a valid answer, and IsAtWaypoint then counts the mover as arrived.
    for (uint64_t i = 0; i < all->Length(); ++i)
        if (all->Elements()[i]->index == waypointIndex)
            return all->Elements()[i];
    return nullptr;
}

bool StateMover::IsAtWaypoint()
{
    if (!OrvixEngine::Object::op_Implicit(waypoint))
    {
        OrvixEngine::Debug::LogMessage(Text(kNoWaypointMessage));
        return true;
    }
    // Both must hold: a waypoint that is not final never counts as arrival, however clear its path
    // is.
    return waypoint->final && Waypoint::IsPathClear(waypoint, get_transform());
}

void StateMover::CheckArrival()
{
    // The setting is tested first, so with arrival switched off the waypoint is not examined and
    // the message about a missing one is not logged.
    if (!settings->arrival || !IsAtWaypoint())
        return;
    // Gives only the sound and the cue and leaves the state alone. Nothing records that they were
    // played, so each EnterWalk or SetWaypoint that passes the test plays them again.
    arriveSound->PlayRandomClip();
    cue->PlayB();
}

void StateMover::RotateToWaypoint()
{
    if (!OrvixEngine::Object::op_Implicit(waypoint))
        return;
    // Names and values alternate: the target transform, the curve and the duration, each after its
    // key. Plain values are boxed because the array holds objects.
    KestromObject* const values[] = {
        Text(TweenKeys::kOrientation), waypoint->get_transform(),  Text(TweenKeys::kCurve),
        ManagedBox(kTurnEase),         Text(TweenKeys::kDuration), ManagedBox(kTurnTime),
    };
    // The length must match the list above, as the copy writes all six entries: three keys and
    // three values.
    ManagedArray<KestromObject*>* arguments = ManagedArray<KestromObject*>::New(6);
    std::copy(std::begin(values), std::end(values), arguments->Elements());
    TweenEngine::StartTransformTweenC(get_gameObject(), TweenEngine::BuildArgumentTable(arguments));
}

namespace
{
const KestromImageRegistrar s_StateMoverRegistrar(
    []
    {
        MoverIntro::ManagedClass();
        StateMover::ManagedClass();
    });
} // namespace
