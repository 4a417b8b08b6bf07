#pragma once
// The actions that reach into the scene: the first start's intro (once per host) and a sound
// played on the scene's sound object.
#include "Game/Scripts/Actions/ActionAsset.h"

struct SoundPlayer;

struct IntroOnceAction : PlainAction<false, true>
{
    static KestromClass* ManagedClass();
    void Execute(EventArgs* args, KestromObject* source);
};

struct PlaySoundAction : PlainAction<true, false>
{
    // The object whose audio sources the game's sounds play on.
    static constexpr const char* kSoundHost = "Sounds";
    static constexpr const char* kNoSoundHost = "PlaySoundAction: there is no sound object to play on";

    SoundPlayer* player;
    bool destroyAfter;

    static KestromClass* ManagedClass();
    void Construct();
    void Execute(EventArgs* args, KestromObject* source);
    void Stop();
};
