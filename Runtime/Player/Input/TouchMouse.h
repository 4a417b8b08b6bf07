#pragma once
// The mouse simulated from touches, once per frame before the player loop: up
// to three touches press mouse buttons 0 to 2 (keys 323 to 325), their mean
// position is the mouse position, and mouse events go to the GUI queue.
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"

class InputManager;
class GUIEventManager;
struct InputEvent;

// The event for the display from the input state: position flipped to
// top-left origin, the mouse delta, pressure 1, click count at least 1.
void InitEventFromInputState(const InputManager& input, int32_t display, InputEvent& event);
// Down or up for the button; after an up a second up far outside every control.
void QueueMouseButtonEvent(const InputManager& input, GUIEventManager& queue, int32_t display, int32_t button,
                           bool down);

// The state one simulated mouse keeps between frames.
class TouchMouseSimulator
{
public:
    void Simulate(InputManager& input, GUIEventManager& queue, int32_t display);
    void QueueSimulatedMouseEvents(const InputManager& input, GUIEventManager& queue, int32_t display,
                                   const bool pressed[3]);

private:
    int32_t m_PreviousCount = 0;
    Vector2f m_LastMean;
    bool m_WasPressed[2] = {false, false};
};

// The player's simulated mouse over the input manager and the GUI queue;
// nothing while either does not exist.
void SimulateMouseWithTouches(int32_t display);
