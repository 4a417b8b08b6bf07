#pragma once
// The effects that tween a target: move to a point (axes given as not-a-number stay), move by an
// offset from a stored or current base, and scale.
#include "Game/Scripts/Actions/EffectAction.h"

// The easing a new effect and an empty name get: the tween engine's own default curve.
extern const char* const kDefaultEffectEasing;
// An empty or missing name (the designer cleared it) becomes the default easing, stored back in
// the asset.
KestromString* EffectEasingOrDefault(KestromString*& easing);
// The descendant that carries a target's visuals, which the by-offset move and the scale prefer.
extern const char* const kEffectVisualName;

struct MoveEffect : EffectAsset
{
    float time;
    float x;
    float y;
    float z;
    KestromString* easing;

    static KestromClass* ManagedClass();
    void Construct();
    void Prepare(OrvixEngine::GameObject*, EventArgs*, KestromObject*) {}
    void Apply(OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);
};

struct MoveByEffect : EffectAsset
{
    float time;
    float dx;
    float dy;
    KestromString* easing;
    bool fromCurrent;
    OrvixEngine::Vector2 base;

    static KestromClass* ManagedClass();
    void Construct();
    void Prepare(OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);
    void Apply(OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);
};

struct ScaleEffect : EffectAsset
{
    float x;
    float y;
    float time;
    KestromString* easing;

    static KestromClass* ManagedClass();
    void Construct();
    void Prepare(OrvixEngine::GameObject*, EventArgs*, KestromObject*) {}
    void Apply(OrvixEngine::GameObject* target, EventArgs* args, KestromObject* source);
};
