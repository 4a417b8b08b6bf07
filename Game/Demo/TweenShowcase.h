#pragma once
// TweenShowcase: runs the tweens scene. At its start "Runner" travels across the top and back,
// again and again, and "Ghost" fades to 0.2 while a kick bounces it; it makes the screen-fade
// object, darkens the screen to half from the first second to the second, and at the second turns
// Runner red at once to tint it back in half a second. The loop on its own object fades out in two
// seconds.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct TweenShowcase : OrvixEngine::MonoBehaviour
{
    float m_Elapsed;
    bool m_Faded;
    bool m_Tinted;

    static KestromClass* ManagedClass();
    void Start();
    void Update();
};
