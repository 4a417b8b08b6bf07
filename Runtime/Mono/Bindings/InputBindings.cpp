// OrvixEngine.Input's internal calls for keys, virtual axes, the mouse and text composition, over
// the input manager (no manager: nothing held, the origin, empty text). Mouse buttons 0 to 6 are
// the key codes 323 to 329.
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyNames.h"

namespace
{
// Answers a script's input queries from the input manager, which is fetched again on each call
// that needs it, so no pointer to it is kept here. Key codes and mouse button indices go through a
// range check that raises before they reach the manager, while axis and button names are converted
// to UTF-8 and looked up there. Vectors come back through an out pointer, other results as return
// values. The two device queries answer with constants. GetInputInternalCalls pairs the functions
// with their managed names.
const int32_t kLastMouseButton = 6;

// Code 0 (none) reads false; codes outside the key table raise.
int32_t CheckedKey(int32_t key)
{
    if (!IsValidKeyCode(key))
        RaiseArgumentException("Invalid KeyCode enum.");
    return key;
}

// Hands a valid index back unchanged, so the check can wrap the argument in place; 0 and 6 pass,
// -1 and 7 raise.
int32_t CheckedMouseButton(int32_t button)
{
    if (button < 0 || button > kLastMouseButton)
        RaiseArgumentException("Invalid mouse button index.");
    return button;
}

bool Input_CUSTOM_GetKeyInt(int32_t key)
{
    const InputManager* input = GetInputManager();
    // The code is checked first, so an invalid one raises even without a manager, and code 0 ends
    // the expression before the manager is asked.
    return CheckedKey(key) != 0 && input != nullptr && input->GetKey(key);
}

bool Input_CUSTOM_GetKeyDownInt(int32_t key)
{
    const InputManager* input = GetInputManager();
    // Same order as in GetKeyInt: range check, code 0, manager, and only then the query.
    return CheckedKey(key) != 0 && input != nullptr && input->GetKeyDown(key);
}

float Input_CUSTOM_GetAxisRaw(ScriptingStringPtr name)
{
    const InputManager* input = GetInputManager();
    // The name is converted only when there is a manager to look it up.
    return input != nullptr ? input->GetAxisRaw(ScriptingStringToUTF8(name)) : 0.0f;
}

bool Input_CUSTOM_GetButtonDown(ScriptingStringPtr name)
{
    const InputManager* input = GetInputManager();
    return input != nullptr && input->GetButtonDown(ScriptingStringToUTF8(name));
}

bool Input_CUSTOM_GetMouseButton(int32_t button)
{
    const InputManager* input = GetInputManager();
    // The index is checked only once a manager is known to exist: button 7 raises with one and
    // reads false without. Keys differ, as their check runs first.
    return input != nullptr && input->GetMouseButton(CheckedMouseButton(button));
}

bool Input_CUSTOM_GetMouseButtonDown(int32_t button)
{
    const InputManager* input = GetInputManager();
    return input != nullptr && input->GetMouseButtonDown(CheckedMouseButton(button));
}

bool Input_CUSTOM_GetMouseButtonUp(int32_t button)
{
    const InputManager* input = GetInputManager();
    return input != nullptr && input->GetMouseButtonUp(CheckedMouseButton(button));
}

void Input_CUSTOM_INTERNAL_get_mousePosition(Vector3f* position)
{
    const InputManager* input = GetInputManager();
    // The manager's position has two components and z is filled with 0, so a mouse at (120, 45)
    // reaches the script as (120, 45, 0).
    const Vector2f mouse = input != nullptr ? input->GetMousePosition() : Vector2f(0.0f, 0.0f);
    *position = Vector3f(mouse.x, mouse.y, 0.0f);
}

void Input_CUSTOM_INTERNAL_get_mouseScrollDelta(Vector2f* delta)
{
    const InputManager* input = GetInputManager();
    *delta = input != nullptr ? input->GetScrollDelta() : Vector2f(0.0f, 0.0f);
}

bool Input_Get_Custom_PropMousePresent()
{
    // A fixed answer, independent of the manager; the button, position and scroll calls still
    // report what the manager holds.
    return false;
}

bool Input_Get_Custom_PropTouchSupported()
{
    return true;
}

int32_t Input_Get_Custom_PropImeCompositionMode()
{
    const InputManager* input = GetInputManager();
    // The mode crosses as a plain integer in both directions, and 0 stands in when there is no
    // manager.
    return input != nullptr ? input->GetCompositionMode() : 0;
}

void Input_Set_Custom_PropImeCompositionMode(int32_t mode)
{
    // Without a manager the mode is dropped, not remembered for a later one.
    if (InputManager* input = GetInputManager())
        input->SetCompositionMode(mode);
}

ScriptingStringPtr Input_Get_Custom_PropCompositionString()
{
    const InputManager* input = GetInputManager();
    // The pointer from c_str() is used within the same full expression, so even a string returned
    // by value would outlive the call that reads it.
    return CreateScriptingString(input != nullptr ? input->GetCompositionString().c_str() : "");
}

void Input_CUSTOM_INTERNAL_get_compositionCursorPos(Vector2f* position)
{
    const InputManager* input = GetInputManager();
    *position = input != nullptr ? input->GetCompositionCursorPos() : Vector2f(0.0f, 0.0f);
}

void Input_CUSTOM_INTERNAL_set_compositionCursorPos(Vector2f* position)
{
    // The position is read only when there is a manager to receive it.
    if (InputManager* input = GetInputManager())
        input->SetCompositionCursorPos(*position);
}
} // namespace

CoreInternalCallTable GetInputInternalCalls()
{
    // The name in each entry is the managed method's; the native function beside it has to agree
    // with that declaration in parameters and return type.
    return {"OrvixEngine.Input",
            {
                CoreCall("GetKeyInt", &Input_CUSTOM_GetKeyInt),
                CoreCall("GetKeyDownInt", &Input_CUSTOM_GetKeyDownInt),
                CoreCall("GetAxisRaw", &Input_CUSTOM_GetAxisRaw),
                CoreCall("GetButtonDown", &Input_CUSTOM_GetButtonDown),
                CoreCall("GetMouseButton", &Input_CUSTOM_GetMouseButton),
                CoreCall("GetMouseButtonDown", &Input_CUSTOM_GetMouseButtonDown),
                CoreCall("GetMouseButtonUp", &Input_CUSTOM_GetMouseButtonUp),
                CoreCall("INTERNAL_get_mousePosition", &Input_CUSTOM_INTERNAL_get_mousePosition),
                CoreCall("INTERNAL_get_mouseScrollDelta", &Input_CUSTOM_INTERNAL_get_mouseScrollDelta),
                CoreCall("get_mousePresent", &Input_Get_Custom_PropMousePresent),
                CoreCall("get_touchSupported", &Input_Get_Custom_PropTouchSupported),
                CoreCall("get_imeCompositionMode", &Input_Get_Custom_PropImeCompositionMode),
                CoreCall("set_imeCompositionMode", &Input_Set_Custom_PropImeCompositionMode),
                CoreCall("get_compositionString", &Input_Get_Custom_PropCompositionString),
                CoreCall("INTERNAL_get_compositionCursorPos", &Input_CUSTOM_INTERNAL_get_compositionCursorPos),
                CoreCall("INTERNAL_set_compositionCursorPos", &Input_CUSTOM_INTERNAL_set_compositionCursorPos),
            }};
}
