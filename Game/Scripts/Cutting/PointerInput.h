#pragma once
// The drag inputs' shared base: a state machine ticked once a frame (idle, pressed, dragging,
// released) and one capture slot for the whole process, so at most one input drags at a time. A
// level load (the scene flow's notice) empties the slot; Dispose gives it back and stops listening.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct IPointerInput : KestromObject
{
    static KestromClass* ManagedClass();

    void Tick() {}
    void Dispose() {}
    bool IsDragging() { return false; }
    bool IsReleased() { return false; }

    static void TickOf(KestromObject* input);
    static void DisposeOf(KestromObject* input);
    static bool IsDraggingOf(KestromObject* input);
    static bool IsReleasedOf(KestromObject* input);
};

namespace PointerState
{
enum : int32_t
{
    Idle = 0,
    Pressed = 1,
    Dragging = 2,
    Released = 3,
};
}

struct PointerInput : KestromObject
{
    OrvixEngine::GameObject* owner;
    int32_t state;

    static KestromClass* ManagedClass();
    void Construct(OrvixEngine::GameObject* owner);

    void Tick();
    // Through CleanUp, which subclasses extend.
    void Dispose();
    void CleanUp();
    bool IsDragging() { return state == PointerState::Dragging; }
    bool IsReleased() { return state == PointerState::Released; }
    bool TryCapture();
    void ReleaseIfCurrent();
    void Reset();
    // The scene flow's level-loading notice (sender and arguments unused).
    void OnLevelLoading(KestromObject* sender, KestromObject* arguments);
    void StopListening();

    // The state handlers subclasses override; the base ones do nothing. ForceDrag is never run by Tick.
    void OnIdle() {}
    void OnPressed() {}
    void ForceDrag() {}
    void OnDragging() {}
    void OnReleased() {}

    static PointerInput* get_Capture();
    static void set_Capture(PointerInput* input);
};
static_assert(sizeof(PointerInput) == 32, "owner and state follow the header");
