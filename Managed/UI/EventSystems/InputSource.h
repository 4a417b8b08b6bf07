#pragma once
// InputSource: what input modules read input through. Each operation forwards to the engine's
// input of the same name; a derived source (tests, remapping) overrides them.
#include "Managed/UI/EventSystems/UIComponentBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Input.h"

namespace OrvixEngine::EventSystems
{
struct InputSource : UIComponentBehaviour
{
    static KestromClass* ManagedClass();

    KestromString* get_compositionString() { return Input::get_compositionString(); }
    int32_t get_imeCompositionMode() { return Input::get_imeCompositionMode(); }
    void set_imeCompositionMode(int32_t mode) { Input::set_imeCompositionMode(mode); }
    Vector2 get_compositionCursorPos() { return Input::get_compositionCursorPos(); }
    void set_compositionCursorPos(Vector2 position) { Input::set_compositionCursorPos(position); }
    bool get_mousePresent() { return Input::get_mousePresent(); }
    bool GetMouseButtonDown(int32_t button) { return Input::GetMouseButtonDown(button); }
    bool GetMouseButtonUp(int32_t button) { return Input::GetMouseButtonUp(button); }
    bool GetMouseButton(int32_t button) { return Input::GetMouseButton(button); }
    Vector2 get_mousePosition();
    Vector2 get_mouseScrollDelta() { return Input::get_mouseScrollDelta(); }
    bool get_touchSupported() { return Input::get_touchSupported(); }
    int32_t get_touchCount() { return Input::get_touchCount(); }
    Touch GetTouch(int32_t index) { return Input::GetTouch(index); }
    float GetAxisRaw(KestromString* axisName) { return Input::GetAxisRaw(axisName); }
    bool GetButtonDown(KestromString* buttonName) { return Input::GetButtonDown(buttonName); }
};

// The modules' reads, through the source's class (so a derived source's overrides answer).
struct InputReads
{
    static bool MousePresent(InputSource* source);
    static bool MouseButtonDown(InputSource* source, int32_t button);
    static bool MouseButtonUp(InputSource* source, int32_t button);
    static bool MouseButton(InputSource* source, int32_t button);
    static Vector2 MousePosition(InputSource* source);
    static Vector2 MouseScrollDelta(InputSource* source);
    static bool TouchSupported(InputSource* source);
    static int32_t TouchCount(InputSource* source);
    static Touch TouchAt(InputSource* source, int32_t index);
    static float AxisRaw(InputSource* source, KestromString* axisName);
    static bool ButtonDown(InputSource* source, KestromString* buttonName);
};
} // namespace OrvixEngine::EventSystems
