#pragma once
// Snapshot: at its 29th update, the player's 90th frame (the splash and the load take the first 61),
// it asks for that frame to be stored as "scripts.png" in the persistent data folder.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct Snapshot : OrvixEngine::MonoBehaviour
{
    int32_t m_Updates;

    static KestromClass* ManagedClass();
    void Update();
};
