#pragma once
// A sound object kept across scene loads (the music), silenced whenever a level starts loading.
#include "Game/Scripts/Common/SoundPlayer.h"

struct PersistentSound : OrvixEngine::MonoBehaviour
{
    SoundPlayer* player;

    static KestromClass* ManagedClass();
    void Construct();
    void Awake();
    void OnDestroy();
    void OnLevelLoading(KestromObject* sender, KestromObject* arguments);
};
