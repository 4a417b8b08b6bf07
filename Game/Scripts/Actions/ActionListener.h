#pragma once
// A designer's listener on an event channel: the entry record (which action, how often, after what
// delay, behind which switches) and the listener object the channel holds, which makes the named
// action and runs it now or through the scene host's delayed calls.
#include "Game/Scripts/Actions/ActionAsset.h"
#include "Game/Scripts/Actions/EventListener.h"

// The kinds of action; each member is named after its class.
enum class ActionKind : int32_t
{
    EffectAction = 0,
    SoundAndSubactionAction,
    CompleteLevelAction,
    LogAction,
    SpawnPrefabAction,
    IntroOnceAction,
    SpawnVariantAction,
    PlaySoundAction,
    CancelDelayedAction,
    ProgressFlagsAction,
    CameraShakeAction,
    ActivateObjectAction,
    NoAction,
    CameraZoomAction,
    SlowMotionAction,
    TimedPopupAction,
    IntroSequenceAction,
};
KestromClass* ActionKindClass();

template <> struct ManagedTypeOf<ActionKind>
{
    static KestromClass* Class() { return ActionKindClass(); }
    static std::string Name() { return "ActionKind"; }
};

struct ActionEntry : KestromObject
{
    KestromString* label;
    KestromString* name;
    ActionKind kind;
    ActionAsset* action;
    bool once;
    bool keep;
    float delay;
    float duration;
    KestromString* requiredFlag;
    KestromString* forbiddenFlag;

    static KestromClass* ManagedClass();
    static ActionEntry* New();
    void Construct() { once = true; }
};

struct ActionListener : KestromObject
{
    ActionEntry* entry;
    bool removed;

    static KestromClass* ManagedClass();
    static ActionListener* New(ActionEntry* entry);

    bool Accepts(EventArgs* args);
    void Invoke(EventArgs* args, EventChannel* source);
    bool get_IsOneShot() { return entry->once; }
    bool HasRunningTime();
    bool get_IsKept() { return entry->keep; }
    bool get_IsRemoved() { return removed; }
    // The channel's prepare step: the action made to match the kind, then its own strategies.
    void Sync();
    KestromString* get_Name() { return entry->name; }
    ActionAsset* GetAction() { return entry->action; }
    void Stop() { ActionAsset::Stop(entry->action); }
};
