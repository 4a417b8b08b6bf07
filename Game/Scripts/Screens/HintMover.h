#pragma once
// The main menu's hint: it glides from its place to the middle of the menu's logo, again and again,
// one pass every three seconds, once the menu's intro begins it.
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

struct MainMenu;

struct HintMover : OrvixEngine::MonoBehaviour
{
    static constexpr float kPassTime = 3.0f;

    MainMenu* menu;
    bool active;
    float startTime;
    OrvixEngine::Vector3 from;
    OrvixEngine::Vector3 to;

    static KestromClass* ManagedClass();
    void Begin();
    void Update();
};
