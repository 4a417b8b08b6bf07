// Trigger and state plays of the travelling character's animator.
#include "Game/Scripts/Pieces/AnimationCue.h"

#include <limits>
#include <string>

#include "Game/Scripts/Common/GameException.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// The animator controller's trigger and state names (the content tool writes the same).
const char* const kTurnOnTrigger = "on";
// The on and off triggers switch the walking flag's animation. Cues that look different standing
// and walking have an idle and a walk state beside their trigger; wait, jump and fall use one name
// for trigger and state alike.
const char* const kTurnOffTrigger = "off";
const char* const kWaitName = "wait";
const char* const kArriveTrigger = "arrive";
const char* const kArriveOff = "arrive-idle";
const char* const kArriveOn = "arrive-walk";
const char* const kCheerTrigger = "cheer";
const char* const kCheerOff = "cheer-idle";
const char* const kCheerOn = "cheer-walk";
const char* const kLookTrigger = "look";
const char* const kLookState = "look-around";
const char* const kJumpName = "jump";
const char* const kFallName = "fall";
const char* const kFinishState = "finish";
const char* const kIdleState = "idle";
} // namespace

KestromClass* AnimationCue::ManagedClass()
{
    // Play is overloaded, so this type picks the version taking managed strings for registration;
    // the one taking C strings is for the calls in this class.
    typedef void (AnimationCue::*PlayByNames)(KestromString*, KestromString*, KestromString*);
    // Built on the first call and kept, so later calls return the same class.
    static KestromClass* s_Class = ManagedClassDefinition<AnimationCue>(GameImage(), "", "AnimationCue", nullptr)
                                       .Field<&AnimationCue::animator>("animator", kKestromFieldPrivate)
                                       .Field<&AnimationCue::useStates>("useStates", kKestromFieldPrivate)
                                       .Field<&AnimationCue::on>("on", kKestromFieldPrivate)
                                       .Method<&AnimationCue::SetState>("SetState")
                                       .Method<&AnimationCue::TurnOff>("TurnOff")
                                       .Method<&AnimationCue::TurnOn>("TurnOn")
                                       .Method<&AnimationCue::PlayA>("PlayA")
                                       .Method<&AnimationCue::PlayB>("PlayB")
                                       .Method<&AnimationCue::PlayC>("PlayC")
                                       .Method<&AnimationCue::PlayD>("PlayD")
                                       .Method<&AnimationCue::PlayE>("PlayE")
                                       .Method<&AnimationCue::PlayF>("PlayF")
                                       .Method<&AnimationCue::PlayStateA>("PlayStateA")
                                       .Method<&AnimationCue::PlayStateB>("PlayStateB")
                                       .Method<static_cast<PlayByNames>(&AnimationCue::Play)>("Play")
                                       .Done();
    return s_Class;
}

// Sets the animator and the way cues are played; the on flag is not assigned here and keeps the
// value allocation gives it.
AnimationCue* AnimationCue::New(OrvixEngine::Animator* animator, bool useStates)
{
    auto* cue = static_cast<AnimationCue*>(KestromAllocateObject(ManagedClass()));
    cue->animator = animator;
    cue->useStates = useStates;
    return cue;
}

// Accepts 0 and 1 only; any other value raises before the flag or the animator is touched.
void AnimationCue::SetState(int32_t value)
{
    if (value == 1)
        TurnOn();
    else if (value == 0)
        TurnOff();
    else
        GameException::Throw(("The animation state must be 0 or 1, not " + std::to_string(value)).c_str());
}

void AnimationCue::TurnOn()
{
    // Already on means there is nothing to switch, so repeated calls set the trigger once. TurnOff
    // mirrors this, and the flag also decides which state Play picks.
    if (on)
        return;
    on = true;
    NotNull(animator)->SetTriggerByName(KestromStringFromUTF8(kTurnOnTrigger));
}

void AnimationCue::TurnOff()
{
    if (!on)
        return;
    on = false;
    NotNull(animator)->SetTriggerByName(KestromStringFromUTF8(kTurnOffTrigger));
}

// One name serves as trigger and as both states, so the on flag makes no difference to this cue.
void AnimationCue::PlayA()
{
    Play(kWaitName, kWaitName, kWaitName);
}

// In state mode this plays the walk variant while on and the idle variant while off; in trigger
// mode only the trigger name is used.
void AnimationCue::PlayB()
{
    Play(kArriveTrigger, kArriveOff, kArriveOn);
}

void AnimationCue::PlayC()
{
    Play(kCheerTrigger, kCheerOff, kCheerOn);
}

// The trigger and the state have different names, but the same state is played whether on or off.
void AnimationCue::PlayD()
{
    Play(kLookTrigger, kLookState, kLookState);
}

void AnimationCue::PlayE()
{
    Play(kJumpName, kJumpName, kJumpName);
}

void AnimationCue::PlayF()
{
    Play(kFallName, kFallName, kFallName);
}

// Goes to the state directly whatever useStates says, since this cue has no trigger name.
// PlayStateB does the same.
void AnimationCue::PlayStateA()
{
    PlayNamedState(kFinishState);
}

void AnimationCue::PlayStateB()
{
    PlayNamedState(kIdleState);
}

// useStates chooses between two ways of driving the animator. With it set, the on flag picks the
// state to play by the hash of its name and the trigger is ignored; without it, only the trigger
// is set and both state names are ignored.
void AnimationCue::Play(KestromString* trigger, KestromString* offState, KestromString* onState)
{
    OrvixEngine::Animator* target = NotNull(animator);
    if (useStates)
        target->Play(OrvixEngine::Animator::StringToHash(on ? onState : offState), -1,
                     -std::numeric_limits<float>::infinity());
    else
        target->SetTriggerByName(trigger);
}

// Converts all three names on every call, although the other overload uses just one of them.
void AnimationCue::Play(const char* trigger, const char* offState, const char* onState)
{
    Play(KestromStringFromUTF8(trigger), KestromStringFromUTF8(offState), KestromStringFromUTF8(onState));
}

// Ignores both useStates and the on flag, and passes the same layer and time arguments as the
// state branch of Play.
void AnimationCue::PlayNamedState(const char* state)
{
    NotNull(animator)->Play(OrvixEngine::Animator::StringToHash(KestromStringFromUTF8(state)), -1,
                            -std::numeric_limits<float>::infinity());
}

namespace
{
// The registrar is given a function that builds the class, so AnimationCue can be registered with
// the image without an instance being created first.
const KestromImageRegistrar s_AnimationCueRegistrar([] { AnimationCue::ManagedClass(); });
} // namespace
