#pragma once
// An on-screen frame-time readout (a development aid, off unless enabled): the smoothed frame time
// in milliseconds with its rate, and the current camera's pixel size a line below.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct FrameTimeDisplay : OrvixEngine::MonoBehaviour
{
    bool enabled;
    float smoothedDelta;

    static KestromClass* ManagedClass();
    void Update();
    void OnGUI();
    // Two hundredths of the screen height, whole pixels.
    static int32_t LineHeight(int32_t screenHeight) { return screenHeight * 2 / 100; }
};

// Shown exactly when not hidden and either show flag is set.
struct FlagToggle : OrvixEngine::MonoBehaviour
{
    bool showA;
    bool hide;
    bool showB;

    static KestromClass* ManagedClass();
    void Construct() { showA = true; }
    void Start();
    bool get_IsShown() const { return !hide && (showA || showB); }
};
