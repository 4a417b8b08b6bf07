#pragma once
// The platform's game controllers as the controller code reads them: a list in the platform's order,
// each with its profile's elements, an optional motion profile and a pause handler slot.
#include <cstddef>
#include <cstdint>

#include "Platforms/iPhone/Input/SensorInput.h"

struct ControllerButton
{
    bool pressed = false;
    float value = 0.0f;
};

struct GameController;
typedef void (*ControllerPauseHandler)(GameController* controller);

struct GameController
{
    // Extended gamepads have thumbsticks and triggers; standard ones a d-pad, shoulders and faces.
    bool extended = false;
    float leftStickX = 0.0f, leftStickY = 0.0f, rightStickX = 0.0f, rightStickY = 0.0f;
    float dpadX = 0.0f, dpadY = 0.0f; // y up
    ControllerButton dpadUp, dpadRight, dpadDown, dpadLeft;
    ControllerButton leftShoulder, rightShoulder, leftTrigger, rightTrigger;
    ControllerButton buttonY, buttonB, buttonA, buttonX;
    bool hasMotion = false;
    Vector3Plain gravity{}, userAcceleration{}, rotationRate{};
    float attitude[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    ControllerPauseHandler pauseHandler = nullptr;
};

class GameControllerKit
{
public:
    virtual ~GameControllerKit() {}
    // Brings the list and every controller's elements up to date; a pause press calls the
    // controller's pause handler from here.
    virtual void Refresh() = 0;
    virtual size_t GetCount() const = 0;
    virtual GameController* Get(size_t index) = 0;
};

// The framework's controller class: null where the system has no game controllers.
typedef GameControllerKit* (*GameControllerKitLoader)();
// The default loads SDL's game controllers; tests install their own (null restores the default).
GameControllerKitLoader SetGameControllerKitLoader(GameControllerKitLoader loader);
GameControllerKit* LoadGameControllerKit();
