#pragma once
// TouchLogger: every update, one line for each of this frame's touches that began, moved, ended or
// was cancelled: "TouchLogger: <phase> at (x, y)", the position in screen pixels from the bottom
// left. Fingers lying still say nothing.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct TouchLogger : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass();
    void Update();
};
