#pragma once
// Game controllers polled once a frame into the input manager: sticks, pads and buttons become
// axes and "joystick N button B" keys of joystick N (list position + 1), and every button is also
// pressed as "joystick button B" while any controller holds it. Start is the pause button.
#include <cstddef>
#include <cstdint>

#include "Platforms/iPhone/Input/SensorInput.h"

struct GameController;
struct ControllerButton;
class GameControllerKit;

enum
{
    BTN_COUNT = 17,
    kPausableControllerCount = 4,
};

// Loads the controller framework and the aggregated key codes; the first call only.
void InitGameControllers();
// The current list, or null where the system has no game controllers.
GameControllerKit* GetGameControllers();
// Main thread, every frame, after the touches and the simulated mouse.
void UpdateGameControllers();
void ReportAggregatedJoystickButton(int32_t joystick, int32_t button, bool pressed);
void ReportJoystickButton(size_t position, int32_t button, const ControllerButton& element);
void ReportJoystickVector3(size_t position, int32_t i, int32_t j, int32_t k, const Vector3Plain& vector);
// The controller's pause handler: the first four controllers toggle their pause flag.
void OnControllerPaused(GameController* controller);

// Tests: the framework unloaded and every flag and code back to its start value.
void ResetGameControllers();
