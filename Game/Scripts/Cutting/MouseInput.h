#pragma once
// The input service over the engine's mouse: button 0 is the primary pointer (the engine presses it
// for a touch), button 1 the secondary, backspace and escape the back key. It registers itself when
// it wakes, and a level never starts locked.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct MouseInput : OrvixEngine::MonoBehaviour
{
    bool locked;

    static constexpr int32_t kBackspaceKey = 8;
    static constexpr int32_t kEscapeKey = 27;

    static KestromClass* ManagedClass();

    void Awake();
    void Start();
    void OnDestroy();
    void OnLevelLoading(KestromObject*, KestromObject*) { locked = false; }

    bool IsLocked() { return locked; }
    void SetLocked(bool value) { locked = value; }
    bool PointerDown();
    bool SecondaryDown();
    bool PointerUp();
    bool PointerHeld();
    bool BackAvailable() { return true; }
    bool BackRequested();
    bool UsesDragInputs() { return false; }
};
