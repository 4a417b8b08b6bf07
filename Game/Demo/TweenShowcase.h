#pragma once
// TweenShowcase: runs the tweens scene. At its start "Runner" travels across the top and back,
// again and again, and "Ghost" fades to 0.2 while a kick bounces it.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct TweenShowcase : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass();
    void Start();
};
