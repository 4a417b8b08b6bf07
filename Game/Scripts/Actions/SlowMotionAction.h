#pragma once
// Slows the game for a while: the time scale drops to the action's and comes back after the hold.
// The hold is counted in game time, except when the scale is 0: a frozen clock would never end it,
// so it is then counted in real time.
#include "Game/Scripts/Actions/ActionAsset.h"

struct SlowMotionAction : PlainAction<false, false>
{
    float savedTimeScale;
    float timeScale;
    float holdTime;

    static KestromClass* ManagedClass();
    void Execute(EventArgs* args, KestromObject* source);
    KestromObject* MakeRestore();
};

struct SlowMotionRestore : KestromObject
{
    SlowMotionAction* action;
    int32_t step;
    KestromObject* current;

    static KestromClass* ManagedClass();
    bool MoveNext();
    KestromObject* get_Current() { return current; }
    void Reset() {}
};
