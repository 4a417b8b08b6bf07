#pragma once
// A hint popup shown for a number of seconds: its two panels open in the first second, hold, and
// close in the last one; input stays locked while it shows, and it removes itself when closed.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct TimedPopup : OrvixEngine::MonoBehaviour
{
    // What the closing tween calls on the popup's object.
    static constexpr const char* kCloseMessage = "Close";

    OrvixEngine::GameObject* panelA;
    OrvixEngine::GameObject* panelB;

    static KestromClass* ManagedClass();
    void Show(float seconds);
    void Close();
};
