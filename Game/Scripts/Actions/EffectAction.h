#pragma once
// Effects: what an effect action does to each object its targets resolve to (tweens, bodies,
// sounds, visibility). The effect is a scriptable object chosen by the action's effect kind.
#include "Game/Scripts/Actions/ActionAsset.h"

struct TargetRef;

// The kinds of effect; each member is named after its class.
enum class EffectKind : int32_t
{
    MoveEffect = 0,
    MoveByEffect,
    PresetCutsEffect,
    ScaleEffect,
    SpinEffect,
    PushEffect,
    RendererToggleEffect,
    PlaySoundEffect,
    ComponentToggleEffect,
    ActivateChildEffect,
    AnimationCommandEffect,
    ObjectTweenEffect,
    BodyModeEffect,
    MoverFinishEffect,
    MoverStateEffect,
};
KestromClass* EffectKindClass();

template <> struct ManagedTypeOf<EffectKind>
{
    static KestromClass* Class() { return EffectKindClass(); }
    static std::string Name() { return "EffectKind"; }
};

struct EffectAsset : OrvixEngine::ScriptableObject
{
    static KestromClass* ManagedClass();

    // The subclass's operations, through its virtual table.
    static void Prepare(EffectAsset* effect, OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);
    static void Apply(EffectAsset* effect, OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);

    void AbstractPrepare(OrvixEngine::GameObject*, EventArgs*, KestromObject*) {}
    void AbstractApply(OrvixEngine::GameObject*, EventArgs*, KestromObject*) {}
};

struct EffectAction : PlainAction<false, false>
{
    EffectKind effectKind;
    EffectAsset* effect;
    TargetRef* targets;

    static KestromClass* ManagedClass();

    void Prepare(EventArgs* args, KestromObject* source);
    void Execute(EventArgs* args, KestromObject* source);
    // The condition first, then the effect made to match its kind.
    void SyncStrategy();
};
