// Pause flags are written by the pause handler and read by the per-frame update, one byte each,
// atomically; the rest runs on the main thread.
#include "Platforms/iPhone/Input/GameControllers.h"

#include <atomic>
#include <cstdio>

#include "Platforms/iPhone/Input/GameControllerKit.h"
#include "Runtime/Core/Log/LogMessage.h"

namespace
{
// Turns the listed controllers into joystick axes and key states once per frame.
// UpdateGameControllers clears the shared button array, refreshes the kit and reports sticks,
// buttons and motion. A button report sets the key of its own joystick at once and is ORed into
// the array, which goes to the common keys after the loop. Pausing takes another path:
// OnControllerPaused toggles a flag at the controller's list position, and the next update
// consumes it as button 0.
struct AggregatedButton
{
    int32_t keyCode;
    bool pressed;
};

struct ControllerState
{
    bool initialized = false;
    GameControllerKit* kit = nullptr;
    AggregatedButton buttons[BTN_COUNT] = {};
    std::atomic<uint8_t> pauseFlags[kPausableControllerCount] = {};
};

ControllerState s_Controllers;

int32_t JoystickButtonKey(int32_t joystick, int32_t button)
{
    // Fits the longest result exactly: 9 + 11 + 8 + 11 characters with two full-width negative
    // numbers, plus the terminator, is 40.
    char name[40];
    std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    return KeyCodeFromName(name);
}

// Shared by both controller layouts. ReportJoystickButton also writes the axis of the same number,
// so numbering from 4 up leaves axes 0 to 3 to the sticks.
void ReportStandardElements(size_t position, const GameController& c)
{
    ReportJoystickButton(position, 4, c.dpadUp);
    ReportJoystickButton(position, 5, c.dpadRight);
    ReportJoystickButton(position, 6, c.dpadDown);
    ReportJoystickButton(position, 7, c.dpadLeft);
    ReportJoystickButton(position, 8, c.leftShoulder);
    ReportJoystickButton(position, 9, c.rightShoulder);
}

void ReportFaceButtons(size_t position, const GameController& c)
{
    ReportJoystickButton(position, 12, c.buttonY);
    ReportJoystickButton(position, 13, c.buttonB);
    ReportJoystickButton(position, 14, c.buttonA);
    ReportJoystickButton(position, 15, c.buttonX);
}
} // namespace

void InitGameControllers()
{
    // The flag is set even when no kit was loaded, so a system without one is not asked again
    // every frame.
    if (s_Controllers.initialized)
        return;
    s_Controllers.kit = LoadGameControllerKit();
    for (int32_t b = 0; b < BTN_COUNT; ++b)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "joystick button %d", b);
        s_Controllers.buttons[b] = AggregatedButton{KeyCodeFromName(name), false};
    }
    s_Controllers.initialized = true;
}

GameControllerKit* GetGameControllers()
{
    return s_Controllers.kit;
}

void UpdateGameControllers()
{
    InitGameControllers();
    GameControllerKit* kit = GetGameControllers();
    // Done even without a kit, so buttons held by a controller that has gone are released by the
    // last loop.
    for (AggregatedButton& button : s_Controllers.buttons)
        button.pressed = false;
    if (kit != nullptr)
    {
        kit->Refresh();
        for (size_t p = 0; p < kit->GetCount(); ++p)
        {
            GameController* controller = kit->Get(p);
            if (controller == nullptr)
                continue;
            const int32_t joystick = static_cast<int32_t>(p + 1);
            // Checked each frame, so a controller that joins later gets the handler on the first
            // update that sees it; one already set is kept.
            if (controller->pauseHandler == nullptr)
                controller->pauseHandler = &OnControllerPaused;
            if (controller->extended)
            {
                SetJoystickAxis(joystick, 0, controller->leftStickX);
                // Both vertical axes change sign: a stick at 0.5 is stored as -0.5.
                SetJoystickAxis(joystick, 1, -controller->leftStickY);
                SetJoystickAxis(joystick, 2, controller->rightStickX);
                SetJoystickAxis(joystick, 3, -controller->rightStickY);
                ReportStandardElements(p, *controller);
                ReportJoystickButton(p, 10, controller->leftTrigger);
                ReportJoystickButton(p, 11, controller->rightTrigger);
                ReportFaceButtons(p, *controller);
            }
            else
            {
                // The directional pad takes the place of the left stick; axes 2 and 3 and buttons
                // 10 and 11 are not written in this branch.
                SetJoystickAxis(joystick, 0, controller->dpadX);
                SetJoystickAxis(joystick, 1, -controller->dpadY);
                ReportStandardElements(p, *controller);
                ReportFaceButtons(p, *controller);
            }
            if (controller->hasMotion)
            {
                // Not turned by the content orientation: the controller is not the screen.
                ReportJoystickVector3(p, 15, 16, 17, controller->gravity);
                ReportJoystickVector3(p, 18, 19, 20, controller->userAcceleration);
                ReportJoystickVector3(p, 21, 22, 23, controller->rotationRate);
                SetJoystickAxis(joystick, 24, controller->attitude[0]);
                SetJoystickAxis(joystick, 25, controller->attitude[1]);
                SetJoystickAxis(joystick, 26, controller->attitude[2]);
                SetJoystickAxis(joystick, 27, controller->attitude[3]);
            }
            bool paused = false;
            // Reading and clearing in one exchange loses no toggle that arrives in between. The
            // button is down for one update and up in the next unless toggled again; positions
            // from 4 on report it as up.
            if (p < kPausableControllerCount)
                paused = s_Controllers.pauseFlags[p].exchange(0, std::memory_order_acq_rel) != 0;
            // Does not go through ReportJoystickButton, which would overwrite stick axis 0 with a
            // button value.
            ReportAggregatedJoystickButton(joystick, 0, paused);
        }
    }
    for (const AggregatedButton& button : s_Controllers.buttons)
        SetKeyState(button.keyCode, button.pressed);
}

void ReportAggregatedJoystickButton(int32_t joystick, int32_t button, bool pressed)
{
    if (button < 0 || button >= BTN_COUNT)
    {
        AssertString("buttonNum < BTN_COUNT");
        return;
    }
    SetKeyState(JoystickButtonKey(joystick, button), pressed);
    // Within a frame a press is kept: if joystick 1 holds button 14 and joystick 2 does not, the
    // OR leaves it true.
    s_Controllers.buttons[button].pressed = s_Controllers.buttons[button].pressed || pressed;
}

void ReportJoystickButton(size_t position, int32_t button, const ControllerButton& element)
{
    const int32_t joystick = static_cast<int32_t>(position + 1);
    ReportAggregatedJoystickButton(joystick, button, element.pressed);
    SetJoystickAxis(joystick, button, element.value);
}

void ReportJoystickVector3(size_t position, int32_t i, int32_t j, int32_t k, const Vector3Plain& vector)
{
    const int32_t joystick = static_cast<int32_t>(position + 1);
    SetJoystickAxis(joystick, i, vector.x);
    SetJoystickAxis(joystick, j, vector.y);
    SetJoystickAxis(joystick, k, vector.z);
}

void OnControllerPaused(GameController* controller)
{
    GameControllerKit* kit = GetGameControllers();
    if (kit == nullptr)
        return;
    // Matched by address; a controller past the fourth position or no longer listed changes
    // nothing.
    for (size_t p = 0; p < kit->GetCount() && p < kPausableControllerCount; ++p)
        if (kit->Get(p) == controller)
        {
            s_Controllers.pauseFlags[p].fetch_xor(1, std::memory_order_acq_rel);
            return;
        }
}

void ResetGameControllers()
{
    delete s_Controllers.kit;
    s_Controllers.kit = nullptr;
    s_Controllers.initialized = false;
    for (AggregatedButton& button : s_Controllers.buttons)
        button = AggregatedButton{};
    // Cleared one by one, since atomics cannot be copied and a fresh ControllerState therefore
    // cannot be assigned.
    for (std::atomic<uint8_t>& flag : s_Controllers.pauseFlags)
        flag.store(0, std::memory_order_relaxed);
}
