/*
 * Defines the managed classes behind a channel's listeners and carries out what a listener does.
 * Sync comes first: it makes the entry's action match its kind, which the other steps rely on.
 * Accepts then puts the event to that action, and Invoke checks the scene host and the feature
 * switches, prepares the action, and either executes it on the spot or hands it to the host with
 * the entry's delay and duration.
 */
#include "Game/Scripts/Actions/ActionListener.h"

#include "Game/Scripts/Actions/EffectAction.h"
#include "Game/Scripts/Actions/EventChannel.h"
#include "Game/Scripts/Amounts/FloatCompare.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Common/StaticFlags.h"
#include "Game/Scripts/Flow/SceneHost.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// The position is the enum value, so index 4, SpawnPrefabAction, must stay the kind with value 4.
// SyncDataObject also uses the text to find the action's class.
const char* const kActionKindNames[] = {
    "EffectAction",
    "SoundAndSubactionAction",
    "CompleteLevelAction",
    "LogAction",
    "SpawnPrefabAction",
    "IntroOnceAction",
    "SpawnVariantAction",
    "PlaySoundAction",
    "CancelDelayedAction",
    "ProgressFlagsAction",
    "CameraShakeAction",
    "ActivateObjectAction",
    "NoAction",
    "CameraZoomAction",
    "SlowMotionAction",
    "TimedPopupAction",
    "IntroSequenceAction",
};
// This catches a missing or extra name but not two names in swapped order. A kind added after
// IntroSequenceAction must replace it here.
static_assert(std::size(kActionKindNames) == size_t(ActionKind::IntroSequenceAction) + 1, "one name a kind");
// The entry and its listener are stored inline in a channel's authored list (ECMA-335
// "Serializable" with its layout bits).
const uint32_t kStoredListenerFlags = 0x102001;
} // namespace

KestromClass* ActionKindClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* kind = KestromDefineEnum(GameImage(), "", "ActionKind", KestromCorlib().int32Class);
        for (size_t i = 0; i < std::size(kActionKindNames); ++i)
            KestromAddEnumValue(kind, kActionKindNames[i], int64_t(i));
        return kind;
    }();
    return s_Class;
}

KestromClass* ActionEntry::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ActionEntry>(GameImage(), "", "ActionEntry", nullptr, 0, kStoredListenerFlags)
            .Field<&ActionEntry::label>("label")
            .Field<&ActionEntry::name>("name")
            .Field<&ActionEntry::kind>("kind")
            .Field<&ActionEntry::action>("action")
            .Field<&ActionEntry::once>("once")
            .Field<&ActionEntry::keep>("keep")
            .Field<&ActionEntry::delay>("delay")
            .Field<&ActionEntry::duration>("duration")
            .Field<&ActionEntry::requiredFlag>("requiredFlag")
            .Field<&ActionEntry::forbiddenFlag>("forbiddenFlag")
            .Method<&ActionEntry::Construct>(".ctor")
            .Done();
    return s_Class;
}

ActionEntry* ActionEntry::New()
{
    // Construct is what sets once, so an entry made here is one-shot until that is changed.
    auto* made = static_cast<ActionEntry*>(KestromAllocateObject(ManagedClass()));
    made->Construct();
    return made;
}

KestromClass* ActionListener::ManagedClass()
{
    // Sync goes by the managed name Prepare, which is not the Prepare of the action it holds.
    // GetAction and Stop are plain methods, not virtual ones.
    static KestromClass* s_Class =
        ManagedClassDefinition<ActionListener>(GameImage(), "", "ActionListener", nullptr, 0, kStoredListenerFlags)
            .Field<&ActionListener::entry>("entry")
            .Field<&ActionListener::removed>("removed")
            .Method<&ActionListener::Accepts>("Accepts", kKestromMethodVirtual)
            .Method<&ActionListener::Invoke>("Invoke", kKestromMethodVirtual)
            .Method<&ActionListener::get_IsOneShot>("get_IsOneShot", kKestromMethodVirtual)
            .Method<&ActionListener::HasRunningTime>("HasRunningTime", kKestromMethodVirtual)
            .Method<&ActionListener::get_IsKept>("get_IsKept", kKestromMethodVirtual)
            .Method<&ActionListener::get_IsRemoved>("get_IsRemoved", kKestromMethodVirtual)
            .Method<&ActionListener::Sync>("Prepare", kKestromMethodVirtual)
            .Method<&ActionListener::get_Name>("get_Name", kKestromMethodVirtual)
            .Method<&ActionListener::GetAction>("GetAction")
            .Method<&ActionListener::Stop>("Stop")
            .Implementing(ManagedClassOf<IEventListener>())
            .Done();
    return s_Class;
}

ActionListener* ActionListener::New(ActionEntry* entry)
{
    auto* made = static_cast<ActionListener*>(KestromAllocateObject(ManagedClass()));
    made->entry = entry;
    return made;
}

bool ActionListener::Accepts(EventArgs* args)
{
    // The switches are not looked at here but in Invoke, so an accepted event may still run
    // nothing.
    return ActionAsset::Accepts(NotNull(entry->action), args);
}

bool ActionListener::HasRunningTime()
{
    // Only the duration counts: an entry with delay 2 and duration 0 has no running time, though
    // Invoke still sends it through the host.
    return !FloatCompare::NearlyEqual(entry->duration, 0.0);
}

void ActionListener::Invoke(EventArgs* args, EventChannel* source)
{
    SceneHost* host = SceneHost::get_Instance();
    // Without a scene host the event is dropped, even for an action that would have run at once.
    if (host == nullptr)
        return;
    if (!FeatureSwitches::Allows(true, entry->requiredFlag, entry->forbiddenFlag))
        return;
    ActionAsset* action = NotNull(entry->action);
    // Prepare runs at the moment of the raise even when Execute has to wait, so an action can take
    // what it needs from the event now.
    ActionAsset::Prepare(action, args, source);
    // Both times must be near zero to skip the host: delay 0 with duration 1.5 is still handed
    // over, since the host is given the duration too.
    if (FloatCompare::NearlyEqual(entry->delay, 0.0) && FloatCompare::NearlyEqual(entry->duration, 0.0))
    {
        ActionAsset::Execute(action, args, source);
        return;
    }
    host->RunDelayed(ManagedDelegateTo<DelayedCallback, &ActionAsset::AbstractExecute>(action), action, args, source,
                     entry->name, 0, entry->delay, entry->duration);
}

void ActionListener::Sync()
{
    // An action already of the kind's class is kept with its settings; a changed kind replaces it
    // with a fresh one.
    entry->action = ManagedAs<ActionAsset>(
        SyncDataObject(entry->action, ActionKindClass(), int64_t(entry->kind), ManagedClassOf<ActionAsset>()));
    if (auto* effectAction = ManagedAs<EffectAction>(entry->action))
    {
        // The label is read after this call, so it names the class of the effect the call leaves
        // in place. With no live effect the old label stays.
        ActionAsset::SyncStrategy(effectAction);
        if (OrvixEngine::Object::op_Implicit(effectAction->effect))
            entry->label = GameText::Of(effectAction->effect->klass->name);
    }
    // The action is null when the kind's name has no registered class.
    if (entry->action != nullptr)
        ActionAsset::SyncStrategy(entry->action);
}

namespace
{
// The getters cache their classes, so calling them here makes nothing twice if other code asked
// first.
const KestromImageRegistrar s_ActionListenerRegistrar(
    []
    {
        ActionKindClass();
        ActionEntry::ManagedClass();
        ActionListener::ManagedClass();
    });
} // namespace
