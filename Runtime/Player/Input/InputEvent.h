#pragma once
// The GUI event record shared with the immediate-mode GUI: mouse events the
// touch-driven mouse queues (down 0, up 1, move 2, drag 3), positions measured
// from the top-left of the screen.
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Strings/CoreString.h"

enum InputEventType : int32_t
{
    kInputEventMouseDown = 0,
    kInputEventMouseUp = 1,
    kInputEventMouseMove = 2,
    kInputEventMouseDrag = 3,
    kInputEventIgnore = 11,
};

struct InputEvent
{
    explicit InputEvent(int32_t display = 0) : displayIndex(display) {}

    int32_t type = kInputEventIgnore;
    Vector2f mousePosition;
    Vector2f delta;
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
    uint16_t character = 0;
    int32_t keyCode = 0;
    int32_t displayIndex = 0;
    // Copies own their copy of the text.
    core::string commandName = core::string(kMemInput);
};
