#pragma once
// Tappable: a disc that goes when it is tapped (pressed with the mouse or a finger).
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct Tappable : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass();
    void OnMousePress();
};
