#pragma once
// The effects that animate a target: a named command to the travelling character's animation cue
// (or an animator state on any other object), and a shake of the object by an amount.
#include "Game/Scripts/Actions/EffectAction.h"

struct AnimationCommandEffect : EffectAsset
{
    // The commands, in table order (0 to 11).
    static const char* const kCommands[12];
    static constexpr const char* kUnknownCommand = "AnimationCommandEffect: no such command: ";

    bool playState;
    bool playAndStop;
    KestromString* command;

    static KestromClass* ManagedClass();
    void Prepare(OrvixEngine::GameObject*, EventArgs*, KestromObject*) {}
    void Apply(OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);
};

struct ObjectTweenEffect : EffectAsset
{
    float amount;
    float duration;
    KestromString* ease;

    static KestromClass* ManagedClass();
    void Construct();
    void Prepare(OrvixEngine::GameObject*, EventArgs*, KestromObject*) {}
    void Apply(OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);
};
