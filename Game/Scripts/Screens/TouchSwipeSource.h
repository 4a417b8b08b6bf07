#pragma once
// The touch form of a carousel's swipe source: the first finger's horizontal motion, scaled to the
// frame's time step.
#include "Runtime/Mono/ManagedApi/CoreModule/Input.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

struct TouchSwipeSource : KestromObject
{
    bool touching;
    OrvixEngine::Touch touch;

    static KestromClass* ManagedClass();
    static TouchSwipeSource* New();
    void Update();
    void LateUpdate() {}
    bool IsTouching() { return touching; }
    float GetDelta();
};
