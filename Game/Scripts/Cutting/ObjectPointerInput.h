#pragma once
// A pointer input captured by pressing its own object: a relay behaviour on the object hears the
// engine's mouse messages for the object's collider and takes or gives back the shared capture.
#include "Game/Scripts/Cutting/PointerInput.h"

struct PointerInputRelay;

struct ObjectPointerInput : PointerInput
{
    PointerInputRelay* relay;

    static KestromClass* ManagedClass();
    static ObjectPointerInput* New(OrvixEngine::GameObject* owner);
    void Construct(OrvixEngine::GameObject* owner);
    // The relay goes first, then the base clean-up.
    void CleanUp();
    // A forced drag is not something an object press can do.
    void ForceDrag();
};
static_assert(sizeof(ObjectPointerInput) == 40, "the relay follows the base");

struct PointerInputRelay : OrvixEngine::MonoBehaviour
{
    ObjectPointerInput* input;

    static KestromClass* ManagedClass();
    void set_Input(ObjectPointerInput* value) { input = value; }
    void DestroySelf();
    // The engine's mouse messages for the object: a press while the pointer is held tries to take
    // the capture; a release gives it back.
    void OnMousePress();
    void OnMouseRelease();
};
