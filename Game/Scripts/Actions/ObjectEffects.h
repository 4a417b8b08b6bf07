#pragma once
// The effects that change a target object at once: its body's motion and mode, its renderers and
// behaviours, a child to show, a sound, its traveller's state, and the cuts a level gives it. None
// of them prepares anything.
#include "Game/Scripts/Actions/EffectAction.h"
#include "Game/Scripts/Common/PresetCut.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"

struct SoundPlayer;

struct SpinEffect : EffectAsset
{
    float angularVelocity;
    static KestromClass* ManagedClass();
    void Prepare(OrvixEngine::GameObject*, EventArgs*, KestromObject*) {}
    void Apply(OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);
};

struct PushEffect : EffectAsset
{
    OrvixEngine::Vector2 velocity;
    static KestromClass* ManagedClass();
    void Prepare(OrvixEngine::GameObject*, EventArgs*, KestromObject*) {}
    void Apply(OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);
};

// 0 and 2 make the body kinematic, 1 dynamic; other modes leave it.
struct BodyModeEffect : EffectAsset
{
    int32_t mode;
    static KestromClass* ManagedClass();
    void Prepare(OrvixEngine::GameObject*, EventArgs*, KestromObject*) {}
    void Apply(OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);
};

struct RendererToggleEffect : EffectAsset
{
    bool visible;
    static KestromClass* ManagedClass();
    void Prepare(OrvixEngine::GameObject*, EventArgs*, KestromObject*) {}
    void Apply(OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);
};

struct ComponentToggleEffect : EffectAsset
{
    KestromString* componentName;
    bool enabled;
    static KestromClass* ManagedClass();
    void Prepare(OrvixEngine::GameObject*, EventArgs*, KestromObject*) {}
    void Apply(OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);
};

struct PlaySoundEffect : EffectAsset
{
    SoundPlayer* player;
    static KestromClass* ManagedClass();
    void Prepare(OrvixEngine::GameObject*, EventArgs*, KestromObject*) {}
    void Apply(OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);
};

// Shows the target's hidden child and lets its cutter take cuts.
struct ActivateChildEffect : EffectAsset
{
    static constexpr const char* kChildPath = "Hidden";
    static KestromClass* ManagedClass();
    void Prepare(OrvixEngine::GameObject*, EventArgs*, KestromObject*) {}
    void Apply(OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);
};

struct MoverFinishEffect : EffectAsset
{
    static KestromClass* ManagedClass();
    void Prepare(OrvixEngine::GameObject*, EventArgs*, KestromObject*) {}
    void Apply(OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);
};

struct MoverStateEffect : EffectAsset
{
    static constexpr const char* kIdle = "Idle";
    static constexpr const char* kWait = "Wait";
    static constexpr const char* kFinish = "Finish";
    static constexpr const char* kUnknownState = "MoverStateEffect: no mover state named ";

    KestromString* stateName;
    static KestromClass* ManagedClass();
    void Prepare(OrvixEngine::GameObject*, EventArgs*, KestromObject*) {}
    void Apply(OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);
};

// Hands the target's cutter the level's cuts, each stretched about its middle by the target's
// scale. The asset's own list stays as authored: it is shared by every target and every run.
struct PresetCutsEffect : EffectAsset
{
    ManagedValueList<PresetCut>* cuts;
    static KestromClass* ManagedClass();
    void Prepare(OrvixEngine::GameObject*, EventArgs*, KestromObject*) {}
    void Construct();
    void Apply(OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);
};
