#pragma once
// The travelling character's animations: an on and off pair of triggers fired only on a change,
// and named plays, as triggers or, with animator states in use, as the states themselves.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/AnimationModule/Animator.h"

struct AnimationCue : KestromObject
{
    OrvixEngine::Animator* animator;
    bool useStates;
    bool on;

    static KestromClass* ManagedClass();
    static AnimationCue* New(OrvixEngine::Animator* animator, bool useStates);

    // 1 turns on, 0 off; anything else raises GameException.
    void SetState(int32_t value);
    void TurnOff();
    void TurnOn();
    void PlayA();
    void PlayB();
    void PlayC();
    void PlayD();
    void PlayE();
    void PlayF();
    // One fixed state each, whether or not states are in use.
    void PlayStateA();
    void PlayStateB();
    void Play(KestromString* trigger, KestromString* offState, KestromString* onState);

private:
    void Play(const char* trigger, const char* offState, const char* onState);
    void PlayNamedState(const char* state);
};
