#pragma once
// Key codes 0 to 669 and their names, as serialized input axes and name
// lookups use them. Mouse button b is key 323 + b; joystick J (1 to 16) button
// B is key 350 + 20 (J - 1) + B.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

enum
{
    kKeyCodeCount = 670,
    kFirstMouseButtonKey = 323,
    kFirstJoystickButtonKey = 330,
};

inline bool IsValidKeyCode(int32_t code)
{
    return code >= 0 && code < kKeyCodeCount;
}

// 0 for the empty name and for names that are no key.
int32_t KeyNameToCode(const core::string& name);
// The empty string for codes without a name and outside 0 to 669.
core::string KeyCodeToName(int32_t code);

// The name-to-code map; built on first use when not yet built. The input
// manager's class callbacks build and free it.
void BuildKeyNameMap();
void FreeKeyNameMap();
