#pragma once
// Gives its body one push at start (a velocity and a torque impulse), then removes itself.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

struct ImpulseOnce : OrvixEngine::MonoBehaviour
{
    OrvixEngine::Vector2 velocity;
    float torque;

    static KestromClass* ManagedClass();
    void Start();
};
