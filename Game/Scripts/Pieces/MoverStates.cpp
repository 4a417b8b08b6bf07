// The mover's states and the wait state's watchdogs.
#include "Game/Scripts/Pieces/MoverStates.h"

#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Scripts/Actions/EventHub.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Flow/RecordCatalog.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Game/Scripts/Pieces/StateMover.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Vector3;

// Passed to the tween engine as text, so the compiler won't notice if the method it names is
// renamed.
const char* const TweenState::kCompletionMethod = "EnterWait";

namespace
{
// Used only for IMoverState; the states themselves are ordinary classes that list it as
// implemented.
const uint32_t kInterfaceKind = kKestromClassInterface | kKestromClassAbstract;
// ECMA-335: public, interface, abstract.
const uint32_t kInterfaceFlags = 0xA1;
// Marks the interface's methods as having no code of their own, so calls must land in a state's
// method.
const uint32_t kAbstractMethod = kKestromMethodVirtual | kKestromMethodAbstract;
// ECMA-335 type attributes: public, serializable, before-field-init.
const uint32_t kSerializableClass = 0x102001;
// Seconds between checks: the path is tested about four times a second and the tilt about twice.
const float kPathPeriod = 0.25f;
const float kTiltPeriod = 0.5f;
// The tween engine's ease of the righting turn, boxed as its curve (see the mover's turn).
const TweenCurve kRightingEase = TweenCurve(3);

// Indexed by the Kind argument of MoverStateBase, so the order must follow the kind numbers, and a
// new kind needs its name at the matching place.
const char* const kKindNames[] = {"Idle", "Wait", "Walk", "Tween", "Stop", "Finish"};

// Returns the string's object header, so that text can sit beside boxed values in the object array
// TweenState::Enter builds.
KestromObject* Text(const char* text)
{
    return &KestromStringFromUTF8(text)->object;
}

// Starts a state's class record with the parts the states share: the mover field and the four
// descriptive methods. The caller still has to add Enter, Exit and Update, name the interface and
// call Done. The chain works on a temporary, so the definition is moved out into the return value.
template <class State> ManagedClassDefinition<State> DefineState(const char* name)
{
    return std::move(ManagedClassDefinition<State>(GameImage(), "", name, nullptr)
                         .template Field<&State::mover>("mover", kKestromFieldPrivate)
                         .template Method<&State::GetName>("GetName")
                         .template Method<&State::AnimationState>("AnimationState")
                         .template Method<&State::Flag>("Flag")
                         .template Method<&State::BodyKind>("BodyKind"));
}

// Allocates a state and ties it to its mover. No other field is set here, so states with more
// fields, such as WaitState and FinishState, fill them in their own New.
template <class State> State* NewState(StateMover* mover)
{
    auto* state = static_cast<State*>(KestromAllocateObject(State::ManagedClass()));
    state->mover = mover;
    return state;
}
} // namespace

template <int32_t Kind, int32_t Animation, int32_t FlagValue, int32_t Body>
KestromString* MoverStateBase<Kind, Animation, FlagValue, Body>::GetName()
{
    // Kind is a template argument, so the name is fixed per state type: Kind 2 gives "Walk". Valid
    // kinds run from 0 to 5.
    return KestromStringFromUTF8(kKindNames[Kind]);
}

KestromClass* MoverSettings::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<MoverSettings>(GameImage(), "", "MoverSettings", nullptr, 0, kSerializableClass)
            .Field<&MoverSettings::flagA>("flagA")
            .Field<&MoverSettings::speed>("speed")
            .Field<&MoverSettings::valueA>("valueA")
            .Field<&MoverSettings::valueB>("valueB")
            .Field<&MoverSettings::tweenTime>("tweenTime")
            .Field<&MoverSettings::flagB>("flagB")
            .Field<&MoverSettings::waitCue>("waitCue")
            .Field<&MoverSettings::arrival>("arrival")
            .Method<&MoverSettings::Construct>(".ctor")
            .Done();
    return s_Class;
}

// Allocating does not fill in the defaults, so Construct has to run before the settings are handed
// out.
MoverSettings* MoverSettings::New()
{
    auto* settings = static_cast<MoverSettings*>(KestromAllocateObject(ManagedClass()));
    settings->Construct();
    return settings;
}

// The defaults for new settings. Speed is in units per second: at 10, a frame of 0.02 seconds
// moves the mover by 0.2 units in WalkState::Update. The same method is registered as the managed
// constructor, so objects made from either side start alike.
void MoverSettings::Construct()
{
    flagA = true;
    speed = 10.0f;
    valueA = 0.5f;
    valueB = 0.25f;
    tweenTime = 0.25f;
    flagB = true;
    waitCue = true;
    arrival = true;
}

KestromClass* IMoverState::ManagedClass()
{
    // Each method name is shared by a member function and a static one that takes the state
    // object. The casts through these types select the member, which is the one the record
    // describes.
    typedef KestromString* (IMoverState::*Named)();
    typedef int32_t (IMoverState::*Valued)();
    typedef void (IMoverState::*Step)();
    static KestromClass* s_Class =
        ManagedClassDefinition<IMoverState>(GameImage(), "", "IMoverState", nullptr, kInterfaceKind, kInterfaceFlags)
            .Method<static_cast<Named>(&IMoverState::GetName)>("GetName", kAbstractMethod)
            .Method<static_cast<Valued>(&IMoverState::AnimationState)>("AnimationState", kAbstractMethod)
            .Method<static_cast<Valued>(&IMoverState::Flag)>("Flag", kAbstractMethod)
            .Method<static_cast<Valued>(&IMoverState::BodyKind)>("BodyKind", kAbstractMethod)
            .Method<static_cast<Step>(&IMoverState::Enter)>("Enter", kAbstractMethod)
            .Method<static_cast<Step>(&IMoverState::Exit)>("Exit", kAbstractMethod)
            .Method<static_cast<Step>(&IMoverState::Update)>("Update", kAbstractMethod)
            .Done();
    return s_Class;
}

// This and the six calls below dispatch through the interface record to the method of the state's
// actual class. The caller therefore needs only an object pointer and no knowledge of which state
// is active.
KestromString* IMoverState::GetName(KestromObject* state)
{
    return ManagedVirtualOf<static_cast<KestromString* (IMoverState::*)()>(&IMoverState::GetName)>(state);
}
int32_t IMoverState::AnimationState(KestromObject* state)
{
    return ManagedVirtualOf<static_cast<int32_t (IMoverState::*)()>(&IMoverState::AnimationState)>(state);
}
int32_t IMoverState::Flag(KestromObject* state)
{
    return ManagedVirtualOf<static_cast<int32_t (IMoverState::*)()>(&IMoverState::Flag)>(state);
}
int32_t IMoverState::BodyKind(KestromObject* state)
{
    return ManagedVirtualOf<static_cast<int32_t (IMoverState::*)()>(&IMoverState::BodyKind)>(state);
}
void IMoverState::Enter(KestromObject* state)
{
    ManagedVirtualOf<static_cast<void (IMoverState::*)()>(&IMoverState::Enter)>(state);
}
void IMoverState::Exit(KestromObject* state)
{
    ManagedVirtualOf<static_cast<void (IMoverState::*)()>(&IMoverState::Exit)>(state);
}
void IMoverState::Update(KestromObject* state)
{
    ManagedVirtualOf<static_cast<void (IMoverState::*)()>(&IMoverState::Update)>(state);
}

KestromClass* IdleState::ManagedClass()
{
    static KestromClass* s_Class = DefineState<IdleState>("IdleState")
                                       .Method<&IdleState::Enter>("Enter")
                                       .Method<&IdleState::Exit>("Exit")
                                       .Method<&IdleState::Update>("Update")
                                       .Implementing(ManagedClassOf<IMoverState>())
                                       .Done();
    return s_Class;
}

IdleState* IdleState::New(StateMover* mover)
{
    return NewState<IdleState>(mover);
}

KestromClass* WaitState::ManagedClass()
{
    static KestromClass* s_Class = DefineState<WaitState>("WaitState")
                                       .Field<&WaitState::tiltWatchdog>("tiltWatchdog", kKestromFieldPrivate)
                                       .Field<&WaitState::pathWatchdog>("pathWatchdog", kKestromFieldPrivate)
                                       .Method<&WaitState::Enter>("Enter")
                                       .Method<&WaitState::Exit>("Exit")
                                       .Method<&WaitState::Update>("Update")
                                       .Implementing(ManagedClassOf<IMoverState>())
                                       .Done();
    return s_Class;
}

// Both watchdogs are made along with the state and kept in its fields, because Exit has to stop
// the very objects that Enter started.
WaitState* WaitState::New(StateMover* mover)
{
    WaitState* state = NewState<WaitState>(mover);
    state->tiltWatchdog = MoverWatchdog::New(mover, false);
    state->pathWatchdog = MoverWatchdog::New(mover, true);
    return state;
}

// Optionally plays the waiting cue, then starts both watchdogs whether or not it played. With
// waitCue on and index 1, a start count of 2 plays the cue and a count of 0 stays silent; at index
// 2 it is silent whatever the count.
void WaitState::Enter()
{
    // Only a level started again cues the wait at the first waypoint; a first start lets the intro
    // speak instead.
    if (mover->settings->waitCue && mover->waypointIndex == 1 && mover->StartCount() > 0)
    {
        mover->cue->TurnOff();
        mover->cue->PlayA();
        mover->OnWaiting();
    }
    mover->StartCoroutine(tiltWatchdog);
    mover->StartCoroutine(pathWatchdog);
}

// The watchdogs never end by themselves, so leaving the wait without stopping them would let them
// go on reporting tilt and clear paths during later states.
void WaitState::Exit()
{
    mover->StopCoroutine(pathWatchdog);
    mover->StopCoroutine(tiltWatchdog);
}

KestromClass* WalkState::ManagedClass()
{
    static KestromClass* s_Class = DefineState<WalkState>("WalkState")
                                       .Method<&WalkState::Enter>("Enter")
                                       .Method<&WalkState::Exit>("Exit")
                                       .Method<&WalkState::Update>("Update")
                                       .Implementing(ManagedClassOf<IMoverState>())
                                       .Done();
    return s_Class;
}

WalkState* WalkState::New(StateMover* mover)
{
    return NewState<WalkState>(mover);
}

// Moves one frame's step towards the current waypoint and handles the arrival. A missing waypoint
// or a blocked path is reported to the mover before any movement, so the mover stays where it is
// for that frame.
void WalkState::Update()
{
    Waypoint* target = mover->waypoint;
    OrvixEngine::Transform* transform = mover->get_transform();
    // The first leg always starts: the path is not consulted at index 0.
    if (!OrvixEngine::Object::op_Implicit(target) ||
        (mover->waypointIndex != 0 && !Waypoint::IsPathClear(target, transform)))
    {
        mover->OnBlocked();
        return;
    }
    // The goal is read anew each frame, so a waypoint that moves is followed.
    const Vector3 goal = target->get_transform()->get_position();
    transform->set_position(Vector3::StepTowards(transform->get_position(), goal,
                                                 mover->settings->speed * OrvixEngine::Time::get_deltaTime()));
    // Arrival is judged by exact equality of x, which counts on StepTowards landing on the goal
    // instead of stopping just short of it or passing it.
    if (transform->get_position().x != goal.x)
        return;
    // The level hears each arrival: a waypoint's hub can open doors, start sounds or show texts.
    EventHub* hub = target->get_gameObject()->GetComponent<EventHub>();
    // The hub is optional. Its event is raised before the final check, so the last waypoint
    // announces its arrival too.
    if (OrvixEngine::Object::op_Implicit(hub))
        hub->channels->Channel(10)->Raise(nullptr);
    // Returns before the index is advanced, so it still stands at the final waypoint when the
    // mover is told.
    if (target->final)
    {
        mover->OnFinalWaypoint();
        return;
    }
    // FindWaypoint takes no argument, so the index is advanced before it is asked for the next
    // target. After the first arrival the index goes from 0 to 1, and from then on the path check
    // above applies.
    ++mover->waypointIndex;
    mover->SetWaypoint(mover->FindWaypoint());
}

KestromClass* TweenState::ManagedClass()
{
    static KestromClass* s_Class = DefineState<TweenState>("TweenState")
                                       .Method<&TweenState::Enter>("Enter")
                                       .Method<&TweenState::Exit>("Exit")
                                       .Method<&TweenState::Update>("Update")
                                       .Implementing(ManagedClassOf<IMoverState>())
                                       .Done();
    return s_Class;
}

TweenState* TweenState::New(StateMover* mover)
{
    return NewState<TweenState>(mover);
}

// Starts the righting turn and returns at once. The way out of this state is the finish message,
// which names kCompletionMethod and gives the mover's own game object as its subject.
void TweenState::Enter()
{
    OrvixEngine::GameObject* target = mover->get_gameObject();
    // Keys and values alternate, key first, and numbers are boxed because the table holds objects.
    // The last key is joined from two parts, the finish message key followed by the subject
    // suffix.
    KestromObject* const values[] = {
        Text(TweenKeys::kMagnitude),
        ManagedBox(1.0f),
        Text(TweenKeys::kCurve),
        ManagedBox(kRightingEase),
        Text(TweenKeys::kDuration),
        ManagedBox(mover->settings->tweenTime),
        Text(TweenKeys::kStartDelay),
        ManagedBox(0.0f),
        Text(TweenKeys::kFinishMessage),
        Text(kCompletionMethod),
        Text((std::string(TweenKeys::kFinishMessage) + TweenKeys::kSubject).c_str()),
        target,
    };
    // The size must equal the number of entries above, six pairs making 12. Since std::copy does
    // no bounds check, a seventh pair needs 14 here.
    ManagedArray<KestromObject*>* arguments = ManagedArray<KestromObject*>::New(12);
    std::copy(std::begin(values), std::end(values), arguments->Elements());
    TweenEngine::StartTransformTweenC(target, TweenEngine::BuildArgumentTable(arguments));
}

KestromClass* StopState::ManagedClass()
{
    static KestromClass* s_Class = DefineState<StopState>("StopState")
                                       .Method<&StopState::Enter>("Enter")
                                       .Method<&StopState::Exit>("Exit")
                                       .Method<&StopState::Update>("Update")
                                       .Implementing(ManagedClassOf<IMoverState>())
                                       .Done();
    return s_Class;
}

StopState* StopState::New(StateMover* mover)
{
    return NewState<StopState>(mover);
}

// Clears spin and movement once, on entry. The body is not frozen, so forces acting later can
// still move it.
void StopState::Enter()
{
    // The body is checked here once, and the next line uses the pointer directly.
    NotNull(mover->body)->set_angularVelocity(0.0f);
    mover->body->set_velocity({0.0f, 0.0f});
}

KestromClass* FinishState::ManagedClass()
{
    static KestromClass* s_Class = DefineState<FinishState>("FinishState")
                                       .Field<&FinishState::reward>("reward", kKestromFieldPrivate)
                                       .Field<&FinishState::hasFlow>("hasFlow", kKestromFieldPrivate)
                                       .Method<&FinishState::Enter>("Enter")
                                       .Method<&FinishState::Exit>("Exit")
                                       .Method<&FinishState::Update>("Update")
                                       .Implementing(ManagedClassOf<IMoverState>())
                                       .Done();
    return s_Class;
}

// Does its work when the state is created, before Enter: it remembers the reward, then tells the
// mover that the level is finishing. Moving the OnFinishing call above the lookup would pick up
// the next level's reward.
FinishState* FinishState::New(StateMover* mover)
{
    FinishState* state = NewState<FinishState>(mover);
    // Completing the level makes the next one current; the reward is the finished level's.
    SceneFlow* flow = SceneFlow::get_Instance();
    // Kept apart from the reward so that Enter can tell a missing flow from a level with no
    // reward: the first skips everything, the second still plays the cue.
    state->hasFlow = flow != nullptr;
    LevelNode* current = flow != nullptr ? flow->Current() : nullptr;
    // Without a flow or a current level the reward is null, which Enter treats as nothing to
    // award.
    state->reward = current != nullptr ? current->get_Level()->rewardRecord : nullptr;
    mover->OnFinishing();
    return state;
}

void FinishState::Enter()
{
    if (!hasFlow)
        return;
    // A level without a reward has nothing to hand out: selecting no id only fails.
    if (reward != nullptr)
    {
        // The reward is selected in the catalog before the mover awards it, and the cue follows
        // both steps.
        NotNull(RecordCatalog::get_Instance())->Select(reward);
        mover->AwardRecord(reward);
    }
    mover->cue->PlayStateA();
}

KestromClass* MoverWatchdog::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<MoverWatchdog>(GameImage(), "", "MoverWatchdog", nullptr)
                                       .Field<&MoverWatchdog::mover>("mover", kKestromFieldPrivate)
                                       .Field<&MoverWatchdog::checksPath>("checksPath", kKestromFieldPrivate)
                                       .Field<&MoverWatchdog::step>("step", kKestromFieldPrivate)
                                       .Field<&MoverWatchdog::current>("current", kKestromFieldPrivate)
                                       .Method<&MoverWatchdog::MoveNext>("MoveNext")
                                       .Method<&MoverWatchdog::get_Current>("get_Current")
                                       .Method<&MoverWatchdog::Reset>("Reset")
                                       .Implementing(KestromCorlib().ienumerator)
                                       .Done();
    return s_Class;
}

// Leaves step unset: MoveNext counts on it being 0 in a newly allocated object. The flag chooses
// which of the two checks this watchdog makes for its whole life.
MoverWatchdog* MoverWatchdog::New(StateMover* mover, bool checksPath)
{
    auto* watchdog = static_cast<MoverWatchdog*>(KestromAllocateObject(ManagedClass()));
    watchdog->mover = mover;
    watchdog->checksPath = checksPath;
    return watchdog;
}

// One turn of an endless coroutine: it makes one check, then yields the wait until the next. It
// returns true on every path, so it ends only when it is stopped from outside, as WaitState::Exit
// does.
bool MoverWatchdog::MoveNext()
{
    // StartCoroutine runs the first turn immediately. Yielding null there puts a new watchdog's
    // first check off to the next frame, so the mover is not called back while WaitState::Enter is
    // still running.
    if (step++ == 0)
    {
        current = nullptr;
        return true;
    }
    if (checksPath)
    {
        // The waypoint is tested first because a mover may have none. In that case the check is
        // skipped and tried again after the same wait.
        if (OrvixEngine::Object::op_Implicit(mover->waypoint) &&
            Waypoint::IsPathClear(mover->waypoint, mover->get_transform()))
            mover->OnPathClear();
        current = OrvixEngine::WaitForSeconds::New(kPathPeriod);
    }
    else
    {
        if (mover->IsTilted())
            mover->OnTilted();
        // A fresh wait object is made for each turn, whether or not a tilt was reported.
        current = OrvixEngine::WaitForSeconds::New(kTiltPeriod);
    }
    return true;
}

namespace
{
// Builds all the records of the mover's states at registration, so they exist before a first state
// is created. Each ManagedClass keeps its result, so later calls return the same record. A new
// state class needs its own line here.
const KestromImageRegistrar s_MoverStatesRegistrar(
    []
    {
        MoverSettings::ManagedClass();
        IMoverState::ManagedClass();
        IdleState::ManagedClass();
        WaitState::ManagedClass();
        WalkState::ManagedClass();
        TweenState::ManagedClass();
        StopState::ManagedClass();
        FinishState::ManagedClass();
        MoverWatchdog::ManagedClass();
    });
} // namespace
