/*
 * Two effects act on a target object when applied. The command effect first looks for a
 * StateMover: with one, its command is looked up in a fixed table and becomes one or two calls on
 * the mover's cue; without one, the same text is taken as the name of an Animator state. The tween
 * effect keeps no state of its own between calls and hands its amount, duration and easing to the
 * tween engine. The registrar at the end records both classes.
 */
#include "Game/Scripts/Actions/AnimationEffects.h"

#include <map>
#include <string>

#include "Game/Plugins/Tween/TweenHash.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Scripts/Actions/ActionRecords.h"
#include "Game/Scripts/Actions/TweenEffects.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Pieces/StateMover.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

// The position in this table is the number SendToCue switches on, so a new or moved entry means
// changing that switch, the size in the declaration and the loop bound in CommandIndex together.
const char* const AnimationCommandEffect::kCommands[12] = {
    "off", "on", "off-b", "off-c", "off-d", "a", "e", "f", "state-a", "state-b", "on-b", "on-c",
};

namespace
{
// The command's index in the table, made once; -1 for none.
int32_t CommandIndex(const std::string& command)
{
    static const std::map<std::string, int32_t> s_Indices = []
    {
        std::map<std::string, int32_t> indices;
        for (int32_t i = 0; i < 12; ++i)
            indices[AnimationCommandEffect::kCommands[i]] = i;
        return indices;
    }();
    auto found = s_Indices.find(command);
    return found != s_Indices.end() ? found->second : -1;
}

// Where a command combines two calls, the on or off call comes before the play call: "off-c" is
// entry 3, so the cue gets TurnOff and then PlayC, while "on-c" is entry 11 and gets TurnOn and
// then PlayC. Entries 5 to 9 send a single play call and leave on and off alone.
void SendToCue(AnimationCue* cue, int32_t index)
{
    switch (index)
    {
    case 0:
        cue->TurnOff();
        break;
    case 1:
        cue->TurnOn();
        break;
    case 2:
        cue->TurnOff();
        cue->PlayB();
        break;
    case 3:
        cue->TurnOff();
        cue->PlayC();
        break;
    case 4:
        cue->TurnOff();
        cue->PlayD();
        break;
    case 5:
        cue->PlayA();
        break;
    case 6:
        cue->PlayE();
        break;
    case 7:
        cue->PlayF();
        break;
    case 8:
        cue->PlayStateA();
        break;
    case 9:
        cue->PlayStateB();
        break;
    case 10:
        cue->TurnOn();
        cue->PlayB();
        break;
    case 11:
        cue->TurnOn();
        cue->PlayC();
        break;
    default:
        break;
    }
}

void PlayState(Animator* animator, KestromString* state)
{
    animator->PlayByName(state);
}
} // namespace

KestromClass* AnimationCommandEffect::ManagedClass()
{
    static KestromClass* s_Class =
        EffectOperations(ManagedClassDefinition<AnimationCommandEffect>(GameImage(), "", "AnimationCommandEffect",
                                                                        ManagedClassOf<EffectAsset>())
                             .Field<&AnimationCommandEffect::playState>("playState")
                             .Field<&AnimationCommandEffect::playAndStop>("playAndStop")
                             .Field<&AnimationCommandEffect::command>("command"))
            .Done();
    return s_Class;
}

// A missing target, or one with neither a StateMover nor an Animator, ends the effect quietly; an
// unknown command for a StateMover is logged.
void AnimationCommandEffect::Apply(GameObject* target, EventArgs*, KestromObject*)
{
    if (!OrvixEngine::Object::op_Implicit(target))
        return;
    StateMover* mover = target->GetComponent<StateMover>();
    if (!OrvixEngine::Object::op_Implicit(mover))
    {
        Animator* animator = target->GetComponent<Animator>();
        if (!OrvixEngine::Object::op_Implicit(animator))
            return;
        // The two flags are tested one after the other, not as alternatives, so both may act in
        // one call.
        if (playState)
            PlayState(animator, command);
        if (playAndStop)
        {
            if (!GameText::IsNullOrEmpty(command))
                PlayState(animator, command);
            // Reached for an empty command too, where no state is played but the stop still
            // happens.
            animator->StopPlayback();
        }
        return;
    }
    // The lookup is exact and case-sensitive, so "Off" gives -1 just as a null command does.
    const int32_t index = command != nullptr ? CommandIndex(GameText::Utf8(command)) : -1;
    if (index < 0)
    {
        GameText::LogError(kUnknownCommand + GameText::Utf8(command));
        return;
    }
    // Checked after the lookup, so a misspelt command is logged even when the mover has no cue.
    if (mover->cue != nullptr)
        SendToCue(mover->cue, index);
}

KestromClass* ObjectTweenEffect::ManagedClass()
{
    static KestromClass* s_Class =
        EffectOperations(ManagedClassDefinition<ObjectTweenEffect>(GameImage(), "", "ObjectTweenEffect",
                                                                   ManagedClassOf<EffectAsset>())
                             .Field<&ObjectTweenEffect::amount>("amount")
                             .Field<&ObjectTweenEffect::duration>("duration")
                             .Field<&ObjectTweenEffect::ease>("ease")
                             .Method<&ObjectTweenEffect::Construct>(".ctor"))
            .Done();
    return s_Class;
}

void ObjectTweenEffect::Construct()
{
    ScriptableObject::Construct();
    ease = GameText::Of(kDefaultEffectEasing);
}

void ObjectTweenEffect::Apply(GameObject* target, EventArgs*, KestromObject*)
{
    if (!OrvixEngine::Object::op_Implicit(target))
        return;
    // The result is not used and ease is read again for the hash below, so this call has to come
    // first.
    EffectEasingOrDefault(ease);
    // The object tween is the engine's shake of the object's place, by the amount on both axes.
    TweenEngine::StartTweenB(target,
                             TweenHash(TweenKeys::kMagnitude, Vector3{amount, amount, 0.0f}, TweenKeys::kDuration,
                                       duration, TweenKeys::kCurve, ManagedStringObject(ease)));
}

namespace
{
// A static object whose constructor receives the callback during static initialisation, so nothing
// here has to call the registration by hand.
const KestromImageRegistrar s_AnimationEffectsRegistrar(
    []
    {
        RegisterDataClass<AnimationCommandEffect>("AnimationCommandEffect");
        RegisterDataClass<ObjectTweenEffect>("ObjectTweenEffect");
    });
} // namespace
