#pragma once
// Sits on a rope's own object; its handler gives the rope's held body the rope's drag values (a
// level's action calls it when the held piece should slow down).
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct RopeDragApplier : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass();
    void ApplyDrag();
};
