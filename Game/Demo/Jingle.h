#pragma once
// Jingle: at its thirtieth update it plays the chime of its game object's first audio source and,
// over it, the tick of the second source once.
#include "Runtime/Mono/ManagedApi/AudioModule/AudioSource.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct Jingle : OrvixEngine::MonoBehaviour
{
    int32_t m_Updates;

    static KestromClass* ManagedClass();
    void Update();
};
