#pragma once
// A shake of the main camera: steps of one over the frequency, each easing towards a random offset
// from the rest position whose size rises to the middle step and falls back, then home exactly.
// The scene host runs the routine, since a data asset cannot run coroutines.
#include "Game/Scripts/Actions/ActionAsset.h"

struct CameraShakeAction : PlainAction<true, false>
{
    static constexpr const char* kNoCamera = "CameraShakeAction: there is no main camera to shake";

    float duration;
    float amplitude;
    float frequency;

    static KestromClass* ManagedClass();
    void Execute(EventArgs* args, KestromObject* source);
    // The routine of one shake (what the host's maker callback makes).
    KestromObject* MakeShake();
};

struct CameraShakeRoutine : KestromObject
{
    OrvixEngine::Transform* camera;
    OrvixEngine::Vector3 rest;
    OrvixEngine::Vector3 from;
    OrvixEngine::Vector3 target;
    float amplitude;
    float stepTime;
    float t;
    int32_t steps;
    int32_t step;
    bool disposed;
    KestromObject* current;

    static KestromClass* ManagedClass();
    static CameraShakeRoutine* New(OrvixEngine::Transform* camera, float duration, float amplitude, float frequency);

    bool MoveNext();
    KestromObject* get_Current() { return current; }
    void Reset();
    void Dispose() { disposed = true; }

private:
    void BeginStep();
};
