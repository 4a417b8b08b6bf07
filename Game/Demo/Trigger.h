#pragma once
// Trigger: at its thirtieth update it fires its event once; what the event calls is stored with the
// scene (the demo's has the spawner make three more discs).
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixEvent.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct Trigger : OrvixEngine::MonoBehaviour
{
    OrvixEngine::Events::OrvixEvent<>* m_OnFire;
    int32_t m_Updates;

    static KestromClass* ManagedClass();
    void Update();
};
