#pragma once
// Flasher: at its sixtieth update it sets the trigger "Flash" of its game object's animator, whose
// "Blink" controller then brightens the sprite at once instead of waiting for its own hand-over.
#include "Runtime/Mono/ManagedApi/AnimationModule/Animator.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct Flasher : OrvixEngine::MonoBehaviour
{
    int32_t m_Updates;

    static KestromClass* ManagedClass();
    void Update();
};
